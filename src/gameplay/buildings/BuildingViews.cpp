#include "gameplay/buildings/BuildingViews.h"

#include <algorithm>

#include "engine/Exceptions.h"
#include "gameplay/common/SoundManager.h"
#include "persistence/GameTime.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

void BuildingResourcesView::Setup(const Model::Loot& cost, std::function<void()> onClickCallback) {
    price = cost;
    onOpenPopupButtonClicked = std::move(onClickCallback);
}

void BuildingResourcesView::Click() {
    if (auto* sound = Common::SoundManager::Instance()) sound->PlayButtonClick();
    if (onOpenPopupButtonClicked) onOpenPopupButtonClicked();
}

void ResourcesMinedView::Setup(float resetTime, float mineSpeed, float maxResources, Model::ResourceType resourceType) {
    if (counter.IsRunning()) {
        counter.Stop();
    } else {
        if (resourceType != Model::ResourceType::Dollars && resourceType != Model::ResourceType::Meat)
            throw Engine::NotSupportedException("Type of " + Model::ToString(resourceType) +
                                                " not supported in ResourcesMinedView");
        icon = resourceType;
    }
    // The stock the mine would give now; a clock set back before the reset shows an empty mine.
    float stock = (GameTime::RealTime() - resetTime) * mineSpeed;
    if (stock < 0) stock = 0;
    const double value = std::min<double>(stock, maxResources);
    Show(value, maxResources);
    if (IsActiveAndEnabled() && value < maxResources) counter = StartRoutine(Count(value, mineSpeed, maxResources));
}

Engine::Routine ResourcesMinedView::Count(double value, float speed, float maxResources) {
    while (value < maxResources) {
        co_await Engine::WaitForSeconds(1);
        value += speed;
        Show(value, maxResources);
    }
}

void ResourcesMinedView::Show(double value, float maxResources) {
    text = Utils::Extensions::DoubleExtensions::ToStringShort(std::min<double>(value, maxResources)) + "/" +
           Utils::Extensions::DoubleExtensions::ToStringShort(static_cast<double>(maxResources));
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
