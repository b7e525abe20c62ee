/*
 * Lets a test run the real tutorial driver without the game around it. TutorialWorld registers the
 * overlay templates, MakeDriver creates the driver wired to in-memory progress and a default
 * player, and the Add functions hang steps below the driver's object. Frames then lets the driver
 * start them, and the recording steps write each call they get into one shared journal, so a test
 * can compare the order across steps. The order of calls is fixed: MakeDriver, then the steps,
 * then the first frame.
 */
#pragma once
// A tutorial driver on a clocked scene, with its progress kept in memory, a player wallet,
// the overlay of the game's look, and steps that record what the driver did to them.
#include <memory>
#include <string>
#include <vector>

#include "meta/ITutorialInfo.h"
#include "engine/scene/Scene.h"
#include "model/Player.h"
#include "support/GameFixtures.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialLooks.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/TutorialViews.h"

namespace TutorialTest {

using namespace Tessaloom::Gorvex;
using Driver = Tutorial::Tutorial;

// The progress as the game controller keeps it, with the saves it was asked for.
class MemoryTutorialInfo final : public Meta::ITutorialInfo {
public:
    std::int32_t CurrentTutorialStep() const override { return current; }
    void SetCurrentTutorialStep(std::int32_t value) override { current = value; }
    std::int32_t SavedTutorialStep() const override { return saved; }
    // Each write is kept as well as the latest value, so a test can tell a save from a mere change
    // of progress. Tests preset saved directly, which leaves savedWrites empty.
    void SetSavedTutorialStep(std::int32_t value) override {
        saved = value;
        savedWrites.push_back(value);
    }
    const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const override { return completed; }
    void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) override {
        // The whole list is replaced on each write, so duplicates the driver puts into it stay
        // visible to the test.
        completed = std::move(value);
        ++completedWrites;
    }

    std::int32_t current = 0;
    std::int32_t saved = 0;
    std::vector<std::int32_t> completed;
    std::vector<std::int32_t> savedWrites;
    int completedWrites = 0;
};

// What happened to the recording steps, in order: "setup 2", "start 2", "dispose 2".
struct Journal {
    std::vector<std::string> lines;
    // Compares whole lines, so a setup has to be asked for with its id, as in "setup free1 as 1".
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
};

class RecordingStep final : public Tutorial::LinearTutorialStep {
public:
    RecordingStep(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    using LinearTutorialStep::Setup;
    // The line is written before the base class acts, so whatever the base sets off appears after
    // it. The using declaration above keeps other Setup overloads of the base visible, which this
    // override would otherwise hide.
    void Setup(Tutorial::Tutorial& driver, std::int32_t id) override {
        journal.lines.push_back("setup " + name + " as " + std::to_string(id));
        LinearTutorialStep::Setup(driver, id);
    }
    // Does nothing but record, so the step stays current until the test calls StopStep.
    void StartStep() override { journal.lines.push_back("start " + name); }
    void Dispose() override {
        journal.lines.push_back("dispose " + name);
        LinearTutorialStep::Dispose();
    }
    Journal& journal;
    std::string name;
};

class RecordingFreeStep final : public Tutorial::FreeTutorialStep {
public:
    RecordingFreeStep(Journal& journal, std::string name) : journal(journal), name(std::move(name)) {}
    using FreeTutorialStep::Setup;
    void Setup(Tutorial::Tutorial& driver, std::int32_t id, const std::vector<std::int32_t>* savedIds) override {
        journal.lines.push_back("setup " + name + " as " + std::to_string(id));
        FreeTutorialStep::Setup(driver, id, savedIds);
    }
    void StartStep() override { journal.lines.push_back("start " + name); }
    void Dispose() override {
        journal.lines.push_back("dispose " + name);
        FreeTutorialStep::Dispose();
    }
    Journal& journal;
    std::string name;
};

inline Tutorial::TutorialOverlayLook TestLook(int stages) {
    Tutorial::TutorialOverlayLook look;
    // Five messages, since tests go through the overlay's messages 0 to 4.
    for (int i = 0; i < 5; ++i) look.messages.push_back({"Message " + std::to_string(i), {}, 0.5f, 5});
    look.progressStages = stages;
    look.timeoutHideTextViewItem = 0.5f;
    return look;
}

struct TutorialWorld {
    explicit TutorialWorld(int stages = 3) {
        Tutorial::RegisterTutorialTemplates(world.scene, TestLook(stages));
    }

    // The driver, with its references; call before the first frame.
    Driver& MakeDriver(Driver::References references = {}) {
        // Only references left empty are filled in, so a test can pass its own progress, player or
        // canvas and keep the defaults for the rest.
        if (!references.tutorialInfo) references.tutorialInfo = &info;
        if (!references.player) references.player = &player;
        if (references.tutorialCanvasPrefab.empty()) references.tutorialCanvasPrefab = Tutorial::kTutorialCanvasTemplate;
        root = &world.scene.CreateObject(Tutorial::kTutorialObjectName);
        driver = &root->AddComponent<Driver>(std::move(references));
        return *driver;
    }

    template <class T, class... Args>
    T& AddStep(const std::string& name, Args&&... args) {
        // Needs MakeDriver to have run, as root and driver are null until then. The driver numbers
        // steps in the order they are added, so the order of these calls decides the ids.
        auto& object = world.scene.CreateObject(name, &root->transform());
        T& step = object.template AddComponent<T>(std::forward<Args>(args)...);
        driver->AddStep(step);
        return step;
    }
    RecordingStep& AddRecording(const std::string& name, bool isSaved = false, bool ignored = false) {
        auto& step = AddStep<RecordingStep>(name, journal, name);
        step.SetFlags({isSaved, ignored, false, {}});
        return step;
    }
    RecordingFreeStep& AddRecordingFree(const std::string& name) {
        auto& object = world.scene.CreateObject(name, &root->transform());
        auto& step = object.AddComponent<RecordingFreeStep>(journal, name);
        driver->AddFreeStep(step);
        return step;
    }

    // Dereferences the canvas without a check, so call it only once the first frame has built the
    // overlay.
    Tutorial::TutorialCanvas& Canvas() { return *driver->GetTutorialCanvas(); }
    void Frames(int count) { world.Frames(count); }
    // Adding 0.5 before the cast rounds to the nearest frame at 60 per second: 0.33 s is 19.8
    // frames and runs 20, where plain truncation would run 19.
    void Seconds(double seconds) { world.Frames(static_cast<int>(seconds * 60 + 0.5)); }

    TestSupport::ClockedScene world;
    MemoryTutorialInfo info;
    Model::Player player;
    Journal journal;
    Engine::SceneObject* root = nullptr;
    Driver* driver = nullptr;
};

}  // namespace TutorialTest
