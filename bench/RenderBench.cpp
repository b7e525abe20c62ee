// Rendering alone: the default level, after a second of play, drawn at 1280x720
// into a hidden window (Mesa's software renderer on a machine without a GPU).
// Reports the GL renderer and the number of cores it had.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/Environment.h"
#include "app/Paths.h"
#include "app/WindowRunner.h"
#include "content/GameConfigLoader.h"
#include "controller/Game.h"
#include "engine/Clock.h"
#include "engine/Scene.h"
#include "publisher/PellorySettings.h"
#include "ui/Interface.h"

namespace {

using namespace Tessaloom::Gorvex;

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
        scene.GetTime().SetFixedStep(1.0 / 60.0);
        Gorvex::App::OffscreenView view;
        if (!view.Open(1280, 720, content)) {
            state.SkipWithError("no GL context");
            return;
        }
        Gorvex::App::BuildEnvironment(scene);
        Pellory::Internal::PellorySettings::SetResourcesRoot(content);
        Controller::BuildGame(scene, *game);
        for (int i = 0; i < 60; ++i) {
            scene.Frame(1.0 / 60.0);
            view.Render(scene);  // warms shaders, meshes and the font atlas
        }
        for (auto _ : state) view.Render(scene);
        state.SetLabel(view.DriverName());
        state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
        scene.Clear();
    }
}
BENCHMARK(BM_RenderDefaultLevel720p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
