/*
 * Passes the radius unchanged to the collider and as a uniform local scale to the circle; either
 * may be absent.
 */
#include "gameplay/buildings/ScalableBuildingTrigger.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

void ScalableBuildingTrigger::Setup(float radius) {
    if (sphereCollider) sphereCollider->SetRadius(radius);
    if (transformCircleRenderer) transformCircleRenderer->transform().SetLocalScale({radius, radius, radius});
}

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
