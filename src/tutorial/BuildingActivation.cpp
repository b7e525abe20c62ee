/*
 * Runs the tutorial steps that wait until the player can afford a building and a gate on the way
 * to it is open. Steps register with the manager in Start; its Setup drops those already saved as
 * done, and StartStep makes the rest subscribe to gate and resource events that repeat their
 * check. Compass steps offer a compass target while the check holds and finish once the building
 * is built. Waiting steps finish when the check first holds and queue up for a camera tour. The
 * manager takes a finished step off its list before telling the driver.
 */
#include "tutorial/BuildingActivation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "model/IPlayerResources.h"
#include "tutorial/Tutorial.h"

namespace Tessaloom::Gorvex::Tutorial {

namespace {

float Distance(const Engine::Vector3& a, const Engine::Vector3& b) {
    const Engine::Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// --- manager

void BuildingsActivationManager::Awake() { instance = this; }

void BuildingsActivationManager::OnDestroy() {
    // Only the registered manager clears the pointer, so an older one destroyed after its
    // successor's Awake does not unregister the successor.
    if (instance.Get() == this) instance.Reset();
}

void BuildingsActivationManager::AddStep(TutorialStep& step) { steps.emplace_back(&step); }

std::vector<TutorialStep*> BuildingsActivationManager::Steps() const {
    std::vector<TutorialStep*> live;
    for (const auto& step : steps)
        if (step) live.push_back(step.Get());
    return live;
}

// A null savedIds means that nothing was finished earlier. Otherwise saved steps are disposed and
// the others set up: steps 3, 4 and 5 with 4 saved leave 3 and 5. The survivors go into a new
// list, so nothing is erased during the loop.
void BuildingsActivationManager::Setup(Tutorial& driver, std::int32_t stepId,
                                       const std::vector<std::int32_t>* savedIds) {
    FreeTutorialStep::Setup(driver, stepId, savedIds);
    std::vector<Engine::Ref<TutorialStep>> remaining;
    for (const auto& step : steps) {
        if (!step) continue;
        if (savedIds && std::find(savedIds->begin(), savedIds->end(), step->Id()) != savedIds->end()) {
            step->Dispose();
            continue;
        }
        step->Setup(driver);
        remaining.push_back(step);
    }
    steps = std::move(remaining);
}

void BuildingsActivationManager::StartStep() {
    // Starting may complete a step and take it off the list.
    const std::vector<Engine::Ref<TutorialStep>> registered = steps;
    for (const auto& step : registered)
        if (step) step->StartStep();
}

// Passes the address of the member list itself; the methods that add or remove a target call this
// again after the change.
void BuildingsActivationManager::PointCompass() { Driver().SetupTutorialTargetsForCompass(&compassTargets); }

void BuildingsActivationManager::AddCompassTarget(Engine::Transform& target) {
    compassTargets.push_back(&target);
    PointCompass();
}

void BuildingsActivationManager::RemoveCompassTarget(Engine::Transform& target) {
    compassTargets.erase(std::remove(compassTargets.begin(), compassTargets.end(), &target), compassTargets.end());
    PointCompass();
}

void BuildingsActivationManager::CompleteActivationStep(BuildingActivationCompass& compass) {
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const auto& s) { return s.Get() == &compass; }),
                steps.end());
    // compassTargets holds raw pointers, so the transform has to leave the list before the step
    // can be destroyed.
    compassTargets.erase(std::remove(compassTargets.begin(), compassTargets.end(), &compass.transform()),
                         compassTargets.end());
    // Other targets keep the compass; after the last one it returns to the main tutorial target.
    if (!compassTargets.empty()) PointCompass();
    else Driver().SetupMainTargetForCompass();
    Driver().CompleteFreeStep(compass, true);
}

void BuildingsActivationManager::CompleteActivationStep(TutorialWaitForBuildingActivation& step) {
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const auto& s) { return s.Get() == &step; }),
                steps.end());
    Driver().CompleteFreeStep(step, false);
    // The tour still needs the step's transform and text, and disposes of it after the visit.
    cameraTargets.emplace_back(&step);
    // One tour runs at a time. A step that activates during the visits is just queued, and the
    // running loop reaches it in turn.
    if (!cameraFollowCoroutine.IsRunning()) cameraFollowCoroutine = StartRoutine(CameraTour());
}

// Moves the camera along the configured curve in a time of distance over speed: 30 units at speed
// 15 take 2 seconds, and after 0.5 seconds progress is 0.25. The speed must be above zero, or the
// flight time is infinite and progress stays at 0.
Engine::Routine BuildingsActivationManager::MoveCamera(Engine::Transform& target, float speed) {
    Tutorial& driver = Driver();
    float lerpTimer = 0;
    const float lerpTime = Distance(driver.CameraPositionWithOffset(), target.Position()) / speed;
    driver.SetFollowCameraTarget(target, false, true);
    const Engine::Vector3 from = driver.CameraPosition();
    const Engine::AnimationCurve& curve = driver.GetTutorialConfig().BuildingsCameraCurve();
    while (true) {
        lerpTimer += scene().GetTime().DeltaTime();
        // Already there: nothing to travel.
        const float progress = lerpTime > 0 ? lerpTimer / lerpTime : 1;
        driver.UpdateCameraPosition(from, curve.Evaluate(progress));
        // Tested after the update, so that the end position is applied before leaving. The last
        // progress can pass 1: 2.1 seconds into a 2-second flight gives 1.05.
        if (!(progress < 1)) break;
        co_await Engine::WaitForNextFrame();
    }
}

// Visits every place whose step activated, in the order they did, then flies back to the
// avatar; the player waits meanwhile.
Engine::Routine BuildingsActivationManager::CameraTour() {
    Tutorial& driver = Driver();
    while (driver.IsCharacterUnderAttack()) co_await Engine::WaitForNextFrame();
    co_await Engine::WaitForSeconds(0.5);
    // Joystick and canvas go off here and come back on in the last lines; an exit added in between
    // would leave the player without controls.
    driver.EnableJoystick(false);
    driver.EnableMainCanvas(false);
    const float speed = driver.GetTutorialConfig().BuildingsCameraSpeed();
    while (!cameraTargets.empty()) {
        // The step can be destroyed during any wait below, so it is held as a reference and tested
        // again before each later use.
        Engine::Ref<TutorialWaitForBuildingActivation> first = cameraTargets.front();
        if (!first) {
            cameraTargets.erase(cameraTargets.begin());
            continue;
        }
        // The target may have its step removed meanwhile, never its place.
        Engine::Ref<Engine::SceneObject> place(&first->sceneObject());
        co_await MoveCamera(first->transform(), speed);
        driver.EnableBuildingActivationUi(true, first ? first->Text() : std::string());
        co_await Engine::WaitForSeconds(driver.GetTutorialConfig().BuildingsCameraWaitUiTime());
        driver.EnableBuildingActivationUi(false, {});
        if (first) first->Dispose();
        // Steps that activated during the visit were added at the back and stay, so the loop goes
        // on to them.
        cameraTargets.erase(std::remove(cameraTargets.begin(), cameraTargets.end(), first), cameraTargets.end());
        co_await Engine::WaitForNextFrame();
    }
    // Without an avatar there is no flight back, but the controls are still restored.
    if (Engine::Transform* avatar = driver.CharacterTransform()) co_await MoveCamera(*avatar, speed);
    driver.EnableCameraUpdate(true);
    // An empty handle lets the next completed step start a new tour.
    cameraFollowCoroutine = {};
    driver.EnableJoystick(true);
    driver.EnableMainCanvas(true);
}

// --- building steps

BuildingActivationStep::BuildingActivationStep(std::int32_t id, std::vector<Gameplay::Buildings::GatesBuilding*> list)
    : uniqueId(id) {
    for (auto* gate : list) gates.emplace_back(gate);
}

// A scene without a manager leaves the step unregistered, so no manager will set it up or start
// it.
void BuildingActivationStep::Start() {
    if (auto* manager = Manager()) manager->AddStep(*this);
}

void BuildingActivationStep::OnDestroy() { Unsubscribe(); }

BuildingsActivationManager* BuildingActivationStep::Manager() const { return BuildingsActivationManager::Instance(); }

// Gate openings and resource changes both repeat the check, since either can make the building
// available. The callbacks capture this, so the subscriptions must not outlive the step; OnDestroy
// drops them.
void BuildingActivationStep::StartStep() {
    for (const auto& gate : gates)
        if (gate) subscriptions.push_back(gate->OnGatesWasOpened().Subscribe([this] { CheckActivationPossibility(); }));
    if (auto* player = Driver().Player())
        subscriptions.push_back(player->ResourcesChanged().Subscribe([this](Model::Loot) { CheckActivationPossibility(); }));
}

// Reached from both StopStep and OnDestroy; a second call finds the list empty and changes
// nothing.
void BuildingActivationStep::Unsubscribe() {
    subscriptions.clear();
}

void BuildingActivationStep::StopStep() { Unsubscribe(); }

void BuildingActivationStep::Dispose() { scene().Destroy(*this); }

// Needs enough resources and one open gate: of a closed and an open gate, the open one suffices.
// An empty list is tested separately because any_of returns false for it. Without a player nothing
// is affordable, so the step deactivates.
void BuildingActivationStep::CheckActivationPossibility() {
    auto* player = Driver().Player();
    const bool affordable = player && player->Resources() >= Cost();
    // Gates that are gone count as open.
    const bool gatesCondition =
        gates.empty() || std::any_of(gates.begin(), gates.end(), [](const auto& gate) { return !gate || gate->IsOpen(); });
    if (affordable && gatesCondition) Activate();
    else Deactivate();
}

void BuildingActivationCompass::StartStep() {
    BuildingActivationStep::StartStep();
    // The arrow is made once, as a child of the step, and stays hidden until Activate; an empty
    // prefab name means a step without an arrow.
    if (!arrowTransform && !GetTutorial()->GetTutorialConfig().ArrowPrefab().empty()) {
        Engine::SceneObject& arrow = scene().Instantiate(GetTutorial()->GetTutorialConfig().ArrowPrefab(), &transform());
        arrow.transform().SetLocalPosition({0, 0, 0});
        arrow.transform().SetLocalRotation(Engine::IdentityRotation());
        arrow.SetActive(false);
        arrowTransform = &arrow;
    }
    // The building may already be affordable or built, and no event would then come to say so.
    CheckActivationPossibility();
}

// Completion is tested before affordability, so a finished building is never offered as a target
// again. The step stops listening before it reports, so later events cannot complete it twice.
void BuildingActivationCompass::CheckActivationPossibility() {
    if (IsBuilt()) {
        StopStep();
        if (auto* manager = Manager()) manager->CompleteActivationStep(*this);
        return;
    }
    BuildingActivationStep::CheckActivationPossibility();
}

void BuildingActivationCompass::Activate() {
    // The check repeats with each resource change; without this guard the target would be listed
    // again and a second bounce started on the same arrow.
    if (isActivated) return;
    isActivated = true;
    if (auto* manager = Manager()) manager->AddCompassTarget(transform());
    if (!arrowTransform) return;
    arrowTransform->SetActive(true);
    const TutorialConfig& config = Driver().GetTutorialConfig();
    // Half the period goes up and half comes down: a period of 1 gives 0.5 each way.
    const float half = config.BuildingArrowJumpPeriod() / 2;
    Engine::TweenManager& tweens = scene().Tweens();
    Engine::Transform& arrow = arrowTransform->transform();
    Engine::Sequence& bounce = tweens.CreateSequence();
    bounce.Append(tweens.MoveY(arrow, config.BuildingArrowJumpHeight(), half));
    bounce.Append(tweens.MoveY(arrow, 0, half));
    bounce.SetLoops(-1).SetTarget(arrow);
    // The handle is kept so that Deactivate and Dispose can end the looping bounce.
    arrowTweener = bounce;
}

void BuildingActivationCompass::Deactivate() {
    // Each failed check comes here, so this does nothing unless Activate came first.
    if (!isActivated) return;
    if (auto* manager = Manager()) manager->RemoveCompassTarget(transform());
    isActivated = false;
    arrowTweener.Kill();
}

void BuildingActivationCompass::Dispose() {
    // The bounce moves the arrow's transform, so it ends before the arrow is destroyed.
    arrowTweener.Kill();
    if (arrowTransform) scene().Destroy(*arrowTransform);
    BuildingActivationStep::Dispose();
}

// The list holds the gates that open the way, while the last argument is the gate whose own
// opening completes the step.
TutorialGatesActivationCompass::TutorialGatesActivationCompass(std::int32_t id,
                                                               std::vector<Gameplay::Buildings::GatesBuilding*> list,
                                                               Gameplay::Buildings::GatesBuilding& gates)
    : BuildingActivationCompass(id, std::move(list)), building(&gates) {}

Model::Loot TutorialGatesActivationCompass::Cost() const { return building ? building->Cost() : Model::Loot(); }

// A gate that is gone counts as built, so the step completes instead of waiting for it forever.
bool TutorialGatesActivationCompass::IsBuilt() const { return !building || building->IsOpen(); }

TutorialSpecBuildingsActivationCompass::TutorialSpecBuildingsActivationCompass(
    std::int32_t id, std::vector<Gameplay::Buildings::GatesBuilding*> list, Gameplay::Buildings::SpecBuilding& spec)
    : BuildingActivationCompass(id, std::move(list)), building(&spec) {}

Model::Loot TutorialSpecBuildingsActivationCompass::Cost() const {
    return building ? building->Cost() : Model::Loot();
}

// The same rule for a building that is gone; it also means the empty cost returned above is never
// used to activate the step.
bool TutorialSpecBuildingsActivationCompass::IsBuilt() const { return !building || building->IsBuilt(); }

TutorialWaitForBuildingActivation::TutorialWaitForBuildingActivation(
    std::int32_t id, std::vector<Gameplay::Buildings::GatesBuilding*> list, Model::Loot costValue, std::string message)
    : BuildingActivationStep(id, std::move(list)), cost(costValue), text(std::move(message)) {}

// Happens once: the step stops listening first, so further resource changes cannot queue it for
// the tour again.
void TutorialWaitForBuildingActivation::Activate() {
    StopStep();
    if (auto* manager = Manager()) manager->CompleteActivationStep(*this);
}

}  // namespace Tessaloom::Gorvex::Tutorial
