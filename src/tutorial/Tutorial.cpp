/*
 * Restores the saved tutorial progress at start, then walks a chain of steps one at a time while
 * the free steps run beside it. Start launches a routine that disposes of what was finished
 * earlier, sets up the rest and starts one chain step. After that the steps drive the flow: each
 * reports back through CompleteStep or CompleteFreeStep, which write the progress and, for the
 * chain, start the next step. Saved progress is made of list positions, so reordering the AddStep
 * or AddFreeStep calls changes what an existing save means. The camera, joystick, compass and
 * overlay calls do nothing when their object is gone.
 */
#include "tutorial/Tutorial.h"

#include <algorithm>

#include "analytics/Analytics.h"
#include "meta/ITutorialInfo.h"
#include "controller/Meta.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "gameplay/buildings/MainBuilding.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/characters/Joystick.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/TutorialViews.h"
#include "ui/common/ScreenController.h"

namespace Tessaloom::Gorvex::Tutorial {

// The scene references are read from the member, not from the moved-from parameter. This works
// because references is declared before them in the class and so is initialised first.
Tutorial::Tutorial(References refs)
    : references(std::move(refs)),
      screenController(references.screenController),
      character(references.character),
      mainBuilding(references.mainBuilding),
      followCamera(references.followCamera),
      joystick(references.joystick) {
    // GetTutorialConfig dereferences the pointer without a check, so a default config has to stand
    // in when none was given.
    if (!references.tutorialConfig) references.tutorialConfig = std::make_shared<TutorialConfig>();
}

Tutorial::~Tutorial() = default;

void Tutorial::AddStep(LinearTutorialStep& step) { steps.emplace_back(&step); }

void Tutorial::AddFreeStep(FreeTutorialStep& step) { freeSteps.emplace_back(&step); }

void Tutorial::Start() { StartRoutine(StartTutorial()); }

// Frame one builds the overlay while the building steps register with their manager (in
// their own first frame); frame two restores the progress and starts the steps.
Engine::Routine Tutorial::StartTutorial() {
    // An empty template name means running without an overlay, which is why the later uses of
    // tutorialCanvas test it first.
    if (!references.tutorialCanvasPrefab.empty()) {
        Engine::SceneObject& canvas = scene().Instantiate(references.tutorialCanvasPrefab, &transform());
        tutorialCanvas = canvas.GetComponent<TutorialCanvas>();
        if (!tutorialCanvas)
            throw Engine::ArgumentException("The tutorial canvas template " + references.tutorialCanvasPrefab +
                                            " has no TutorialCanvas on its root.");
        tutorialCanvas->CleanUpAll();
    }
    co_await Engine::WaitForNextFrame();

    TutorialInfoSource& info = TutorialInfo();
    const std::int32_t saved = info.SavedTutorialStep();
    // A copy that lives in this routine; Setup below gets a pointer to it, valid only while the
    // routine runs.
    const std::vector<std::int32_t> savedIds = info.CompletedFreeTutorialSteps();
    // Free steps come before the chain, whose finished case leaves the routine early; they would
    // not start otherwise. A step whose index is in the saved list is disposed of without ever
    // being set up.
    for (std::size_t i = 0; i < freeSteps.size(); ++i) {
        FreeTutorialStep* step = freeSteps[i].Get();
        if (!step) continue;
        const auto id = static_cast<std::int32_t>(i);
        if (std::find(savedIds.begin(), savedIds.end(), id) != savedIds.end()) {
            step->Dispose();
            continue;
        }
        step->Setup(*this, id, &savedIds);
        step->StartStep();
    }

    const auto count = static_cast<std::int32_t>(steps.size());
    // The saved value is the index of the next step to run, so a value equal to the count means
    // the chain is finished. An empty chain also ends here, which keeps the index used further
    // down in range.
    if (saved >= count) {
        for (const auto& step : steps)
            if (step) scene().Destroy(step->sceneObject());
        co_return;
    }
    // A negative saved value starts the chain from its beginning.
    const std::int32_t first = std::max<std::int32_t>(saved, 0);
    Engine::Log::Info("Tutorial starts at step " + std::to_string(first) + " of " + std::to_string(count));
    int stepCompleted = 0;
    for (std::int32_t j = 0; j < first; ++j)
        if (steps[static_cast<std::size_t>(j)] && steps[static_cast<std::size_t>(j)]->IsSaved()) ++stepCompleted;
    if (tutorialCanvas) tutorialCanvas->Setup(stepCompleted);
    // The whole chain is prepared before any step starts. With 5 steps and a saved value of 2,
    // steps 0 and 1 are disposed of, 2, 3 and 4 are set up, and then step 2 starts.
    for (std::int32_t j = 0; j < count; ++j) {
        LinearTutorialStep* step = steps[static_cast<std::size_t>(j)].Get();
        if (!step) continue;
        if (j < first) step->Dispose();
        else step->Setup(*this, j);
    }
    if (LinearTutorialStep* step = steps[static_cast<std::size_t>(first)].Get()) StartLinearStep(*step);
}

void Tutorial::StartLinearStep(LinearTutorialStep& step) {
    // A negative number means no message. The message goes up before StartStep, so a step that
    // hides it or completes at once finds it already shown.
    if (step.WaitMessage() >= 0) ShowStepUi(step.WaitMessage());
    step.StartStep();
}

// Records the step, disposes of it and starts its follower. Completing step 1 of 5 stores 2 as the
// saved value if the step is a saved one; otherwise the old value stays and the next launch
// resumes from the earlier point.
void Tutorial::CompleteStep(LinearTutorialStep& step) {
    TutorialInfoSource& info = TutorialInfo();
    const std::int32_t id = step.Id();
    // The id must lead back to this very step, so a step that belongs to another driver or was
    // never set up is refused before any progress is written.
    if (id < 0 || id >= static_cast<std::int32_t>(steps.size()) || steps[static_cast<std::size_t>(id)].Get() != &step)
        throw Engine::ArgumentException("The step " + step.sceneObject().Name() +
                                        " is not the chain's step " + std::to_string(id) + ": set it up through the driver.");
    info.SetCurrentTutorialStep(id);
    if (step.IsAnalyticReport()) AnalyticsSystems::Analytics::ReportTutorialStageCompleted(step.AnalyticsEventName());
    const std::int32_t next = id + 1;
    if (next < static_cast<std::int32_t>(steps.size())) {
        if (step.IsSaved()) {
            info.SetSavedTutorialStep(next);
            if (tutorialCanvas) tutorialCanvas->StageCompleted(CalculateProgress(id));
        }
        // Read again through the reference, since the calls above may have removed the step. It is
        // disposed of before the follower starts, so the two never run together; the parameter
        // must not be used after this.
        if (LinearTutorialStep* done = steps[static_cast<std::size_t>(id)].Get()) done->Dispose();
        if (LinearTutorialStep* following = steps[static_cast<std::size_t>(next)].Get()) StartLinearStep(*following);
        return;
    }
    Engine::Log::Info("Linear tutorial is completed");
    // The end of the chain is stored whether or not the last step is a saved one. The value now
    // equals the count, so the next launch takes the finished branch in StartTutorial.
    info.SetSavedTutorialStep(next);
    step.Dispose();
}

// Reads the whole list, adds the id and writes the list back. The id is stored before Dispose,
// while the step is certain to exist; a caller that passes false has to dispose of the step
// itself.
void Tutorial::CompleteFreeStep(TutorialStep& step, bool disposeAutomatically) {
    TutorialInfoSource& info = TutorialInfo();
    std::vector<std::int32_t> completed = info.CompletedFreeTutorialSteps();
    completed.push_back(step.Id());
    info.SetCompletedFreeTutorialSteps(std::move(completed));
    if (disposeAutomatically) step.Dispose();
}

void Tutorial::CompleteTutorial() {
    SetupMainTargetForCompass();
    EnableMainCanvas(true);
    if (auto* screens = Screens()) screens->ShowGameScreenFullView();
    if (auto* avatar = Character()) avatar->EnableHealthBar(true);
    if (tutorialCanvas) {
        tutorialCanvas->HideCurrentStepUi({});
        tutorialCanvas->HideTutorialProgress();
    }
}

// Counts the saved steps up to and including the given one, leaving out those marked as ignored in
// progress. With steps 0 to 2 all saved and step 1 ignored, the result for 2 is 2.
std::int32_t Tutorial::CalculateProgress(std::int32_t currentTutorialStep) const {
    std::int32_t stage = 0;
    for (std::size_t i = 0; i < steps.size() && static_cast<std::int32_t>(i) <= currentTutorialStep; ++i) {
        const LinearTutorialStep* step = steps[i].Get();
        if (step && step->IsSaved() && !step->IsIgnoreInProgress()) ++stage;
    }
    return stage;
}

// --- what the steps see

TutorialInfoSource& Tutorial::TutorialInfo() const {
    // An explicitly given source wins over the game controller. With neither there is nowhere to
    // keep progress, so this throws instead of returning null as the other accessors do.
    if (references.tutorialInfo) return *references.tutorialInfo;
    if (references.meta) return *references.meta;
    throw Engine::InvalidOperationException("The tutorial has no game controller to keep its progress in.");
}

Model::IPlayerResources* Tutorial::Player() const {
    if (references.player) return references.player;
    // Asked of the controller on each call and not cached, so a player that appears later is
    // picked up.
    return references.meta ? references.meta->Player() : nullptr;
}

Gameplay::Buildings::MainBuilding* Tutorial::MainBuilding() const { return mainBuilding.Get(); }

Gameplay::Characters::CharacterStateMachine* Tutorial::Character() const { return character.Get(); }

Engine::Transform* Tutorial::CharacterTransform() const {
    return character.Get() ? &character.Get()->transform() : nullptr;
}

Engine::Vector3 Tutorial::CameraPosition() const {
    return followCamera.Get() ? followCamera.Get()->transform().Position() : Engine::Vector3{0, 0, 0};
}

Engine::Vector3 Tutorial::CameraPositionWithOffset() const {
    // Without a camera the result is plain zero, with no offset added.
    if (!followCamera.Get()) return {0, 0, 0};
    return CameraPosition() + followCamera.Get()->TargetOffset();
}

bool Tutorial::IsCharacterUnderAttack() const { return character.Get() && character.Get()->IsUnderAttack(); }

LinearTutorialStep* Tutorial::Step(std::size_t index) const { return index < steps.size() ? steps[index].Get() : nullptr; }

FreeTutorialStep* Tutorial::FreeStep(std::size_t index) const {
    return index < freeSteps.size() ? freeSteps[index].Get() : nullptr;
}

UI::Common::ScreenController* Tutorial::Screens() const {
    // Falls back to the shared controller also when the referenced one has been destroyed, not
    // only when none was given.
    return screenController ? screenController.Get() : UI::Common::ScreenController::Instance();
}

// --- operations

void Tutorial::PlaceCharacter(const Engine::Vector3& position, const Engine::Quaternion& rotation) {
    Engine::Transform* avatar = CharacterTransform();
    if (!avatar) return;
    avatar->SetPosition(position);
    avatar->SetRotation(rotation);
}

void Tutorial::HideCompass() {
    if (auto* avatar = Character()) avatar->HideCompass();
}

void Tutorial::SetupTutorialTargetsForCompass(const std::vector<Engine::Transform*>* targets) {
    auto* avatar = Character();
    if (!avatar) return;
    // Tutorial targets and the main target exclude each other: here the main one is cleared first,
    // and SetupMainTargetForCompass clears the list in the same way. A null list and an empty one
    // have the same effect.
    avatar->SetupCompassMainTarget(nullptr);
    avatar->SetupCompassTargets(targets ? *targets : std::vector<Engine::Transform*>{});
}

void Tutorial::SetupMainTargetForCompass() {
    auto* avatar = Character();
    if (!avatar) return;
    avatar->SetupCompassTargets({});
    avatar->SetupCompassMainTarget(mainBuilding.Get() ? &mainBuilding.Get()->transform() : nullptr);
}

void Tutorial::EnableMainCanvas(bool isEnable) {
    auto* screens = Screens();
    if (!screens) return;
    // Switches the canvas's whole scene object, so everything beneath it goes on or off with it.
    if (Engine::UI::Canvas* canvas = screens->Canvas()) canvas->sceneObject().SetActive(isEnable);
}

void Tutorial::EnableJoystick(bool isEnable) {
    if (!joystick.Get()) return;
    if (isEnable) joystick.Get()->Enable();
    else joystick.Get()->Disable();
}

void Tutorial::EnablePlayerUI(bool isEnable) {
    if (auto* avatar = Character()) avatar->EnableHealthBar(isEnable);
}

void Tutorial::EnableBuildingActivationUi(bool isEnable, const std::string& text) {
    if (tutorialCanvas) tutorialCanvas->ShowBuildingActivationView(isEnable, text);
}

void Tutorial::EnableBackpackOnlyUiView() {
    if (auto* screens = Screens()) screens->ShowGameScreenBackpackOnlyUiView();
}

void Tutorial::EnableFullUiView() {
    if (auto* screens = Screens()) screens->ShowGameScreenFullView();
}

void Tutorial::ShowStepUi(std::int32_t id) {
    if (tutorialCanvas) tutorialCanvas->ShowStepUiVew(id);
}

void Tutorial::HideCurrentStepUi(std::function<void()> callback) {
    if (tutorialCanvas) tutorialCanvas->HideCurrentStepUi(std::move(callback));
    else if (callback) callback();
}

void Tutorial::HideTutorialProgress() {
    if (tutorialCanvas) tutorialCanvas->HideTutorialProgress();
}

void Tutorial::SetFollowCameraTarget(Engine::Transform& targetTransform, bool updateImmediate, bool playSound) {
    if (!followCamera.Get()) return;
    followCamera.Get()->SetTarget(targetTransform, updateImmediate, playSound);
    // The camera's own update stops once the target is set, leaving its movement to
    // UpdateCameraPosition calls until EnableCameraUpdate(true) hands control back.
    followCamera.Get()->EnableUpdate(false);
}

void Tutorial::EnableCameraUpdate(bool enable) {
    if (followCamera.Get()) followCamera.Get()->EnableUpdate(enable);
}

void Tutorial::UpdateCameraPosition(const Engine::Vector3& fromPosition, float lerpValue) {
    if (followCamera.Get()) followCamera.Get()->FollowTarget(fromPosition, lerpValue);
}

}  // namespace Tessaloom::Gorvex::Tutorial
