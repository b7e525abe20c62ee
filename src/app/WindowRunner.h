#pragma once
// The runs that draw: the game window, and the screenshot. Both are the frame loop
// (engine/platform/FrameLoop.h) on an SDL platform, with what the mode adds as observers.
#include "app/Options.h"
#include "engine/scene/Scene.h"

namespace Gorvex::App {

inline constexpr const char* kWindowTitle = "Gorvex";

// Plays the built scene in a resizable window until it is closed, Escape is
// pressed, the scene asks to quit, options.frames frames have run or the
// options.scriptPath script (WindowScript.h) has run out; the pause notification
// (which saves the game) goes out before it returns. Returns 1 when no window or GL
// context can be had.
int RunWindow(const Options& options, Engine::Scene& scene);

// Renders options.frames frames at a fixed step into a hidden window (SDL's
// offscreen driver when there is no display) and writes the last one to
// options.screenshotPath; the pause notification follows the last frame.
// Returns 0 only when the PNG was written.
int RunScreenshot(const Options& options, Engine::Scene& scene);

}  // namespace Gorvex::App
