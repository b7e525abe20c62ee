#pragma once
// Amount views: one number (bouncing when it grows), the price line, the stock strip of the
// screens, the backpack panel and the time texts.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "model/IPlayerResources.h"
#include "model/Loot.h"
#include "widgets/BaseView.h"

namespace Engine::UI {
class LayoutGroup;
}
namespace Tessaloom::Gorvex::Gameplay::Characters {
class Backpack;
}

namespace Tessaloom::Gorvex::UI::Components {

class ProgressBarView;

class ResourceUnitView final : public Engine::Component {
public:
    ResourceUnitView(Engine::UI::Text& numberText, Engine::Color colorNotEnough, Engine::Vector3 punchScale,
                     float punchTime)
        : numberText(&numberText), colorNotEnough(colorNotEnough), punchScale(punchScale), punchTime(punchTime) {}

    void Awake() override;
    void OnDisable() override;

    void SetValue(double value, bool isEnoughResources, bool isBounce);
    void SetSimpleValue(double value, bool isEnoughResources) { SetValue(value, isEnoughResources, true); }
    void SetSimpleValue(double value) { SetValue(value, true, true); }

    Engine::UI::Text& NumberText() const { return *numberText; }
    bool IsBouncing() const { return bounceTextTweener.IsActive(); }

private:
    Engine::Ref<Engine::UI::Text> numberText;
    Engine::Color colorNotEnough;
    Engine::Vector3 punchScale;
    float punchTime;
    Engine::Color defaultColor;
    Engine::Vector3 defaultScale{1, 1, 1};
    Engine::Ref<Engine::SceneObject> numberTextTransform;
    double previousValue = 0;
    Engine::TweenHandle bounceTextTweener;
};

// A price in dollars, meat and coins; gems are never shown here.
class SimplePriceView final : public Engine::Component {
public:
    SimplePriceView(ResourceUnitView& dollarPrice, ResourceUnitView& meatPrice, ResourceUnitView& coinsPrice)
        : dollarPrice(&dollarPrice), meatPrice(&meatPrice), coinsPrice(&coinsPrice) {}
    void Setup(const Model::Loot& price, const Model::IPlayerResources& playerResources) {
        Setup(price, playerResources.Resources());
    }
    void Setup(const Model::Loot& price);
    // Colours each entry by whether `stock` covers it.
    void Setup(const Model::Loot& price, const Model::Loot& stock);

private:
    Engine::Ref<ResourceUnitView> dollarPrice, meatPrice, coinsPrice;
};

class CharacterResourcesViewBase : public Engine::Component {
public:
    CharacterResourcesViewBase(ResourceUnitView& dollars, ResourceUnitView& meat, ResourceUnitView& coins,
                               ResourceUnitView& gems)
        : dollars(&dollars), meat(&meat), coins(&coins), gems(&gems) {}
    // The gems unit shows the hard money, not the loot's gems.
    void Setup(const Model::Loot& loot, double gemsAmount, bool bounce);

private:
    Engine::Ref<ResourceUnitView> dollars, meat, coins, gems;
};

// The stock strip with its plus buttons that open the shop.
class CharacterResourcesView final : public CharacterResourcesViewBase {
public:
    struct PurchaseButton {
        Engine::UI::Button* button = nullptr;
        Engine::SceneObject* iconRoot = nullptr;
    };
    // Buttons in the order dollars, meat, coins, gems.
    CharacterResourcesView(ResourceUnitView& dollars, ResourceUnitView& meat, ResourceUnitView& coins,
                           ResourceUnitView& gems, std::array<PurchaseButton, 4> buttons);

    void OnEnable() override;
    void OnDisable() override;
    void DisplayButtons(bool isDisplay);

    Engine::Event<>& ClickedOnLoot() { return clickedOnLoot; }
    Engine::Event<>& ClickedOnGems() { return clickedOnGems; }

private:
    struct Bound {
        Engine::Ref<Engine::UI::Button> button;
        Engine::Ref<Engine::SceneObject> iconRoot;
        Engine::Subscription clicked;
    };
    void OnClicked(bool gems);

    std::array<Bound, 4> buttons;
    Engine::Event<> clickedOnLoot, clickedOnGems;
};

class BackpackView final : public Engine::Component {
public:
    BackpackView(std::array<ResourceUnitView*, 4> dollarMeatCoinsGems, ProgressBarView& progressBarView,
                 Engine::SceneObject& fullProgressBarDummy, Engine::UI::LayoutGroup& resourceViewsLayoutGroup);

    void Setup(Gameplay::Characters::Backpack& backpack);
    void BackpackOnUpdated(Gameplay::Characters::Backpack& backpack);
    bool IsMaxWeight() const { return isMaxWeight; }
    int Refreshes() const { return refreshes; }

private:
    Engine::Routine RebuildLayout();

    Engine::Ref<ResourceUnitView> dollar, meat, coins, gems;
    Engine::Ref<ProgressBarView> progressBarView;
    Engine::Ref<Engine::SceneObject> fullProgressBarDummy;
    Engine::Ref<Engine::UI::LayoutGroup> resourceViewsLayoutGroup;
    const Gameplay::Characters::Backpack* subscribed = nullptr;
    Engine::Subscription backpackUpdated;
    bool isMaxWeight = false;
    int refreshes = 0;
};

class TimerView final : public Engine::Component {
public:
    explicit TimerView(Engine::UI::Text& timeText) : timeText(&timeText) {}
    void SetTime(int seconds);
    // Minutes and seconds, two digits each; whole hours are dropped.
    void SetTimeSpan(double seconds);
    void SetTextTime(std::string text) { timeText->SetText(std::move(text)); }

private:
    Engine::Ref<Engine::UI::Text> timeText;
};

// hh:mm:ss of a countdown, hours not wrapped at 24.
std::string CountdownText(float remaining);

// The countdown over a block zone; it hides itself when the time runs out.
class BlocksZoneView final : public Engine::Component {
public:
    explicit BlocksZoneView(Engine::UI::Text& timerText) : timerText(&timerText) {}
    // Seconds; the same time again leaves the running countdown alone.
    void Setup(float time);
    float LastTimer() const { return lastTimer; }
    const Engine::UI::Text& TimerText() const { return *timerText; }
    bool IsCounting() const { return timerCoroutine.IsRunning(); }

private:
    Engine::Routine Countdown(float time, double startTime);

    Engine::Ref<Engine::UI::Text> timerText;
    Engine::RoutineHandle timerCoroutine;
    float lastTimer = 0;
};

}  // namespace Tessaloom::Gorvex::UI::Components
