#pragma once
// A monster's behaviour. It wanders its zone in straight legs, notices the avatar, chases
// it with the navigation agent, attacks with a delayed hit, walks back when dragged past
// its leash, and lies as a corpse after death before shrinking away.
//
//   Idle            --avatar found--> Pursuit      --idle wait over--> MovementToPoint
//   MovementToPoint --avatar found--> Pursuit      --leg finished-->   Idle
//   Pursuit         --at the leash--> ReturningToZone   --target gone--> MovementToPoint
//                   --target beyond pursuit radius--> Idle   --attack started--> Attack
//   Attack          --after the animation: target gone--> MovementToPoint, out of reach--> Pursuit
//   ReturningToZone --within the zone radius--> Idle
//   any             --killed--> Corpse --corpse time over--> Idle, switched off until respawned
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/tween/Tween.h"
#include "gameplay/world/Enemy.h"

namespace Engine {
class NavMeshAgent;
}
namespace Tessaloom::Gorvex::Gameplay::Common {
class ObjectDetector;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

enum class MonsterState : std::int32_t {
    Idle = 0,
    MovementToPoint = 1,
    Pursuit = 2,
    Attack = 3,
    ReturningToZone = 4,
    Corpse = 5,
};

class MonsterBaseMachine final : public Enemy {
public:
    MonsterBaseMachine(Parts parts, Common::ObjectDetector& objectDetector, Engine::NavMeshAgent& navMeshAgent);

    void Setup(const Configuration::EnemyInfo& enemyInfo, const Configuration::MonstersConfig& config,
               const Engine::Vector3& zoneCenter, float zoneRadius, float safeZoneRadius) override;
    void Start() override;
    void Update() override;
    void SetActive(bool isActive) override;
    void OnDestroy() override;

    MonsterState State() const { return state; }
    Common::IDamageableObject* AttackTarget() const { return attackTarget.Get(); }
    // Announces the monster to a new target; none withdraws it from the old one.
    void SetAttackTarget(Common::IDamageableObject* value);
    // For tests and tools: a state outside the six raises ArgumentOutOfRangeException at the next step.
    void ForceState(MonsterState value) { state = value; }

    Engine::NavMeshAgent& NavMeshAgent() const { return *navMeshAgent; }
    const Engine::Vector3& ZoneCenter() const { return zoneCenter; }
    float ZoneRadius() const { return zoneRadius; }
    float SafeZoneRadius() const { return safeZoneRadius; }

private:
    double Now() const;
    bool TryToFindTarget();
    void SetIdle();
    void SetNextPoint();
    void MoveToPoint();
    void StartPursuit();
    void PursuitStep();
    bool TryToAttack(float dist);
    // Whether a wall or a closed gate stands between the monster and the target.
    bool Hidden(Common::IDamageableObject& target);
    Engine::Routine SetDamageDelay();
    void AttackStep();
    void SetReturnToZone();
    void ReturnStep();
    void OnMonsterDied();
    void SetAgent(bool on);
    void Face(const Engine::Vector3& point);
    bool TargetAlive() const;
    float DistanceFromCenter() const;

    Engine::Ref<Common::ObjectDetector> objectDetector;
    Engine::Ref<Engine::NavMeshAgent> navMeshAgent;
    MonsterState state = MonsterState::Idle;
    double idleTimer = 0;
    Engine::Vector3 startPoint{0, 0, 0};
    Engine::Vector3 nextPoint{0, 0, 0};
    float currentTravelTime = 0;
    float travelTime = 0;
    Engine::Vector3 zoneCenter{0, 0, 0};
    float zoneRadius = 0;
    float safeZoneRadius = 0;
    Engine::Ref<Common::IDamageableObject> attackTarget;
    double attackTimer = 0;
    double rechargeTimer = 0;
    double deathTimer = 0;
    Engine::TweenHandle animationScaling;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
