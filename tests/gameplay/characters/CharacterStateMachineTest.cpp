/*
 * Follows the avatar's attack cycle: finding a target, walking to it, swinging, dealing delayed
 * damage, taking loot and pausing. Tests place targets around the avatar of an AvatarWorld, move
 * the stick with touches, and wait for a state, a pending hit or a record kept by the target. A
 * held stick suspends automatic attacks, and its release resumes them. Delays are measured in
 * world time with some tolerance, because the clock moves in whole frames.
 */
#include <gtest/gtest.h>

#include "gameplay/buildings/HintView.h"
#include "gameplay/characters/AvatarFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::TouchPhase;
using Engine::Vector3;
using Tessaloom::Gorvex::Gameplay::Characters::CharacterState;
using Tessaloom::Gorvex::Model::Loot;
using TestSupport::AvatarWorld;
using TestSupport::Block;
using TestSupport::Monster;

// The clock's step, and so the delay with which a timed change may be noticed.
constexpr double kFrame = 1.0 / 60.0;

TEST(AvatarAttack, SpeedFactorScalesTheDamageDelayTheAnimationAndTheIdleAfterAKill) {
    // The factor is the recharge divided by the 1 s cycle (0.4 + 0.6), limited to 1. A recharge of
    // 0.5 gives 0.5: damage after 0.4 x 0.5 = 0.2 s, animation at 1 / 0.5 = 2, idle of 0.6 x 0.5 =
    // 0.3 s. A recharge of 2 would give 2 and is held at 1, leaving the configured times
    // unchanged.
    struct Case {
        float recharge;
        float factor;
        double damageDelay;
        float animationSpeed;
        double idleAfterKill;
    } cases[] = {{0.5f, 0.5f, 0.2, 2.0f, 0.3}, {2.0f, 1.0f, 0.4, 1.0f, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recharge);
        auto stats = TestSupport::AvatarStats();
        stats.SetAttackRechargeTime(c.recharge);
        AvatarWorld w(TestSupport::AvatarConfig(), stats);
        auto& avatar = w.Avatar();
        EXPECT_FLOAT_EQ(avatar.AttackSpeedFactor(), c.factor);
        auto& monster = w.Spawn("Monster", {1, 0, 0}, Monster(10));  // one hit kills
        // A pending hit marks the start of the swing, from which the damage delay is measured.
        ASSERT_TRUE(w.FramesUntil([&] { return avatar.IsDamagePending(); }));
        const double swing = w.Now();
        EXPECT_EQ(avatar.State(), CharacterState::Attack);
        Engine::Animator* animator = avatar.Skin()->AnimationController()->Animator();
        ASSERT_NE(animator, nullptr);
        EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), c.animationSpeed);
        ASSERT_TRUE(w.FramesUntil([&] { return !monster.hits.empty(); }));
        EXPECT_GE(w.Now() - swing, c.damageDelay - 1e-6);
        EXPECT_LE(w.Now() - swing, c.damageDelay + kFrame + 1e-6);  // the delay is a float
        // The kill: loot taken, then the idle wait before the next target.
        auto& next = w.Spawn("Next", {0, 0, 1}, Monster(10));
        // The next target stands 1 unit away, inside the attack radius of 1.5, so no walking adds
        // to the measured wait.
        ASSERT_TRUE(w.FramesUntil([&] { return avatar.State() == CharacterState::Idle; }));
        const double kill = w.Now();
        EXPECT_EQ(avatar.Backpack().Loot(), monster.Loot());
        ASSERT_TRUE(w.FramesUntil([&] { return next.attackStarted > 0; }));
        EXPECT_GE(w.Now() - kill, c.idleAfterKill - 1e-6);
        EXPECT_LT(w.Now() - kill, c.idleAfterKill + 2 * kFrame);
        EXPECT_EQ(monster.attackEnded, 0);  // never for a dead target
    }
}

TEST(AvatarAttack, MovingTheStickDuringASwingCancelsItsDamageAndTheNextAttackStartsAtOnce) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    auto& monster = w.Spawn("Monster", {1, 0, 0}, Monster(100));
    ASSERT_TRUE(w.FramesUntil([&] { return avatar.IsDamagePending(); }));
    w.Touch(TouchPhase::Began, {400, 300});
    w.world.Frames(1);
    // One pixel is enough to count as movement and break off the swing.
    w.Touch(TouchPhase::Moved, {400, 301});  // the stick leaves its centre
    w.world.Frames(1);
    EXPECT_EQ(avatar.State(), CharacterState::JoystickMovement);
    EXPECT_FALSE(avatar.IsDamagePending());
    // A living target is told that the attack on it ended, unlike the killed one in the test
    // above.
    EXPECT_EQ(monster.attackEnded, 1);
    w.Touch(TouchPhase::Ended, {400, 301});
    w.world.Frames(1);
    w.Lift();
    // Released within reach, well within the recharge time: the swing starts at once.
    EXPECT_EQ(avatar.State(), CharacterState::Attack);
    EXPECT_TRUE(avatar.IsDamagePending());
    EXPECT_EQ(monster.attackStarted, 2);
    // One second holds two hits of the new attack: the first after 0.2 s, the second a recharge
    // later at 0.7 s. A third would come from the cancelled swing.
    w.world.Frames(60);
    EXPECT_EQ(monster.hits.size(), 2u);  // the new swing and the next one; never the cancelled one
}

TEST(AvatarAttack, ReleasingTheStickNextToATargetAttacksAtOnce) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    // 40 frames are about 0.67 s, longer than the recharge of 0.5 s, so an unfinished recharge
    // cannot affect the result.
    w.world.Frames(40);  // past the first recharge
    w.Touch(TouchPhase::Began, {400, 300});
    w.world.Frames(1);
    w.Touch(TouchPhase::Moved, {400, 301});
    w.world.Frames(1);
    // The finger rests off centre, which keeps the stick pressed while the frames below run.
    w.Touch(TouchPhase::Stationary, {400, 301});
    // Spawned once the stick is held; earlier, the idle avatar would have attacked it by itself.
    auto& block = w.Spawn("Block", {0, 0, 1}, Block());
    w.world.Frames(5);
    EXPECT_EQ(block.attackStarted, 0);  // pressed: the idle step does not look
    EXPECT_EQ(avatar.State(), CharacterState::JoystickMovement);
    w.Touch(TouchPhase::Ended, {400, 301});
    w.world.Frames(1);
    EXPECT_EQ(avatar.State(), CharacterState::Attack);
    EXPECT_EQ(block.attackStarted, 1);
    EXPECT_TRUE(avatar.IsDamagePending());
}

TEST(AvatarAttack, ASplashKillGivesNoLoot) {
    auto stats = TestSupport::AvatarStats();
    stats.SetSplashChance(2);  // every swing splashes
    AvatarWorld w(TestSupport::AvatarConfig(), stats);
    auto& avatar = w.Avatar();
    // 30 health takes three hits of 10, so the monster outlives the block and remains the main
    // target throughout.
    auto& monster = w.Spawn("Monster", {1, 0, 0}, Monster(30));
    auto blockSettings = Block(5);
    blockSettings.loot = {0, 0, 9, 0};
    // At 1.2 the block is farther than the monster but within the splash radius of 2.5. Its 5
    // health cannot survive a hit of 10.
    auto& block = w.Spawn("Block", {0, 0, 1.2f}, blockSettings);
    ASSERT_TRUE(w.FramesUntil([&] { return !block.hits.empty(); }));
    EXPECT_LE(block.Hp(), 0);
    EXPECT_EQ(monster.hits.size(), 1u);
    ASSERT_TRUE(w.FramesUntil([&] { return monster.Hp() <= 0 && avatar.State() == CharacterState::Idle; }));
    // Just the monster's loot arrives; the block's 9 units would show here if splash kills paid
    // out.
    EXPECT_EQ(avatar.Backpack().Loot(), monster.Loot());
    EXPECT_EQ(avatar.Backpack().Weight(), monster.Weight());
    auto* splashHint = w.world.scene.Find("SplashHint")->GetComponent<Tessaloom::Gorvex::Gameplay::ViewControllers::HintView>();
    // One hint for each of the three swings, including those after the block was dead.
    EXPECT_EQ(splashHint->ShownCount(), 3);
}

TEST(AvatarAttack, AutoMovementWalksToATargetOutOfReach) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    // 4 units away: inside the detection radius of 6 but beyond the attack radius of 1.5, so the
    // avatar has to walk.
    auto& block = w.Spawn("Block", {0, 0, 4}, Block());
    w.world.Frames(2);
    EXPECT_EQ(avatar.State(), CharacterState::AutoMovement);
    ASSERT_TRUE(w.FramesUntil([&] { return block.attackStarted > 0; }));
    EXPECT_LE(glm::length(avatar.transform().Position() - Vector3{0, 0, 4}), 1.5f);
    // It turned toward the block while walking.
    EXPECT_GT(avatar.transform().Forward().z, 0.99f);
}

TEST(AvatarAttack, AFullBackpackRefusesABlockButNotAMonster) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    // Leaves room for 1 unit, while the block below weighs 2 and the refusal must come before the
    // first swing.
    avatar.Backpack().AddResources({}, 39, false);
    auto& block = w.Spawn("Block", {0, 0, 1}, Block(10, 2));
    w.world.Frames(60);
    EXPECT_EQ(block.attackStarted, 0);
    EXPECT_EQ(avatar.State(), CharacterState::Idle);
    auto& monster = w.Spawn("Monster", {1, 0, 0}, Monster());
    // The load is unchanged, so what lets the attack start is the kind of target, not free space.
    ASSERT_TRUE(w.FramesUntil([&] { return monster.attackStarted > 0; }, 60));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
