#pragma once
// The building activation family: one manager, a free step running all through the
// tutorial, and building steps placed in the level. A compass step points the compass and
// a bouncing arrow at a building the player can afford until it is bought; a wait step
// sends the camera to its place once its cost is covered.
//
//   compass step     | resources >= cost and a gate open (or none) | otherwise
//   -----------------+---------------------------------------------+--------------------
//   not built        | active: arrow bouncing, compass target      | inactive
//   built            | persisted by unique id, removed, disposed   |
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "model/Loot.h"
#include "tutorial/TutorialStep.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {
class GatesBuilding;
class SpecBuilding;
}  // namespace Tessaloom::Gorvex::Gameplay::Buildings

namespace Tessaloom::Gorvex::Tutorial {

class BuildingActivationCompass;
class BuildingActivationStep;
class TutorialWaitForBuildingActivation;

class BuildingsActivationManager final : public FreeTutorialStep {
public:
    using FreeTutorialStep::Setup;
    static BuildingsActivationManager* Instance() { return instance.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void Setup(Tutorial& driver, std::int32_t stepId, const std::vector<std::int32_t>* savedIds) override;
    void StartStep() override;

    void AddStep(TutorialStep& step);
    void CompleteActivationStep(BuildingActivationCompass& compass);
    void CompleteActivationStep(TutorialWaitForBuildingActivation& step);
    void AddCompassTarget(Engine::Transform& target);
    void RemoveCompassTarget(Engine::Transform& target);

    std::vector<TutorialStep*> Steps() const;
    const std::vector<Engine::Transform*>& CompassTargets() const { return compassTargets; }
    std::size_t CameraTargetsCount() const { return cameraTargets.size(); }
    bool IsCameraTourRunning() const { return cameraFollowCoroutine.IsRunning(); }

private:
    void PointCompass();
    Engine::Routine CameraTour();
    Engine::Routine MoveCamera(Engine::Transform& target, float speed);

    static inline Engine::Ref<BuildingsActivationManager> instance;
    std::vector<Engine::Ref<TutorialStep>> steps;
    std::vector<Engine::Ref<TutorialWaitForBuildingActivation>> cameraTargets;
    std::vector<Engine::Transform*> compassTargets;
    Engine::RoutineHandle cameraFollowCoroutine;
};

class BuildingActivationStep : public TutorialStep {
public:
    BuildingActivationStep(std::int32_t uniqueId, std::vector<Gameplay::Buildings::GatesBuilding*> gates);

    // Registers with the manager in the step's first frame.
    void Start() override;
    void OnDestroy() override;

    std::int32_t Id() const override { return uniqueId; }
    void StartStep() override;
    void StopStep() override;
    // Removes the step, its object stays.
    void Dispose() override;

    virtual Model::Loot Cost() const = 0;
    virtual void CheckActivationPossibility();
    virtual void Activate() {}
    virtual void Deactivate() {}

protected:
    BuildingsActivationManager* Manager() const;

private:
    void Unsubscribe();

    std::int32_t uniqueId;
    std::vector<Engine::Ref<Gameplay::Buildings::GatesBuilding>> gates;
    // The gates' openings and the player's resources, while the step runs.
    std::vector<Engine::Subscription> subscriptions;
};

class BuildingActivationCompass : public BuildingActivationStep {
public:
    using BuildingActivationStep::BuildingActivationStep;

    void StartStep() override;
    void CheckActivationPossibility() override;
    void Activate() override;
    void Deactivate() override;
    void Dispose() override;
    virtual bool IsBuilt() const { return false; }

    bool IsActivated() const { return isActivated; }
    Engine::SceneObject* Arrow() const { return arrowTransform.Get(); }
    bool IsBouncing() const { return arrowTweener.IsActive(); }

private:
    bool isActivated = false;
    Engine::Ref<Engine::SceneObject> arrowTransform;
    Engine::SequenceHandle arrowTweener;
};

class TutorialGatesActivationCompass final : public BuildingActivationCompass {
public:
    TutorialGatesActivationCompass(std::int32_t uniqueId, std::vector<Gameplay::Buildings::GatesBuilding*> gates,
                                   Gameplay::Buildings::GatesBuilding& building);
    Model::Loot Cost() const override;
    bool IsBuilt() const override;

private:
    Engine::Ref<Gameplay::Buildings::GatesBuilding> building;
};

class TutorialSpecBuildingsActivationCompass final : public BuildingActivationCompass {
public:
    TutorialSpecBuildingsActivationCompass(std::int32_t uniqueId, std::vector<Gameplay::Buildings::GatesBuilding*> gates,
                                           Gameplay::Buildings::SpecBuilding& building);
    Model::Loot Cost() const override;
    bool IsBuilt() const override;

private:
    Engine::Ref<Gameplay::Buildings::SpecBuilding> building;
};

class TutorialWaitForBuildingActivation final : public BuildingActivationStep {
public:
    TutorialWaitForBuildingActivation(std::int32_t uniqueId, std::vector<Gameplay::Buildings::GatesBuilding*> gates,
                                      Model::Loot cost, std::string text);
    Model::Loot Cost() const override { return cost; }
    void Activate() override;
    const std::string& Text() const { return text; }

private:
    Model::Loot cost;
    std::string text;
};

}  // namespace Tessaloom::Gorvex::Tutorial
