/*
 * Turns movement and combat calls into animator parameters, and the clips' footstep events back
 * into sounds. Whichever call needs the animator first binds it through Bound, so Awake merely
 * does this early; on a model without an animator the parameter calls do nothing. The isIdle flag,
 * which Walk, Run, Idle and Attack set, decides whether a footstep is heard.
 */
#include "gameplay/characters/AnimationController.h"

#include "engine/scene/SceneObject.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

AnimationController::AnimationController(Engine::Animator* given)
    : animator(given),
      idleHash(Engine::Animator::StringToHash("Idle")),
      runHash(Engine::Animator::StringToHash("Run")),
      attackHash(Engine::Animator::StringToHash("Attack")),
      deathHash(Engine::Animator::StringToHash("Death")),
      walkHash(Engine::Animator::StringToHash("Walk")),
      splashHash(Engine::Animator::StringToHash("Splash")),
      attackSpeedHash(Engine::Animator::StringToHash("AttackSpeed")) {}

void AnimationController::Awake() { Bound(); }

Engine::Animator* AnimationController::Bound() {
    // The flag is set before the search, so both the lookup and the step listener happen once.
    // When no animator is found, later calls get null without searching again.
    if (!bound) {
        bound = true;
        if (!animator) animator = sceneObject().GetComponent<Engine::Animator>();
        // Owned: the handler calls into this component, and an animator on another object
        // may outlive it.
        if (animator)
            animator->OnEvent(kStepEvent).Add(*this, [this](const Engine::AnimationEvent&) { OnStepAnimationEvent(); });
    }
    return animator.Get();
}

void AnimationController::SetTrigger(int id) {
    if (Engine::Animator* a = Bound()) a->SetTrigger(id);
}

void AnimationController::ResetTrigger(int id) {
    if (Engine::Animator* a = Bound()) a->ResetTrigger(id);
}

void AnimationController::Walk() {
    // Drops a pending Idle so that two opposing triggers are not left set together.
    ResetTrigger(idleHash);
    SetTrigger(walkHash);
    isIdle = false;
}

void AnimationController::Run() {
    ResetTrigger(idleHash);
    SetTrigger(runHash);
    isIdle = false;
}

void AnimationController::Idle() {
    ResetTrigger(runHash);
    SetTrigger(idleHash);
    isIdle = true;
}

void AnimationController::Attack() {
    ResetTrigger(idleHash);
    SetTrigger(attackHash);
    isIdle = false;
}

void AnimationController::SetAttackSpeed(float speed) {
    if (Engine::Animator* a = Bound()) a->SetFloat(attackSpeedHash, speed);
}

void AnimationController::SplashAttack() { SetTrigger(splashHash); }
void AnimationController::ResetAttack() { ResetTrigger(attackHash); }

void AnimationController::Death() {
    ResetTrigger(attackHash);
    SetTrigger(deathHash);
}

void AnimationController::OnStepAnimationEvent() {
    // Death and SplashAttack leave isIdle as it was; it starts false, so steps can sound before
    // the first Idle.
    if (!isIdle && footstepSound) footstepSound->PlayCharacterStep();
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
