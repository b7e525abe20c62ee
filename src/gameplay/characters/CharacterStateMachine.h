#pragma once
// The avatar's behaviour: joystick movement, walking to the nearest target, the attack
// cycle with its delayed damage, critical and splash hits, and taking the loot of a kill.
//
//   from                 | cause                                  | to
//   ---------------------+----------------------------------------+------------------------
//   any but Death        | the stick starts moving                | JoystickMovement
//   JoystickMovement     | a frame with the stick not in motion   | Idle
//   any                  | the stick is released                  | Idle, then maybe Attack
//   Idle                 | a frame with Hp <= 0                   | Death
//   Idle                 | a frame with the stick pressed, bent   | JoystickMovement
//   Idle                 | a frame with a live target out of reach| AutoMovement
//   Idle, AutoMovement   | a target chosen within attackRadius    | Attack
//   AutoMovement         | an empty detector, no suitable target  | Idle
//   Attack               | no target, or a dead one (loot taken)  | Idle
//   any                  | Die()                                  | Death
//   any                  | RecoverAfterDeath or Idle()            | Idle
#include <cstdint>
#include <optional>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "gameplay/characters/Character.h"
#include "gameplay/common/ObjectDetector.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

enum class CharacterState : std::int32_t { Idle = 0, JoystickMovement = 1, AutoMovement = 2, Attack = 3, Death = 4 };

class CharacterStateMachine final : public Character {
public:
    CharacterStateMachine(Parts parts, Common::ObjectDetector& objectDetector);
    ~CharacterStateMachine() override;

    void Setup(Joystick* joystick, const Configuration::CharacterConfig& config,
               const Configuration::VFXsConfig& vfxsConfig, Model::PlayerStats& stats,
               const Model::CharacterStatus& characterStatus, Model::Player& player,
               Serialization::SaveManager& saveManager) override;
    void RecoverAfterDeath(const Engine::Vector3& recoverPosition) override;
    void Die() override;
    void Update() override;

    void Idle();
    // Whether any monster or block is inside the detector (not pruned: a hint).
    bool IsUnderAttack() const;

    void OnJoystickBegan();
    void OnJoystickEnded();

    CharacterState State() const { return characterState; }
    Common::IDamageableObject* AttackTarget() const { return attackTarget.Get(); }
    bool IsDamagePending() const { return damageCoroutine.IsRunning(); }
    Common::ObjectDetector& ObjectDetector() const { return *objectDetector; }
    // clamp01(attackRechargeTime / (attackAnimationDelay + idleDelayAfterAttackTimer)).
    float AttackSpeedFactor() const;

private:
    void IdleStep();
    void AutoMovementStep();
    void AttackStep();
    Common::IDamageableObject* GetTargetOrAttack();
    // The nearest target of the detector that no wall or closed gate hides.
    std::optional<Common::ObjectDetector::NearestTarget> NearestTargetInSight();
    void AttackTargetSwing();
    Engine::Routine DelayDamage(float speedFactor, bool splashAttack);
    void DoSplashAttack(float damage);
    void Move(const Engine::Vector3& direction);
    void LookAtTarget(const Engine::Vector3& direction);
    void SetState(CharacterState state) { characterState = state; }
    float Now() const;

    Engine::Ref<Common::ObjectDetector> objectDetector;
    Engine::Ref<Joystick> joystick;
    CharacterState characterState = CharacterState::Idle;
    Engine::RoutineHandle damageCoroutine;
    Engine::Ref<Common::IDamageableObject> attackTarget;
    float startAttackTime = 0;
    float idleBlockingTimer = 0;
    Engine::Subscription startMove, ended;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
