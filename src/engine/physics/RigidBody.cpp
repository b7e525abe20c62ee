/*
 * Registers the body with the scene's overlap world on enable, and withdraws it on disable or on
 * destruction.
 */
#include "engine/physics/RigidBody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace Engine {

RigidBody::~RigidBody() {
    if (world) world->RemoveBody(*this);
}

void RigidBody::OnEnable() { scene().Service<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
    if (world) world->RemoveBody(*this);
}

}  // namespace Engine
