#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class SceneObject;

// Position, rotation and scale relative to the parent. World values are cached
// and recomputed on demand after a change anywhere above.
class Transform {
public:
    explicit Transform(SceneObject& object) : object(object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return object; }

    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& value);
    void SetLocalRotation(const Quaternion& value);
    void SetLocalScale(const Vector3& value);

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * kForward; }
    Vector3 Up() const { return Rotation() * kUp; }
    Vector3 Right() const { return Rotation() * kRight; }
    // Turns so that forward points at the world point.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = kUp);
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }

    const Matrix4& LocalToWorld() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }

    Transform* Parent() const { return parent; }
    // Keeps the world pose when worldPositionStays, the local one otherwise.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(static_cast<std::size_t>(index)); }
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();

    // Observers (renderer, physics) subscribe an object to a change channel and
    // drain the scene's list of changed objects of that channel.
    void Watch(int channel);
    void Unwatch(int channel);
    void ClearChanged(int channel) { changedMask &= ~(1u << channel); }
    std::uint32_t ChangedMask() const { return changedMask; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkChanged();

    SceneObject& object;
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    mutable Matrix4 localToWorld{1.0f};
    mutable bool worldDirty = true;
    // The inverse of localToWorld, made when a point is first brought into this space after
    // a change: children placed in world space each frame (monsters under their zone) asked
    // for the same inverse of their unmoving parent every time.
    mutable Matrix4 worldToLocal{1.0f};
    mutable bool inverseDirty = true;
    std::uint32_t watchMask = 0;
    std::uint32_t changedMask = 0;
};

}  // namespace Engine
