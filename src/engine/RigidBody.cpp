/*
 * Registers the body with the scene's physics world while enabled; destruction also removes one
 * still registered.
 */
#include "engine/RigidBody.h"

#include "engine/PhysicsWorld.h"
#include "engine/Scene.h"

namespace Engine {

RigidBody::~RigidBody() {
    if (world) world->RemoveBody(*this);
}

void RigidBody::OnEnable() { scene().Service<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
    if (world) world->RemoveBody(*this);
}

}  // namespace Engine
