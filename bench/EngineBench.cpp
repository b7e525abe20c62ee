// Per-frame engine overhead: component updates and routine resumes, per item, and what the
// frame loop adds to a headless frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/platform/FrameLoop.h"
#include "engine/platform/NullPlatform.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

struct Empty : Engine::Component {
    void Update() override {}
};

// With an empty Update, what remains to be timed is the cost of the frame itself and of reaching
// each component.
void BM_ComponentUpdate(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Scene scene;
    for (int i = 0; i < count; ++i) scene.CreateObject("o").AddComponent<Empty>();
    scene.Frame(kStep);  // runs Start
    for (auto _ : state) scene.Frame(kStep);
    state.SetItemsProcessed(state.iterations() * count);
    // kIsRate divides the count by the elapsed time and kInvert turns that over, leaving seconds
    // per update: 10000 updates in a 50 us frame give 5e-9, which is 5 ns.
    state.counters["ns_per_update"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same work, once as a routine that waits a frame, once as an Update.
int sink = 0;

Engine::Routine Ticker() {
    // The loop has no exit: each resume adds one to sink and suspends again, so a routine does one
    // increment per frame and lasts as long as the benchmark.
    while (true) {
        benchmark::DoNotOptimize(++sink);
        co_await Engine::WaitForNextFrame();
    }
}

struct TickerUpdate : Engine::Component {
    void Update() override { benchmark::DoNotOptimize(++sink); }
};

void BM_RoutineResume(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Scene scene;
    for (int i = 0; i < count; ++i) scene.StartRoutine(Ticker());
    for (auto _ : state) scene.Frame(kStep);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline for BM_RoutineResume: the same increment reached through a virtual Update, so
// ns_per_call set against ns_per_resume shows what the coroutine adds.
void BM_PlainCallback(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine::Scene scene;
    for (int i = 0; i < count; ++i) scene.CreateObject("o").AddComponent<TickerUpdate>();
    // Keeps first-frame work out of the timing; the extra increments do no harm, as nothing
    // depends on the value of sink.
    scene.Frame(kStep);
    for (auto _ : state) scene.Frame(kStep);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainCallback)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty scene's frame, called directly (0) and through the frame loop on the null platform
// with an observer (1), as the headless runs and the sim call it: the difference is the loop's
// own cost a frame.
struct Counting final : Engine::FrameObserver {
    void OnInput(Engine::FrameLoop&) override { ++inputs; }
    int inputs = 0;
};

void BM_HeadlessFrame(benchmark::State& state) {
    Engine::Scene scene;
    scene.CreateObject("o").AddComponent<Empty>();
    Engine::NullPlatform platform;
    Engine::FrameLoop loop(scene, platform, {kStep, 0.1, 0, false});
    Counting observer;
    loop.AddObserver(observer);
    const bool throughLoop = state.range(0) == 1;
    for (auto _ : state) {
        if (throughLoop) loop.Step();
        else scene.Frame(kStep);
    }
    benchmark::DoNotOptimize(observer.inputs);
}
BENCHMARK(BM_HeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// Tearing a world down, and destroying in frames: should cost the same per object whatever
// the world's size. A world of zones (roots) of 100 blocks each, every block with a
// component of a type the scene has an index for (found by type, as the game finds its
// views), every tenth block with an update.
struct Marked final : Engine::Component {};

void BuildZones(Engine::Scene& scene, int objects) {
    for (int zone = 0; zone * 100 < objects; ++zone) {
        Engine::SceneObject& root = scene.CreateObject("Zone");
        for (int i = 0; i < 100; ++i) {
            Engine::SceneObject& block = scene.CreateObject("Block", &root.transform());
            block.AddComponent<Marked>();
            if (i % 10 == 0) block.AddComponent<Empty>();
        }
    }
    benchmark::DoNotOptimize(scene.FindComponent<Marked>());
    scene.Frame(kStep);
}

void BM_SceneTeardown(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Engine::Scene>();
        BuildZones(*scene, objects);
        state.ResumeTiming();
        scene->Clear();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneTeardown)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten blocks of the world destroyed in each frame (a miner's work), timed per frame.
void BM_DestroyInFrames(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    Engine::Scene scene;
    BuildZones(scene, objects);
    std::vector<Engine::SceneObject*> blocks;
    for (Marked* m : scene.FindComponents<Marked>()) blocks.push_back(&m->sceneObject());
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10 && next < blocks.size(); ++i) scene.Destroy(*blocks[next++]);
        scene.Frame(kStep);
    }
    scene.Clear();
}
BENCHMARK(BM_DestroyInFrames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
