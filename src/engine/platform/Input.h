#pragma once
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position{0, 0};  // pixels, origin at the bottom left as on phones
};

// This frame's touches and screen, filled by the driver before the frame runs.
// On desktops the mouse is touch 0 and WASD / arrow keys give the key axes.
struct Input {
    std::vector<Touch> touches;
    Vector2 keyAxes{0, 0};  // x right, y up, each in [-1, 1]
    // A mouse wheel's or touchpad's scroll this frame, in wheel steps (x right, y up: a wheel
    // turned away from the user is positive), and where the pointer hovers (screen pixels,
    // bottom-left origin, as touches); none without a mouse.
    Vector2 scroll{0, 0};
    std::optional<Vector2> hover;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 96.0f;
    // Pixels at the screen's edges that the system draws over (a phone's notch, rounded
    // corners, home indicator): the interface's root canvases keep their layout inside.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    } safeArea;

    int TouchCount() const { return static_cast<int>(touches.size()); }
    const Touch& GetTouch(int index) const { return touches.at(static_cast<std::size_t>(index)); }
};

}  // namespace Engine
