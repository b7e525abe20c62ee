#pragma once
#include "engine/scene/Component.h"

namespace Engine {

class PhysicsWorld;

// Marks its object's colliders, and those of its descendants without a body of
// their own, as a body that trigger volumes notice. Nothing in the game falls or
// collides, so kinematic and gravity are flags kept for the game code to read;
// the overlap world neither integrates nor pushes anything.
class RigidBody final : public Component {
public:
    ~RigidBody() override;

    bool IsKinematic() const { return kinematic; }
    void SetIsKinematic(bool value) { kinematic = value; }
    bool UseGravity() const { return gravity; }
    void SetUseGravity(bool value) { gravity = value; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    bool kinematic = false;
    bool gravity = true;
};

}  // namespace Engine
