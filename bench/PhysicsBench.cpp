// One frame of the overlap world: static colliders at a fixed density (the map
// grows with their count) and moving objects each carrying two colliders, a
// body and a detector volume (as monsters and the avatar do),
// wandering the same 64 x 64 corner of it whatever the map's size, so the runs
// differ only in how many static colliders there are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

void BM_PhysicsFrame(benchmark::State& state) {
    const auto statics = static_cast<int>(state.range(0));
    const auto movers = static_cast<int>(state.range(1));
    Engine::Scene scene;
    Engine::Random random(7);
    // Blocks two units apart with a body each, one in fifty a building's trigger.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(statics)))));
    constexpr float kRoam = 64.0f;
    for (int i = 0; i < statics; ++i) {
        auto& o = scene.CreateObject("static");
        o.transform().SetPosition({static_cast<float>(i % side) * 2.0f, 0, static_cast<float>(i / side) * 2.0f});
        if (i % 50 == 49) {
            auto& c = o.AddComponent<Engine::SphereCollider>();
            c.SetRadius(3);
            c.SetIsTrigger(true);
        } else {
            o.AddComponent<Engine::BoxCollider>();
            o.AddComponent<Engine::RigidBody>();
        }
    }
    struct Mover {
        Engine::Transform* transform;
        Engine::Vector3 home;
        float phase;
    };
    std::vector<Mover> moving;
    for (int i = 0; i < movers; ++i) {
        auto& o = scene.CreateObject("mover");
        o.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        o.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
        auto& detector = o.AddComponent<Engine::SphereCollider>();
        detector.SetRadius(2);
        detector.SetIsTrigger(true);
        moving.push_back({&o.transform(), {random.Range(0.0f, kRoam), 0, random.Range(0.0f, kRoam)},
                          random.Range(0.0f, 6.28f)});
    }
    auto place = [&](float t) {
        // Circles of radius 5 at 4 units a second, about the avatar's pace.
        for (Mover& m : moving) {
            const float a = m.phase + t * 0.8f;
            m.transform->SetPosition(m.home + Engine::Vector3(std::cos(a) * 5, 0, std::sin(a) * 5));
        }
    };
    float t = 0;
    place(t);
    scene.Frame(kStep);
    auto& world = scene.Service<Engine::PhysicsWorld>();
    long long notifications = 0, tests = 0;
    for (auto _ : state) {
        t += static_cast<float>(kStep);
        place(t);
        scene.Frame(kStep);
        notifications += world.LastFrame().notifications;
        tests += world.LastFrame().exactTests;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["notifications_per_frame"] = static_cast<double>(notifications) / frames;
    state.counters["exact_tests_per_frame"] = static_cast<double>(tests) / frames;
    state.counters["moving_colliders"] = 2.0 * movers;
}
BENCHMARK(BM_PhysicsFrame)
    ->ArgNames({"static", "moving_objects"})
    ->Args({10000, 50})
    ->Args({1000, 50})
    ->Args({10000, 100})
    ->Args({1000, 100})
    ->Args({10000, 10})
    ->Unit(benchmark::kMicrosecond);

// Building a map: S blocks, each with a box collider and a kinematic body, and the
// first frame that bins them all; then tearing it down again.
void BM_PhysicsBuild(benchmark::State& state) {
    const auto statics = static_cast<int>(state.range(0));
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(statics)))));
    for (auto _ : state) {
        Engine::Scene scene;
        for (int i = 0; i < statics; ++i) {
            auto& o = scene.CreateObject("block");
            o.transform().SetPosition({static_cast<float>(i % side) * 3.0f, 0, static_cast<float>(i / side) * 3.0f});
            o.AddComponent<Engine::BoxCollider>();
            o.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        }
        scene.Frame(kStep);
        benchmark::DoNotOptimize(scene.Service<Engine::PhysicsWorld>().ColliderCount());
        state.PauseTiming();  // the teardown is not part of building
        scene.Clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(statics);
}
BENCHMARK(BM_PhysicsBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
