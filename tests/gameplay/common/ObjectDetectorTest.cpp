/*
 * Checks how a detector registers targets in its sphere and answers queries about them, and how a
 * target's status bar and health follow attacks and switching. Targets enter and leave through
 * trigger notifications when a frame runs, and are kept in groups by priority, where a lower
 * number comes first: the avatar 0, monsters 1, blocks 2. The dead and the destroyed are dropped
 * only when a query such as the count prunes them. The status bar tests count frames at 60 to the
 * second.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "gameplay/TestTargets.h"
#include "gameplay/common/ObjectDetector.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Vector3;
using Tessaloom::Gorvex::Gameplay::Common::IDamageableObject;
using Tessaloom::Gorvex::Gameplay::Common::ObjectDetector;
using TestSupport::Block;
using TestSupport::MakeTarget;
using TestSupport::Monster;
using TestSupport::TestTarget;

constexpr std::int32_t kMax = ObjectDetector::kMaxPriority;
// Well outside the sphere, so a new target is unregistered until it is moved in.
const Vector3 kFar{100, 0, 100};

// A detector of radius 4 at the origin; targets are made far away and moved in between
// frames, so that every registration goes through the trigger notifications.
class Detector : public ::testing::Test {
protected:
    Detector() {
        auto& o = world.scene.CreateObject("Detector");
        detector = &o.AddComponent<ObjectDetector>();
        detector->Setup(4);
        world.Frames(1);
    }
    TestTarget& Spawn(const char* name, TestTarget::Settings settings = Block(), float radius = 0.5f) {
        return MakeTarget(world.scene, name, kFar, settings, radius);
    }
    // The frame makes the trigger notice the move, so the order of these calls is the order of
    // entry.
    void MoveTo(TestTarget& target, Vector3 at) {
        target.transform().SetPosition(at);
        world.Frames(1);
    }
    // The default range starts at 1 and so leaves out the avatar's group. Null stands for no
    // target found.
    IDamageableObject* Nearest(float maxRadius = 4, std::int32_t min = 1, std::int32_t max = kMax) {
        auto found = detector->GetNearestTargetWithDistance({0, 0, 0}, maxRadius, min, max);
        return found ? found->target : nullptr;
    }

    TestSupport::ClockedScene world;
    ObjectDetector* detector = nullptr;
};

TEST_F(Detector, PrefersTheLowestPriorityGroupOverNearerObjects) {
    auto& block = Spawn("Block");
    auto& monster = Spawn("Monster", Monster());
    // The block is six times nearer, yet the monster must win because its group comes first.
    MoveTo(block, {0.5f, 0, 0});
    MoveTo(monster, {3, 0, 0});
    ASSERT_EQ(detector->GetTargetsCount(), 2);
    auto found = detector->GetNearestTargetWithDistance({0, 0, 0}, 4, 1, kMax);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->target, &monster);
    EXPECT_FLOAT_EQ(found->distance, 3);
    // Querying the blocks' group alone finds the block.
    EXPECT_EQ(Nearest(4, 2, 2), &block);
}

TEST_F(Detector, EqualDistancesResolveByOrderOfEntryNotCreation) {
    auto& first = Spawn("CreatedFirst");
    auto& second = Spawn("CreatedSecond");
    // Both end up 2 away, and the one created second enters first, so the result shows which order
    // breaks the tie.
    MoveTo(second, {2, 0, 0});
    MoveTo(first, {-2, 0, 0});
    EXPECT_EQ(Nearest(), &second);
    // Leaving and entering again puts an object at the end of its group.
    MoveTo(second, kFar);
    // Another point at distance 2, so the tie remains and only the new order of entry can change
    // the answer.
    MoveTo(second, {0, 0, 2});
    EXPECT_EQ(Nearest(), &first);
}

TEST_F(Detector, LowestGroupBeyondTheRadiusGivesNoneEvenWithAHigherGroupWithinIt) {
    auto& block = Spawn("Block");
    // Its body reaches into the sphere while its origin lies beyond the radius.
    auto& monster = Spawn("Monster", Monster(), 1.0f);
    MoveTo(block, {1, 0, 0});
    // With a body radius of 1 it spans 3.5 to 5.5 and touches the sphere of 4, so it is registered
    // although its origin is at 4.5.
    MoveTo(monster, {4.5f, 0, 0});
    ASSERT_EQ(detector->GetTargetsCount(), 2);
    // The search looks at the first occupied group only. The block at distance 1 is no fallback
    // when the monster is too far.
    EXPECT_EQ(Nearest(4), nullptr);
    EXPECT_EQ(Nearest(5), &monster);
}

TEST_F(Detector, PruningDropsTheDeadAndSetsFirstBloodOnce) {
    auto& a = Spawn("A", Block(5));
    auto& b = Spawn("B", Block(5));
    MoveTo(a, {1, 0, 0});
    MoveTo(b, {2, 0, 0});
    EXPECT_FALSE(detector->HasBeenFirstBlood());
    a.Hit(5);
    // Not pruned yet: the cheap check still reports it.
    EXPECT_TRUE(detector->IsThereAnyTarget(2, 2));
    // Counting prunes the dead target, and that is what sets the first blood flag.
    EXPECT_EQ(detector->GetTargetsCount(), 1);
    EXPECT_TRUE(detector->HasBeenFirstBlood());
    EXPECT_EQ(Nearest(), &b);
    // A destroyed object is pruned too.
    world.scene.Destroy(b.sceneObject());
    world.Frames(1);
    EXPECT_EQ(detector->GetTargetsCount(), 0);
    // The flag stays set once raised, even with no targets left.
    EXPECT_TRUE(detector->HasBeenFirstBlood());
    EXPECT_FALSE(detector->IsThereAnyTarget(ObjectDetector::kMinPriority, kMax));
}

TEST_F(Detector, LeavingTheSphereUnregistersWithoutFirstBlood) {
    auto& a = Spawn("A");
    MoveTo(a, {1, 0, 0});
    ASSERT_EQ(detector->GetTargetsCount(), 1);
    MoveTo(a, kFar);
    EXPECT_EQ(detector->GetTargetsCount(), 0);
    // The flag depends on a target being pruned, so one that merely walks out does not raise it.
    EXPECT_FALSE(detector->HasBeenFirstBlood());
}

TEST_F(Detector, AdmissionWindowZeroToZeroAdmitsOnlyTheAvatar) {
    detector->SetupPriority(0, 0);
    TestTarget::Settings avatar = Monster();
    // A monster's settings with priority 0 stand in for the avatar; the window goes by priority
    // alone.
    avatar.priority = 0;
    auto& block = Spawn("Block");
    auto& monster = Spawn("Monster", Monster());
    auto& player = Spawn("Avatar", avatar);
    MoveTo(block, {1, 0, 0});
    MoveTo(monster, {1, 0, 1});
    MoveTo(player, {2, 0, 0});
    EXPECT_EQ(detector->GetTargetsCount(), 1);
    EXPECT_EQ(Nearest(4, 0, 0), &player);
    EXPECT_FALSE(detector->IsThereAnyTarget(1, kMax));
}

TEST_F(Detector, DamageableObjectWithoutTheInterfaceIsSkippedWithAWarningOnEntryAndExit) {
    auto& plain = world.scene.CreateObject("Rock");
    plain.SetLayer(world.scene.LayerFromName("Damageable"));
    plain.transform().SetPosition(kFar);
    // Layer, collider and body are all present, so the object does reach the detector's handler
    // and fails only at the interface lookup.
    plain.AddComponent<Engine::SphereCollider>();
    plain.AddComponent<Engine::RigidBody>();
    world.Frames(1);
    Engine::Log::Capture log;
    plain.transform().SetPosition({1, 0, 0});
    world.Frames(1);
    EXPECT_EQ(detector->GetTargetsCount(), 0);
    plain.transform().SetPosition(kFar);
    world.Frames(1);
    // One warning on entry and one on exit.
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "There is no IDamageableObject on Rock"), 2);
}

TEST_F(Detector, IgnoresBodiesOffTheLayerAndOtherDetectionVolumes) {
    auto& offLayer = Spawn("OffLayer");
    offLayer.sceneObject().SetLayer(0);
    // A monster far away whose own trigger volume reaches into the sphere.
    auto& monster = Spawn("Monster", Monster());
    auto& volume = world.scene.CreateObject("MonsterDetector", &monster.transform());
    // From x = 8 this volume reaches down to x = 2, inside the sphere, while the monster's own
    // body ends at 7.5. Registering here would mean that a trigger volume was taken for a body.
    volume.AddComponent<Engine::SphereCollider>().SetRadius(6);
    volume.GetComponent<Engine::SphereCollider>()->SetIsTrigger(true);
    MoveTo(offLayer, {1, 0, 0});
    MoveTo(monster, {8, 0, 0});
    EXPECT_EQ(detector->GetTargetsCount(), 0);
}

TEST_F(Detector, NearestTargetsStopPerGroupAtTheFirstTooFar) {
    EXPECT_TRUE(detector->GetNearestTargets({0, 0, 0}, 10, 1, kMax).empty());
    auto& m1 = Spawn("M1", Monster());
    auto& m2 = Spawn("M2", Monster());
    auto& b1 = Spawn("B1");
    auto& b2 = Spawn("B2");
    // In each group the farther target enters first, so the expected lists hold only if results
    // are sorted by distance.
    MoveTo(m2, {3, 0, 0});
    MoveTo(m1, {1, 0, 0});
    MoveTo(b2, {0, 0, 3.5f});
    MoveTo(b1, {0, 0, 1.5f});
    const auto& within2 = detector->GetNearestTargets({0, 0, 0}, 2, 1, kMax);
    // Each group is cut off on its own: M2 at 3 ends the monsters, but B1 at 1.5 still follows.
    // This differs from the single nearest query, which stays within the first group.
    EXPECT_EQ(within2, (std::vector<IDamageableObject*>{&m1, &b1}));
    const auto& all = detector->GetNearestTargets({0, 0, 0}, 4, 1, kMax);
    EXPECT_EQ(all, (std::vector<IDamageableObject*>{&m1, &m2, &b1, &b2}));
    EXPECT_TRUE(detector->GetNearestTargets({0, 0, 0}, 0.5f, 1, kMax).empty());
    auto sorted = detector->GetSortedNearestObjects({0, 0, 0}, 2, kMax);
    ASSERT_TRUE(sorted);
    // The result has one entry per priority group, so the two blocks make a single entry and the
    // range from 2 leaves the monsters out.
    ASSERT_EQ(sorted->size(), 1u);
    EXPECT_EQ((*sorted)[0].priority, 2);
}

class StatusBar : public ::testing::Test {
protected:
    TestSupport::ClockedScene world;
};

TEST_F(StatusBar, AttackAgainWithinTheHideDelayKeepsTheBarShown) {
    auto& target = MakeTarget(world.scene, "Block", {0, 0, 0}, Block());
    world.Frames(1);
    Engine::SceneObject& bar = *target.StatusBarGo();
    EXPECT_FALSE(bar.ActiveSelf());
    target.AttackStarted();
    target.AttackEnded();  // hide after 0.5 s
    world.Frames(15);
    EXPECT_TRUE(bar.ActiveSelf());
    target.AttackStarted();
    EXPECT_FALSE(target.IsHidePending());
    // That makes 45 frames since the first end of attack, whose hide was due at frame 30. The new
    // attack must have cancelled it.
    world.Frames(30);  // past the first hide's moment
    EXPECT_TRUE(bar.ActiveSelf());
    target.AttackEnded();
    target.AttackEnded();  // a second hide replaces the first
    // The delay of 0.5 s is 30 frames: the bar is still shown after 29 and gone after one more.
    world.Frames(29);
    EXPECT_TRUE(bar.ActiveSelf());
    world.Frames(1);
    EXPECT_FALSE(bar.ActiveSelf());
    EXPECT_FALSE(target.IsHidePending());
}

TEST_F(StatusBar, SwitchingOutOfPlayEndsTheAttackAndBackRestoresHealth) {
    auto& target = MakeTarget(world.scene, "Block", {0, 0, 0}, Block(10));
    world.Frames(1);
    target.Hit(4);
    EXPECT_EQ(target.hits, std::vector<float>{4});
    target.SetActive(false);
    // Leaving play ends the attack by itself; the test never calls AttackEnded.
    EXPECT_EQ(target.attackEnded, 1);
    EXPECT_FALSE(target.Enabled());
    target.SetActive(true);
    // The hit had left 6 of 10, and coming back into play refills it.
    EXPECT_FLOAT_EQ(target.Hp(), 10);
    EXPECT_TRUE(target.Enabled());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
