/*
 * Setters store only local values, then call MarkChanged, which marks the cached matrices stale
 * through the whole subtree and reports watched objects to the scene. LocalToWorld and
 * InverseTransformPoint rebuild those matrices when next asked, climbing the parents as far as
 * they are stale. World setters convert into the parent's space first, so a parent must be placed
 * before its children. Rotation and LossyScale are not cached and climb to the root on each call.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition = value;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRotation = glm::normalize(value);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale = value;
    MarkChanged();
}

const Matrix4& Transform::LocalToWorld() const {
    if (worldDirty) {
        // Scale applies first, then rotation, then translation. The parent's matrix goes on the
        // left, and asking for it refreshes any stale ancestors first.
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                        glm::scale(Matrix4(1.0f), localScale);
        localToWorld = parent ? parent->LocalToWorld() * local : local;
        worldDirty = false;
    }
    return localToWorld;
}

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }

Quaternion Transform::Rotation() const {
    return parent ? parent->Rotation() * localRotation : localRotation;
}

Vector3 Transform::LossyScale() const {
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(const Vector3& value) {
    localPosition = parent ? parent->InverseTransformPoint(value) : value;
    MarkChanged();
}

void Transform::SetRotation(const Quaternion& value) {
    // Solves parent rotation * local = value for local. Normalizing keeps rounding errors from
    // building up over repeated sets.
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * value : value);
    MarkChanged();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition = parent ? parent->InverseTransformPoint(position) : position;
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
    MarkChanged();
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - Position();
    // Squared length: a point closer than about 1e-6 gives no usable direction, so the rotation
    // stays as it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorld() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Matrix4& toWorld = LocalToWorld();
    // Has its own flag because LocalToWorld may already have cleared worldDirty without anyone
    // needing the inverse.
    if (inverseDirty) {
        worldToLocal = glm::inverse(toWorld);
        inverseDirty = false;
    }
    return Vector3(worldToLocal * Vector4(world, 1.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // The walk starts at newParent itself, so parenting to oneself is refused too.
    for (Transform* p = newParent; p; p = p->parent)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before the links change, since all three values depend on the
    // old parent.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    Transform* oldParent = parent;
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        localPosition = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * worldRotation : worldRotation);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale
        // is 0 can't be divided, so it takes the world value.
        localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    }
    // Needed even when the local values stay: the new parent alone changes the world matrices of
    // the subtree.
    MarkChanged();
    Scene& scene = object.scene();
    if (oldParent) scene.NoteHierarchyChanged(oldParent->sceneObject(), HierarchyChange::Children);
    if (parent) scene.NoteHierarchyChanged(parent->sceneObject(), HierarchyChange::Children);
    scene.NoteHierarchyChanged(object, HierarchyChange::Parent);
    scene.SyncActivation(object);
}

Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (Transform* child : children) {
        if (child->object.Name() != head) continue;
        if (rest.empty()) return child;
        // A failed branch does not end the search: with two children named "a", "a/b" tries the
        // second when the first has no "b".
        if (Transform* found = child->Find(rest)) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

// The channel is a bit number from 0 to 31. Marking the object changed reports it at once, so a
// new observer need not wait for it to move.
void Transform::Watch(int channel) {
    watchMask |= 1u << channel;
    MarkChanged();
}

void Transform::Unwatch(int channel) { watchMask &= ~(1u << channel); }

void Transform::MarkChanged() {
    worldDirty = true;
    inverseDirty = true;
    // Only watched channels not yet pending are reported: watchMask 0b11 with changedMask 0b01
    // reports 0b10.
    if (watchMask & ~changedMask) object.scene().NoteChanged(object, watchMask & ~changedMask);
    // Goes on even below a node that was already stale, since an observer may have cleared its bit
    // without reading the matrix.
    for (Transform* child : children) child->MarkChanged();
}

}  // namespace Engine
