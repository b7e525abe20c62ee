/*
 * Connects agents to a DetourCrowd and carries positions both ways between the crowd and the
 * transforms. Add lists an agent, and Place gives it a crowd slot when there is a mesh, so a
 * listed agent may be without one (crowdIndex -1). Each Step first re-places agents whose
 * transform was moved by other code, then advances the crowd, then writes positions and headings
 * back. The comparison with lastWritten is what tells foreign moves from the crowd's own, so code
 * here that sets an agent's position must update it.
 */
#include "engine/navigation/NavigationCrowd.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshInternal.h"

namespace Engine {

namespace {

dtCrowdAgentParams ParamsOf(NavMeshAgent& agent) {
    dtCrowdAgentParams p{};
    p.radius = agent.Radius();
    p.height = agent.Height();
    p.maxAcceleration = agent.Acceleration();
    p.maxSpeed = agent.Speed();
    // Both ranges grow with the agent: a radius of 0.5 gives 6 units for neighbours and walls and
    // 15 for path shortcuts.
    p.collisionQueryRange = agent.Radius() * 12.0f;
    p.pathOptimizationRange = agent.Radius() * 30.0f;
    // No separation force: it would keep agents from standing where they were sent.
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (agent.ObstacleAvoidance()) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = &agent;
    return p;
}

Vector3 ToVector(const float* v) { return {v[0], v[1], v[2]}; }

float DistanceSquared(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

NavigationCrowd::NavigationCrowd(Scene& scene) : scene(scene) {}

NavigationCrowd::~NavigationCrowd() {
    // Agents may outlive the crowd; with the pointer cleared their destructors do not call Remove
    // on it.
    for (NavMeshAgent* agent : agents) {
        agent->crowd = nullptr;
        agent->crowdIndex = -1;
    }
    dtFreeCrowd(crowd);
}

void NavigationCrowd::SetMesh(std::shared_ptr<const NavMesh> value, int maxAgents) {
    // The indices belong to the crowd about to be freed. The agents stay listed, so they are
    // placed again below or, with a null mesh, wait for the next one.
    for (NavMeshAgent* agent : agents) agent->crowdIndex = -1;
    // The crowd goes before the mesh: it was set up on Detour data that the assignment below may
    // release.
    dtFreeCrowd(crowd);
    crowd = nullptr;
    mesh = std::move(value);
    warnedFull = false;
    if (!mesh) return;
    crowd = dtAllocCrowd();
    const NavMeshBuildSettings& settings = mesh->Settings();
    // The radius sizes the crowd's neighbour grid and placement search, not the agents.
    if (!crowd || !crowd->init(maxAgents, std::max(settings.agentRadius * 2.0f, 1.0f), mesh->Internal().mesh))
        throw ArgumentException("The navigation crowd could not be created.");
    // Medium quality avoidance, cheap enough for a few dozen agents a frame.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    for (NavMeshAgent* agent : agents) Place(*agent, agent->transform().Position());
}

// ---------------------------------------------------------------- agents

void NavigationCrowd::Add(NavMeshAgent& agent) {
    if (agent.crowd == this) return;
    agent.crowd = this;
    agents.push_back(&agent);
    if (crowd) Place(agent, agent.transform().Position());
}

void NavigationCrowd::Remove(NavMeshAgent& agent) {
    if (agent.crowd != this) return;
    // Unplace comes first, while the agent still holds the index of its slot.
    Unplace(agent);
    std::erase(agents, &agent);
    agent.crowd = nullptr;
}

bool NavigationCrowd::ProjectOnMesh(const Vector3& point, Vector3& onMesh, unsigned int& ref) const {
    if (!mesh) return false;
    dtPolyRef polyRef = 0;
    float nearest[3];
    if (!mesh->Internal().Nearest(&point.x, polyRef, nearest)) return false;
    onMesh = ToVector(nearest);
    ref = polyRef;
    return true;
}

// The agent must hold no slot when this is called, or the old one would stay occupied. Where no
// mesh point or slot is found, the index stays -1 and the transform is left as it was.
void NavigationCrowd::Place(NavMeshAgent& agent, const Vector3& position) {
    if (!crowd) return;
    Vector3 onMesh;
    unsigned int ref;
    if (!ProjectOnMesh(position, onMesh, ref)) return;
    const dtCrowdAgentParams params = ParamsOf(agent);
    const int index = crowd->addAgent(&onMesh.x, &params);
    if (index < 0) {
        if (!warnedFull) Log::Warning("The navigation crowd is full; an agent stays where it is.");
        warnedFull = true;
        return;
    }
    agent.crowdIndex = index;
    if (DistanceSquared(agent.transform().Position(), onMesh) > 0) agent.transform().SetPosition(onMesh);
    // Read back from the transform instead of copied from onMesh, so that rounding on the way is
    // not taken for a jump by Step.
    agent.lastWritten = agent.transform().Position();
    // Needs the new index. It hands a kept destination to the new slot, which knows nothing of it.
    agent.Steer();
}

void NavigationCrowd::Unplace(NavMeshAgent& agent) {
    if (crowd && agent.crowdIndex >= 0) crowd->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
}

// Like the requests and agent readings below, this expects a crowd and a valid index; the callers
// check both.
void NavigationCrowd::ApplyParameters(NavMeshAgent& agent) {
    const dtCrowdAgentParams params = ParamsOf(agent);
    crowd->updateAgentParameters(agent.crowdIndex, &params);
}

void NavigationCrowd::RequestTarget(NavMeshAgent& agent) {
    crowd->requestMoveTarget(agent.crowdIndex, agent.destinationRef, &agent.destination.x);
}

// A zero velocity lets the agent brake within its acceleration. It replaces the path target in the
// crowd, so going on takes a new RequestTarget.
void NavigationCrowd::RequestStop(NavMeshAgent& agent) {
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(agent.crowdIndex, zero);
}

Vector3 NavigationCrowd::AgentVelocity(const NavMeshAgent& agent) const {
    return ToVector(crowd->getAgent(agent.crowdIndex)->vel);
}

float NavigationCrowd::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination) return 0;
    const dtCrowdAgent* a = crowd->getAgent(agent.crowdIndex);
    Vector3 at = ToVector(a->npos);
    // Corners are only kept up to date while the agent follows a path.
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0) return glm::length(agent.destination - at);
    // Sums the legs from corner to corner. The crowd keeps only the next few corners, so if the
    // last is not the path's end, the rest is taken as a straight line. From (0,0,0) over (3,0,0)
    // and (3,0,4) to a destination at (3,0,10) that is 3 + 4 + 6 = 13.
    float distance = 0;
    for (int i = 0; i < a->ncorners; ++i) {
        const Vector3 corner = ToVector(&a->cornerVerts[i * 3]);
        distance += glm::length(corner - at);
        at = corner;
    }
    if (!(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) distance += glm::length(agent.destination - at);
    return distance;
}

// ---------------------------------------------------------------- the step

void NavigationCrowd::AfterMovement() { Step(scene.GetTime().DeltaTime()); }

void NavigationCrowd::Step(float dt) {
    // The negated test refuses a NaN dt as well as zero and negative ones.
    if (!crowd || agents.empty() || !(dt > 0)) return;
    // A transform moved by other code while its agent is on reads as a jump.
    for (NavMeshAgent* agent : agents)
        if (agent->crowdIndex >= 0 && DistanceSquared(agent->transform().Position(), agent->lastWritten) > 1e-6f) {
            Unplace(*agent);
            Place(*agent, agent->transform().Position());
        }
    crowd->update(dt, nullptr);
    for (NavMeshAgent* agent : agents)
        if (agent->crowdIndex >= 0) WriteBack(*agent, dt);
}

void NavigationCrowd::WriteBack(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* a = crowd->getAgent(agent.crowdIndex);
    const Vector3 position = ToVector(a->npos);
    Transform& transform = agent.transform();
    // An agent standing still leaves its transform (and the overlap world) alone.
    if (DistanceSquared(position, agent.lastWritten) > 1e-12f) {
        transform.SetPosition(position);
        agent.lastWritten = transform.Position();
    }
    const Vector3 velocity = ToVector(a->vel);
    // Below a horizontal speed of 0.01 the direction says little, so the heading is kept.
    if (agent.updateRotation && velocity.x * velocity.x + velocity.z * velocity.z > 1e-4f) {
        const Vector3 forward = transform.Forward();
        const float current = std::atan2(forward.x, forward.z);
        const float wanted = std::atan2(velocity.x, velocity.z);
        // The remainder brings the difference into half a turn either way, so the agent takes the
        // shorter side: from 170 to -170 degrees the difference of -340 becomes +20. At 120
        // degrees per second and a dt of 1/60 it then turns by 2 degrees.
        float turn = std::remainder(wanted - current, 6.28318530717958f);
        const float most = glm::radians(agent.angularSpeed) * dt;
        turn = std::clamp(turn, -most, most);
        // The rotation is rebuilt from the yaw alone, so any pitch or roll of the object is
        // dropped.
        if (std::fabs(turn) > 1e-6f) transform.SetRotation(glm::angleAxis(current + turn, kUp));
    }
    if (agent.hasDestination && !agent.arrived && !agent.stopped && agent.stoppingDistance > 0 &&
        AgentRemainingDistance(agent) <= agent.stoppingDistance) {
        agent.arrived = true;
        RequestStop(agent);
    }
}

}  // namespace Engine
