#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Scene.h"

class dtCrowd;

namespace Engine {

class NavMesh;
class NavMeshAgent;

// The scene's navigation: the mesh of the level and the DetourCrowd that steers
// its enabled agents. The crowd steps once a frame in AfterMovement, after the
// frame's updates, routines and tweens (agents follow destinations set in Update,
// like the usual engines' agent update between Update and LateUpdate), and
// before the overlap world, which is created after it, so triggers see agents
// where they end the frame.
class NavigationCrowd final : public SceneService {
public:
    explicit NavigationCrowd(Scene& scene);
    ~NavigationCrowd() override;

    // Level load: the mesh agents walk on. Enabled agents are placed on it afresh.
    void SetMesh(std::shared_ptr<const NavMesh> mesh, int maxAgents = 256);
    const NavMesh* Mesh() const { return mesh.get(); }

    void AfterMovement() override;
    // One crowd step of dt seconds: steering, movement and the write-back to transforms.
    void Step(float dt);

    int AgentCount() const { return static_cast<int>(agents.size()); }

private:
    friend class NavMeshAgent;

    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);
    void Place(NavMeshAgent& agent, const Vector3& position);
    void Unplace(NavMeshAgent& agent);
    void ApplyParameters(NavMeshAgent& agent);
    void RequestTarget(NavMeshAgent& agent);
    void RequestStop(NavMeshAgent& agent);
    bool ProjectOnMesh(const Vector3& point, Vector3& onMesh, unsigned int& ref) const;
    Vector3 AgentVelocity(const NavMeshAgent& agent) const;
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    void WriteBack(NavMeshAgent& agent, float dt);

    Scene& scene;
    std::shared_ptr<const NavMesh> mesh;
    dtCrowd* crowd = nullptr;
    std::vector<NavMeshAgent*> agents;  // enabled, in order of enabling
    bool warnedFull = false;
};

}  // namespace Engine
