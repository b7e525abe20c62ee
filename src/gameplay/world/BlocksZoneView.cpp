/*
 * The view is shown or hidden through its scene object's own active flag, with no separate state
 * kept.
 */
#include "gameplay/world/BlocksZoneView.h"

#include "engine/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

bool BlocksZoneView::Shown() const { return sceneObject().ActiveSelf(); }
void BlocksZoneView::Show() { sceneObject().SetActive(true); }
void BlocksZoneView::Hide() { sceneObject().SetActive(false); }

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
