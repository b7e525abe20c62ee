#include "gameplay/common/Obstacles.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tessaloom::Gorvex::Gameplay::Common {

namespace {

constexpr int kPasses = 3;
constexpr float kSkin = 1e-3f;      // pushed this much further, so the next test reads clear
constexpr float kProbeHeight = 0.5f;  // a body's centre above the ground, inside every box

// A solid box seen from above: its centre, its two ground axes and half sizes along them.
struct GroundBox {
    Engine::Vector2 centre;
    Engine::Vector2 axisU, axisV;
    float halfU, halfV;
};

Engine::Vector2 Flat(const Engine::Vector3& v) { return {v.x, v.z}; }

bool ToGroundBox(const Engine::Collider& collider, GroundBox& out) {
    if (collider.IsTrigger() || collider.Kind() != Engine::Collider::ShapeKind::Box) return false;
    const auto& box = static_cast<const Engine::BoxCollider&>(collider);
    const Engine::Transform& t = box.transform();
    const Engine::Vector3 scale = t.LossyScale();
    out.centre = Flat(t.TransformPoint(box.Center()));
    const Engine::Vector2 u = Flat(t.Right()), v = Flat(t.Forward());
    const float lu = glm::length(u), lv = glm::length(v);
    if (lu < 1e-6f || lv < 1e-6f) return false;  // tipped on its side: not a wall
    out.axisU = u / lu;
    out.axisV = v / lv;
    out.halfU = std::abs(box.Size().x * scale.x) * 0.5f;
    out.halfV = std::abs(box.Size().z * scale.z) * 0.5f;
    return true;
}

// The shortest move that takes the circle out of the box; zero when they do not overlap.
Engine::Vector2 Separation(const GroundBox& b, const Engine::Vector2& p, float radius) {
    const Engine::Vector2 d = p - b.centre;
    const float u = glm::dot(d, b.axisU), v = glm::dot(d, b.axisV);
    const float cu = std::clamp(u, -b.halfU, b.halfU), cv = std::clamp(v, -b.halfV, b.halfV);
    const bool inside = cu == u && cv == v;
    if (!inside) {
        const Engine::Vector2 off = b.axisU * (u - cu) + b.axisV * (v - cv);
        const float distance = glm::length(off);
        if (distance >= radius) return {0, 0};
        return off / distance * (radius - distance + kSkin);
    }
    // The centre is inside: out through the nearer side.
    const float penU = b.halfU - std::abs(u) + radius, penV = b.halfV - std::abs(v) + radius;
    if (penU <= penV) return b.axisU * ((u < 0 ? -1.0f : 1.0f) * (penU + kSkin));
    return b.axisV * ((v < 0 ? -1.0f : 1.0f) * (penV + kSkin));
}

// Whether the segment from a to b meets the box (slab test in the box's frame).
bool SegmentMeets(const GroundBox& box, const Engine::Vector2& a, const Engine::Vector2& b) {
    const Engine::Vector2 da = a - box.centre, dir = b - a;
    const float p[2] = {glm::dot(da, box.axisU), glm::dot(da, box.axisV)};
    const float d[2] = {glm::dot(dir, box.axisU), glm::dot(dir, box.axisV)};
    const float half[2] = {box.halfU, box.halfV};
    float enter = 0, leave = 1;
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(p[i]) > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

Obstacles::Obstacles(Engine::Scene& scene) : scene(scene) {}

Engine::Vector3 Obstacles::PushOut(const Engine::Vector3& position, float radius) {
    auto& physics = scene.Service<Engine::PhysicsWorld>();
    if (mask == 0) mask = physics.LayerMask({kObstacleLayer});
    Engine::Vector2 p = Flat(position);
    for (int pass = 0; pass < kPasses; ++pass) {
        physics.OverlapSphere({p.x, kProbeHeight, p.y}, radius, hits, mask, false);
        bool moved = false;
        GroundBox box;
        for (const Engine::Collider* collider : hits) {
            if (!ToGroundBox(*collider, box)) continue;
            const Engine::Vector2 push = Separation(box, p, radius);
            if (push.x == 0 && push.y == 0) continue;
            p += push;
            moved = true;
        }
        if (!moved) break;
    }
    return {p.x, position.y, p.y};
}

bool Obstacles::Blocks(const Engine::Vector3& from, const Engine::Vector3& to) {
    auto& physics = scene.Service<Engine::PhysicsWorld>();
    if (mask == 0) mask = physics.LayerMask({kObstacleLayer});
    const Engine::Vector2 a = Flat(from), b = Flat(to);
    const Engine::Vector2 middle = (a + b) * 0.5f;
    physics.OverlapSphere({middle.x, kProbeHeight, middle.y}, glm::length(b - a) * 0.5f + kSkin, hits, mask, false);
    GroundBox box;
    for (const Engine::Collider* collider : hits)
        if (ToGroundBox(*collider, box) && SegmentMeets(box, a, b)) return true;
    return false;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Common
