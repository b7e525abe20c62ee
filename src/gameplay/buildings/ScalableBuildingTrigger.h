#pragma once
// Sizes a building's spherical trigger and the circle drawn on the ground from one radius,
// so that the circle always shows where the building reacts.
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {

class ScalableBuildingTrigger final : public Engine::Component {
public:
    ScalableBuildingTrigger(Engine::SphereCollider* sphereCollider, Engine::SceneObject* circleRenderer)
        : sphereCollider(sphereCollider), transformCircleRenderer(circleRenderer) {}

    void Setup(float radius);

    Engine::SphereCollider* SphereCollider() const { return sphereCollider.Get(); }
    Engine::SceneObject* CircleRenderer() const { return transformCircleRenderer.Get(); }

private:
    Engine::Ref<Engine::SphereCollider> sphereCollider;
    Engine::Ref<Engine::SceneObject> transformCircleRenderer;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Buildings
