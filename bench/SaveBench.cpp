// Saving inside frames: the autopilot plays the default level headless on the SQLite store
// of a fresh data directory, and every frame's time spent writing documents (encoding and
// storing, as the persistence layer counts it) is taken apart from the rest of the frame.
// Reports the worst frame, how many frames went over a millisecond, and how often frames save.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "app/SimSession.h"
#include "engine/core/Log.h"
#include "persistence/Persistence.h"

namespace {

using Tessaloom::Gorvex::Model::Persistence;

void BM_SavingPerAutopilotFrame(benchmark::State& state) {
    const std::string content = BenchSupport::ContentDir();
    if (content.empty()) {
        state.SkipWithError("no game data found");
        return;
    }
    const double minutes = static_cast<double>(state.range(0));
    for (auto _ : state) {
        BenchSupport::ScratchDir dataDir;
        Gorvex::App::Options options;
        options.contentDir = content;
        options.dataDir = dataDir.Path();
        options.logLevel = Engine::Log::Level::Warning;
        Engine::Log::SetMinLevel(options.logLevel);
        int failure = 0;
        std::unique_ptr<Gorvex::App::SimSession> session = Gorvex::App::SimSession::Open(options, failure);
        if (!session) {
            state.SkipWithError("the game does not open");
            return;
        }
        std::chrono::nanoseconds worst{0}, total{0};
        std::int64_t frames = 0, savingFrames = 0, overOneMs = 0;
        double worstAt = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        const auto count = static_cast<std::int64_t>(minutes * 60 / session->Step());
        for (; frames < count && !session->Scene().QuitRequested(); ++frames) {
            const std::chrono::nanoseconds before = Persistence::SavingTime();
            session->Frame();
            const std::chrono::nanoseconds spent = Persistence::SavingTime() - before;
            // The capture keeps every line for the sim's invariants; nobody reads it here.
            if (frames % 60 == 0) session->Log().Clear();
            if (spent.count() == 0) continue;
            ++savingFrames;
            total += spent;
            if (spent > std::chrono::milliseconds(1)) ++overOneMs;
            if (spent > worst) {
                worst = spent;
                worstAt = static_cast<double>(frames) * session->Step();
            }
        }
        session.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["saving_frames"] = static_cast<double>(savingFrames);
        state.counters["max_saving_us"] = std::chrono::duration<double, std::micro>(worst).count();
        state.counters["max_at_game_s"] = worstAt;
        state.counters["mean_saving_us"] =
            savingFrames > 0 ? std::chrono::duration<double, std::micro>(total).count() / savingFrames : 0;
        state.counters["frames_over_1ms"] = static_cast<double>(overOneMs);
    }
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
// Ten game minutes: the tutorial, the first buildings and the first gate.
BENCHMARK(BM_SavingPerAutopilotFrame)->Arg(10)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
