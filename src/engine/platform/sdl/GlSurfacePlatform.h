#pragma once
// What the SDL platforms share: an SDL window with a GL context drawn by the GL renderer,
// SDL's performance counter as the clock, the SDL2_mixer sound device, and the pacing of our
// own loop. The forms differ in the window they open and in the input they give.
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/GlWindow.h"
#include "engine/render/GlRenderer.h"

namespace Engine::Sdl {

class GlSurfacePlatform : public Platform {
public:
    ~GlSurfacePlatform() override;
    GlSurfacePlatform(const GlSurfacePlatform&) = delete;
    GlSurfacePlatform& operator=(const GlSurfacePlatform&) = delete;

    bool HasSurface() const override { return initialized; }

    double Now() const override;
    std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;

    void Render(const RenderWorld& world, const FrameContent& content) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
    void Present() override;

    int RefreshRate() const override;
    // Sleeps to the next frame's start; far behind, it does not rush to catch up.
    void WaitForNextFrame(int framesPerSecond) override;
    void WaitForEvents(double maxSeconds) override;

    // The renderer, for what a run mode adds to the picture (sprites, a debug panel).
    GlRenderer& Renderer() { return renderer; }
    SDL_Window* Window() const { return gl.window; }
    // SDL's video driver and the GL renderer's name.
    std::string DriverName() const;

protected:
    explicit GlSurfacePlatform(const char* title) : title(title) {}
    // Starts the renderer on the opened window; false (logged) when it cannot.
    bool StartRenderer(RendererSettings settings);

    GlWindow gl;
    GlRenderer renderer;
    const char* title;
    bool initialized = false;
    void (*finish)() = nullptr;  // glFinish, when every frame waits for the GPU

private:
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double deadline = -1;
};

}  // namespace Engine::Sdl
