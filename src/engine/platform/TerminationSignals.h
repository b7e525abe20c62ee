#pragma once
// SIGTERM and SIGINT as the user's request to quit a run that has no window to close (headless
// runs, the sim): the next poll of the headless platform gives a Quit event, so the run ends
// the way a closed window ends it, with the pause notification that saves the game.
namespace Engine {

// Installs the handlers (once; later calls do nothing).
void CatchTerminationSignals();
// True once SIGTERM or SIGINT arrived after CatchTerminationSignals.
bool TerminationRequested();

}  // namespace Engine
