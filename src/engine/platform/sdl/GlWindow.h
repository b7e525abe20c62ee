#pragma once
// The SDL video subsystem, a window and its GL context (GL 3.3 core where the driver offers
// it, else OpenGL ES 3.0), released in reverse.
#include <SDL.h>

#include <string>

namespace Engine::Sdl {

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    bool videoStarted = false;

    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow() { Close(); }

    void Close();
};

// A window to play in. SDL falls back to an invisible driver by itself when there is no
// display; a game nobody can see is refused unless that driver was asked for
// (SDL_VIDEODRIVER=offscreen, to try play mode on a headless machine). Logs why it failed.
bool OpenPlayWindow(GlWindow& out, const char* title, int width, int height, Uint32 flags);

// A hidden window; a machine without a display renders through SDL's offscreen (EGL) driver.
// Logs why it failed.
bool OpenHiddenWindow(GlWindow& out, const char* title, int width, int height);

}  // namespace Engine::Sdl
