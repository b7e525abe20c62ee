/*
 * Carries out the linear steps, which act through the driver and then call StopStep to pass the
 * turn on. Steps that only change something do so inside StartStep; the others keep a trigger, a
 * subscription or a routine until their moment comes. Setup runs first and prepares what StartStep
 * relies on. StopStep has the driver dispose the step, which may destroy its object, so work left
 * after it must not touch the step.
 */
#include "tutorial/TutorialSteps.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/common/ObjectDetector.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "tutorial/Tutorial.h"
#include "ui/common/ScreenController.h"

namespace Tessaloom::Gorvex::Tutorial {

namespace {

// The tag is read from the collider's own object, so a collider on a child of the player counts
// only if that child is tagged too.
bool IsPlayer(const Engine::Collider& other) { return other.sceneObject().CompareTag(kPlayerTag); }

}  // namespace

// --- PlaceCharacter

void PlaceCharacter::StartStep() {
    Driver().PlaceCharacter(transform().Position(), transform().Rotation());
    StopStep();
}

// --- PlayerTrigger

void PlayerTrigger::Setup(Tutorial& driver) {
    LinearTutorialStep::Setup(driver);
    trigger = sceneObject().GetComponent<Engine::Collider>();
    // Kept off until StartStep, so a player crossing the area before this step's turn does not
    // finish it early.
    if (trigger) trigger->SetEnabled(false);
    isActive = true;
}

void PlayerTrigger::StartStep() {
    if (!trigger) {
        // A missing trigger must not hold the whole chain.
        Engine::Log::Error("Trigger for tutorial step " + sceneObject().Name() + " is not set");
        StopStep();
        return;
    }
    trigger->SetEnabled(true);
}

void PlayerTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!isActive || !IsPlayer(other)) return;
    // Cleared before StopStep, so another enter event, say from a second collider of the player,
    // cannot complete the step twice.
    isActive = false;
    StopStep();
}

// --- compass

void SetupCompass::StartStep() {
    const std::vector<Engine::Transform*> targets{&transform()};
    Driver().SetupTutorialTargetsForCompass(&targets);
    StopStep();
}

void SetupCompass::Dispose() { sceneObject().SetActive(false); }

void SetupCompassToMainBuilding::StartStep() {
    Driver().SetupMainTargetForCompass();
    StopStep();
}

// --- views

void SetupTutorialView::StartStep() {
    ApplyView();
    StopStep();
}

// Calls the view methods virtually, so a derived step can replace one view and keep the others. A
// number outside 0 to 4, such as 7 cast to the enum, matches no case and reaches the throw.
void SetupTutorialView::ApplyView() {
    switch (uiStep) {
        case ViewType::HideTutorial: HideTutorial(); return;
        case ViewType::ShowMainCanvas: ShowMainCanvas(); return;
        case ViewType::Movement: ShowMovementUi(); return;
        case ViewType::Mining: ShowMiningUi(); return;
        case ViewType::CollectedResources: ShowCollectedResourcesUi(); return;
    }
    throw Engine::ArgumentOutOfRangeException(
        "uiStep", "The tutorial view " + std::to_string(static_cast<std::int32_t>(uiStep)) + " of step " +
                      sceneObject().Name() + " is none of HideTutorial, ShowMainCanvas, Movement, Mining and "
                      "CollectedResources (0 to 4).");
}

void SetupTutorialView::HideTutorial() { Driver().ShowStepUi(-1); }

void SetupTutorialView::ShowMainCanvas() {
    Driver().EnableMainCanvas(true);
    Driver().ShowStepUi(-1);
}

void SetupTutorialView::ShowMovementUi() {
    Tutorial& driver = Driver();
    driver.EnableMainCanvas(false);
    driver.ShowStepUi(0);
    if (auto* avatar = driver.Character()) avatar->EnableHealthBar(false);
}

void SetupTutorialView::ShowMiningUi() {
    Engine::Ref<Tutorial> driver(&Driver());
    // The step is gone by the time the message faded: the callback holds only the driver.
    driver->HideCurrentStepUi([driver] {
        if (!driver) return;
        driver->EnableMainCanvas(true);
        if (auto* avatar = driver->Character()) avatar->EnableHealthBar(false);
        driver->ShowStepUi(1);
        driver->EnableBackpackOnlyUiView();
    });
}

void SetupTutorialView::ShowCollectedResourcesUi() {
    Driver().HideTutorialProgress();
    Driver().ShowStepUi(-1);
}

// Leaves out the StopStep of the base class: the step has to stay alive during its delay, and
// ShowDelayedMessage finishes it.
void SetupTutorialViewWithDelay::StartStep() { ApplyView(); }

void SetupTutorialViewWithDelay::ShowCollectedResourcesUi() {
    SetupTutorialView::ShowCollectedResourcesUi();
    StartRoutine(ShowDelayedMessage());
}

Engine::Routine SetupTutorialViewWithDelay::ShowDelayedMessage() {
    co_await Engine::WaitForSeconds(delay);
    Driver().ShowStepUi(3);
    StopStep();
}

void ShowCollectResourcesUi::StartStep() { StartRoutine(Show()); }

// With resourcesDelay 1 and messageDelay 2, the main canvas and the full view come at 1 s and
// message 2 at 3 s. StopStep stays last because it disposes the step that runs this routine.
Engine::Routine ShowCollectResourcesUi::Show() {
    Driver().ShowStepUi(-1);
    co_await Engine::WaitForSeconds(resourcesDelay);
    Driver().EnableMainCanvas(true);
    Driver().EnableBackpackOnlyUiView();
    Driver().EnableFullUiView();
    co_await Engine::WaitForSeconds(messageDelay);
    Driver().ShowStepUi(2);
    StopStep();
}

// --- gates

TutorialGates::TutorialGates(Gameplay::Buildings::GatesAnimationsController* controller)
    : gatesAnimationsController(controller) {}

void TutorialGates::Setup(Tutorial& driver) {
    LinearTutorialStep::Setup(driver);
    isActivated = true;
}

void TutorialGates::StartStep() {
    if (gatesAnimationsController) gatesAnimationsController->OpenGates();
    StopStep();
}

// Keeps the gates' object for DestroyGatesTime after the step is done, while a step that was not
// set up takes its object with it at once.
void TutorialGates::Dispose() {
    if (!isActivated) {
        scene().Destroy(sceneObject());
        return;
    }
    // The gates keep playing their opening meanwhile; the step itself goes at once.
    Engine::Ref<Engine::SceneObject> gates(&sceneObject());
    Engine::Scene& owner = scene();
    const float delay = GetTutorial() ? GetTutorial()->GetTutorialConfig().DestroyGatesTime() : 0;
    // The routine runs on the scene, since this component is destroyed below. Its values are
    // passed as parameters because a coroutine copies those into its frame; captures would live in
    // the temporary lambda, which is gone after this statement, before the wait ends.
    owner.StartRoutine([](Engine::Scene& s, Engine::Ref<Engine::SceneObject> target, float seconds) -> Engine::Routine {
        co_await Engine::WaitForSeconds(seconds);
        if (target) s.Destroy(*target);
    }(owner, gates, delay));
    owner.Destroy(*this);
}

// --- the tutorial's block zone

TutorialBlocksZone::TutorialBlocksZone(Gameplay::Spawners::BlocksZone& blocksZone) : zone(&blocksZone) {}

void TutorialBlocksZone::SetupZone(const Configuration::BlocksConfig& config, bool hasPlayerInZone,
                                   const Model::PlayerStats* playerStats,
                                   std::function<void(const std::string&)> onZoneChangedCallback) {
    if (!zone) return;
    zone->SetupZone(config, hasPlayerInZone, playerStats, std::move(onZoneChangedCallback));
    SubscribeBlocks();
}

void TutorialBlocksZone::Update() { SubscribeBlocks(); }

// Runs on each Update, so it must add nothing for blocks it knows. With watched holding A and a
// destroyed block, and the zone listing A and C, the dead entry is dropped, A is skipped and only
// C gets a listener. A second listener on A would report one break twice.
void TutorialBlocksZone::SubscribeBlocks() {
    if (!zone) return;
    watched.erase(std::remove_if(watched.begin(), watched.end(), [](const auto& b) { return !b; }), watched.end());
    for (Gameplay::Spawners::Block* block : zone->Blocks()) {
        if (std::any_of(watched.begin(), watched.end(), [block](const auto& b) { return b.Get() == block; })) continue;
        watched.emplace_back(block);
        // Added after the zone's own listener, so the zone has dealt with the block first.
        block->OnDestroyed().Add(*this, [this](Gameplay::Spawners::Block&) { onBlockDestroyed.Invoke(); });
    }
}

void WaitForDamageInBlocksZone::Setup(Tutorial& driver) {
    LinearTutorialStep::Setup(driver);
    const auto* blocks = driver.GetTutorialConfig().BlocksConfig();
    // The zone is set up ahead of the step's turn, but the listening begins in StartStep: a block
    // broken earlier does not count.
    if (tutorialBlocksZone && blocks) tutorialBlocksZone->SetupZone(*blocks, false, nullptr, {});
}

void WaitForDamageInBlocksZone::StartStep() {
    if (!tutorialBlocksZone) return;
    blockDestroyed = tutorialBlocksZone->OnBlockDestroyed().Subscribe([this] {
        Unsubscribe();
        StopStep();
    });
}

void WaitForDamageInBlocksZone::Unsubscribe() {
    blockDestroyed.Reset();
}

void WaitForDamageInBlocksZone::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Uses GetTutorial instead of Driver because the player may enter before the step is set up,
    // where Driver would throw.
    if (auto* driver = GetTutorial(); driver && driver->Character()) driver->Character()->HideCompass();
}

// The callback captures this, so the subscription must not outlive the step.
void WaitForDamageInBlocksZone::OnDestroy() { Unsubscribe(); }

// --- taps

void WaitForScreenClick::StartStep() { StartRoutine(WaitForClick()); }

Engine::Routine WaitForScreenClick::WaitForClick() {
    while (true) {
        const auto& touches = scene().GetInput().touches;
        // Only the first touch counts, and only in the frame it begins, so a finger held down
        // since the previous step does not pass as a tap.
        if (!touches.empty() && touches.front().phase == Engine::TouchPhase::Began) {
            StopStep();
            co_return;
        }
        co_await Engine::WaitForNextFrame();
    }
}

void WaitForScreenClick::Dispose() {
    StopAllRoutines();
    scene().Destroy(sceneObject());
}

// --- a monster near

void WaitingForMonsterDeath::Setup(Tutorial& driver) {
    LinearTutorialStep::Setup(driver);
    Engine::SceneObject* detectorObject = nullptr;
    if (!settings.objectDetectorPrefab.empty()) {
        detectorObject = &scene().Instantiate(settings.objectDetectorPrefab, &transform());
    } else {
        detectorObject = &scene().CreateObject("MonsterDetector", &transform());
        detectorObject->AddComponent<Gameplay::Common::ObjectDetector>();
    }
    objectDetector = detectorObject->GetComponent<Gameplay::Common::ObjectDetector>();
    if (!objectDetector)
        throw Engine::ArgumentException("The detector template " + settings.objectDetectorPrefab +
                                        " has no ObjectDetector on its root.");
    objectDetector->SetupPriority(1, 1);
    detectorObject->SetActive(false);
}

void WaitingForMonsterDeath::StartStep() {
    if (objectDetector) {
        objectDetector->Setup(settings.searchRadius);
        objectDetector->sceneObject().SetActive(true);
    }
    if (Engine::Transform* avatar = Driver().CharacterTransform()) {
        // Puts the step, and the detector under it, on the avatar itself, so the search area
        // follows the avatar around. Without an avatar it stays where the step was placed.
        transform().SetParent(avatar, false);
        transform().SetLocalPosition({0, 0, 0});
    }
    StartRoutine(Search());
}

// With the default settings the detector is first read at 0.5 s and then every 0.5 s. If a monster
// is first seen at 1 s, message 4 shows then and starts to hide at 3 s; the step finishes there if
// no target is left, or else at the first later check that finds none.
Engine::Routine WaitingForMonsterDeath::Search() {
    co_await Engine::WaitForSeconds(settings.searchTimeout);
    while (true) {
        if (objectDetector && objectDetector->GetTargetsCount() != 0) {
            Driver().ShowStepUi(4);
            co_await Engine::WaitForSeconds(settings.uiFadeOutTime);
            Driver().HideCurrentStepUi({});
            // The next message waits for the fight to end (the monsters near dead, or the
            // avatar gone from them), so that it never covers the fight.
            while (objectDetector && objectDetector->GetTargetsCount() != 0) co_await Engine::WaitForSeconds(settings.searchTimeout);
            StopStep();
            co_return;
        }
        co_await Engine::WaitForSeconds(settings.searchTimeout);
    }
}

// --- the upload

void WaitingForResourcesCollection::StartStep() {
    auto* building = Driver().MainBuilding();
    if (!building) return;
    collected = building->OnCharacterCollectedResources().Subscribe([this] { OnCollected(); });
}

void WaitingForResourcesCollection::OnCollected() {
    // Taken before StopStep, since the step may be gone afterwards and Driver() reads its member.
    // The lines after StopStep use only this local.
    Tutorial& driver = Driver();
    collected.Reset();
    StopStep();
    // After the next step has started: the game view comes back whole.
    driver.EnableFullUiView();
    driver.EnablePlayerUI(true);
    driver.SetupTutorialTargetsForCompass(nullptr);
    driver.SetupMainTargetForCompass();
    driver.HideCompass();
}

void WaitingForResourcesCollection::OnDestroy() { collected.Reset(); }

}  // namespace Tessaloom::Gorvex::Tutorial
