/*
 * Runs the SDL window: opens it with its renderer, sorts SDL's queue into platform events and
 * hands each frame its input. PollEvents reads the window's sizes, feeds the pointer and adds up
 * the wheel; FillInput then uses those sizes and empties the wheel sum, so it belongs after
 * PollEvents in a frame. Positions come in as window units from the top left and the hover leaves
 * as pixels from the bottom.
 */
#include "engine/platform/sdl/WindowPlatform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/SdlEvents.h"

namespace Engine::Sdl {
namespace {

constexpr float kStandardDpi = 96;

// SDL can fail to tell the density or give 0 for it; both fall back to 96, so the result is above
// zero.
float DisplayDpi(SDL_Window* window) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0) return dpi;
    return kStandardDpi;
}

}  // namespace

bool WindowPlatform::Open(const WindowSettings& settings) {
    title = settings.title;
    // A touch screen's fingers arrive as touch events; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (!OpenPlayWindow(gl, title, settings.width, settings.height,
                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI))
        return false;
    SDL_GL_SetSwapInterval(1);  // best effort; the pacing covers drivers without it
    surface.dpi = settings.dpi > 0 ? settings.dpi : settings.standardDpi ? kStandardDpi : DisplayDpi(gl.window);
    // This local hides the member renderer for the rest of the function.
    RendererSettings renderer;
    // Text grows with the density within limits: 144 dpi gives 1.5 times the size, 72 dpi stays at
    // 1 and 480 dpi stops at 3.
    renderer.fontSize *= std::clamp(surface.dpi / kStandardDpi, 1.0f, 3.0f);
    if (!StartRenderer(renderer)) return false;
    ReadSurface();
    return true;
}

void WindowPlatform::SetOverlay(std::function<void()> draw, std::function<bool()> wantsPointer) {
    renderer.SetUiDrawer(std::move(draw));
    overlayWantsPointer = std::move(wantsPointer);
}

void WindowPlatform::ReadSurface() {
    SDL_GetWindowSize(gl.window, &surface.windowWidth, &surface.windowHeight);
    SDL_GL_GetDrawableSize(gl.window, &surface.width, &surface.height);
    // A window 1280 wide drawn on 2560 pixels gives 2; a width of 0 gives 1 rather than a division
    // by zero.
    surface.pixelRatio =
        surface.windowWidth > 0 ? static_cast<float>(surface.width) / static_cast<float>(surface.windowWidth) : 1.0f;
}

void WindowPlatform::PollEvents(std::vector<PlatformEvent>& events) {
    // The sizes the frame's pointer positions are read against.
    ReadSurface();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        renderer.ProcessEvent(e);
        const bool overlayTakesPress = overlayWantsPointer && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) &&
                                       overlayWantsPointer();
        if (!overlayTakesPress) pointer.OnEvent(e, surface.windowWidth, surface.windowHeight);
        if (e.type == SDL_MOUSEWHEEL && !(overlayWantsPointer && overlayWantsPointer())) {
            // Flipped wheels (natural scrolling) report the other way round.
            const float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Several wheel events can come in one frame, so they add up until FillInput takes the
            // sum.
            pendingScroll += Vector2(e.wheel.preciseX, e.wheel.preciseY) * sign;
        }
        std::optional<PlatformEvent> event = TranslateEvent(e);
        if (!event) continue;
        // F11 acts here and is still passed on as a key like the others.
        if (event->kind == PlatformEvent::Kind::Key && event->key == "F11") ToggleFullscreen();
        events.push_back(std::move(*event));
        if (events.back().kind == PlatformEvent::Kind::Quit) break;
    }
}

void WindowPlatform::FillInput(Input& input, bool paused) {
    input.screenWidth = surface.width;
    input.screenHeight = surface.height;
    input.dpi = surface.dpi;
    // Keys held while the window is in the background belong to another program.
    input.keyAxes = paused ? Vector2{0, 0} : KeyAxes();
    input.scroll = paused ? Vector2{0, 0} : pendingScroll;
    // Emptied even while paused, or the wheel turns made in the meantime would arrive as one jump
    // on resuming.
    pendingScroll = {0, 0};
    int mouseX = 0, mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    const float toPixelsX = surface.windowWidth > 0 ? static_cast<float>(surface.width) / static_cast<float>(surface.windowWidth) : 1.0f;
    const float toPixelsY = surface.windowHeight > 0 ? static_cast<float>(surface.height) / static_cast<float>(surface.windowHeight) : 1.0f;
    // SDL counts y downwards, the hover upwards: with 720 window units on 1440 pixels, a mouse y
    // of 100 becomes 1440 - 200 = 1240.
    input.hover = Vector2(static_cast<float>(mouseX) * toPixelsX,
                          static_cast<float>(surface.height) - static_cast<float>(mouseY) * toPixelsY);
    pointer.Fill(input,
                 {surface.windowWidth > 0 ? static_cast<float>(surface.width) / static_cast<float>(surface.windowWidth) : 1.0f,
                  surface.windowHeight > 0 ? static_cast<float>(surface.height) / static_cast<float>(surface.windowHeight)
                                           : 1.0f},
                 surface.height);
}

void WindowPlatform::ToggleFullscreen() {
    // The desktop mode's flag includes the plain fullscreen bit, so either mode counts as full and
    // goes back to a window.
    const bool full = (SDL_GetWindowFlags(gl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(gl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
}

}  // namespace Engine::Sdl
