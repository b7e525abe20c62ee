/*
 * Turns an opened SDL window and its GL context into the surface, clock, sound and pacing that the
 * SDL platforms share. A derived platform opens the window first and then calls StartRenderer,
 * whose result decides whether the frame loop draws at all. Each frame then goes through Render,
 * an optional ReadPixels and Present.
 */
#include "engine/platform/sdl/GlSurfacePlatform.h"

#include <algorithm>

#include "engine/audio/MixerAudioBackend.h"

namespace Engine::Sdl {

GlSurfacePlatform::~GlSurfacePlatform() {
    // This body runs before the members are destroyed, so the GL context still exists while the
    // renderer shuts down.
    if (initialized) renderer.Shutdown();
}

bool GlSurfacePlatform::StartRenderer(RendererSettings settings) {
    settings.es = gl.es;
    initialized = renderer.Initialize(gl.window, gl.context, settings);
    deadline = Now();
    return initialized;
}

double GlSurfacePlatform::Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; }

std::unique_ptr<AudioBackend> GlSurfacePlatform::OpenAudio(std::string& error) {
    return MixerAudioBackend::Open(error);
}

void GlSurfacePlatform::Render(const RenderWorld& world, const FrameContent& content) {
    const SurfaceInfo surface = Surface();
    renderer.Render(world, {surface.width, surface.height, content.deltaTime, content.fps, title, content.ui,
                            content.sceneScale});
}

bool GlSurfacePlatform::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    return renderer.ReadPixels(rgb, width, height);
}

void GlSurfacePlatform::Present() {
    if (finish) finish();
    SDL_GL_SwapWindow(gl.window);
}

int GlSurfacePlatform::RefreshRate() const {
    SDL_DisplayMode mode;
    if (gl.window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(gl.window), &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void GlSurfacePlatform::WaitForNextFrame(int framesPerSecond) {
    const double period = 1.0 / std::max(framesPerSecond, 1);
    deadline += period;
    const double now = Now();
    // At 50 frames a second the period is 20 ms: 15 ms behind keeps the deadline, so the following
    // waits shrink to catch up, while 30 ms behind starts the schedule again from now.
    if (deadline < now - period) deadline = now;
    const double remaining = deadline - now;
    // SDL_Delay takes whole milliseconds, so 16.7 becomes 16; the lost fraction does not add up
    // because the deadline advances by exact periods.
    if (remaining > 0.0005) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
}

void GlSurfacePlatform::WaitForEvents(double maxSeconds) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(maxSeconds * 1000.0));
}

std::string GlSurfacePlatform::DriverName() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    if (initialized)
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* glName = get(kGlRenderer))
                name += std::string(" / ") + reinterpret_cast<const char*>(glName);
    return name;
}

}  // namespace Engine::Sdl
