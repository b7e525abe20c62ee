#pragma once
// The built game run as a child process, timed from the spawn to its exit, with the
// peak resident size the kernel recorded for it.
#include <string>
#include <utility>
#include <vector>

#include "support/Process.h"

namespace BenchSupport {

// The child's run as the tests see it, and when it reported its first frame.
struct ChildRun : TestSupport::ProcessResult {
    explicit ChildRun(TestSupport::ProcessResult result) : TestSupport::ProcessResult(std::move(result)) {}
    // Spawn to the first frame, when the child reported it (GORVEX_STARTUP_TIMING); else -1.
    double firstFrameSeconds = -1;
};

// "exited with N" or "was killed by signal N", for messages.
std::string HowItEnded(const ChildRun& run);

// Runs the gorvex binary the benchmarks were built with, with the arguments; `env` entries
// (NAME=VALUE) are added to this process's environment. No shell is involved.
ChildRun RunGorvex(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The bundled game data, found as the game finds it; empty when there is none.
std::string ContentDir();

// The tests' temporary directory: a fresh folder, removed with the object.
using ScratchDir = TestSupport::TempDir;

}  // namespace BenchSupport
