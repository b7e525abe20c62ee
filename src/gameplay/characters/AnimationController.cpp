#include "gameplay/characters/AnimationController.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

std::uint32_t AnimationController::Hash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

void AnimationController::Awake() {
    idleHash = Hash("Idle");
    runHash = Hash("Run");
    attackHash = Hash("Attack");
    deathHash = Hash("Death");
    walkHash = Hash("Walk");
    splashHash = Hash("Splash");
    attackSpeedHash = Hash("AttackSpeed");
}

void AnimationController::Walk() {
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

void AnimationController::SetAttackSpeed(float speed) { floats[attackSpeedHash] = speed; }
void AnimationController::SplashAttack() { SetTrigger(splashHash); }
void AnimationController::ResetAttack() { ResetTrigger(attackHash); }

void AnimationController::Death() {
    ResetTrigger(attackHash);
    SetTrigger(deathHash);
}

void AnimationController::OnStepAnimationEvent() {
    if (!isIdle && footstepSound) footstepSound->PlayCharacterStep();
}

bool AnimationController::IsTriggerSet(std::string_view name) const {
    auto it = triggers.find(Hash(name));
    return it != triggers.end() && it->second;
}

float AnimationController::GetFloat(std::string_view name) const {
    auto it = floats.find(Hash(name));
    return it == floats.end() ? 0.0f : it->second;
}

void AnimationController::ConsumeTrigger(std::string_view name) { ResetTrigger(Hash(name)); }

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
