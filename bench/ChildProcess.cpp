/*
 * Runs the game through the test support's process runner, works out the time to the first frame
 * from the child's error output, and words how a run ended for messages.
 */
#include "ChildProcess.h"

#include <cstdlib>

#include "app/Paths.h"

namespace BenchSupport {

ChildRun RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    ChildRun run{TestSupport::RunGorvex(args, env)};
    // The child read the same monotonic clock as steady_clock here.
    const std::string stamp = "startup: first frame at ";
    // Without the stamp, or when the child did not start, firstFrameSeconds keeps its -1.
    if (const std::size_t at = run.err.find(stamp); run.started && at != std::string::npos) {
        const long long ns = std::atoll(run.err.c_str() + at + stamp.size());
        const auto spawned =
            std::chrono::duration_cast<std::chrono::nanoseconds>(run.spawnedAt.time_since_epoch()).count();
        // Both are nanoseconds on one clock: a spawn at 5000000000 and a stamp of 5250000000 give
        // 0.25.
        run.firstFrameSeconds = static_cast<double>(ns - spawned) / 1e9;
    }
    return run;
}

std::string HowItEnded(const ChildRun& run) {
    if (!run.started) return "did not start";
    if (run.signal != 0) return "was killed by signal " + std::to_string(run.signal);
    return "exited with " + std::to_string(run.exitCode);
}

std::string ContentDir() { return Gorvex::App::FindContentDir().value_or(std::string()); }

}  // namespace BenchSupport
