#include "engine/platform/web/BrowserPlatform.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/web/VoiceMixer.h"

namespace Engine::Web {

BrowserPlatform::~BrowserPlatform() {
    if (open) renderer.Shutdown();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
}

bool BrowserPlatform::Open(const char* windowTitle) {
    title = windowTitle;
    // A finger arrives as touch events; SDL's mouse copies of them (and the reverse) would
    // press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keys stay the page's too (a reload, the console) apart from those the game reads.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Cannot start the page's video: ") + SDL_GetError());
        return false;
    }
    // OpenGL ES 3.0 is WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own targets
    const PageView view = FitCanvas();
    window = SDL_CreateWindow(title, 0, 0, view.width, view.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window) context = SDL_GL_CreateContext(window);
    if (!window || !context) {
        Log::Error(std::string("Cannot open WebGL 2 on the page: ") + SDL_GetError());
        return false;
    }
    ReadSurface();
    RendererSettings settings;
    settings.es = true;
    settings.fontSize *= std::clamp(surface.dpi / 96.0f, 1.0f, 3.0f);
    open = renderer.Initialize(window, context, settings);
    return open;
}

bool BrowserPlatform::ReadSurface() {
    // The canvas follows the page's box; SDL made it the window's size at first.
    const PageView view = FitCanvas();
    SurfaceInfo next;
    next.width = view.width;
    next.height = view.height;
    next.pixelRatio = view.pixelRatio;
    next.windowWidth = static_cast<int>(std::lround(static_cast<float>(view.width) / view.pixelRatio));
    next.windowHeight = static_cast<int>(std::lround(static_cast<float>(view.height) / view.pixelRatio));
    next.dpi = view.Dpi();
    next.safeArea = {static_cast<int>(std::lround(view.insetLeft)), static_cast<int>(std::lround(view.insetTop)),
                     static_cast<int>(std::lround(view.insetRight)), static_cast<int>(std::lround(view.insetBottom))};
    const bool changed = next.width != surface.width || next.height != surface.height ||
                         next.pixelRatio != surface.pixelRatio || next.safeArea.left != surface.safeArea.left ||
                         next.safeArea.top != surface.safeArea.top || next.safeArea.right != surface.safeArea.right ||
                         next.safeArea.bottom != surface.safeArea.bottom;
    surface = next;
    return changed;
}

void BrowserPlatform::PostVisibility(bool hidden) {
    posted.push_back({hidden ? PlatformEvent::Kind::Pause : PlatformEvent::Kind::Resume, {}});
}

void BrowserPlatform::PollEvents(std::vector<PlatformEvent>& events) {
    events.insert(events.end(), posted.begin(), posted.end());
    posted.clear();
    if (ReadSurface()) events.push_back({PlatformEvent::Kind::SurfaceChanged, {}});
    // SDL's mouse coordinates are in its window's units, which stay what the window was made
    // with while the canvas follows the page: the pointer maps from those.
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        renderer.ProcessEvent(e);
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            // Re-aim the mouse from SDL's window units into the page's CSS pixels.
            SDL_Event scaled = e;
            const float sx = static_cast<float>(surface.windowWidth) / static_cast<float>(std::max(windowWidth, 1));
            const float sy = static_cast<float>(surface.windowHeight) / static_cast<float>(std::max(windowHeight, 1));
            if (e.type == SDL_MOUSEMOTION) {
                scaled.motion.x = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.x) * sx));
                scaled.motion.y = static_cast<Sint32>(std::lround(static_cast<float>(e.motion.y) * sy));
            } else {
                scaled.button.x = static_cast<Sint32>(std::lround(static_cast<float>(e.button.x) * sx));
                scaled.button.y = static_cast<Sint32>(std::lround(static_cast<float>(e.button.y) * sy));
            }
            pointer.OnEvent(scaled, surface.windowWidth, surface.windowHeight);
            continue;
        }
        pointer.OnEvent(e, surface.windowWidth, surface.windowHeight);  // fingers, normalised to the canvas
        auto translated = Sdl::TranslateEvent(e);
        // A page has nothing to quit to (Escape, SDL's own quit on unload): closing the tab
        // is its end, and that arrives as the page going hidden.
        if (!translated || translated->kind == PlatformEvent::Kind::Quit) continue;
        events.push_back(*translated);
    }
}

void BrowserPlatform::FillInput(Input& input, bool paused) {
    input.screenWidth = surface.width;
    input.screenHeight = surface.height;
    input.dpi = surface.dpi;
    input.safeArea = {static_cast<float>(surface.safeArea.left), static_cast<float>(surface.safeArea.top),
                      static_cast<float>(surface.safeArea.right), static_cast<float>(surface.safeArea.bottom)};
    input.keyAxes = paused ? Vector2{0, 0} : Sdl::KeyAxes();
    pointer.Fill(input, {surface.pixelRatio, surface.pixelRatio}, surface.height);
}

double BrowserPlatform::Now() const { return emscripten_get_now() / 1000.0; }

std::unique_ptr<AudioBackend> BrowserPlatform::OpenAudio(std::string& error) {
    return CallbackAudioBackend::Open(error);
}

void BrowserPlatform::Render(const RenderWorld& world, const FrameContent& content) {
    renderer.Render(world, {surface.width, surface.height, content.deltaTime, content.fps, title, content.ui,
                            content.sceneScale});
}

bool BrowserPlatform::ReadPixels(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    return renderer.ReadPixels(rgb, width, height);
}

}  // namespace Engine::Web
