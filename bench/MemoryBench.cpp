// Memory: the peak resident size of the game run as a child process, from the kernel's
// record of it (wait4), over a long simulation and over minutes of play in the window.
// The window's minutes are game minutes of a scripted run at a fixed step, unpaced, so that
// they take less wall time than they play; it needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace {

using BenchSupport::ChildRun;
using BenchSupport::ScratchDir;

constexpr double kSimMinutes = 60;
constexpr double kWindowMinutes = 5;
// The window's step: five game minutes in 6000 frames.
constexpr double kWindowStep = 0.05;

// The game's own figure of its speed (game seconds per wall second) from the sim's last line.
double SimSpeed(const std::string& out) {
    const std::size_t at = out.rfind("speed=");
    return at == std::string::npos ? 0 : std::atof(out.c_str() + at + 6);
}

void Report(benchmark::State& state, const ChildRun& run) {
    state.SetIterationTime(run.seconds);
    state.counters["peak_rss_MB"] = run.peakRssMb;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_PeakRssSim60Minutes(benchmark::State& state) {
    const std::string content = BenchSupport::ContentDir();
    if (content.empty()) {
        state.SkipWithError("no game data found");
        return;
    }
    for (auto _ : state) {
        ScratchDir dataDir;
        const ChildRun run = BenchSupport::RunGorvex(
            {"sim", "--minutes", std::to_string(kSimMinutes), "--data-dir", dataDir.Path(), "--content", content,
             "--log-level", "warning"});
        if (run.exitCode != 0) {
            state.SkipWithError(("gorvex sim " + BenchSupport::HowItEnded(run) + ": " + run.err).c_str());
            return;
        }
        Report(state, run);
        state.counters["times_real_time"] = SimSpeed(run.out);
    }
}
BENCHMARK(BM_PeakRssSim60Minutes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The avatar walks a square and stands still, over and over, through the window's own
// mouse events, as a player holding the stick would.
std::string WalkingScript(int frames) {
    std::string script = "wait 30\npress 640 520\n";
    const char* corners[] = {"move 760 520", "move 640 400", "move 520 520", "move 640 640"};
    const int legFrames = 120;
    int played = 30;
    for (int leg = 0; played < frames; ++leg) {
        script += std::string(corners[leg % 4]) + "\nwait " + std::to_string(legFrames) + "\n";
        played += legFrames;
        if (leg % 4 == 3) {
            script += "release\nwait 60\npress 640 520\n";
            played += 60;
        }
    }
    return script + "release\n";
}

void BM_PeakRssWindow5Minutes(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::string content = BenchSupport::ContentDir();
    if (content.empty()) {
        state.SkipWithError("no game data found");
        return;
    }
    const int frames = static_cast<int>(kWindowMinutes * 60 / kWindowStep);
    for (auto _ : state) {
        ScratchDir dataDir;
        const std::string scriptPath = dataDir.File("walk.script");
        std::ofstream(scriptPath) << WalkingScript(frames);
        const ChildRun run = BenchSupport::RunGorvex(
            {"--script", scriptPath, "--dt", std::to_string(kWindowStep), "--data-dir", dataDir.Path() + "/saves",
             "--content", content, "--log-level", "warning"},
            {"SDL_AUDIODRIVER=dummy"});
        if (run.exitCode != 0) {
            state.SkipWithError(("gorvex " + BenchSupport::HowItEnded(run) + ": " + run.err).c_str());
            return;
        }
        Report(state, run);
        state.counters["game_minutes"] = kWindowMinutes;
    }
}
BENCHMARK(BM_PeakRssWindow5Minutes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
