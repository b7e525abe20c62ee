#pragma once
#include "app/Options.h"
#include "engine/Scene.h"

namespace Gorvex::App {

// Plays the built scene in a resizable window until it is closed, Escape is
// pressed, the scene asks to quit or options.frames frames have run; the pause
// notification goes out before it returns. Returns 1 when no window or GL
// context can be had.
int RunWindow(const Options& options, Engine::Scene& scene);

// Renders options.frames frames at a fixed step into a hidden window (SDL's
// offscreen driver when there is no display) and writes the last one to
// options.screenshotPath; the pause notification follows the last frame.
// Returns 0 only when the PNG was written.
int RunScreenshot(const Options& options, Engine::Scene& scene);

}  // namespace Gorvex::App
