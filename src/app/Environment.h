#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace Gorvex::App {

// What every run shows around the level: the ground it stands on, the camera the
// avatar's follow camera drives, and the sun. Engine components only, so it runs
// headless as well.
void BuildEnvironment(Engine::Scene& scene);

// The ground's colour, which the render test looks for in the picture.
inline constexpr Engine::Color kGroundColor{0.42f, 0.63f, 0.30f};

}  // namespace Gorvex::App
