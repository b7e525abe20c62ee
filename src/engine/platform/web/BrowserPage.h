#pragma once
// The page the browser build runs in: the browser owns the main loop and calls us once an
// animation frame; the canvas follows the page's size and pixel density; the page going
// hidden is the application's pause; the data directory lives in the page's lasting storage.
// Only the browser build compiles this (it talks to the page through Emscripten).
#include <functional>
#include <string>

namespace Engine::Web {

// The canvas's drawing buffer and what the page tells about the screen around it. Sizes are
// pixels of the drawing buffer; the safe-area insets (a phone's notch and rounded corners,
// from the page's env(safe-area-inset-*)) are in the same pixels.
struct PageView {
    int width = 1;
    int height = 1;
    float pixelRatio = 1;  // drawing-buffer pixels per CSS pixel
    bool touchScreen = false;  // the page's main pointer is a finger
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;

    // Dots per inch to tell the game: a CSS pixel is 1/160 inch on a phone, 1/96 on a desktop.
    float Dpi() const { return pixelRatio * (touchScreen ? 160.0f : 96.0f); }
};

// Sizes the canvas's drawing buffer to its CSS box times the device pixel ratio (only when
// that changed) and reads the view.
PageView FitCanvas();

// Calls frame once every animation frame of the page from now on; returns at once.
// StopAnimationFrames() ends it (the game quit).
void RunEachAnimationFrame(std::function<void()> frame);
void StopAnimationFrames();

// hidden is true when the page is hidden (another tab, the phone's home screen, the tab
// closing: visibilitychange and pagehide) and false when it shows again. Called outside
// the animation frames, which the browser stops while the page is hidden.
void OnPageVisibility(std::function<void(bool hidden)> handler);

// The folder that the page mounted on IndexedDB and filled from it before main() ran
// (web/pre.js). Copying back is asynchronous and whole-file; one copy runs at a time, and
// a change made during one is copied by the next.
class LastingFolder {
public:
    explicit LastingFolder(std::string path);
    // Starts a copy when a file of the folder was written since the last one began.
    void SaveIfChanged();
    // Starts a copy now (the page is going away).
    void Save();
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// Runs once, at the first touch, click or key press of the page (when browsers let sound start).
void OnFirstGesture(std::function<void()> handler);

}  // namespace Engine::Web
