/*
 * Drives a monster as a state machine: Update runs one step of the current state, and the step
 * moves on through methods that set the state together with the agent, animation and timers it
 * needs. Wandering moves the transform directly with the navigation agent off, while pursuit and
 * return leave the movement to the agent. Timers hold absolute scene times to compare with Now().
 * Death comes from outside the steps, through the event that Enemy raises in Hit.
 */
#include "gameplay/world/MonsterBaseMachine.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/navigation/NavMeshAgent.h"
#include "gameplay/common/Obstacles.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/characters/AnimationController.h"
#include "gameplay/common/ObjectDetector.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

MonsterBaseMachine::MonsterBaseMachine(Parts parts, Common::ObjectDetector& detector, Engine::NavMeshAgent& agent)
    : Enemy(std::move(parts)), objectDetector(&detector), navMeshAgent(&agent) {}

double MonsterBaseMachine::Now() const { return scene().GetTime().TimeSinceStart(); }

void MonsterBaseMachine::Setup(const Configuration::EnemyInfo& info, const Configuration::MonstersConfig& monstersConfig,
                               const Engine::Vector3& center, float radius, float safeRadius) {
    Enemy::Setup(info, monstersConfig, center, radius, safeRadius);
    zoneCenter = center;
    zoneRadius = radius;
    safeZoneRadius = safeRadius;
    navMeshAgent->SetSpeed(info.RunningSpeed());
}

void MonsterBaseMachine::Start() {
    // Setup has to come before Start: on this early return the detector gets no radius and the
    // death listener is not added.
    if (!enemyInfo) return;
    SetIdle();
    objectDetector->Setup(enemyInfo->TargetDetectionRadius());
    OnDestroyed().Add(*this, [this](Enemy&) { OnMonsterDied(); });
}

void MonsterBaseMachine::Update() {
    if (!enemyInfo) return;
    switch (state) {
        case MonsterState::Idle:
            // The search runs first, so a visible target wins over a wait that has just ended.
            if (!TryToFindTarget() && Now() >= idleTimer) SetNextPoint();
            break;
        case MonsterState::MovementToPoint:
            if (!TryToFindTarget()) MoveToPoint();
            break;
        case MonsterState::Pursuit: PursuitStep(); break;
        case MonsterState::Attack: AttackStep(); break;
        case MonsterState::ReturningToZone: ReturnStep(); break;
        case MonsterState::Corpse:
            if (Now() > deathTimer) {
                SetActive(false);
                // Leaves the machine ready for its next life. The idle timer is not renewed, so a
                // respawned monster may set off on its first step.
                state = MonsterState::Idle;
            }
            break;
        default:
            throw Engine::ArgumentOutOfRangeException(
                "state", "Monster state " + std::to_string(static_cast<int>(state)) + " is none of the six states");
    }
}

void MonsterBaseMachine::SetAttackTarget(Common::IDamageableObject* value) {
    Common::IDamageableObject* old = attackTarget.Get();
    if (old == value) return;
    attackTarget = Engine::Ref<Common::IDamageableObject>(value);
    if (value) value->AddObserver(*this);
    else if (old) old->RemoveObserver(*this);
}

bool MonsterBaseMachine::TargetAlive() const {
    Common::IDamageableObject* target = attackTarget.Get();
    // The transform is part of the test because callers read the target's position right after it.
    return target && target->Hp() > 0 && target->Transform();
}

float MonsterBaseMachine::DistanceFromCenter() const { return glm::distance(transform().Position(), zoneCenter); }

void MonsterBaseMachine::SetAgent(bool on) {
    navMeshAgent->SetEnabled(on);
    // TryToAttack stops the agent; without clearing that here, a pursuit resumed after an attack
    // would stand still.
    if (on) navMeshAgent->SetIsStopped(false);
}

void MonsterBaseMachine::Face(const Engine::Vector3& point) {
    Engine::Vector3 flat = point;
    // Levelling the point keeps the monster upright when the target stands higher or lower. A
    // point at its own position gives no direction, so the turn is skipped.
    flat.y = transform().Position().y;
    if (glm::distance(flat, transform().Position()) > 1e-4f) transform().LookAt(flat);
}

// Tests only the nearest candidate. When that one is hidden the search fails and the previous
// target is dropped as well.
bool MonsterBaseMachine::TryToFindTarget() {
    if (objectDetector->GetTargetsCount() > 0) {
        const auto found =
            objectDetector->GetNearestTargetWithDistance(transform().Position(), enemyInfo->TargetDetectionRadius(), 0, 0);
        // A closed gate or a wall between them hides the avatar: no chase to press against it.
        if (found && !Hidden(*found->target)) {
            SetAttackTarget(found->target);
            StartPursuit();
            return true;
        }
    }
    SetAttackTarget(nullptr);
    return false;
}

void MonsterBaseMachine::SetIdle() {
    state = MonsterState::Idle;
    SetAgent(false);
    idleTimer = Now() + scene().GetRandom().Range(enemyInfo->MINWaitTimeInIdle(), enemyInfo->MAXWaitTimeInIdle());
    if (animationController) animationController->Idle();
}

void MonsterBaseMachine::SetNextPoint() {
    state = MonsterState::MovementToPoint;
    SetAgent(false);
    if (animationController) animationController->Walk();
    currentTravelTime = 0;
    startPoint = transform().Position();
    Engine::Random& random = scene().GetRandom();
    float u, w;
    // Draws from the square until the pair falls inside the unit circle, which spreads the points
    // evenly over the zone. A draw of (0.9, 0.9) gives 1.62 and is repeated; (0.6, 0.5) gives 0.61
    // and, with a radius of 10, lands 6 and 5 units from the centre along x and z.
    do {
        u = random.Range(-1.0f, 1.0f);
        w = random.Range(-1.0f, 1.0f);
    } while (u * u + w * w > 1);
    nextPoint = {zoneCenter.x + u * zoneRadius, zoneCenter.y, zoneCenter.z + w * zoneRadius};
    // A leg of 6 units at speed 2 takes 3 seconds. Without a positive speed the time is 0, and
    // MoveToPoint jumps to the end on its first step.
    travelTime = enemyInfo->WalkingSpeed() > 0 ? glm::distance(startPoint, nextPoint) / enemyInfo->WalkingSpeed() : 0;
    Face(nextPoint);
}

void MonsterBaseMachine::MoveToPoint() {
    currentTravelTime += scene().GetTime().DeltaTime();
    // Returning here also keeps a travel time of 0 away from the division below.
    if (currentTravelTime >= travelTime) {
        transform().SetPosition(nextPoint);
        SetIdle();
        return;
    }
    transform().SetPosition(startPoint + (nextPoint - startPoint) * std::clamp(currentTravelTime / travelTime, 0.0f, 1.0f));
}

void MonsterBaseMachine::StartPursuit() {
    state = MonsterState::Pursuit;
    SetAgent(true);
    if (animationController) animationController->Run();
}

void MonsterBaseMachine::PursuitStep() {
    // The leash is measured from the zone centre and checked before the target, so a monster that
    // reaches it turns back even with the avatar within reach.
    if (DistanceFromCenter() >= safeZoneRadius) {
        SetReturnToZone();
        return;
    }
    if (!TargetAlive()) {
        SetNextPoint();
        return;
    }
    const Engine::Vector3 targetPosition = attackTarget->Transform()->Position();
    const float d = glm::distance(transform().Position(), targetPosition);
    if (d > enemyInfo->PursuitDetectionRadius() || Hidden(*attackTarget)) {
        // The target stays set for now; the search in the next idle step replaces or clears it.
        SetIdle();
        return;
    }
    // Attacking comes first. Inside the body radius no new destination is given, so the monster
    // does not push into its target.
    if (!TryToAttack(d) && d > enemyInfo->BodyRadius()) navMeshAgent->SetDestination(targetPosition);
}

bool MonsterBaseMachine::Hidden(Common::IDamageableObject& target) {
    Engine::Transform* there = target.Transform();
    // A target without a transform counts as not hidden; TargetAlive is what rejects it.
    return there && scene().Service<Common::Obstacles>().Blocks(transform().Position(), there->Position());
}

bool MonsterBaseMachine::TryToAttack(float dist) {
    if (dist > enemyInfo->AttackRadius() || Now() < rechargeTimer || !TargetAlive()) return false;
    if (Hidden(*attackTarget)) return false;  // no bite through a closed gate
    state = MonsterState::Attack;
    navMeshAgent->SetIsStopped(true);
    if (animationController) animationController->Attack();
    // The damage runs on its own clock, whatever state follows; a death in between stops it
    // through Enemy::Hit.
    StartRoutine(SetDamageDelay());
    attackTimer = Now() + enemyInfo->AttackTime();
    // The recharge counts from the end of the attack, not its start. An attack begun at 10 with an
    // attack time of 1 and a recharge of 2 ends at 11 and allows the next at 13.
    rechargeTimer = attackTimer + enemyInfo->AttackRechargeTime();
    return true;
}

Engine::Routine MonsterBaseMachine::SetDamageDelay() {
    co_await Engine::WaitForSeconds(enemyInfo->AttackDelayTime());
    // Wherever the target is by then; a dead avatar ignores it.
    if (Common::IDamageableObject* target = attackTarget.Get()) target->Hit(enemyInfo->Damage());
}

void MonsterBaseMachine::AttackStep() {
    if (TargetAlive()) Face(attackTarget->Transform()->Position());
    // Until the attack time is over the monster only turns with its target, even if that has moved
    // out of reach.
    if (Now() < attackTimer) return;
    if (!TargetAlive()) {
        SetNextPoint();
        return;
    }
    const float d = glm::distance(transform().Position(), attackTarget->Transform()->Position());
    if (d > enemyInfo->AttackRadius()) {
        StartPursuit();
        return;
    }
    // Still in reach but recharging: it waits in the Attack state. When the next try fails, as
    // with a gate now closed between them, pursuit decides what follows.
    if (Now() < rechargeTimer) return;
    if (!TryToAttack(d)) StartPursuit();
}

void MonsterBaseMachine::SetReturnToZone() {
    SetAgent(true);
    SetAttackTarget(nullptr);
    // This state does not search for targets, so the avatar cannot draw the monster out again
    // until it is back within the zone radius.
    state = MonsterState::ReturningToZone;
}

void MonsterBaseMachine::ReturnStep() {
    // The centre is only a direction to walk in; the return ends as soon as the zone's edge is
    // crossed.
    if (DistanceFromCenter() > zoneRadius) navMeshAgent->SetDestination(zoneCenter);
    else SetIdle();
}

void MonsterBaseMachine::OnMonsterDied() {
    SetAttackTarget(nullptr);
    // A corpse does not walk on towards its last destination.
    SetAgent(false);
    // SetActive turns the collider on again when the monster respawns.
    if (bodyCollider) bodyCollider->SetEnabled(false);
    if (animationController) animationController->Death();
    if (statusBarGo) statusBarGo->SetActive(false);
    state = MonsterState::Corpse;
    deathTimer = Now() + config->DeadBodyLifeTime();
}

void MonsterBaseMachine::SetActive(bool isActive) {
    if (objectRigidbody) objectRigidbody->SetUseGravity(isActive);
    SetEnabled(isActive);
    // Ends a shrink still running. Otherwise it would go on scaling down a monster just brought
    // back, and its completion would hide the model.
    animationScaling.Kill();
    if (isActive) {
        RestoreHp();
        if (bodyCollider) bodyCollider->SetEnabled(true);
        if (skinRoot) {
            skinRoot->SetActive(true);
            skinRoot->transform().SetLocalScale({1, 1, 1});
        }
        return;
    }
    AttackEnded();
    if (!skinRoot) return;
    // The callback holds its own reference, so it can check that the model still exists without
    // going through the monster.
    Engine::Ref<Engine::SceneObject> root = skinRoot;
    animationScaling = scene()
                           .Tweens()
                           .Scale(skinRoot->transform(), Engine::Vector3(0, 0, 0), config->CorpseScalingTimer())
                           .OnComplete([root] {
                               if (root) root->SetActive(false);
                           });
}

void MonsterBaseMachine::OnDestroy() { animationScaling.Kill(); }

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
