#pragma once
#include "engine/Math.h"
#include "engine/Scene.h"

namespace Gorvex::App {

// Stands in for the level until it exists: ground, a few moving primitives, a
// camera above and behind them as in a phone game, and a sun. Engine components
// only, so it runs headless as well.
void BuildDemoScene(Engine::Scene& scene);

// Colours the render test looks for in the picture.
inline constexpr Engine::Color kDemoGroundColor{0.42f, 0.63f, 0.30f};
inline constexpr Engine::Color kDemoAccentColor{0.95f, 0.30f, 0.18f};

}  // namespace Gorvex::App
