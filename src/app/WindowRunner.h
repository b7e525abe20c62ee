#pragma once
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/scene/Scene.h"

union SDL_Event;

namespace Gorvex::App {

// What the window's events have asked of the run so far.
struct WindowControl {
    bool quit = false;
    bool paused = false;             // the scene stands still while the window is in the background
    bool toggleFullscreen = false;   // F11; the runner clears it once done
    bool toggleDebugPanel = false;   // F1
};

// One window, key or application event: Escape and the close button quit; losing
// the focus (or a phone sending the game to the background) pauses the scene once,
// with its pause handlers told, and getting it back resumes it.
void ApplyWindowEvent(const SDL_Event& e, Engine::Scene& scene, WindowControl& control);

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

// A hidden window that draws a scene as the game window would, for measuring the
// renderer on its own.
class OffscreenView {
public:
    OffscreenView();
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // False when no window or GL context can be had; the UI's sprites come from contentDir.
    bool Open(int width, int height, const std::string& contentDir);
    // Syncs the scene's world, draws it with its UI and waits until the GPU is done.
    void Render(Engine::Scene& scene);
    std::string DriverName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Gorvex::App
