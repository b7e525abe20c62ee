#pragma once
// A hidden window of a fixed size (SDL's offscreen driver when there is no display), for
// screenshots and for measuring the renderer: no input of its own beyond the screen, which it
// gives as a 96-dpi one so that every machine draws the same picture.
#include "engine/platform/sdl/GlSurfacePlatform.h"

namespace Engine::Sdl {

struct OffscreenSettings {
    const char* title = "";
    int width = 1280, height = 720;
    // Every presented frame waits until the GPU is done with it (for timing the renderer).
    bool waitForGpu = false;
};

class OffscreenPlatform final : public GlSurfacePlatform {
public:
    OffscreenPlatform() : GlSurfacePlatform("") {}

    // False, logged, when no window or GL context can be had.
    bool Open(const OffscreenSettings& settings);

    const char* Name() const override { return "SDL offscreen"; }
    SurfaceInfo Surface() const override { return surface; }
    // Drains SDL's queue, which would otherwise fill up; nothing in it concerns a hidden window.
    void PollEvents(std::vector<PlatformEvent>& events) override;
    void FillInput(Input& input, bool paused) override;

private:
    SurfaceInfo surface;
};

}  // namespace Engine::Sdl
