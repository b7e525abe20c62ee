/*
 * Opens an SDL window with a GL context, for play or hidden, and releases both. The two public
 * functions go through TryOpen, which starts the video subsystem and tries each GL profile in
 * turn, and which closes whatever it started when none works. Error text gathers across the
 * attempts and is logged only when an open function gives up or changes driver. The play window
 * refuses an invisible driver nobody asked for, while the hidden one falls back to it.
 */
#include "engine/platform/sdl/GlWindow.h"

#include "engine/core/Log.h"

namespace Engine::Sdl {
namespace {

bool CreateWindowAndContext(GlWindow& out, const char* title, int width, int height, Uint32 flags,
                            std::string& error) {
    struct Profile {
        int mask, major, minor;
        bool es;
        const char* name;
    };
    const Profile profiles[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false, "OpenGL 3.3 core"},
                                {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true, "OpenGL ES 3.0"}};
    // The profile has to be set before the window is created, so each attempt makes a new window
    // rather than a second context on the old one.
    for (const Profile& p : profiles) {
        // SDL keeps these attributes globally, so without the reset, values set earlier would
        // carry over into this attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
        SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              SDL_WINDOW_OPENGL | flags);
        if (!window) {
            error += std::string(p.name) + ": " + SDL_GetError() + "; ";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            error += std::string(p.name) + ": " + SDL_GetError() + "; ";
            SDL_DestroyWindow(window);
            continue;
        }
        out.window = window;
        out.context = context;
        out.es = p.es;
        return true;
    }
    return false;
}

bool TryOpen(GlWindow& out, const char* title, int width, int height, Uint32 flags, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error += std::string("video: ") + SDL_GetError() + "; ";
        return false;
    }
    // Set before the window is tried, so that Close() gives the subsystem back even when no window
    // was made.
    out.videoStarted = true;
    if (CreateWindowAndContext(out, title, width, height, flags, error)) return true;
    out.Close();
    return false;
}

// Null gives false, so an unset SDL_VIDEODRIVER counts as not having asked for an invisible
// driver.
bool IsInvisibleDriver(const char* driver) {
    return driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
}

}  // namespace

// Releases in reverse order of creation, as the context needs its window and the window needs the
// video subsystem. Clearing the fields makes a second call harmless, such as the destructor's
// after a failed open.
void GlWindow::Close() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context = nullptr;
    window = nullptr;
    videoStarted = false;
}

bool OpenPlayWindow(GlWindow& out, const char* title, int width, int height, Uint32 flags) {
    std::string error;
    if (!TryOpen(out, title, width, height, flags, error)) {
        Log::Error("Cannot open a window with a GL context: " + error);
        return false;
    }
    const char* used = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(used) && !IsInvisibleDriver(SDL_getenv("SDL_VIDEODRIVER"))) {
        Log::Error(std::string("No display to open the game window on (SDL offers only its ") + used +
                   " driver); set DISPLAY, or use --headless or --screenshot");
        out.Close();
        return false;
    }
    return true;
}

bool OpenHiddenWindow(GlWindow& out, const char* title, int width, int height) {
    const Uint32 flags = SDL_WINDOW_HIDDEN;
    // Without any display, go offscreen at once rather than let SDL probe (and Wayland
    // complain on standard error).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    if (TryOpen(out, title, width, height, flags, error)) return true;
    // SDL_GetHint also sees the environment variable, so this covers both the hint set above and a
    // driver the user chose: the attempt that failed was already invisible, and there is nothing
    // to fall back to.
    if (IsInvisibleDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        Log::Error("Cannot open a window with a GL context: " + error);
        return false;
    }
    Log::Warning("No usable display (" + error + "); rendering with SDL's offscreen driver");
    // Override: a plain hint loses to an SDL_VIDEODRIVER already in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The failed TryOpen has given back the video subsystem, so the next one can start it with the
    // overriding driver. Its errors are kept apart so that the final message shows both attempts.
    std::string offscreenError;
    if (TryOpen(out, title, width, height, flags, offscreenError)) return true;
    Log::Error("Cannot open a window with a GL context: " + error + "offscreen: " + offscreenError);
    return false;
}

}  // namespace Engine::Sdl
