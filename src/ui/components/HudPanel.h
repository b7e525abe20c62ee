#pragma once
// Marks a panel of the HUD at the top of the screen: overlays (the tutorial's messages) keep
// clear of the panels so marked. Found through the scene's component index, so looking for
// them every frame costs a check per panel, not a walk through the scene.
#include "engine/scene/Component.h"

namespace Tessaloom::Gorvex::UI::Components {

class HudPanel final : public Engine::Component {};

}  // namespace Tessaloom::Gorvex::UI::Components
