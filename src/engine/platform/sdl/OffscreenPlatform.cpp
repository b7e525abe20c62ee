/*
 * Draws into a hidden window whose reported size stays as the settings gave it, with touches and
 * key axes cleared every frame.
 */
#include "engine/platform/sdl/OffscreenPlatform.h"

#include "engine/platform/Input.h"

namespace Engine::Sdl {

bool OffscreenPlatform::Open(const OffscreenSettings& settings) {
    title = settings.title;
    if (!OpenHiddenWindow(gl, title, settings.width, settings.height)) return false;
    // No waiting for the display's refresh, which would otherwise cap the measured frame rate.
    SDL_GL_SetSwapInterval(0);
    if (!StartRenderer({})) {
        // Leaves no window behind on failure; the size below is recorded only on success.
        gl.Close();
        return false;
    }
    surface.width = surface.windowWidth = settings.width;
    surface.height = surface.windowHeight = settings.height;
    if (settings.waitForGpu) finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return true;
}

void OffscreenPlatform::PollEvents(std::vector<PlatformEvent>&) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void OffscreenPlatform::FillInput(Input& input, bool) {
    input.touches.clear();
    input.keyAxes = {0, 0};
    input.screenWidth = surface.width;
    input.screenHeight = surface.height;
    input.dpi = surface.dpi;
}

}  // namespace Engine::Sdl
