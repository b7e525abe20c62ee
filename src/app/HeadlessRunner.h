#pragma once
#include "app/Options.h"
#include "engine/Scene.h"

namespace Gorvex::App {

// Runs options.frames frames at a fixed step without a display, then delivers the
// pause notification (the game saves as on a phone sent to the background).
// Returns 1 when a guard caught an exception during the run, else 0.
int RunHeadless(const Options& options, Engine::Scene& scene);

// Builds the scene for the options and runs the mode they select.
int Run(const Options& options);

}  // namespace Gorvex::App
