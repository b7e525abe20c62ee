// Waking a routine before its wait is over (RoutineHandle::Wake).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace GORVEX_TEST_FILE {

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Host : Engine::Component {};

Engine::Routine Sleeper(std::vector<std::string>& log, std::string name, const Engine::Scene& scene) {
    while (true) {
        co_await Engine::WaitForSeconds(1e9);
        log.push_back(name + "@" + std::to_string(scene.GetTime().FrameCount()));
    }
}

// Wakes the other routine from inside the pass.
Engine::Routine Waker(Engine::RoutineHandle& other, std::int64_t atFrame, const Engine::Scene& scene) {
    while (true) {
        co_await Engine::WaitForNextFrame();
        if (scene.GetTime().FrameCount() == atFrame) other.Wake();
    }
}

TEST(RoutineWake, AWokenRoutineGoesOnInItsOwnPlaceOfThePass) {
    Engine::Scene scene;
    scene.GetTime().SetFixedStep(kStep);
    auto& host = scene.CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
    Engine::RoutineHandle early, late;
    // early runs before its waker in a pass, late after its own.
    early = host.StartRoutine(Sleeper(log, "early", scene));
    host.StartRoutine(Waker(early, 3, scene));
    host.StartRoutine(Waker(late, 3, scene));
    late = host.StartRoutine(Sleeper(log, "late", scene));
    for (int i = 0; i < 5; ++i) scene.Frame(kStep);
    // The waker came after early in frame 3's pass: early goes on in the next one; late,
    // after its waker, in the same pass.
    EXPECT_EQ(log, (std::vector<std::string>{"late@3", "early@4"}));

    // Woken from outside a pass (an Update, an event): in the next pass. A stopped one stays.
    late.Wake();
    early.Stop();
    early.Wake();
    scene.Frame(kStep);
    EXPECT_EQ(log.back(), "late@6");
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
