#pragma once
// Start-up measured from outside: with GORVEX_STARTUP_TIMING set in the environment, the
// first frame (headless: simulated; window: presented) prints the monotonic clock's reading
// to standard error as "startup: first frame at <nanoseconds> ns". A parent that read the
// same clock as it started the process knows the time to the first frame, without the
// shutdown that follows.
#include "engine/platform/FrameLoop.h"

namespace Gorvex::App {

// The first frame's mark on a frame loop: the first frame stepped on a platform without a
// surface, else the first one presented. Prints once a process, and only when asked for.
class StartupTiming final : public Engine::FrameObserver {
public:
    void OnFrameEnd(Engine::FrameLoop& loop, const Engine::FrameRecord& frame) override;
};

}  // namespace Gorvex::App
