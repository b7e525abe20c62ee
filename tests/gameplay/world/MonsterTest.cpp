/*
 * Runs a single monster against a scripted target and checks its states: idle, wandering, pursuit,
 * attack, return to the zone and corpse. Most tests place the two at chosen distances, run frames
 * until a state appears and then count frames of 1/60 s to check the timing. The distances work
 * against the radii of one shared wolf and against a zone of radius 3 with a leash of 6. Some
 * tests move the monster or replace its info halfway, which works because it goes on reading the
 * fixture's info after Setup.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/navigation/NavMeshAgent.h"
#include "gameplay/TestTargets.h"
#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/WorldFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::Spawners::Enemy;
using Gameplay::Spawners::MonsterBaseMachine;
using Gameplay::Spawners::MonsterState;

Configuration::EnemyInfo::Fields Wolf() {
    Configuration::EnemyInfo::Fields f;
    f.hp = 30;
    f.bodyRadius = 0.5f;
    f.damage = 7;
    f.attackRadius = 1.5f;
    f.attackTime = 1;
    f.attackDelayTime = 0.3f;
    f.attackRechargeTime = 0.5f;
    f.walkingSpeed = 1;
    f.runningSpeed = 4;
    f.skin = "skin_wolf";
    f.meatAmount = 4;
    f.weightForBackpack = 2;
    f.minWaitTimeInIdle = 100;  // wanders only when a test asks
    f.maxWaitTimeInIdle = 100;
    f.pursuitDetectionRadius = 8;
    f.targetDetectionRadius = 5;
    return f;
}

// A corpse lies for 2 s, or 120 frames, and then shrinks for 0.5 s, or 30 frames. The corpse test
// counts its frames from these two values.
Configuration::MonstersConfig MonstersSettings() {
    Configuration::MonstersConfig::Fields f;
    f.enemyPrefab = "enemy";
    f.hideResourcesDelay = 1;
    f.generationCellSize = 2;
    f.deadBodyLifeTime = 2;
    f.corpseScalingTimer = 0.5f;
    return Configuration::MonstersConfig(f);
}

class MonsterTest : public ::testing::Test {
protected:
    // A monster of a zone of radius 3 and leash 6 centred at the origin.
    MonsterBaseMachine& Spawn(Engine::Vector3 at = {0, 0, 0}) {
        auto& o = w.scene().Instantiate("enemy", at, Engine::IdentityRotation());
        auto& monster = *o.GetComponent<MonsterBaseMachine>();
        monster.Setup(info, config, {0, 0, 0}, 3, 6);
        return monster;
    }
    // A passive target that records the hits it takes. With 1000 hit points it outlasts the wolf's
    // hits of 7 in these tests.
    TestSupport::TestTarget& Avatar(Engine::Vector3 at) {
        TestSupport::TestTarget::Settings s;
        s.priority = 0;
        s.maxHp = 1000;
        return TestSupport::MakeTarget(w.scene(), "Avatar", at, s);
    }
    double Now() const { return w.world.scene.GetTime().TimeSinceStart(); }
    // Runs frames until the condition holds, at most `limit`.
    template <class F>
    bool FramesUntil(F&& condition, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            w.Frames(1);
        }
        return condition();
    }

    TestSupport::WorldScene w;
    Configuration::EnemyInfo info{Wolf()};
    Configuration::MonstersConfig config = MonstersSettings();
};

TEST_F(MonsterTest, AttacksLandAfterTheDelayOnEveryRecharge) {
    MonsterBaseMachine& monster = Spawn();
    auto& avatar = Avatar({1, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::Attack; }));
    EXPECT_EQ(monster.AttackTarget(), &avatar);
    const double start = Now();
    std::vector<double> hits;
    // The window ends shortly after the third hit at 0.3 + 2 x 1.5 = 3.3 s and long before a
    // fourth at 4.8 s, so the count has to be exactly three.
    while (Now() < start + 3.4) {
        const std::size_t before = avatar.hits.size();
        w.Frames(1);
        if (avatar.hits.size() > before) hits.push_back(Now() - start);
    }
    ASSERT_EQ(hits.size(), 3u);
    // Hits can land only on a frame, so each may be up to one frame off its computed time.
    const double frame = 1.0 / 60;
    EXPECT_NEAR(hits[0], 0.3, frame + 1e-9);
    EXPECT_NEAR(hits[1], 1.8, frame + 1e-9);
    EXPECT_NEAR(hits[2], 3.3, frame + 1e-9);
    EXPECT_EQ(avatar.hits.front(), 7);
}

TEST_F(MonsterTest, AKilledMonstersPendingHitNeverLands) {
    MonsterBaseMachine& monster = Spawn();
    auto& avatar = Avatar({1, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::Attack; }));
    // The kill has to fall between the start of the attack and its hit at 0.3 s, or there would be
    // no pending hit to cancel.
    w.Frames(6);  // 0.1 s into the attack
    int died = 0;
    monster.OnDestroyed().AddUnowned([&](Enemy&) { ++died; });
    monster.Hit(1000);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(monster.State(), MonsterState::Corpse);
    // The targeting side gets null for a corpse, so others stop aiming at it, while transform() of
    // the object itself still works.
    EXPECT_EQ(monster.Transform(), nullptr);
    EXPECT_FALSE(monster.BodyCollider()->Enabled());
    w.Frames(120);
    EXPECT_TRUE(avatar.hits.empty());
    EXPECT_EQ(w.Playing("monster_hit"), 0);  // the hit sound of one second is over
}

TEST_F(MonsterTest, LeashTurnsThePursuerBackUntilItIsHome) {
    MonsterBaseMachine& monster = Spawn({2, 0, 0});
    // Two apart: near enough to be noticed, too far to attack, so the monster has to run.
    auto& avatar = Avatar({4, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::Pursuit; }));
    EXPECT_TRUE(monster.NavMeshAgent().Enabled());

    // Dragged out to the leash radius with the avatar still beside it.
    monster.transform().SetPosition({6, 0, 0});
    // The avatar is only 1 away, well within the attack radius. The leash still wins, and the
    // target is dropped at once.
    avatar.transform().SetPosition({7, 0, 0});
    w.Frames(1);
    EXPECT_EQ(monster.State(), MonsterState::ReturningToZone);
    EXPECT_EQ(monster.AttackTarget(), nullptr);
    w.Frames(30);
    EXPECT_EQ(monster.State(), MonsterState::ReturningToZone);
    EXPECT_TRUE(avatar.hits.empty());

    // Just inside the zone radius of 3. Being within the leash is not enough to end the return;
    // the monster has to be back in the zone itself.
    monster.transform().SetPosition({2.9f, 0, 0});
    w.Frames(1);
    EXPECT_EQ(monster.State(), MonsterState::Idle);
    EXPECT_FALSE(monster.NavMeshAgent().Enabled());
}

TEST_F(MonsterTest, GivesUpBeyondThePursuitRadiusAndLooksAgainFromIdle) {
    MonsterBaseMachine& monster = Spawn({0, 0, 0});
    Avatar({3, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::Pursuit; }));
    // The avatar stays registered by the detector but lies beyond a shorter pursuit radius;
    // the monster is at the centre, so the leash does not end the pursuit first.
    info = Configuration::EnemyInfo([] {
        auto f = Wolf();
        f.pursuitDetectionRadius = 2.5f;
        return f;
    }());
    w.Frames(1);
    EXPECT_EQ(monster.State(), MonsterState::Idle);
    // From idle the nearest-target query finds it again (within the detection radius).
    w.Frames(1);
    EXPECT_EQ(monster.State(), MonsterState::Pursuit);
}

TEST_F(MonsterTest, WandersInStraightLegsInsideItsZone) {
    // Has to come before Spawn, so the monster picks its first waiting time from the new values:
    // half a second, or 30 frames, well within the limit of 60 below.
    info = Configuration::EnemyInfo([] {
        auto f = Wolf();
        f.minWaitTimeInIdle = 0.5f;
        f.maxWaitTimeInIdle = 0.5f;
        return f;
    }());
    MonsterBaseMachine& monster = Spawn({0, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::MovementToPoint; }, 60));
    EXPECT_FALSE(monster.NavMeshAgent().Enabled());
    // A leg from the centre is at most 3 long and takes about 3 s at walking speed 1, so ten
    // seconds of frames are ample.
    ASSERT_TRUE(FramesUntil([&] { return monster.State() == MonsterState::Idle; }, 600));
    const Engine::Vector3 p = monster.transform().Position();
    EXPECT_LE(glm::length(Engine::Vector3(p.x, 0, p.z)), 3 + 1e-4f);
}

TEST_F(MonsterTest, CorpseShrinksAwayAndARespawnRestoresTheMonster) {
    MonsterBaseMachine& monster = Spawn();
    w.Frames(1);
    monster.Hit(1000);
    // The shrinking is applied to the parent of the skin, so the test watches that object's scale.
    Engine::Transform& root = monster.Skin()->transform().Parent()->sceneObject().transform();
    // One frame short of the corpse time, so the body must still be at full size; the two frames
    // after the check carry it past 2 s.
    w.Frames(119);  // corpse time 2 s
    EXPECT_EQ(monster.State(), MonsterState::Corpse);
    EXPECT_EQ(root.LocalScale(), Engine::Vector3(1, 1, 1));
    w.Frames(2);
    // The state goes back to idle before the shrinking is over, but the component is disabled, so
    // the monster does not act until it is activated again.
    EXPECT_EQ(monster.State(), MonsterState::Idle);
    EXPECT_FALSE(monster.Enabled());
    // About half of the 30 frames of shrinking, hence a scale strictly between 0 and 1; the 20
    // frames after that go past its end.
    w.Frames(15);
    EXPECT_GT(root.LocalScale().x, 0);
    EXPECT_LT(root.LocalScale().x, 1);
    w.Frames(20);
    EXPECT_EQ(root.LocalScale(), Engine::Vector3(0, 0, 0));
    EXPECT_FALSE(root.sceneObject().ActiveSelf());

    // Has to undo everything the death changed: hit points, scale, collider and the transform
    // offered to attackers.
    monster.SetActive(true);
    EXPECT_TRUE(monster.Enabled());
    EXPECT_EQ(monster.Hp(), 30);
    EXPECT_TRUE(root.sceneObject().ActiveSelf());
    EXPECT_EQ(root.LocalScale(), Engine::Vector3(1, 1, 1));
    EXPECT_TRUE(monster.BodyCollider()->Enabled());
    EXPECT_NE(monster.Transform(), nullptr);
}

TEST_F(MonsterTest, GivesMeatAndAlwaysSuitsAnAttack) {
    MonsterBaseMachine& monster = Spawn();
    const Model::Loot loot = monster.Loot();
    EXPECT_EQ(loot.Meat, 4);
    EXPECT_EQ(loot.Dollars + loot.Coins + loot.Gems, 0);
    EXPECT_EQ(monster.Weight(), 2);
    EXPECT_TRUE(monster.IsSuitableForAttack(0));
    EXPECT_EQ(monster.Priority(), 1);
}

TEST_F(MonsterTest, AStateOutsideTheSixIsAnError) {
    MonsterBaseMachine& monster = Spawn();
    w.Frames(1);
    // Forcing the state must not throw by itself. The error comes from the next update, which is
    // called directly here so that the exception reaches the check.
    monster.ForceState(static_cast<MonsterState>(9));
    EXPECT_THROW(monster.Update(), Engine::ArgumentOutOfRangeException);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
