#pragma once
// The small views a building shows in the world: its ground label, the price call-out of an
// unbuilt building or a closed gate, and the stock counter over an auto-mine. They hold
// what they show; the interface draws them.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Gameplay::ViewControllers {

// A text on the ground next to a building; hidden by deactivating its object.
class TextLabel final : public Engine::Component {
public:
    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

private:
    std::string text;
};

// The price call-out; clicking it opens the building's or gate's purchase dialog.
class BuildingResourcesView final : public Engine::Component {
public:
    // Shows the price and replaces the click action; the click stays bound once.
    void Setup(const Model::Loot& cost, std::function<void()> onClickCallback);
    void UpdateCost(const Model::Loot& cost) { price = cost; }
    // The button's click: the click sound, then the stored action.
    void Click();

    const Model::Loot& Price() const { return price; }

private:
    Model::Loot price;
    std::function<void()> onOpenPopupButtonClicked;
};

// The stock counter over an auto-mine: "stock/capacity", rising once a second by the speed
// until the capacity.
class ResourcesMinedView final : public Engine::Component {
public:
    void Setup(float resetTime, float mineSpeed, float maxResources, Model::ResourceType resourceType);

    const std::string& Text() const { return text; }
    Model::ResourceType Icon() const { return icon; }
    bool Counting() const { return counter.IsRunning(); }

private:
    Engine::Routine Count(double value, float speed, float maxResources);
    void Show(double value, float maxResources);

    std::string text;
    Model::ResourceType icon = Model::ResourceType::Dollars;
    Engine::RoutineHandle counter;
};

}  // namespace Tessaloom::Gorvex::Gameplay::ViewControllers
