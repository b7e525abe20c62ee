#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;
class RigidBody;

// A sphere or box volume of the overlap world (PhysicsWorld). Its world shape
// follows its object's transform: the centre is a local point, a box turns and
// scales with the object, a sphere's radius scales with the largest scale axis.
// Switching it off ends its overlaps with an exit notification; switching it on
// reports them afresh. Nothing collides: volumes only report overlaps.
class Collider : public Component {
public:
    enum class ShapeKind : std::uint8_t { Sphere, Box };

    ~Collider() override;

    ShapeKind Kind() const { return kind; }
    bool IsTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);

    // The rigid body on this object or the nearest ancestor that has an active one,
    // as of the last physics update; nullptr when there is none.
    RigidBody* AttachedRigidBody() const { return body; }

    // World-space bounds as of the last physics update.
    Vector3 BoundsMin() const { return {minX, minY, minZ}; }
    Vector3 BoundsMax() const { return {maxX, maxY, maxZ}; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Collider(ShapeKind kind);
    // Radius (in x) for spheres, half size for boxes.
    void SetExtent(const Vector3& value);

private:
    friend class PhysicsWorld;

    // --- set by the owner
    const ShapeKind kind;
    bool trigger = false;
    Vector3 center{0, 0, 0};
    Vector3 extent{0.5f, 0.5f, 0.5f};

    // --- kept by the world
    PhysicsWorld* world = nullptr;
    std::uint64_t serial;  // creation order: the stable order of notifications
    RigidBody* body = nullptr;
    // What a pair test reads of each candidate, on one cache line: the candidate
    // scan is bound by fetching these rather than by the arithmetic.
    alignas(64) std::uint32_t visit = 0;
    float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
    Vector3 worldCenter{0, 0, 0};
    Vector3 halfExtents{0, 0, 0};  // boxes
    float worldRadius = 0;        // spheres
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Loose bounds the grid holds: a small move within them costs no grid update.
    float looseMinX = 0, looseMinZ = 0, looseMaxX = 0, looseMaxZ = 0;
    int cellX0 = 0, cellZ0 = 0, cellX1 = -1, cellZ1 = -1;
    bool binned = false;
    bool binnedTrigger = false;
    const RigidBody* binnedBody = nullptr;
    bool large = false;       // covers too many cells: kept in a list instead
    bool dirty = false;       // overlaps to recompute this frame
    bool shapeStale = false;  // world shape to recompute before any query
    int allIndex = -1;
    Collider* nextOnObject = nullptr;
    std::vector<Collider*> partners;  // current overlaps that notify
    std::uint32_t pairMark = 0;       // set while comparing a collider's old and new partners
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    float Radius() const { return radius; }
    void SetRadius(float value);

private:
    float radius = 0.5f;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);

private:
    Vector3 size{1, 1, 1};
};

}  // namespace Engine
