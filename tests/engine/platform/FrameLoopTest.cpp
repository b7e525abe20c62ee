// The frame loop driven one step at a time over platforms that record what they are asked:
// the order of a frame's phases, the pause notification at the end of every run, what ends a
// run, the background, and the measured step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Input.h"
#include "engine/platform/NullPlatform.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::FrameLoop;
using Engine::PlatformEvent;
using Kind = PlatformEvent::Kind;
using Log = std::vector<std::string>;

// A platform with a surface (or without), a clock the test sets, and events the test posts.
class RecordingPlatform final : public Engine::Platform {
public:
    explicit RecordingPlatform(Log& log, bool surface = true) : log(log), surface(surface) {}

    const char* Name() const override { return "recording"; }
    bool HasSurface() const override { return surface; }
    Engine::SurfaceInfo Surface() const override { return {640, 360, 640, 360, 1, 96, {}}; }
    void PollEvents(std::vector<PlatformEvent>& events) override {
        log.push_back("poll");
        events.insert(events.end(), posted.begin(), posted.end());
        posted.clear();
    }
    void FillInput(Engine::Input& input, bool paused) override {
        log.push_back(paused ? "input (paused)" : "input");
        input.screenWidth = 640;
        input.screenHeight = 360;
    }
    double Now() const override { return now; }
    std::unique_ptr<Engine::AudioBackend> OpenAudio(std::string& error) override {
        error = "none";
        return nullptr;
    }
    void Render(const Engine::RenderWorld&, const Engine::FrameContent& content) override {
        log.push_back("render");
        lastContent = content;
    }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void Present() override { log.push_back("present"); }

    Log& log;
    bool surface;
    double now = 0;
    std::vector<PlatformEvent> posted;
    Engine::FrameContent lastContent;
};

// Writes each phase it sees into the log; can stop the run or ask for a picture.
class RecordingObserver final : public Engine::FrameObserver {
public:
    explicit RecordingObserver(Log& log) : log(log) {}
    void OnFrameStart(FrameLoop& loop) override {
        log.push_back("start");
        if (stopAtStart) loop.Stop();
    }
    void OnEvent(FrameLoop& loop, const PlatformEvent& e) override {
        log.push_back("event " + Name(e));
        if (finishOnEvent) loop.Finish();
    }
    void OnInput(FrameLoop&) override { log.push_back("observer input"); }
    bool WantsPicture(const FrameLoop&) const override { return wantsPicture; }
    void OnRendered(FrameLoop&) override { log.push_back("rendered"); }
    void OnFrameEnd(FrameLoop&, const Engine::FrameRecord& r) override {
        log.push_back("end " + std::to_string(r.index) + (r.simulated ? " simulated" : "") +
                      (r.presented ? " presented" : ""));
        records.push_back(r);
    }
    void OnRunEnd(FrameLoop&) override { log.push_back("run end"); }

    static std::string Name(const PlatformEvent& e) {
        switch (e.kind) {
            case Kind::Quit: return "quit";
            case Kind::Pause: return "pause";
            case Kind::Resume: return "resume";
            case Kind::SurfaceChanged: return "surface";
            case Kind::Key: return "key " + e.key;
        }
        return "?";
    }

    Log& log;
    bool stopAtStart = false;
    bool finishOnEvent = false;
    bool wantsPicture = false;
    std::vector<Engine::FrameRecord> records;
};

// The scene's side: its updates and the pause notifications, in the same log.
class SceneRecorder final : public Engine::Component {
public:
    void Update() override {
        log->push_back("update");
        if (++updates == quitAt) scene().RequestQuit();
    }
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause(true)" : "pause(false)"); }
    Log* log = nullptr;
    int quitAt = 0;
    int updates = 0;
};

struct Rig {
    explicit Rig(Engine::FrameLoopSettings settings = {1.0 / 60.0, 0.1, 0, false}, bool surface = true)
        : platform(log, surface), observer(log), loop(scene, platform, settings) {
        recorder.log = &log;
        loop.AddObserver(observer);
        scene.Frame(1.0 / 60.0);  // the recorder's Start, out of the log
        log.clear();
    }
    Log Take() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    Log log;
    Engine::Scene scene;
    SceneRecorder& recorder = scene.CreateObject("Recorder").AddComponent<SceneRecorder>();
    RecordingPlatform platform;
    RecordingObserver observer;
    FrameLoop loop;
};

TEST(FrameLoop, AStepRunsTheFramesPhasesInOrderAndHoldsNoLoop) {
    Rig rig;
    rig.platform.posted = {{Kind::Key, "F1"}};
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take(), (Log{"start", "poll", "event key F1", "input", "observer input", "update", "render", "rendered",
                               "present", "end 0 simulated presented"}));
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take().back(), "end 1 simulated presented") << "each call is one frame, no more";
    EXPECT_EQ(rig.loop.FrameCount(), 2);

    // Without a surface nothing is synced, rendered or presented.
    Rig headless({1.0 / 60.0, 0.1, 0, false}, false);
    ASSERT_TRUE(headless.loop.Step());
    EXPECT_EQ(headless.Take(), (Log{"start", "poll", "input", "observer input", "update", "end 0 simulated"}));
}

// The frame rate is a developer's number: the picture carries it only when the run asks.
TEST(FrameLoop, ThePictureCarriesTheFrameRateOnlyWhenAskedFor) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        Rig rig({1.0 / 60.0, 0.1, 0, false, shown});
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.loop.Step());
        if (shown) {
            EXPECT_GT(rig.platform.lastContent.fps, 0);
        } else {
            EXPECT_EQ(rig.platform.lastContent.fps, 0);
        }
    }
}

TEST(FrameLoop, EveryWayARunEndsDeliversThePauseOnceAtTheEnd) {
    struct Case {
        const char* name;
        int frameLimit;
        int stepsBeforeEnd;  // Steps that return true
        Log last;            // the log of the Step that ends the run
    };
    const Log endedAfterFrame{"start", "poll", "input", "observer input", "update", "render", "rendered", "present",
                              "end 2 simulated presented", "run end", "pause(true)"};
    const Case cases[] = {
        {"the frame limit", 3, 2, endedAfterFrame},
        {"a quit event", 0, 2, {"start", "poll", "event quit", "run end", "pause(true)"}},
        {"the scene asks to quit", 0, 2, endedAfterFrame},
        {"an observer stops it", 0, 2, {"start", "run end", "pause(true)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig({1.0 / 60.0, 0.1, c.frameLimit, false});
        if (std::string(c.name) == "the scene asks to quit") rig.recorder.quitAt = rig.recorder.updates + 3;
        for (int i = 0; i < c.stepsBeforeEnd; ++i) ASSERT_TRUE(rig.loop.Step()) << "step " << i;
        rig.Take();
        if (std::string(c.name) == "a quit event") rig.platform.posted = {{Kind::Quit, {}}, {Kind::Key, "F1"}};
        if (std::string(c.name) == "an observer stops it") rig.observer.stopAtStart = true;
        EXPECT_FALSE(rig.loop.Step());
        EXPECT_EQ(rig.Take(), c.last) << "what came after the quit is never seen";
        EXPECT_TRUE(rig.loop.Done());

        // Over: further steps do nothing, and the pause is not said again.
        EXPECT_FALSE(rig.loop.Step());
        rig.loop.Finish();
        EXPECT_TRUE(rig.Take().empty());
    }
}

TEST(FrameLoop, ARunFinishedInTheMiddleOfAFrameStepsAndDrawsNoMore) {
    Rig rig;
    rig.observer.finishOnEvent = true;
    rig.platform.posted = {{Kind::Key, "F1"}, {Kind::Key, "F2"}};
    EXPECT_FALSE(rig.loop.Step());
    EXPECT_EQ(rig.Take(), (Log{"start", "poll", "event key F1", "run end", "pause(true)"}))
        << "no update, no picture after the pause notification";
}

TEST(FrameLoop, InTheBackgroundTheSceneStandsStillAndIsDrawnOnlyWhenAsked) {
    Rig rig;
    ASSERT_TRUE(rig.loop.Step());
    rig.Take();
    rig.platform.posted = {{Kind::Pause, {}}, {Kind::Pause, {}}};
    const double time = rig.scene.GetTime().TimeSinceStart();
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take(), (Log{"start", "poll", "pause(true)", "event pause", "event pause", "input (paused)",
                               "observer input", "end 1"}))
        << "one pause notification, no update, no picture";
    EXPECT_EQ(rig.scene.GetTime().TimeSinceStart(), time);

    // The surface changed (exposed, resized): the last picture is drawn again, once.
    rig.platform.posted = {{Kind::SurfaceChanged, {}}};
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take(), (Log{"start", "poll", "event surface", "input (paused)", "observer input", "render", "rendered",
                               "present", "end 2 presented"}));
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take().back(), "end 3");
    // An observer that wants a picture (a screenshot due) gets one.
    rig.observer.wantsPicture = true;
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take().back(), "end 4 presented");
    rig.observer.wantsPicture = false;

    rig.platform.posted = {{Kind::Resume, {}}};
    ASSERT_TRUE(rig.loop.Step());
    EXPECT_EQ(rig.Take(), (Log{"start", "poll", "pause(false)", "event resume", "input", "observer input", "update",
                               "render", "rendered", "present", "end 5 simulated presented"}));
}

TEST(FrameLoop, AMeasuredStepStartsNominalThenFollowsTheClockWithinItsCeiling) {
    Rig rig({0, 0.1, 0, false});
    struct Frame {
        double clock;  // the platform's clock as the frame starts
        double step;
    };
    // The first two frames would measure start-up work; a stall is cut to the ceiling; a clock
    // going back gives no time, never negative time.
    const Frame frames[] = {{5.0, 1.0 / 60}, {5.5, 1.0 / 60}, {5.52, 0.02}, {5.62, 0.1}, {6.0, 0.1}, {5.9, 0.0}};
    for (const Frame& f : frames) {
        rig.platform.now = f.clock;
        ASSERT_TRUE(rig.loop.Step());
        EXPECT_NEAR(rig.observer.records.back().deltaTime, f.step, 1e-9) << "at " << f.clock;
    }
    EXPECT_NEAR(rig.platform.lastContent.deltaTime, 0.0f, 1e-6f) << "the renderer is told the same step";
}

TEST(FrameLoop, RunStepsTheSameFramesAsSteppingByHand) {
    auto frameTimes = [](bool byHand) {
        Engine::Scene scene;
        Engine::NullPlatform platform;
        FrameLoop loop(scene, platform, {1.0 / 30.0, 0.1, 7, false});
        if (byHand) {
            while (loop.Step()) {
            }
        } else {
            loop.Run();
        }
        return std::pair{scene.GetTime().FrameCount(), scene.GetTime().TimeSinceStart()};
    };
    EXPECT_EQ(frameTimes(true), frameTimes(false));
    EXPECT_EQ(frameTimes(true).first, 7);
}

TEST(FrameLoop, ANullPlatformLeavesTheInputToWhoeverDrivesIt) {
    Engine::Scene scene;
    Engine::NullPlatform platform;
    FrameLoop loop(scene, platform, {1.0 / 60.0, 0.1, 0, false});
    scene.GetInput().touches = {{0, Engine::TouchPhase::Began, {10, 20}}};
    scene.GetInput().screenWidth = 333;
    ASSERT_TRUE(loop.Step());
    ASSERT_EQ(scene.GetInput().TouchCount(), 1);
    EXPECT_EQ(scene.GetInput().screenWidth, 333);

    // Events posted by a host come out at the next frame, in order.
    platform.Post({Kind::Pause, {}});
    ASSERT_TRUE(loop.Step());
    EXPECT_TRUE(loop.Paused());
    platform.Post({Kind::Resume, {}});
    platform.Post({Kind::Quit, {}});
    EXPECT_FALSE(loop.Step());
    EXPECT_FALSE(loop.Paused());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
