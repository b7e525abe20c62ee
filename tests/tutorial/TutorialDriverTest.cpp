// The driver's start in two frames, the chain's save points and the free steps' ids.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "tutorial/TutorialFixture.h"
#include "tutorial/TutorialSteps.h"
#include "ui/Interface.h"
#include "ui/common/ScreenController.h"

namespace GORVEX_TEST_FILE {

using namespace TutorialTest;
using Tessaloom::Gorvex::Tutorial::TutorialProgressView;

namespace {

// How many stage images show the completed colour.
int ColouredStages(TutorialWorld& t) {
    // The result is -1 when there is no bar at all, which keeps that apart from a bar with 0
    // coloured stages. Colours are compared exactly, so a stage still animating towards the
    // completed colour does not count yet.
    TutorialProgressView* bar = t.Canvas().TutorialProgress();
    if (!bar) return -1;
    int coloured = 0;
    for (auto* image : bar->GetParts().steps)
        if (image->Color() == bar->GetParts().completedColor) ++coloured;
    return coloured;
}

}  // namespace

// The first frame only brings up the overlay; the steps are first touched in the second. Most
// tests below therefore run two frames before they look at the journal.
TEST(TutorialDriver, AFreshSaveStartsEveryFreeStepAndLinearStepZeroInTheSecondFrame) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddRecordingFree("free0");
    t.AddRecordingFree("free1");
    for (const char* name : {"a", "b", "c"}) t.AddRecording(name, true);

    t.Frames(1);
    EXPECT_TRUE(t.journal.lines.empty());
    ASSERT_NE(t.driver->GetTutorialCanvas(), nullptr);
    // Every overlay view starts hidden.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(t.Canvas().Message(i)->sceneObject().ActiveSelf()) << i;

    t.Frames(1);
    // Each free step is set up and started before the next one, while the linear steps are all set
    // up before the first of them starts. The two kinds are numbered separately, each from 0 in
    // the order they were added.
    const std::vector<std::string> expected{"setup free0 as 0", "start free0", "setup free1 as 1", "start free1",
                                            "setup a as 0",     "setup b as 1", "setup c as 2",     "start a"};
    EXPECT_EQ(t.journal.lines, expected);
    EXPECT_EQ(ColouredStages(t), 0);
    // Nothing moves the chain on by itself: b and c stay set up but not started until a is
    // stopped.
    t.Frames(5);
    EXPECT_EQ(t.journal.lines.size(), expected.size());
}

TEST(TutorialDriver, ASavedStepDisposesTheStepsBeforeItAndColoursTheirSavePoints) {
    TutorialWorld t;
    // The saved value is the index of the step to resume at, so 3 means that s0 to s2 are done. It
    // has to be in place before the frames in which the driver starts.
    t.info.saved = 3;
    t.MakeDriver();
    t.AddRecording("s0", true);
    t.AddRecording("s1");
    t.AddRecording("s2", true);
    t.AddRecording("s3");
    t.AddRecording("s4", true);
    t.Frames(2);
    const std::vector<std::string> expected{"dispose s0", "dispose s1", "dispose s2", "setup s3 as 3",
                                            "setup s4 as 4", "start s3"};
    EXPECT_EQ(t.journal.lines, expected);
    // Of the steps before 3, only s0 and s2 are save points; s4 is one too but has not been
    // reached.
    EXPECT_EQ(ColouredStages(t), 2);
    t.Frames(1);
    EXPECT_EQ(t.driver->Step(0), nullptr) << "disposed steps leave the scene";
}

TEST(TutorialDriver, AFinishedChainStartsNothingButTheFreeSteps) {
    // 3 is exactly the number of steps, the value a finished chain stores; 7 is a save that counts
    // more steps than the chain has and must be taken as finished too.
    for (int saved : {3, 7}) {
        SCOPED_TRACE(saved);
        TutorialWorld t;
        t.info.saved = saved;
        t.MakeDriver();
        t.AddRecordingFree("free");
        for (const char* name : {"a", "b", "c"}) t.AddRecording(name, true);
        t.Frames(2);
        EXPECT_EQ(t.journal.lines, (std::vector<std::string>{"setup free as 0", "start free"}));
        t.Frames(1);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(t.driver->Step(i), nullptr);
        // The overlay stays, every view hidden; the bar was never set up.
        EXPECT_FALSE(t.Canvas().TutorialProgress()->sceneObject().ActiveSelf());
    }
}

TEST(TutorialDriver, FinishingAStepRecordsItAndSavesOnlyAtSavePoints) {
    TutorialWorld t;
    t.MakeDriver();
    auto& first = t.AddRecording("plain");
    auto& second = t.AddRecording("save", true);
    t.AddRecording("last");
    t.Frames(2);

    // Stopping a step does all the work inside the call: progress is recorded, the step disposed
    // and the next one started without a frame in between.
    first.StopStep();
    EXPECT_EQ(t.info.current, 0) << "the id of the step just finished, not of the next";
    EXPECT_TRUE(t.info.savedWrites.empty());
    EXPECT_TRUE(t.journal.Has("dispose plain"));
    EXPECT_TRUE(t.journal.Has("start save"));

    second.StopStep();
    EXPECT_EQ(t.info.current, 1);
    // The value saved is the finished step's id plus one, 1 + 1 = 2, so that a restart resumes
    // after the save point.
    EXPECT_EQ(t.info.savedWrites, std::vector<std::int32_t>{2});
    // The stage reaches the exact colour only at the end of its animation, so time must pass
    // before counting.
    t.Seconds(1);
    EXPECT_EQ(ColouredStages(t), 1) << "the finished save point's stage animates to its colour";
}

TEST(TutorialDriver, AStepThatIsNoSavePointIsPlayedAgainAfterARestart) {
    // Lives outside the loop to carry the progress from the first world, which is destroyed at the
    // end of its pass, into the second.
    MemoryTutorialInfo kept;
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        TutorialWorld t;
        t.info = kept;
        t.MakeDriver();
        auto& saved = t.AddRecording("saved", true);
        auto& replayed = t.AddRecording("replayed");
        t.AddRecording("third");
        t.Frames(2);
        if (launch == 0) {
            // Stopping step 0 saves 1; stopping step 1, which is no save point, leaves that 1 in
            // place. The second launch therefore resumes at "replayed" although "third" had
            // already started.
            saved.StopStep();
            replayed.StopStep();
            EXPECT_TRUE(t.journal.Has("start third"));
            kept = t.info;
            kept.current = 0;  // not kept across launches
        } else {
            EXPECT_TRUE(t.journal.Has("dispose saved"));
            EXPECT_TRUE(t.journal.Has("start replayed"));
            EXPECT_FALSE(t.journal.Has("start third"));
        }
    }
}

TEST(TutorialDriver, TheLastStepWritesTheNumberOfStepsAndSaysTheChainIsDone) {
    TutorialWorld t;
    t.info.saved = 2;
    t.MakeDriver();
    t.AddRecording("a", true);
    t.AddRecording("b", true);
    auto& last = t.AddRecording("c");  // not a save point: it still writes the end
    t.Frames(2);
    ASSERT_EQ(ColouredStages(t), 2);
    // Has to exist before the step is stopped, since the completion line is logged during that
    // call.
    Engine::Log::Capture log;
    last.StopStep();
    EXPECT_EQ(t.info.savedWrites, std::vector<std::int32_t>{3});
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Linear tutorial is completed"));
    EXPECT_TRUE(t.journal.Has("dispose c"));
    t.Seconds(2);
    EXPECT_EQ(ColouredStages(t), 2) << "no stage for the last step";
}

TEST(TutorialDriver, CompletingAFreeStepAppendsItsIdEvenWhenAlreadyThere) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddRecordingFree("free0");
    auto& free1 = t.AddRecordingFree("free1");
    t.Frames(2);
    // Called with false, this records the id but leaves the step undisposed, as the check on the
    // journal below confirms.
    t.driver->CompleteFreeStep(free1, false);
    EXPECT_EQ(t.info.completed, std::vector<std::int32_t>{1});
    t.driver->CompleteFreeStep(free1, false);
    EXPECT_EQ(t.info.completed, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(t.info.completedWrites, 2);
    EXPECT_FALSE(t.journal.Has("dispose free1"));
    free1.StopStep();  // a free step finishing by itself is disposed too
    EXPECT_TRUE(t.journal.Has("dispose free1"));
}

TEST(TutorialDriver, AFreeStepInTheSavedListIsDisposedAndNeverStarted) {
    TutorialWorld t;
    // Free steps are saved as a list of ids rather than as a position, so the second can be done
    // while the first is still open.
    t.info.completed = {1};
    t.MakeDriver();
    t.AddRecordingFree("free0");
    t.AddRecordingFree("free1");
    t.AddRecording("a");
    t.Frames(2);
    EXPECT_TRUE(t.journal.Has("dispose free1"));
    EXPECT_FALSE(t.journal.Has("setup free1 as 1"));
    EXPECT_FALSE(t.journal.Has("start free1"));
    EXPECT_TRUE(t.journal.Has("start free0"));
}

TEST(TutorialDriver, ProgressCountsSavePointsUpToTheStepThatAreNotIgnored) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddRecording("s0", true);
    t.AddRecording("s1");
    t.AddRecording("s2", true, true);  // a save point outside the bar
    t.AddRecording("s3", true);
    // The step itself is included in its count: s0 gives 1, s1 is no save point, s2 is ignored by
    // the bar, and s3 brings it to 2.
    const std::vector<std::int32_t> expected{1, 1, 1, 2};
    for (std::int32_t step = 0; step < 4; ++step) EXPECT_EQ(t.driver->CalculateProgress(step), expected[step]) << step;
}

TEST(TutorialDriver, TheDriverLivesOnTheObjectTheDebugPanelLooksFor) {
    TutorialWorld t;
    t.MakeDriver();
    t.AddRecording("a");
    t.Frames(2);
    // The name is spelled out instead of using kTutorialObjectName, so that changing the constant
    // fails here.
    auto* object = t.world.scene.Find("Tutorial");
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object->GetComponent<Tessaloom::Gorvex::Tutorial::Tutorial>(), nullptr);
}

TEST(TutorialDriver, CompletingTheTutorialHandsTheWholeViewBack) {
    TutorialWorld t;
    // The HUD has to be there before the driver's second frame starts the movement step, which
    // hides it.
    auto& screens = Tessaloom::Gorvex::UI::BuildInterface(t.world.scene);
    t.MakeDriver();
    t.AddStep<Tessaloom::Gorvex::Tutorial::SetupTutorialView>(
        "movement", Tessaloom::Gorvex::Tutorial::SetupTutorialView::ViewType::Movement);
    t.AddRecording("wait");
    t.Frames(2);
    ASSERT_FALSE(screens.Canvas()->sceneObject().ActiveSelf()) << "the movement view takes the HUD away";
    ASSERT_TRUE(t.Canvas().Message(0)->sceneObject().ActiveSelf());
    // The debug options panel finds the driver by its object's name.
    t.world.scene.Find("Tutorial")->GetComponent<Tessaloom::Gorvex::Tutorial::Tutorial>()->CompleteTutorial();
    EXPECT_TRUE(screens.Canvas()->sceneObject().ActiveSelf());
    // The HUD is back at once, but the message is checked only after time has passed for the
    // overlay to put it away.
    t.Seconds(3);
    EXPECT_FALSE(t.Canvas().Message(0)->sceneObject().ActiveSelf());
    EXPECT_EQ(t.Canvas().TutorialProgress(), nullptr);
}

}  // namespace GORVEX_TEST_FILE
