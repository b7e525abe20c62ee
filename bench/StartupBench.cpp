// Start-up: the built game started as a player starts it, timed from the spawn to the end
// of its first frame (headless: simulated; the window: presented, which needs a display: run
// under xvfb-run), as the child reports it on the shared monotonic clock. to_exit_ms adds the
// save on quitting and the store's close after that one frame. The in-process figure splits
// the headless start into its stages, to the end of the first simulated frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "app/Environment.h"
#include "app/HeadlessRunner.h"
#include "content/Game.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/time/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace {

using BenchSupport::ChildRun;
using BenchSupport::ScratchDir;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void ReportCores(benchmark::State& state) {
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// One timed start of the child per iteration; `fresh` gives every start a new data directory
// (a first launch), else all starts share one that a first, untimed run filled.
void TimeStarts(benchmark::State& state, const std::vector<std::string>& modeArgs, bool fresh,
                std::vector<std::string> env = {}) {
    env.push_back("GORVEX_STARTUP_TIMING=1");
    const std::string content = BenchSupport::ContentDir();
    if (content.empty()) {
        state.SkipWithError("no game data found");
        return;
    }
    auto argsFor = [&](const std::string& dataDir) {
        std::vector<std::string> args = modeArgs;
        args.insert(args.end(), {"--data-dir", dataDir, "--content", content, "--log-level", "warning"});
        return args;
    };
    std::optional<ScratchDir> shared;
    if (!fresh) {
        shared.emplace();
        const ChildRun first = BenchSupport::RunGorvex(argsFor(shared->Path()), env);
        if (first.exitCode != 0) {
            state.SkipWithError(("the first run failed: " + first.err).c_str());
            return;
        }
    }
    double peak = 0, toExit = 0;
    for (auto _ : state) {
        std::optional<ScratchDir> own;
        if (fresh) own.emplace();
        const ChildRun run = BenchSupport::RunGorvex(argsFor(fresh ? own->Path() : shared->Path()), env);
        if (run.exitCode != 0) {
            state.SkipWithError(("gorvex " + BenchSupport::HowItEnded(run) + ": " + run.err).c_str());
            return;
        }
        if (run.firstFrameSeconds < 0) {
            state.SkipWithError("gorvex did not report its first frame");
            return;
        }
        state.SetIterationTime(run.firstFrameSeconds);
        toExit += run.seconds;
        peak = std::max(peak, run.peakRssMb);
    }
    state.counters["to_exit_ms"] = 1000 * toExit / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = peak;
    ReportCores(state);
}

void BM_StartupHeadlessFirstLaunch(benchmark::State& state) {
    TimeStarts(state, {"--headless", "--frames", "1"}, true);
}
BENCHMARK(BM_StartupHeadlessFirstLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

void BM_StartupHeadlessReturning(benchmark::State& state) {
    TimeStarts(state, {"--headless", "--frames", "1"}, false);
}
BENCHMARK(BM_StartupHeadlessReturning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// The window quits once it has presented its first frame. No sound device on a build
// machine: the dummy driver keeps a failing device probe out of the figure.
void BM_StartupWindowFirstPresent(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    TimeStarts(state, {"--frames", "1"}, true, {"SDL_AUDIODRIVER=dummy"});
}
BENCHMARK(BM_StartupWindowFirstPresent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// The headless start inside this process, stage by stage, to the end of the first frame
// (what a start costs beyond the process itself: loading, linking and static set-up).
void BM_StartupInProcessToFirstFrame(benchmark::State& state) {
    using namespace Tessaloom::Gorvex;
    const std::string content = BenchSupport::ContentDir();
    if (content.empty()) {
        state.SkipWithError("no game data found");
        return;
    }
    Engine::Log::SetMinLevel(Engine::Log::Level::Warning);
    double contentMs = 0, openMs = 0, buildMs = 0, frameMs = 0;
    for (auto _ : state) {
        ScratchDir dataDir;
        Gorvex::App::Options options;
        options.mode = Gorvex::App::Mode::Headless;
        options.frames = 1;
        options.contentDir = content;
        options.dataDir = dataDir.Path();

        const auto t0 = Clock::now();
        std::optional<Gorvex::App::LoadedContent> loaded = Gorvex::App::LoadContent(options);
        const auto t1 = Clock::now();
        std::optional<Controller::GameContext> game;
        if (!loaded || !Gorvex::App::OpenGame(options, *loaded, game)) {
            state.SkipWithError("the game does not open");
            return;
        }
        const auto t2 = Clock::now();
        {
            Engine::Scene scene(options.seed);
            const double step = Gorvex::App::kDefaultFixedStep;
            scene.GetTime().SetFixedStep(step);
            Engine::VirtualClock clock(Engine::SystemClock().Now().utcTicks,
                                       [&scene] { return scene.GetTime().TimeSinceStart(); });
            scene.SetClock(clock);
            Gorvex::App::BuildEnvironment(scene);
            scene.Service<Engine::RenderWorld>().SetPresented(false);  // as the headless run has it
            Controller::BuildGame(scene, *game);
            const auto t3 = Clock::now();
            scene.Frame(step);
            const auto t4 = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
            contentMs += Milliseconds(t1 - t0);
            openMs += Milliseconds(t2 - t1);
            buildMs += Milliseconds(t3 - t2);
            frameMs += Milliseconds(t4 - t3);
            scene.ApplicationPause(true);
            scene.Clear();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["content_ms"] = contentMs / n;
    state.counters["open_store_ms"] = openMs / n;
    state.counters["build_ms"] = buildMs / n;
    state.counters["first_frame_ms"] = frameMs / n;
    ReportCores(state);
}
BENCHMARK(BM_StartupInProcessToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
