#pragma once
// A gate closing the way into the next part of the map. Paid once, it plays its opening,
// disappears for good and is remembered as open.
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"
#include "gameplay/buildings/BaseBuilding.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}

namespace Tessaloom::Gorvex::Gameplay::Buildings {

// Plays the opening: "Flip" at once, "FlyUp" after the delay, the model rising from 1 s on,
// and the model destroyed at the end.
class GatesAnimationsController final : public Engine::Component {
public:
    struct Settings {
        Engine::Animator* animator = nullptr;
        Engine::SceneObject* gatesTransform = nullptr;
        float delayBeforeFlyUp = 0;
        float flyUpHeight = 0;
        float flyUpTime = 0;
    };

    explicit GatesAnimationsController(Settings settings);

    void Awake() override;
    void OnDestroy() override;

    void OpenGates();

    const Engine::SequenceHandle& Sequence() const { return sequence; }

private:
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::SceneObject> gatesTransform;
    float delayBeforeFlyUp;
    float flyUpHeight;
    float flyUpTime;
    int flyUpTrigger = 0;
    int flipTrigger = 0;
    Engine::SequenceHandle sequence;
};

class GatesBuilding final : public BaseBuilding {
public:
    using OpenPopupCallback = std::function<void(GatesBuilding&)>;

    struct GatesSettings {
        Model::Loot cost;  // before the A/B group's multiplier
        ViewControllers::BuildingResourcesView* resourcesView = nullptr;
        Engine::SceneObject* triggerRing = nullptr;
        GatesAnimationsController* animationsController = nullptr;
        std::string groundLabelText;
    };

    GatesBuilding(Settings settings, GatesSettings gatesSettings);

    // The A/B test must outlive the gate; without one the editor price holds.
    void Setup(float triggerRadius, OpenPopupCallback openPopupCallback, const AnalyticsSystems::AbTest* abTest);
    // The player paid: play the opening, hide the gate and remember it open.
    void OpenGates();
    void UpdatePrice();
    // The call-out's click.
    void OpenGatesPopup();

    Model::Loot Cost() const;
    bool IsOpen() const { return isOpen; }
    void SetIsOpen(bool value) { isOpen = value; }
    Engine::Event<>& OnGatesWasOpened() { return onGatesWasOpened; }
    ViewControllers::BuildingResourcesView* ResourcesView() const { return resourcesView.Get(); }
    GatesAnimationsController* AnimationsController() const { return animationsController.Get(); }

private:
    void HideGates();

    Engine::Event<> onGatesWasOpened;
    Model::Loot cost;
    Engine::Ref<ViewControllers::BuildingResourcesView> resourcesView;
    Engine::Ref<Engine::SceneObject> triggerRing;
    Engine::Ref<GatesAnimationsController> animationsController;
    std::string groundLabelText;
    bool isOpen = false;
    const AnalyticsSystems::AbTest* abTest = nullptr;
    OpenPopupCallback onOpenPopupButtonClicked;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
