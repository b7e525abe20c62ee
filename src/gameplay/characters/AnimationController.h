#pragma once
// Turns the behaviour of the avatar and of monsters into animator parameters: the triggers
// "Idle", "Run", "Attack", "Death", "Walk", "Splash" and the float "AttackSpeed".
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/Component.h"
#include "gameplay/common/ISoundPlayer.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

class AnimationController final : public Engine::Component {
public:
    static std::uint32_t Hash(std::string_view name);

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

    // The parameters as the animator holds them: a set trigger stays set until reset or
    // consumed by a transition.
    bool IsTriggerSet(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void ConsumeTrigger(std::string_view name);

private:
    void SetTrigger(std::uint32_t hash) { triggers[hash] = true; }
    void ResetTrigger(std::uint32_t hash) { triggers[hash] = false; }

    std::uint32_t idleHash = 0, runHash = 0, attackHash = 0, deathHash = 0, walkHash = 0, splashHash = 0,
                  attackSpeedHash = 0;
    bool isIdle = false;
    Common::ISoundPlayer* footstepSound = nullptr;
    std::unordered_map<std::uint32_t, bool> triggers;
    std::unordered_map<std::uint32_t, float> floats;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
