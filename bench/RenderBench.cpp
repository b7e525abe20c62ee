// Rendering alone: the default level, after a second of play, drawn at 1280x720
// into a hidden window (Mesa's software renderer on a machine without a GPU).
// Reports the GL renderer and the antialiasing, the number of cores it had, the load of the machine and the
// frame's work (CPU time of all the renderer's threads).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/Environment.h"
#include "app/Paths.h"
#include "app/Sprites.h"
#include "app/WindowRunner.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/sdl/OffscreenPlatform.h"
#include "engine/time/Clock.h"
#include "engine/scene/Scene.h"
#include "publisher/PellorySettings.h"
#include "ui/Interface.h"

namespace {

using namespace Tessaloom::Gorvex;

// CPU time of every thread of this process so far.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The machine's load over the last minute: other work competes for the renderer's threads.
double LoadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : 0;
}

void BM_RenderDefaultLevel720p(benchmark::State& state) {
    const auto found = Gorvex::App::FindContentDir();
    if (!found) {
        state.SkipWithError("no game data found");
        return;
    }
    const std::string content = *found;
    auto loaded = Content::LoadGameConfig(content);
    if (!loaded.Ok()) {
        state.SkipWithError("the bundled data does not load");
        return;
    }
    std::string error;
    auto layout = UI::InterfaceLayout::Load(content + "/ui/interface.json", error);
    const std::string dataDir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/gorvex-render-bench";
    std::filesystem::remove_all(dataDir);  // a first launch, the same every run
    std::optional<Controller::GameContext> game;
    game.emplace(dataDir, loaded.assets);
    game->SetInterfaceLayout(std::move(layout));
    {
        Engine::Scene scene(1);
        Engine::VirtualClock clock(Engine::SystemClock().Now().utcTicks, [&scene] { return scene.GetTime().TimeSinceStart(); });
        scene.SetClock(clock);
        // Every frame waits for the GPU, so that a frame's time is its whole drawing.
        Engine::Sdl::OffscreenPlatform view;
        if (!view.Open({Gorvex::App::kWindowTitle, 1280, 720, true})) {
            state.SkipWithError("no GL context");
            return;
        }
        Gorvex::App::LoadSprites(content, view.Renderer());
        Engine::FrameLoopSettings settings;
        settings.fixedStep = 1.0 / 60.0;
        Engine::FrameLoop loop(scene, view, settings);
        Gorvex::App::BuildEnvironment(scene);
        Pellory::Internal::PellorySettings::SetResourcesRoot(content);
        Controller::BuildGame(scene, *game);
        for (int i = 0; i < 60; ++i) loop.Step();  // warms shaders, meshes and the font atlas
        // The software renderer spreads each frame over its threads: their CPU time, summed,
        // is the frame's work, which the wall time shows only when the machine is idle.
        const double workBefore = ProcessCpuSeconds();
        for (auto _ : state) loop.Redraw();
        const double work = ProcessCpuSeconds() - workBefore;
        // The antialiasing the renderer chose (auto) or was told (GORVEX_ANTIALIASING).
        const char* antialiasing = std::getenv("GORVEX_ANTIALIASING");
        state.SetLabel(view.DriverName() + ", antialiasing " + (antialiasing && *antialiasing ? antialiasing : "auto"));
        state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
        state.counters["work_ms"] = benchmark::Counter(work * 1e3 / static_cast<double>(state.iterations()));
        state.counters["load"] = LoadAverage();
        scene.Clear();
    }
}
BENCHMARK(BM_RenderDefaultLevel720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
