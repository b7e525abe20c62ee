#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"

namespace Gorvex::App {

// A HUD over the demo scene until the game's screens exist: a resource bar,
// a backpack bar, a radial timer and an upgrade button that spends coins.
// UI toolkit only, so it runs headless as well.
void BuildDemoHud(Engine::Scene& scene);

// What the render test looks for: the upgrade button's colour, in the
// bottom-right corner (canvas units of a 1280 x 720 reference screen).
inline constexpr Engine::Color kDemoHudButtonColor{0.24f, 0.76f, 0.35f};
inline constexpr Engine::Vector2 kDemoHudButtonSize{260, 92};
inline constexpr float kDemoHudMargin = 24;

}  // namespace Gorvex::App
