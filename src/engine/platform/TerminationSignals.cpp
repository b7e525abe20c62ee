#include "engine/platform/TerminationSignals.h"

#include <csignal>

namespace Engine {

namespace {

volatile std::sig_atomic_t requested = 0;

extern "C" void OnTerminationSignal(int) { requested = 1; }

}  // namespace

void CatchTerminationSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a child process returns, so a sim batch can pass the signal on.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequested() { return requested != 0; }

}  // namespace Engine
