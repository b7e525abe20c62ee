#pragma once
// The platform of the browser build: the page's canvas drawn with WebGL 2 (OpenGL ES 3.0
// through SDL's Emscripten backend and the GL renderer), its touches, mouse and keys as SDL
// events (as the window's are), its size and pixel ratio read every frame, its safe-area
// insets, and its visibility as the application's pause. It never loops: the page's
// animation frames call the FrameLoop's Step (BrowserPage.h).
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/sdl/Pointer.h"
#include "engine/platform/web/BrowserPage.h"
#include "engine/render/GlRenderer.h"

struct SDL_Window;

namespace Engine::Web {

class BrowserPlatform final : public Platform {
public:
    BrowserPlatform() = default;
    ~BrowserPlatform() override;
    BrowserPlatform(const BrowserPlatform&) = delete;
    BrowserPlatform& operator=(const BrowserPlatform&) = delete;

    // Opens WebGL 2 on the page's canvas and starts the renderer; false, logged, when it cannot.
    bool Open(const char* title);

    const char* Name() const override { return "browser page"; }
    bool HasSurface() const override { return open; }
    SurfaceInfo Surface() const override { return surface; }
    void PollEvents(std::vector<PlatformEvent>& events) override;
    void FillInput(Input& input, bool paused) override;
    double Now() const override;
    // Web Audio through SDL's callback; browsers start it only after a touch, click or key.
    std::unique_ptr<AudioBackend> OpenAudio(std::string& error) override;
    void Render(const RenderWorld& world, const FrameContent& content) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
    // The browser shows the canvas once the animation frame returns.
    void Present() override {}

    // The page hidden or shown (delivered as Pause / Resume at the next poll).
    void PostVisibility(bool hidden);

    GlRenderer& Renderer() { return renderer; }

private:
    // The canvas's size and the page's view now; true when they changed.
    bool ReadSurface();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    GlRenderer renderer;
    const char* title = "";
    bool open = false;
    SurfaceInfo surface;
    Sdl::Pointer pointer;
    std::vector<PlatformEvent> posted;
};

}  // namespace Engine::Web
