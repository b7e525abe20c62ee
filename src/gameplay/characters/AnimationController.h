#pragma once
// Turns the behaviour of the avatar and of monsters into parameters of their animator: the
// triggers "Idle", "Run", "Attack", "Death", "Walk", "Splash" and the float "AttackSpeed".
// The walk and run clips call back at each footstep through the animation event
// "OnStepAnimationEvent".
#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "gameplay/common/ISoundPlayer.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

class AnimationController final : public Engine::Component {
public:
    // The name of the footstep event in the walk and run clips.
    static constexpr const char* kStepEvent = "OnStepAnimationEvent";

    // Drives the animator of its own object unless given another (a model child's).
    explicit AnimationController(Engine::Animator* animator = nullptr);

    void Awake() override;

    void Walk();
    void Run();
    void Idle();
    void Attack();
    void SetAttackSpeed(float speed);
    void SplashAttack();
    void ResetAttack();
    void Death();
    void OnStepAnimationEvent();

    void SetSoundPlayer(Common::ISoundPlayer* sound) { footstepSound = sound; }
    bool IsIdle() const { return isIdle; }
    // The animator driven, or none when the model has no animator.
    Engine::Animator* Animator() const { return animator.Get(); }

private:
    // Finds the animator on first use and listens to its footsteps.
    Engine::Animator* Bound();
    void SetTrigger(int id);
    void ResetTrigger(int id);

    Engine::Ref<Engine::Animator> animator;
    bool bound = false;
    const int idleHash, runHash, attackHash, deathHash, walkHash, splashHash, attackSpeedHash;
    bool isIdle = false;
    Common::ISoundPlayer* footstepSound = nullptr;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
