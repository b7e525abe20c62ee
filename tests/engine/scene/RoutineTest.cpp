/*
 * Checks in which frame and in what order coroutine routines go on, and what ends them early. Each
 * test builds its own Scene, starts routines on a component or on the scene itself, and moves time
 * on by calling Frame by hand. The routines write frame numbers, ids or tick counts through
 * references into locals of the test, which compares them afterwards. StartRoutine runs a body at
 * once up to its first wait, so what is recorded before that wait is there before the next Frame
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Routine;
using Engine::Scene;

// With this step a wait of s seconds ends s * 60 frames later, rounded up: 0.5 gives 30, while
// 0.01 gives 0.6 and so one frame.
constexpr double kStep = 1.0 / 60.0;

struct Host : Engine::Component {};

Routine WaitThenMark(double seconds, std::int64_t& frameDone, const Scene& scene) {
    co_await Engine::WaitForSeconds(seconds);
    frameDone = scene.GetTime().FrameCount();
}

TEST(Routines, SecondWaitsEndInTheFirstFrameThatReachesThem) {
    struct Case {
        double seconds;
        std::int64_t startFrames;  // frames run before the routine starts
        std::int64_t expectedFrame;
    };
    // The case that starts after 7 frames shows that a wait counts from the start of its routine,
    // not of the scene: 7 + 60 = 67.
    for (const Case& c : {Case{1.0, 0, 60}, Case{0.5, 0, 30}, Case{1.0, 7, 67}, Case{0.01, 0, 1}, Case{10.0, 0, 600}}) {
        Scene scene;
        scene.GetTime().SetFixedStep(kStep);
        auto& host = scene.CreateObject("host").AddComponent<Host>();
        for (std::int64_t i = 0; i < c.startFrames; ++i) scene.Frame(kStep);
        std::int64_t done = -1;
        host.StartRoutine(WaitThenMark(c.seconds, done, scene));
        // The cap of 700 leaves room for the longest case, 600 frames, and still ends the loop if
        // the routine does not finish; done then stays -1 and the check fails.
        for (int i = 0; i < 700 && done < 0; ++i) scene.Frame(kStep);
        EXPECT_EQ(done, c.expectedFrame) << c.seconds << " s after " << c.startFrames << " frames";
    }
}

Routine MarkAfter(double seconds, char name, std::vector<char>& order) {
    co_await Engine::WaitForSeconds(seconds);
    order.push_back(name);
}

Routine MarkNextFrame(char name, std::vector<char>& order) {
    co_await Engine::WaitForNextFrame();
    order.push_back(name);
}

// Timed waits sleep in a queue by wake time; the routines whose time came in the same
// frame still go on in start order, among those that wait for no time.
TEST(Routines, RoutinesDueInOneFrameGoOnInStartOrderWhateverTheirWakeTimes) {
    Scene scene;
    scene.GetTime().SetFixedStep(kStep);
    auto& host = scene.CreateObject("host").AddComponent<Host>();
    std::vector<char> order;
    // All end in frame 1 (each wait is under one step), started in the order a..e.
    host.StartRoutine(MarkAfter(0.012, 'a', order));
    host.StartRoutine(MarkNextFrame('b', order));
    host.StartRoutine(MarkAfter(0.001, 'c', order));
    host.StartRoutine(MarkAfter(0.016, 'd', order));
    host.StartRoutine(MarkNextFrame('e', order));
    // Due later, started earlier than none: never in frame 1.
    host.StartRoutine(MarkAfter(0.5, 'f', order));
    // Sorted by wake time the timed routines would come out as c, a, d; the expected string needs
    // a, c, d, with b and e kept in their places.
    scene.Frame(kStep);
    EXPECT_EQ(std::string(order.begin(), order.end()), "abcde");
    // 0.5 s is 30 steps, so f ends in frame 30, within the 41 frames run by the end of this loop.
    for (int i = 0; i < 40; ++i) scene.Frame(kStep);
    EXPECT_EQ(std::string(order.begin(), order.end()), "abcdef");
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST(Routines, MillisecondsAndConditionsAndNestedRoutines) {
    Scene scene;
    scene.GetTime().SetFixedStep(kStep);
    auto& host = scene.CreateObject("host").AddComponent<Host>();
    bool flag = false;
    std::vector<std::int64_t> frames;
    // A coroutine lambda reads its captures through the closure object, so the closure has to be a
    // named local that lives as long as its routine still resumes.
    auto child = [&]() -> Routine {
        co_await Engine::WaitForMilliseconds(100);
        frames.push_back(scene.GetTime().FrameCount());
    };
    auto parent = [&]() -> Routine {
        frames.push_back(scene.GetTime().FrameCount());
        co_await child();
        co_await Engine::WaitUntil([&] { return flag; });
        frames.push_back(scene.GetTime().FrameCount());
        co_await Engine::WaitForNextFrame();
        frames.push_back(scene.GetTime().FrameCount());
    };
    host.StartRoutine(parent());
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0})) << "a routine runs at once up to its first wait";
    // The child's 100 ms are 6 steps, which records 6 and lets the parent go on to its condition.
    // The flag is false through frame 10, so the condition first holds in frame 11, and the plain
    // wait after it gives 12.
    for (int i = 0; i < 10; ++i) scene.Frame(kStep);
    flag = true;
    for (int i = 0; i < 5; ++i) scene.Frame(kStep);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 6, 11, 12}));
}

TEST(Routines, DeactivatingTheObjectStopsItsRoutinesButDisablingTheComponentDoesNot) {
    Scene scene;
    auto& object = scene.CreateObject("host");
    auto& host = object.AddComponent<Host>();
    int ticks = 0;
    bool destroyed = false;
    // Lives inside the coroutine frame, so its destructor shows when that frame is released, even
    // though the loop around the wait has no exit.
    struct Sentinel {
        bool& flag;
        ~Sentinel() { flag = true; }
    };
    auto ticker = [&]() -> Routine {
        Sentinel sentinel{destroyed};
        while (true) {
            ++ticks;
            co_await Engine::WaitForNextFrame();
        }
    };
    auto handle = host.StartRoutine(ticker());
    scene.Frame(kStep);
    // One tick at the start and one in each of the two frames make 3, so the disabled component's
    // routine still ran in the second.
    host.SetEnabled(false);
    scene.Frame(kStep);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(handle.IsRunning());

    object.SetActive(false);
    EXPECT_TRUE(destroyed) << "the routine's frame and its locals are released";
    EXPECT_FALSE(handle.IsRunning());
    // Activating the object again does not bring the routine back: the count stays at 3.
    object.SetActive(true);
    scene.Frame(kStep);
    EXPECT_EQ(ticks, 3);

    Engine::Log::Capture capture;
    object.SetActive(false);
    EXPECT_FALSE(host.StartRoutine(ticker()).IsRunning());
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "inactive"), 1);
}

TEST(Routines, ResumeInStartOrderAndStopByHandleOrFromInside) {
    Scene scene;
    std::vector<int> order;
    auto worker = [&](int id) -> Routine {
        while (true) {
            order.push_back(id);
            co_await Engine::WaitForNextFrame();
        }
    };
    Engine::RoutineHandle self;
    auto selfStopping = [&]() -> Routine {
        // This wait must come first: the body starts inside StartRoutine, before its result is
        // assigned to self, so an earlier Stop would act on a handle that is still empty.
        co_await Engine::WaitForNextFrame();
        self.Stop();
        order.push_back(10);  // a stopped routine runs on to its next wait, then ends
        co_await Engine::WaitForNextFrame();
        order.push_back(11);
    };
    scene.StartRoutine(worker(1));
    auto second = scene.StartRoutine(worker(2));
    scene.StartRoutine(worker(3));
    self = scene.StartRoutine(selfStopping());
    // Drops the ids the workers pushed while being started, leaving just those of the next frame.
    order.clear();
    scene.Frame(kStep);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 10}));
    EXPECT_FALSE(self.IsRunning());

    order.clear();
    second.Stop();
    scene.Frame(kStep);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_FALSE(second.IsRunning());
    // Workers 1 and 3 are left; the routine stopped by handle and the one that stopped itself no
    // longer count.
    EXPECT_EQ(scene.Routines().Count(), 2u);
}

TEST(Routines, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    Scene scene;
    int survivorTicks = 0;
    auto thrower = [&]() -> Routine {
        co_await Engine::WaitForNextFrame();
        throw std::runtime_error("routine broke");
    };
    auto survivor = [&]() -> Routine {
        while (true) {
            ++survivorTicks;
            co_await Engine::WaitForNextFrame();
        }
    };
    Engine::Log::Capture capture;
    auto broken = scene.StartRoutine(thrower());
    scene.StartRoutine(survivor());
    // The thrower breaks in the first of these frames and is logged once, not three times. The
    // survivor has one tick from its start and three from here, hence 4.
    for (int i = 0; i < 3; ++i) scene.Frame(kStep);
    EXPECT_FALSE(broken.IsRunning());
    EXPECT_EQ(survivorTicks, 4);
    EXPECT_EQ(capture.Count(Engine::Log::Level::Error, "routine broke"), 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
