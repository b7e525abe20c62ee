#pragma once
#include "engine/scene/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class NavigationCrowd;

// Walks its object over the scene's navigation mesh (NavigationCrowd) towards a
// destination, steered by DetourCrowd, and writes the position (and, unless
// turned off, the heading) back to the transform each frame.
//
// While enabled it owns the object's position: a transform moved by other code
// is taken as a jump (Warp). Disabled, it leaves the crowd, forgets its path and
// lets the object be moved directly; enabled again it starts from wherever the
// object stands (moved onto the mesh). A destination off the mesh is replaced by
// the nearest point on it. Stopped, it slows down at its acceleration and keeps
// its destination for when it goes on.
class NavMeshAgent final : public Component {
public:
    ~NavMeshAgent() override;

    float Speed() const { return speed; }
    void SetSpeed(float value);
    float Acceleration() const { return acceleration; }
    void SetAcceleration(float value);
    float AngularSpeed() const { return angularSpeed; }  // degrees per second
    void SetAngularSpeed(float value) { angularSpeed = value; }
    // The agent stops this far from its destination.
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value) { stoppingDistance = value; }
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);
    // Velocity planning around nearby agents. DetourCrowd's planner also keeps a
    // radius from mesh edges, so with it on an agent halts that far short of a
    // destination by a wall; off (the default), agents still never overlap.
    bool ObstacleAvoidance() const { return avoidance; }
    void SetObstacleAvoidance(bool value);
    bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }

    // False (and nothing changes) while the agent is off or not on a mesh.
    bool SetDestination(const Vector3& target);
    // The point of the mesh the agent is heading for.
    const Vector3& Destination() const { return destination; }
    bool HasPath() const { return hasDestination; }
    void ResetPath();
    bool IsStopped() const { return stopped; }
    void SetIsStopped(bool value);

    bool IsOnNavMesh() const { return crowdIndex >= 0; }
    Vector3 Velocity() const;
    // Along the current corridor's corners; 0 without a destination.
    float RemainingDistance() const;
    // Puts the agent at the mesh point nearest to `position`, keeping its destination.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationCrowd;

    void Steer();
    void ParametersChanged();

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;
    bool avoidance = false;
    bool stopped = false;
    bool hasDestination = false;
    bool arrived = false;  // within the stopping distance: halted until a new destination
    Vector3 destination{0, 0, 0};
    unsigned int destinationRef = 0;

    NavigationCrowd* crowd = nullptr;
    int crowdIndex = -1;
    Vector3 lastWritten{0, 0, 0};
};

}  // namespace Engine
