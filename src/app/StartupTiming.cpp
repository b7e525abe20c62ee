#include "app/StartupTiming.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Gorvex::App {

void StartupTiming::OnFrameEnd(Engine::FrameLoop& loop, const Engine::FrameRecord& frame) {
    static bool done = false;
    if (done || !(frame.presented || !loop.GetPlatform().HasSurface())) return;
    done = true;
    if (!std::getenv("GORVEX_STARTUP_TIMING")) return;
    // steady_clock is CLOCK_MONOTONIC: the same reading in every process of the machine.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup: first frame at %lld ns\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

}  // namespace Gorvex::App
