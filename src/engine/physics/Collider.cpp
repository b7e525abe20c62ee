/*
 * Stores what defines a volume and tells the PhysicsWorld when it changes. Enabling registers it;
 * disabling or destroying it takes it out. While it is unregistered the setters only store their
 * values, and registration marks it for a full update.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {
std::uint64_t nextSerial = 1;  // one game thread
}

Collider::Collider(ShapeKind kind) : kind(kind), serial(nextSerial++) {}

Collider::~Collider() {
    if (world) world->Remove(*this);
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    if (world) world->MarkDirty(*this);
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    if (world) world->MarkDirty(*this);
}

void Collider::SetExtent(const Vector3& value) {
    extent = value;
    if (world) world->MarkDirty(*this);
}

void Collider::OnEnable() { scene().Service<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (world) world->Remove(*this);
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    // A sphere's extent carries the radius in every component; the world reads only x.
    SetExtent(Vector3(value));
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    SetExtent(value * 0.5f);
}

}  // namespace Engine
