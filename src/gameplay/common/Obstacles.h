#pragma once
// What the avatar cannot walk through: solid (non-trigger) boxes on the obstacle layer of the
// overlap world, standing on the ground. The map's rim, its walls and each closed gate's barrier
// are such boxes; a gate's barrier is part of its look and goes with it when the gate opens.
//
// A body is a circle on the ground plane. Moving it, it is pushed back out of every box it
// overlaps along the shortest way, so a move into a wall keeps the part along the wall: the
// body slides instead of sticking.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

namespace Engine {
class Collider;
}  // namespace Engine

namespace Tessaloom::Gorvex::Gameplay::Common {

inline constexpr const char* kObstacleLayer = "Obstacle";

// The scene's service (scene.Service<Obstacles>()); it keeps nothing per frame.
class Obstacles final : public Engine::SceneService {
public:
    explicit Obstacles(Engine::Scene& scene);

    // Where a circle of `radius` at `position` ends up once pushed out of the obstacles it
    // overlaps (y is kept). A few passes settle a corner between two boxes.
    Engine::Vector3 PushOut(const Engine::Vector3& position, float radius);
    // Whether the straight way on the ground from `from` to `to` crosses an obstacle.
    bool Blocks(const Engine::Vector3& from, const Engine::Vector3& to);

private:
    Engine::Scene& scene;
    std::uint32_t mask = 0;
    std::vector<Engine::Collider*> hits;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
