#pragma once
// The built game run as a child process, timed from the spawn to its exit, with the
// peak resident size the kernel recorded for it.
#include <string>
#include <vector>

#include "support/Process.h"

namespace BenchSupport {

struct ChildRun {
    bool started = false;
    int exitCode = -1;      // -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, if one did
    double seconds = 0;     // spawn to exit, wall clock
    // Spawn to the first frame, when the child reported it (GORVEX_STARTUP_TIMING); else -1.
    double firstFrameSeconds = -1;
    double peakRssMb = 0;   // the child's own high-water mark (wait4's ru_maxrss)
    std::string out;        // standard output
    std::string err;        // standard error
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
