/*
 * Builds each view's look on waking and refills it when its data changes. Setters may run before
 * Awake: they store the value, the show methods skip widgets that do not exist yet, and Awake ends
 * by calling the same show method to put the stored value on the new widgets. The label and the
 * counter finish in UpdateLook, because new data can also change whether they have anything to
 * show.
 */
#include "gameplay/buildings/BuildingViews.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/common/SoundManager.h"
#include "model/GameTime.h"
#include "gameplay/views/ResourceViews.h"
#include "gameplay/views/WorldViews.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

using Utils::Extensions::DoubleExtensions;

void WorldLookOwner::UpdateLook() {
    // An enabled view without content stays hidden, such as a label with empty text or a counter
    // before its first Setup.
    if (look) look->SetActive(IsActiveAndEnabled() && HasContent());
}

void WorldLookOwner::OnDestroy() {
    if (look) scene().Destroy(*look);
}

void TextLabel::SetText(std::string value) {
    text = std::move(value);
    Show();
}

void TextLabel::Awake() {
    UI::Components::GroundLabelLook built = UI::Components::BuildGroundLabelLook(scene(), sceneObject());
    look = built.root;
    label = built.text;
    Show();
}

void TextLabel::Show() {
    if (label) label->SetText(text);
    UpdateLook();
}

void BuildingResourcesView::Awake() {
    UI::Components::PriceCalloutLook built = UI::Components::BuildPriceCalloutLook(scene(), sceneObject());
    look = built.root;
    mainButton = built.button;
    priceView = built.priceView;
    // Click reads the stored action at the moment of the press, so a later Setup takes effect
    // without touching the button.
    mainButton->OnClick().Add(*this, [this] { Click(); });
    ShowPrice();
}

void BuildingResourcesView::Setup(const Model::Loot& cost, std::function<void()> onClickCallback) {
    price = cost;
    onOpenPopupButtonClicked = std::move(onClickCallback);
    ShowPrice();
}

void BuildingResourcesView::UpdateCost(const Model::Loot& cost) {
    price = cost;
    ShowPrice();
}

// The call-out shows the price alone: whether the player can pay is for the dialog it opens.
void BuildingResourcesView::ShowPrice() {
    if (priceView) priceView->Setup(price);
}

void BuildingResourcesView::Click() {
    if (auto* sound = Common::SoundManager::Instance()) sound->PlayButtonClick();
    if (onOpenPopupButtonClicked) onOpenPopupButtonClicked();
}

void ResourcesMinedView::Awake() {
    UI::Components::MinedCounterLook built = UI::Components::BuildMinedCounterLook(scene(), sceneObject());
    look = built.root;
    label = built.text;
    iconImage = built.icon;
    ShowLook();
}

void ResourcesMinedView::Setup(float resetTime, float mineSpeed, float maxResources, Model::ResourceType resourceType) {
    // A running counter means the view was set up before: the resource type is then neither
    // checked nor changed, and only the counting starts over with the new numbers. Without the
    // stop, two routines would write the same text.
    if (counter.IsRunning()) {
        counter.Stop();
    } else {
        if (resourceType != Model::ResourceType::Dollars && resourceType != Model::ResourceType::Meat)
            throw Engine::NotSupportedException("Type of " + Model::ToString(resourceType) +
                                                " not supported in ResourcesMinedView");
        icon = resourceType;
        isSetUp = true;
    }
    // The stock the mine would give now; a clock set back before the reset shows an empty mine.
    float stock = (GameTime::RealTime() - resetTime) * mineSpeed;
    if (stock < 0) stock = 0;
    // With speed 0.5 and capacity 40, a reset 60 s ago gives 30 and leaves 20 s of counting; a
    // reset 100 s ago gives 50, is cut to 40 and starts no counter.
    const double value = std::min<double>(stock, maxResources);
    Show(value, maxResources);
    // Enabling the view later shows the look but starts no counting; that takes another Setup.
    if (IsActiveAndEnabled() && value < maxResources) counter = StartRoutine(Count(value, mineSpeed, maxResources));
}

Engine::Routine ResourcesMinedView::Count(double value, float speed, float maxResources) {
    while (value < maxResources) {
        co_await Engine::WaitForSeconds(1);
        // The last step may pass the capacity, which ends the loop while Show cuts the number:
        // 39.5 plus a speed of 2 is 41.5, shown as 40.
        value += speed;
        Show(value, maxResources);
    }
}

void ResourcesMinedView::Show(double value, float maxResources) {
    text = DoubleExtensions::ToStringShort(std::min<double>(value, maxResources)) + "/" +
           DoubleExtensions::ToStringShort(static_cast<double>(maxResources));
    ShowLook();
}

void ResourcesMinedView::ShowLook() {
    if (label) label->SetText(text);
    if (iconImage) iconImage->SetSprite(IconSprite());
    UpdateLook();
}

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
