#pragma once
// The window to play in: resizable, high-density where the display is, synced to the display.
// The mouse and the fingers give the touches, WASD and the arrows the key axes, F11 switches
// full screen. An overlay (a debug panel) can draw over the game and keep the presses that
// land on it.
#include <functional>

#include "engine/platform/sdl/GlSurfacePlatform.h"
#include "engine/platform/sdl/Pointer.h"

namespace Engine::Sdl {

struct WindowSettings {
    const char* title = "";
    int width = 1280, height = 720;
    // Draw as on a 96-dpi display whatever the machine's, so a scripted run's pictures are the
    // same everywhere.
    bool standardDpi = false;
    // Above 0: the density the game is told, over both (a phone's layout previewed on a desktop).
    float dpi = 0;
};

class WindowPlatform final : public GlSurfacePlatform {
public:
    WindowPlatform() : GlSurfacePlatform("") {}

    // False, logged, when no window or GL context can be had.
    bool Open(const WindowSettings& settings);

    const char* Name() const override { return "SDL window"; }
    SurfaceInfo Surface() const override { return surface; }
    void PollEvents(std::vector<PlatformEvent>& events) override;
    void FillInput(Input& input, bool paused) override;

    // Extra drawing over the game's UI each frame, and whether it wants the pointer now (a
    // press then is the overlay's; a release always reaches the game, so a touch that began
    // elsewhere still ends).
    void SetOverlay(std::function<void()> draw, std::function<bool()> wantsPointer);

private:
    void ReadSurface();
    void ToggleFullscreen();

    SurfaceInfo surface;
    Pointer pointer;
    std::function<bool()> overlayWantsPointer;
    Vector2 pendingScroll{0, 0};  // wheel steps since the last frame's input
};

}  // namespace Engine::Sdl
