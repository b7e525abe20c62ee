#pragma once
// The small views a building shows in the world: its ground label, the price call-out of an
// unbuilt building or a closed gate, and the stock counter over an auto-mine. Each builds its
// look on the world views' canvas when it wakes and shows it while it is enabled.
#include <functional>
#include <string>

#include "config/AssetNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::UI::Components {
class SimplePriceView;
}

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

// Shows and hides a look that lives on the world canvas together with its view, and removes
// it with the view.
class WorldLookOwner : public Engine::Component {
public:
    void OnEnable() override { UpdateLook(); }
    void OnDisable() override { UpdateLook(); }
    void OnDestroy() override;

protected:
    // Whether there is anything to show yet.
    virtual bool HasContent() const { return true; }
    // The look is shown while the view is enabled and has something to show.
    void UpdateLook();

    Engine::Ref<Engine::SceneObject> look;
};

// A text on the ground next to a building; hidden by deactivating its object.
class TextLabel final : public WorldLookOwner {
public:
    const std::string& Text() const { return text; }
    void SetText(std::string value);

    void Awake() override;

private:
    bool HasContent() const override { return !text.empty(); }
    void Show();

    std::string text;
    Engine::Ref<Engine::UI::Text> label;
};

// The price call-out; clicking it opens the building's or gate's purchase dialog.
class BuildingResourcesView final : public WorldLookOwner {
public:
    // Shows the price and replaces the click action; the click stays bound once.
    void Setup(const Model::Loot& cost, std::function<void()> onClickCallback);
    void UpdateCost(const Model::Loot& cost);
    // The button's click: the click sound, then the stored action.
    void Click();

    const Model::Loot& Price() const { return price; }

    // Binds the button's click to Click(), the only time it is bound.
    void Awake() override;

private:
    void ShowPrice();

    Model::Loot price;
    std::function<void()> onOpenPopupButtonClicked;
    Engine::Ref<Engine::UI::Button> mainButton;
    Engine::Ref<UI::Components::SimplePriceView> priceView;
};

// The stock counter over an auto-mine: "stock/capacity", rising once a second by the speed
// until the capacity.
class ResourcesMinedView final : public WorldLookOwner {
public:
    explicit ResourcesMinedView(Configuration::SpriteName meatIcon = "icon_meat",
                                Configuration::SpriteName moneyIcon = "icon_dollar")
        : meatIcon(std::move(meatIcon)), moneyIcon(std::move(moneyIcon)) {}

    void Setup(float resetTime, float mineSpeed, float maxResources, Model::ResourceType resourceType);

    const std::string& Text() const { return text; }
    Model::ResourceType Icon() const { return icon; }
    // The sprite shown for the mine's resource.
    const Configuration::SpriteName& IconSprite() const {
        return icon == Model::ResourceType::Meat ? meatIcon : moneyIcon;
    }
    bool Counting() const { return counter.IsRunning(); }

    void Awake() override;

private:
    bool HasContent() const override { return isSetUp; }
    Engine::Routine Count(double value, float speed, float maxResources);
    void Show(double value, float maxResources);
    void ShowLook();

    std::string text;
    Model::ResourceType icon = Model::ResourceType::Dollars;
    bool isSetUp = false;
    Configuration::SpriteName meatIcon, moneyIcon;
    Engine::RoutineHandle counter;
    Engine::Ref<Engine::UI::Text> label;
    Engine::Ref<Engine::UI::Image> iconImage;
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
