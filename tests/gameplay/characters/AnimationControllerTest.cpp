/*
 * Follows the animator's states while the avatar idles, runs, fights, dies and revives, and counts
 * the footsteps heard on the way. Input goes in as touches on the scene, frames are run, and the
 * tests then compare the avatar's own state with the name of the animator state. Expected frame
 * counts are worked out at 60 frames a second. The last test uses the animation component alone,
 * on an object without an animator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "gameplay/characters/AnimationController.h"
#include "gameplay/characters/AvatarFixture.h"
#include "gameplay/characters/CharacterSkin.h"
#include "gameplay/common/ISoundPlayer.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::TouchPhase;
using Tessaloom::Gorvex::Gameplay::Characters::CharacterState;
using TestSupport::AvatarWorld;
using TestSupport::Monster;

// Counts footsteps and swallows the other sounds, so a test can compare steps without audio.
class StepCounter final : public Tessaloom::Gorvex::Gameplay::Common::ISoundPlayer {
public:
    void PlayCharacterStep() override { ++steps; }
    void PlayGetDamage() override {}
    void PlayGettingResources() override {}
    void PlayMinerDeath() override {}
    void PlayCameraToBuildingMoving() override {}
    void PlaySpeedAndDamageEffects() override {}
    void PlayRevivingEffect() override {}
    int steps = 0;
};

// The avatar with the bundled controller on its skin and its footsteps counted.
class AvatarAnimation : public ::testing::Test {
protected:
    AvatarAnimation() { w.Avatar().SetSoundPlayer(&sound); }

    // Looked up on each call. The check is an EXPECT because the ASSERT macros cannot be used in a
    // function that returns a value.
    Engine::Animator& Animator() {
        Engine::Animator* a = w.Avatar().Skin()->AnimationController()->Animator();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    std::string State() { return std::string(Animator().CurrentStateName()); }
    // Presses the stick and pushes it right, so that the avatar runs.
    void PushStick() {
        // The frame between the two touches is needed, as Touch replaces the current list and the
        // press would otherwise be overwritten before a frame sees it. The push is 80 pixels,
        // about 0.64 cm at 320 dpi.
        w.Touch(TouchPhase::Began, {400, 300});
        w.world.Frames(1);
        w.Touch(TouchPhase::Moved, {480, 300});
        w.world.Frames(1);
    }
    void ReleaseStick() {
        // The end of the touch is shown for one frame, then the list is cleared so that later
        // frames do not see it again.
        w.Touch(TouchPhase::Ended, {480, 300});
        w.world.Frames(1);
        w.Lift();
    }

    AvatarWorld w;
    StepCounter sound;
};

TEST_F(AvatarAnimation, FootstepsSoundWhileRunningAndNotWhileIdle) {
    EXPECT_EQ(State(), "Idle");
    w.world.Frames(120);
    EXPECT_EQ(sound.steps, 0);

    PushStick();
    ASSERT_EQ(w.Avatar().State(), CharacterState::JoystickMovement);
    EXPECT_EQ(State(), "Run");
    // Two steps a cycle: 1.2 s of running is two cycles.
    const float cycle = Animator().CurrentStateLength();
    // Rounded, not cut off, so that a product a hair under a whole number does not lose a frame.
    // With a cycle of 0.6 s it is 2 * 0.6 * 60 = 72.
    const int frames = static_cast<int>(std::lround(2 * cycle * 60));
    w.world.Frames(frames);
    EXPECT_EQ(sound.steps, 4);

    ReleaseStick();
    EXPECT_EQ(w.Avatar().State(), CharacterState::Idle);
    w.world.Frames(1);
    EXPECT_EQ(State(), "Idle");
    // Taken after the stop, so a step made while the stick was being released does not count
    // against idling.
    const int steps = sound.steps;
    w.world.Frames(180);
    EXPECT_EQ(sound.steps, steps);
}

TEST_F(AvatarAnimation, RunsToATargetThenSwingsAtTheAttackSpeed) {
    // Recharge 0.5 s against 0.4 + 0.6 s of animation and idle: the swing plays twice as fast.
    w.Spawn("Monster", {3, 0, 0}, Monster(1000));
    std::vector<std::string> seen;
    // The condition is checked before each frame and doubles as a recorder. A state is added only
    // when it differs from the last one, so staying in it for many frames gives one entry.
    ASSERT_TRUE(w.FramesUntil([&] {
        if (seen.empty() || seen.back() != State()) seen.push_back(State());
        return State() == "Attack";
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Run", "Attack"}));
    EXPECT_FLOAT_EQ(Animator().GetFloat("AttackSpeed"), 2);
    const Engine::AnimatorStateInfo swing = Animator().GetCurrentStateInfo();
    const Engine::AnimatorController& controller = *Animator().Controller();
    // The length of the clip at normal speed, found through the state's hash. The length in the
    // state info is already divided by the speed.
    const float clip = controller.states[static_cast<std::size_t>(controller.FindState(swing.nameHash))].length;
    EXPECT_FLOAT_EQ(swing.speed, 2);
    EXPECT_FLOAT_EQ(swing.length, clip / 2);

    // Standing and swinging makes no steps; each recharge starts the swing again.
    const int steps = sound.steps;
    int swings = 0;
    float last = Animator().NormalizedTime();
    // 80 frames are about 1.33 s, enough for the restarts at 0.5 s and 1 s but not for one at 1.5
    // s.
    for (int frame = 0; frame < 80; ++frame) {
        w.world.Frames(1);
        if (State() == "Attack" && Animator().NormalizedTime() < last) ++swings;
        // Outside Attack the mark is set very high, so the first frame back in Attack counts as a
        // new swing.
        last = State() == "Attack" ? Animator().NormalizedTime() : 1e9f;
    }
    EXPECT_EQ(sound.steps, steps);
    EXPECT_EQ(swings, 2);  // at 0.5 s and 1 s
}

TEST_F(AvatarAnimation, DeathPlaysOnceAndARevivalReturnsToIdle) {
    w.Avatar().Die();
    w.world.Frames(1);
    EXPECT_EQ(State(), "Death");
    // Five seconds, during which the state must neither restart into another nor fall back to Idle
    // by itself.
    w.world.Frames(300);
    EXPECT_EQ(State(), "Death");
    w.Avatar().RecoverAfterDeath({0, 0, 0});
    w.world.Frames(1);
    EXPECT_EQ(State(), "Idle");
    w.world.Frames(120);
    EXPECT_EQ(State(), "Idle");  // the death trigger was taken once
}

TEST(AnimationControllerWithoutAnimator, KeepsTrackOfIdlingAndStaysQuiet) {
    TestSupport::ClockedScene world;
    auto& o = world.scene.CreateObject("Model");
    auto& animation = o.AddComponent<Tessaloom::Gorvex::Gameplay::Characters::AnimationController>();
    StepCounter sound;
    animation.SetSoundPlayer(&sound);
    world.Frames(1);
    EXPECT_EQ(animation.Animator(), nullptr);
    animation.Run();
    animation.SetAttackSpeed(2);
    animation.OnStepAnimationEvent();
    // Idling is tracked by the component itself, so the answer is right without an animator to
    // ask.
    EXPECT_FALSE(animation.IsIdle());
    EXPECT_EQ(sound.steps, 1);
    animation.Idle();
    animation.OnStepAnimationEvent();
    EXPECT_TRUE(animation.IsIdle());
    // The same event made a sound after Run and makes none after Idle, so the component filters
    // steps by its own idle flag.
    EXPECT_EQ(sound.steps, 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
