#pragma once
// Start-up measured from outside: with GORVEX_STARTUP_TIMING set in the environment, the
// first frame (headless: simulated; window: presented) prints the monotonic clock's reading
// to standard error as "startup: first frame at <nanoseconds> ns". A parent that read the
// same clock as it started the process knows the time to the first frame, without the
// shutdown that follows.
#include "engine/platform/FrameLoop.h"

namespace Gorvex::App {

// Call after every frame; prints once, on the first call, and only when asked for.
void MarkFrameDone();

// Marks the first frame done on a frame loop: the first one stepped on a platform without a
// surface, else the first one presented.
class StartupTiming final : public Engine::FrameObserver {
public:
    void OnFrameEnd(Engine::FrameLoop& loop, const Engine::FrameRecord& frame) override;
};

}  // namespace Gorvex::App
