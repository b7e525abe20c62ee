/*
 * Holds what an agent is asked to do (destination, stop flag, movement values) and passes it to
 * the NavigationCrowd that steers it. OnEnable registers with the scene's crowd, which fills in
 * crowd and crowdIndex. An index below zero means the agent has no place on a mesh, and calls that
 * need one then do nothing or return false or zero. Changes of destination or stop state go
 * through Steer, which turns the flags into one crowd request.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/navigation/NavigationCrowd.h"
#include "engine/scene/Scene.h"

namespace Engine {

NavMeshAgent::~NavMeshAgent() {
    if (crowd) crowd->Remove(*this);
}

void NavMeshAgent::OnEnable() { scene().Service<NavigationCrowd>().Add(*this); }

void NavMeshAgent::OnDisable() {
    if (crowd) crowd->Remove(*this);
    hasDestination = false;
    arrived = false;
}

void NavMeshAgent::SetSpeed(float value) {
    speed = value;
    ParametersChanged();
}

void NavMeshAgent::SetAcceleration(float value) {
    acceleration = value;
    ParametersChanged();
}

void NavMeshAgent::SetRadius(float value) {
    radius = value;
    ParametersChanged();
}

void NavMeshAgent::SetHeight(float value) {
    height = value;
    ParametersChanged();
}

void NavMeshAgent::SetObstacleAvoidance(bool value) {
    avoidance = value;
    ParametersChanged();
}

void NavMeshAgent::ParametersChanged() {
    if (crowd && crowdIndex >= 0) crowd->ApplyParameters(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!crowd || crowdIndex < 0) return false;
    Vector3 onMesh;
    unsigned int ref;
    if (!crowd->ProjectOnMesh(target, onMesh, ref)) return false;
    // Pursuers set their destination every frame: the same point needs no new path.
    const Vector3 change = onMesh - destination;
    // The length is squared, so points less than 0.001 apart count as the same. An agent that has
    // already arrived there stays halted.
    if (hasDestination && glm::dot(change, change) < 1e-6f) return true;
    destination = onMesh;
    destinationRef = ref;
    hasDestination = true;
    arrived = false;
    Steer();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination = false;
    arrived = false;
    Steer();
}

void NavMeshAgent::SetIsStopped(bool value) {
    if (stopped == value) return;
    stopped = value;
    Steer();
}

// Without a crowd slot the flags are only stored; Place calls this again once the agent gets one.
void NavMeshAgent::Steer() {
    if (!crowd || crowdIndex < 0) return;
    if (hasDestination && !stopped && !arrived) crowd->RequestTarget(*this);
    else crowd->RequestStop(*this);
}

Vector3 NavMeshAgent::Velocity() const { return crowd && crowdIndex >= 0 ? crowd->AgentVelocity(*this) : Vector3(0); }

float NavMeshAgent::RemainingDistance() const {
    return crowd && crowdIndex >= 0 ? crowd->AgentRemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!crowd || crowdIndex < 0) return false;
    crowd->Unplace(*this);
    crowd->Place(*this, position);
    // Unplace has set the index to -1, so it is valid here only if Place found a mesh point and a
    // free slot.
    return crowdIndex >= 0;
}

}  // namespace Engine
