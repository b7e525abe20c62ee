/*
 * Drives the avatar through five states, stepped by Update, while joystick events can change the
 * state between frames. In Idle and AutoMovement, GetTargetOrAttack looks for a target in sight
 * and either returns it to be walked to or enters Attack and swings. A swing starts the
 * DelayDamage routine, which deals the hit later and therefore reads the state and attackTarget
 * afresh. startAttackTime and idleBlockingTimer, both measured on the Now() clock, pace the swings
 * and the pause after a kill. Setup has to come first.
 */
#include "gameplay/characters/CharacterStateMachine.h"

#include <algorithm>
#include <string>

#include "config/CharacterConfig.h"
#include "config/Formulas.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/common/DamageableMapObject.h"
#include "gameplay/common/ObjectDetector.h"
#include "gameplay/common/Obstacles.h"
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

namespace {
constexpr std::int32_t kQueryMin = 1;
constexpr std::int32_t kQueryMax = Common::ObjectDetector::kMaxPriority;
constexpr float kBodyRadius = 0.5f;  // the avatar's footprint against walls and closed gates

// Ignores height, so a target on a ledge does not tilt the avatar: an offset of (3, 5, 4) becomes
// (3, 0, 4), of length 5, and gives (0.6, 0, 0.8). Points directly above each other give a zero
// vector, which Move and LookAtTarget ignore.
Engine::Vector3 GroundDirection(const Engine::Vector3& from, const Engine::Vector3& to) {
    Engine::Vector3 d = to - from;
    d.y = 0;
    const float length = glm::length(d);
    return length > 0 ? d / length : Engine::Vector3{0, 0, 0};
}
}  // namespace

CharacterStateMachine::CharacterStateMachine(Parts parts, Common::ObjectDetector& detector)
    : Character(std::move(parts)), objectDetector(&detector) {}

CharacterStateMachine::~CharacterStateMachine() = default;

void CharacterStateMachine::Setup(Joystick* stick, const Configuration::CharacterConfig& characterConfig,
                                  const Configuration::VFXsConfig& vfxsConfig, Model::PlayerStats& playerStats,
                                  const Model::CharacterStatus& characterStatus, Model::Player& gamePlayer,
                                  Serialization::SaveManager& manager) {
    // Has to come first: it fills config, which the detector setup at the end reads.
    Character::Setup(stick, characterConfig, vfxsConfig, playerStats, characterStatus, gamePlayer, manager);
    joystick = stick;
    if (joystick) {
        // Either may go first: the subscriptions end with the avatar, the event with the stick.
        startMove = joystick->StartMove().Subscribe([this] { OnJoystickBegan(); });
        ended = joystick->OnEnded().Subscribe([this] { OnJoystickEnded(); });
    }
    objectDetector->Setup(config->DetectionRadius());
}

float CharacterStateMachine::Now() const { return static_cast<float>(scene().GetTime().TimeSinceStart()); }

float CharacterStateMachine::AttackSpeedFactor() const {
    // With a recharge of 0.6 s, an animation delay of 0.5 s and an idle delay of 0.7 s, the factor
    // is 0.6 / 1.2 = 0.5: damage lands after 0.25 s and the animation plays at double speed. A
    // recharge of 1.2 s or longer gives 1, so slow attacks wait longer but are not animated in
    // slow motion.
    return std::clamp(stats->AttackRechargeTime() / (config->AttackAnimationDelay() + config->IdleDelayAfterAttackTimer()),
                      0.0f, 1.0f);
}

// Changes only the animation and the state; attackTarget and a running damage routine are left
// alone.
void CharacterStateMachine::Idle() {
    if (AnimationController* a = Animation()) a->Idle();
    SetState(CharacterState::Idle);
}

bool CharacterStateMachine::IsUnderAttack() const { return objectDetector->IsThereAnyTarget(kQueryMin, kQueryMax); }

void CharacterStateMachine::RecoverAfterDeath(const Engine::Vector3& recoverPosition) {
    Character::RecoverAfterDeath(recoverPosition);
    // Update does nothing in the Death state, so the frame step would stay inert without this.
    SetState(CharacterState::Idle);
}

void CharacterStateMachine::Die() {
    // The state is set and the pending hit cancelled before the base class reacts, so a swing
    // begun earlier cannot land after death.
    SetState(CharacterState::Death);
    damageCoroutine.Stop();
    Character::Die();
}

// --- the frame step

void CharacterStateMachine::Update() {
    if (!config) return;  // not set up yet
    switch (characterState) {
        case CharacterState::Idle: IdleStep(); break;
        case CharacterState::JoystickMovement:
            if (joystick && joystick->IsInMotion()) Move(joystick->DirectionNormalized());
            else Idle();
            break;
        case CharacterState::AutoMovement: AutoMovementStep(); break;
        case CharacterState::Attack: AttackStep(); break;
        case CharacterState::Death: break;
        // Also reached by a newly added state that has no case here, which then fails at once
        // instead of freezing the avatar.
        default:
            throw Engine::ArgumentOutOfRangeException(
                "characterState", "Unknown avatar state " + std::to_string(static_cast<int>(characterState)));
    }
}

void CharacterStateMachine::IdleStep() {
    // Tested before the pause below, so that zero health counts even while the avatar waits after
    // a kill.
    if (Hp() <= 0) {
        SetState(CharacterState::Death);
        return;
    }
    // Holds back both the stick check and the target search. A StartMove event still gets through,
    // because OnJoystickBegan does not look at this timer.
    if (Now() < idleBlockingTimer) return;
    // Picks up a stick that is already held when the avatar becomes idle, for instance after a
    // revival, without needing a new StartMove event.
    if (joystick && joystick->IsPressed() && joystick->DirectionNormalized() != Engine::Vector3{0, 0, 0}) {
        SetState(CharacterState::JoystickMovement);
        if (AnimationController* a = Animation()) a->Run();
        return;
    }
    if (objectDetector->GetTargetsCount() == 0) return;
    Common::IDamageableObject* target = GetTargetOrAttack();
    // GetTargetOrAttack may already have entered Attack; without the state test this would
    // overwrite it with AutoMovement.
    if (target && target->Hp() > 0 && characterState == CharacterState::Idle) {
        SetState(CharacterState::AutoMovement);
        if (AnimationController* a = Animation()) a->Run();
    }
}

void CharacterStateMachine::AutoMovementStep() {
    if (objectDetector->GetTargetsCount() == 0) {
        Idle();
        return;
    }
    Common::IDamageableObject* target = GetTargetOrAttack();
    // The target came within reach and the swing has begun, so there is nothing left to walk to.
    if (characterState != CharacterState::AutoMovement) return;
    if (target && target->Transform()) {
        Move(GroundDirection(transform().Position(), target->Transform()->Position()));
        return;
    }
    Idle();
}

std::optional<Common::ObjectDetector::NearestTarget> CharacterStateMachine::NearestTargetInSight() {
    // Takes the single nearest target first and fetches the whole list only if that one is hidden.
    // Relies on the detector to return targets that have a transform, as their positions are read
    // untested.
    const Engine::Vector3 at = transform().Position();
    auto found = objectDetector->GetNearestTargetWithDistance(at, config->DetectionRadius(), kQueryMin, kQueryMax);
    if (!found) return found;
    auto& obstacles = scene().Service<Common::Obstacles>();
    if (!obstacles.Blocks(at, found->target->Transform()->Position())) return found;
    // Behind a wall or a closed gate: the nearest one the avatar can walk to in a line, if any
    // (monsters first, as in the detector's order).
    for (Common::IDamageableObject* other :
         objectDetector->GetNearestTargets(at, config->DetectionRadius(), kQueryMin, kQueryMax)) {
        const Engine::Vector3 there = other->Transform()->Position();
        // The distance is measured anew for this target: with one at 2 behind a gate and one at 3
        // in the open, the caller gets the second with 3 and compares that with the attack radius.
        if (!obstacles.Blocks(at, there)) return Common::ObjectDetector::NearestTarget{other, glm::distance(at, there)};
    }
    return std::nullopt;
}

// Null means nothing is in sight or the nearest target was refused. A target comes back both when
// it is too far away and when the attack has just begun; callers tell these apart by
// characterState.
Common::IDamageableObject* CharacterStateMachine::GetTargetOrAttack() {
    auto found = NearestTargetInSight();
    if (!found) return nullptr;
    Common::IDamageableObject* target = found->target;
    // With a limit of 50 and 45 carried, the target is asked about 5. A refusal ends the search: a
    // lighter target further away is not tried in this call.
    if (!target->IsSuitableForAttack(static_cast<float>(backpack->MaxWeight() - backpack->Weight()))) {
        ShowHintNoSpace();
        return nullptr;
    }
    if (found->distance > config->AttackRadius()) return target;
    // The state and attackTarget must be set before AttackTargetSwing, which takes its target from
    // the field.
    SetState(CharacterState::Attack);
    attackTarget = target;
    target->AttackStarted();
    if (AnimationController* a = Animation()) a->Idle();
    AttackTargetSwing();
    return target;
}

// Does not measure the distance again, so a target that moves away stays the target while it
// lives, until the stick moves or the avatar dies.
void CharacterStateMachine::AttackStep() {
    Common::IDamageableObject* target = attackTarget.Get();
    if (!target) {
        SetState(CharacterState::Idle);
        return;
    }
    if (target->Hp() > 0) {
        AttackTargetSwing();
        return;
    }
    // The kill: no AttackEnded for the dead target.
    if (auto* loot = dynamic_cast<Common::ILootObject*>(target)) AddLootFrom(*loot);
    SetState(CharacterState::Idle);
    // Faster attacks shorten the pause as well: an idle delay of 0.7 s at factor 0.5 blocks for
    // 0.35 s.
    idleBlockingTimer = Now() + config->IdleDelayAfterAttackTimer() * AttackSpeedFactor();
}

void CharacterStateMachine::AttackTargetSwing() {
    Common::IDamageableObject* target = attackTarget.Get();
    if (target && target->Transform()) LookAtTarget(GroundDirection(transform().Position(), target->Transform()->Position()));
    // Until the recharge is over, a call only turns the avatar. A swing begun at 10 s with a
    // recharge of 0.6 s allows the next from 10.6 s, counted from its start and not from its hit.
    if (Now() < startAttackTime + stats->AttackRechargeTime()) return;
    damageCoroutine.Stop();
    const float s = AttackSpeedFactor();
    // Splash is rolled as the swing starts, the critical hit only when the damage lands, so a
    // change of stats in between affects just the latter.
    const bool splash = stats->SplashChance() > scene().GetRandom().Value();
    damageCoroutine = StartRoutine(DelayDamage(s, splash));
    startAttackTime = Now();
    if (AnimationController* a = Animation()) {
        a->SetAttackSpeed(1.0f / s);
        a->Attack();
    }
}

Engine::Routine CharacterStateMachine::DelayDamage(float speedFactor, bool splashAttack) {
    co_await Engine::WaitForSeconds(config->AttackAnimationDelay() * speedFactor);
    // The wait gives the avatar time to die and the target time to vanish or be killed, hence the
    // fresh checks here and below.
    if (characterState == CharacterState::Death) co_return;
    Common::IDamageableObject* target = attackTarget.Get();
    if (target && target->Hp() > 0) {
        const bool critical = stats->CritChance() > scene().GetRandom().Value();
        if (critical && criticalDamageHint) criticalDamageHint->ShowHint();
        // The order matters, because the power-up formula receives the finished product: damage 10
        // with a critical factor of 2 and a booster of 1.5 enters it as 30.
        float damage = stats->Damage();
        if (critical) damage *= config->CriticalAttackMultiplexer();
        damage *= damageMultiplexer;
        if (auto* mapObject = dynamic_cast<Common::DamageableMapObject*>(target)) {
            const float bonus = mapObject->Kind() == Common::MapObjectKind::Enemy ? stats->EnemyPowerUpDamageBonus()
                                                                                 : stats->BlockPowerUpDamageBonus();
            damage = Configuration::Formulas::PowerUpAttack(damage, bonus);
        }
        // Neighbours take the same final damage as the main target, including its critical factor
        // and the bonus chosen by the main target's kind.
        if (splashAttack) {
            if (attackSplashHint) attackSplashHint->ShowHint();
            effectOfSplashAttack.Replay();
            DoSplashAttack(damage);
        }
        target->Hit(damage);
    }
    damageCoroutine = {};
}

void CharacterStateMachine::DoSplashAttack(float damage) {
    Common::IDamageableObject* target = attackTarget.Get();
    // The radius is centred on the avatar, not on the target. The main target is skipped below
    // because DelayDamage hits it itself.
    const auto& nearby =
        objectDetector->GetNearestTargets(transform().Position(), config->SplashAttackRadius(), kQueryMin, kQueryMax);
    for (Common::IDamageableObject* other : nearby)
        if (other != target) other->Hit(damage);
}

// --- moving

void CharacterStateMachine::Move(const Engine::Vector3& direction) {
    const float lengthSq = glm::dot(direction, direction);
    // Compares the squared length, so directions shorter than about 0.03 neither move nor turn the
    // avatar.
    if (lengthSq < 0.001f) return;
    LookAtTarget(direction);
    // The step follows the new forward direction, so the path curves while the avatar is still
    // turning. At speed 4, booster 1.5, a direction of length 0.5 and a frame of 0.02 s, it is
    // 0.06 units.
    const float step =
        speedMultiplexer * scene().GetTime().DeltaTime() * std::sqrt(lengthSq) * stats->MovementSpeed();
    // Walls, the map's rim and closed gates push the avatar back: it slides along them.
    transform().SetPosition(scene().Service<Common::Obstacles>().PushOut(
        transform().Position() + transform().Forward() * step, kBodyRadius));
}

void CharacterStateMachine::LookAtTarget(const Engine::Vector3& direction) {
    // A zero vector has no heading to turn to.
    if (glm::dot(direction, direction) == 0) return;
    const Engine::Quaternion from = transform().Rotation();
    Engine::Quaternion to = Engine::LookRotation(direction, Engine::kUp);
    // The shorter way round, as a normalised linear interpolation.
    if (glm::dot(from, to) < 0) to = -to;
    // A frame of 0.02 s with a factor of 10 gives 0.2, a fifth of the remaining turn, so the turn
    // slows towards its end. The clamp keeps a long frame from overshooting.
    const float t = std::clamp(scene().GetTime().DeltaTime() * config->RotationSpeedFactor(), 0.0f, 1.0f);
    transform().SetRotation(glm::normalize(from * (1.0f - t) + to * t));
}

// --- the joystick

void CharacterStateMachine::OnJoystickBegan() {
    if (characterState == CharacterState::Death) return;
    if (characterState == CharacterState::Attack) {
        if (damageCoroutine.IsRunning()) {
            damageCoroutine.Stop();
            // Makes the recharge test compare Now() with 0, so a swing cancelled before its hit
            // costs no waiting time. A swing that has already landed keeps its recharge.
            startAttackTime = -stats->AttackRechargeTime();
            if (AnimationController* a = Animation()) a->ResetAttack();
        }
        // Must come before attackTarget is cleared below, or the target would not learn that the
        // attack is over.
        if (Common::IDamageableObject* target = attackTarget.Get()) target->AttackEnded();
    }
    if (AnimationController* a = Animation()) a->Run();
    SetState(CharacterState::JoystickMovement);
    attackTarget.Reset();
}

void CharacterStateMachine::OnJoystickEnded() {
    // Has to precede the target search: called afterwards, it would undo an Attack state that the
    // search had just set.
    Idle();
    // Targets the avatar would not go for (behind a closed gate, too heavy to carry) do not
    // keep the building it stands in from opening.
    if (objectDetector->GetTargetsCount() > 0 && GetTargetOrAttack()) return;
    LocateInBuilding();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
