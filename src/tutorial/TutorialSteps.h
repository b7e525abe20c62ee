/*
 * Declares the linear steps and the component that reports broken blocks to one of them. What a
 * step needs is given to its constructor or looked up in Setup; StartStep follows when its turn
 * comes, and Dispose after it has finished. Objects owned elsewhere are kept as Engine::Ref, so
 * the steps can test whether they still exist. Event subscriptions are members, so they can be
 * dropped when a step finishes or is destroyed.
 */
#pragma once
// The linear steps of the tutorial chain: each waits for one thing (a trigger entered, a
// block broken, a tap, a monster near, an upload) or sets the view up, then finishes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "tutorial/TutorialStep.h"

namespace Engine {
class Collider;
}
namespace Tessaloom::Gorvex::Configuration {
class BlocksConfig;
}
namespace Tessaloom::Gorvex::Model {
class PlayerStats;
}
namespace Tessaloom::Gorvex::Gameplay::Buildings {
class GatesAnimationsController;
}
namespace Tessaloom::Gorvex::Gameplay::Common {
class ObjectDetector;
}
namespace Tessaloom::Gorvex::Gameplay::Spawners {
class Block;
class BlocksZone;
}  // namespace Tessaloom::Gorvex::Gameplay::Spawners

namespace Tessaloom::Gorvex::Tutorial {

inline constexpr const char* kPlayerTag = "Player";

class PlaceCharacter final : public LinearTutorialStep {
public:
    void StartStep() override;
};

class PlayerTrigger final : public LinearTutorialStep {
public:
    using LinearTutorialStep::Setup;
    // Also reached through Setup(driver, stepId), which the using line above keeps visible:
    // overriding one overload would otherwise hide the other.
    void Setup(Tutorial& driver) override;
    void StartStep() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    // True from Setup, not from StartStep, until the player enters.
    bool IsActive() const { return isActive; }

private:
    Engine::Ref<Engine::Collider> trigger;
    bool isActive = false;
};

class SetupCompass : public LinearTutorialStep {
public:
    void StartStep() override;
    // Only hides the object: its transform stays a compass target.
    void Dispose() override;
};

// Inherits the Dispose of SetupCompass, so its object too is hidden and not destroyed.
class SetupCompassToMainBuilding final : public SetupCompass {
public:
    void StartStep() override;
};

class SetupTutorialView : public LinearTutorialStep {
public:
    // These numbers are not message indices: Movement is 2 but shows message 0, and Mining is 3
    // but shows message 1.
    enum class ViewType : std::int32_t { HideTutorial = 0, ShowMainCanvas = 1, Movement = 2, Mining = 3, CollectedResources = 4 };

    explicit SetupTutorialView(ViewType uiStep) : uiStep(uiStep) {}
    void StartStep() override;
    ViewType UiStep() const { return uiStep; }

    virtual void HideTutorial();
    virtual void ShowMainCanvas();
    virtual void ShowMovementUi();
    virtual void ShowMiningUi();
    virtual void ShowCollectedResourcesUi();

protected:
    // Applies the view without finishing, which lets a derived step decide when StopStep comes.
    void ApplyView();

private:
    ViewType uiStep;
};

// Only the CollectedResources view uses the delay: it clears the message, waits, then shows
// message 3 and finishes.
class SetupTutorialViewWithDelay final : public SetupTutorialView {
public:
    SetupTutorialViewWithDelay(ViewType uiStep, float delay) : SetupTutorialView(uiStep), delay(delay) {}
    void StartStep() override;
    void ShowCollectedResourcesUi() override;

private:
    Engine::Routine ShowDelayedMessage();
    float delay;
};

class ShowCollectResourcesUi final : public LinearTutorialStep {
public:
    ShowCollectResourcesUi(float resourcesDelay, float messageDelay)
        : resourcesDelay(resourcesDelay), messageDelay(messageDelay) {}
    void StartStep() override;

private:
    Engine::Routine Show();
    // Both delays are in seconds and run one after the other, so the message comes at their sum.
    float resourcesDelay;
    float messageDelay;
};

class TutorialGates final : public LinearTutorialStep {
public:
    using LinearTutorialStep::Setup;
    explicit TutorialGates(Gameplay::Buildings::GatesAnimationsController* gatesAnimationsController);
    void Setup(Tutorial& driver) override;
    void StartStep() override;
    void Dispose() override;

private:
    Engine::Ref<Gameplay::Buildings::GatesAnimationsController> gatesAnimationsController;
    // Set by Setup; without it Dispose destroys the gates at once instead of after the configured
    // time.
    bool isActivated = false;
};

// The tutorial's block zone: a block zone that also reports every block broken in it,
// after the zone has dealt with the block. It sits beside the zone on the same object.
class TutorialBlocksZone final : public Engine::Component {
public:
    explicit TutorialBlocksZone(Gameplay::Spawners::BlocksZone& zone);

    void SetupZone(const Configuration::BlocksConfig& config, bool hasPlayerInZone,
                   const Model::PlayerStats* playerStats, std::function<void(const std::string&)> onZoneChangedCallback);
    // New blocks (respawned in place of hidden ones) join the report.
    void Update() override;

    Engine::Event<>& OnBlockDestroyed() { return onBlockDestroyed; }
    // The zone must still exist here, unlike in SetupZone, which does nothing without it.
    Gameplay::Spawners::BlocksZone& Zone() const { return *zone; }

private:
    void SubscribeBlocks();

    Engine::Ref<Gameplay::Spawners::BlocksZone> zone;
    // One entry per block that already has a listener, which keeps SubscribeBlocks from adding a
    // second.
    std::vector<Engine::Ref<Gameplay::Spawners::Block>> watched;
    Engine::Event<> onBlockDestroyed;
};

// Finishes at the first block broken after StartStep; a block that is only damaged does not count,
// and entering the trigger only hides the compass.
class WaitForDamageInBlocksZone final : public LinearTutorialStep {
public:
    using LinearTutorialStep::Setup;
    explicit WaitForDamageInBlocksZone(TutorialBlocksZone& tutorialBlocksZone) : tutorialBlocksZone(&tutorialBlocksZone) {}
    void Setup(Tutorial& driver) override;
    void StartStep() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    Engine::Ref<TutorialBlocksZone> tutorialBlocksZone;
    Engine::Subscription blockDestroyed;
};

class WaitForScreenClick final : public LinearTutorialStep {
public:
    void StartStep() override;
    void Dispose() override;

private:
    Engine::Routine WaitForClick();
};

class WaitingForMonsterDeath final : public LinearTutorialStep {
public:
    using LinearTutorialStep::Setup;
    struct Settings {
        // Seconds between showing the monster message and starting to hide it.
        float uiFadeOutTime = 2;
        float searchRadius = 6;
        // Seconds between two looks at the detector, and also the wait before the first.
        float searchTimeout = 0.5f;
        std::string objectDetectorPrefab;  // template with an ObjectDetector on its root
    };
    explicit WaitingForMonsterDeath(Settings settings) : settings(std::move(settings)) {}
    void Setup(Tutorial& driver) override;
    void StartStep() override;
    Gameplay::Common::ObjectDetector* Detector() const { return objectDetector.Get(); }

private:
    Engine::Routine Search();
    Settings settings;
    Engine::Ref<Gameplay::Common::ObjectDetector> objectDetector;
};

class WaitingForResourcesCollection final : public LinearTutorialStep {
public:
    void StartStep() override;
    void OnDestroy() override;

private:
    void OnCollected();
    // Held from StartStep until the first upload or the step's destruction; ending it keeps the
    // callback off a destroyed step.
    Engine::Subscription collected;
};

}  // namespace Tessaloom::Gorvex::Tutorial
