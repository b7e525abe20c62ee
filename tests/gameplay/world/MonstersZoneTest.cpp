/*
 * Drives a monster zone through setup, the avatar's entering and leaving, a kill with respawn, and
 * a restore from a stored document. The fixture supplies the configurations and records the zone's
 * change callbacks. Tests move the avatar or the clock directly, then run frames so the zone can
 * react, and check both the live objects and the saved document. Anything the zone has to restore
 * must be stored, and the clock set, before SetupZone is called.
 */
#include <gtest/gtest.h>

#include <optional>

#include "gameplay/world/MonsterBaseMachine.h"
#include "gameplay/world/MonstersZone.h"
#include "model/SpawnerZoneSaveData.h"
#include "gameplay/world/WorldFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Gameplay::Spawners::Enemy;
using Gameplay::Spawners::MonsterBaseMachine;
using Gameplay::Spawners::MonsterState;
using Gameplay::Spawners::MonstersZone;
using Gameplay::Spawners::SpawnerZoneSaveData;

class MonstersZoneTest : public ::testing::Test {
protected:
    MonstersZoneTest() {
        Configuration::EnemyInfo::Fields f;
        f.hp = 30;
        f.attackRadius = 1;
        f.walkingSpeed = 1;
        f.runningSpeed = 3;
        f.skin = "skin_wolf";
        f.meatAmount = 4;
        // Equal limits fix the idle wait at 100, far longer than the frames these tests run.
        f.minWaitTimeInIdle = 100;
        f.maxWaitTimeInIdle = 100;
        f.pursuitDetectionRadius = 6;
        f.targetDetectionRadius = 4;
        info = Configuration::EnemyInfo(f);
        Configuration::MonstersConfig::Fields c;
        c.enemyPrefab = "enemy";
        c.generationCellSize = 2;
        c.deadBodyLifeTime = 1;
        c.corpseScalingTimer = 0.5f;
        config = Configuration::MonstersConfig(c);
    }
    // Diameter 3 cells of 2: radius 3, nine cells; leash 1.5 times the radius.
    MonstersZone& MakeZone(std::uint32_t amount = 3) {
        MonstersZone::Settings s;
        s.id = "wolves";
        s.enemyInfo = &info;
        s.monstersAmount = amount;
        s.respawnDelay = 20;
        s.zoneDiameterInCells = 3;
        s.safeZoneRadiusMultiplier = 1.5f;
        auto& o = w.scene().CreateObject("Wolves");
        // Off the origin, so a monster placed without regard to the zone's own position would fail
        // the distance and center checks.
        o.transform().SetPosition({10, 0, 0});
        return o.AddComponent<MonstersZone>(s);
    }
    void SetupZone(MonstersZone& zone, bool inside = false) {
        // Each callback is kept in order, so a test can compare the whole sequence and notice a
        // missing or repeated one.
        zone.SetupZone(config, inside, [this](const std::string& id, bool removed) { changes.emplace_back(id, removed); });
        w.Frames(1);
    }
    // Stays empty when nothing is stored under the zone's id, which lets a test tell "never saved"
    // from "saved with no objects".
    std::optional<SpawnerZoneSaveData> Document() {
        std::optional<SpawnerZoneSaveData> d;
        Model::Persistence::TryLoadObj(d, "wolves");
        return d;
    }

    TestSupport::WorldScene w;
    Configuration::EnemyInfo info;
    Configuration::MonstersConfig config;
    std::vector<std::pair<std::string, bool>> changes;
};

TEST_F(MonstersZoneTest, FillsItsCircleAndSetsTheMonstersUpWithItsGeometry) {
    MonstersZone& zone = MakeZone(3);
    SetupZone(zone);
    EXPECT_EQ(zone.Radius(), 3);
    ASSERT_EQ(zone.Enemies().size(), 3u);
    for (Enemy* e : zone.Enemies()) {
        auto& m = dynamic_cast<MonsterBaseMachine&>(*e);
        EXPECT_EQ(m.ZoneCenter(), Engine::Vector3(10, 0, 0));
        EXPECT_EQ(m.ZoneRadius(), 3);
        // 1.5 times the radius: 3 * 1.5 = 4.5.
        EXPECT_EQ(m.SafeZoneRadius(), 4.5f);
        EXPECT_LT(glm::distance(m.transform().Position(), Engine::Vector3(10, 0, 0)), 3.6f);
        EXPECT_FALSE(m.Id().empty());
        EXPECT_EQ(&m.sceneObject().transform().Parent()->sceneObject(), &zone.sceneObject());
    }
}

TEST_F(MonstersZoneTest, EnteringSavesAndLeavingDoesNot) {
    MonstersZone& zone = MakeZone(2);
    SetupZone(zone);
    // Setup alone stores nothing; the document appears only once the avatar is inside.
    EXPECT_FALSE(Document());
    w.MoveAvatar({10, 0, 0});
    w.Frames(1);
    ASSERT_TRUE(Document());
    EXPECT_EQ(Document()->objects.size(), 2u);
    EXPECT_EQ(Document()->objects.front().infoID, "");
    // Living monsters are saved in the order of Enemies(), each under its own id as the cell.
    EXPECT_EQ(Document()->objects.front().cellID, zone.Enemies().front()->Id());

    // Overwrites the zone's document with a recognizable one: had leaving saved again, the marker
    // would be gone.
    SpawnerZoneSaveData marker;
    marker.objects = {{"marker", "", 0}};
    Model::Persistence::SaveObj(marker, "wolves");
    w.MoveAvatar({100, 0, 100});
    w.Frames(1);
    EXPECT_EQ(Document()->objects.front().infoID, "marker");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"wolves", false}, {"wolves", true}}));
}

TEST_F(MonstersZoneTest, KilledMonsterLiesThenShrinksAndComesBackWhileTheAvatarIsAway) {
    MonstersZone& zone = MakeZone(2);
    SetupZone(zone);
    w.SetRealTime(100);
    auto& victim = dynamic_cast<MonsterBaseMachine&>(*zone.Enemies().front());
    victim.Hit(1000);
    ASSERT_EQ(zone.Enemies().size(), 1u);
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    // The entry holds the moment of return, not the time left: killed at 100 with a respawn delay
    // of 20 gives 120.
    EXPECT_NEAR(zone.DestroyedObjects().front().time, 120, 0.05f);
    ASSERT_TRUE(Document());
    // The dead follow the living in the document, with an empty cell and the return time as timer.
    EXPECT_EQ(Document()->objects.back().cellID, "");
    EXPECT_NEAR(Document()->objects.back().timer, 120, 0.05f);
    EXPECT_TRUE(victim.Enabled());  // a corpse until its time is over
    EXPECT_EQ(victim.State(), MonsterState::Corpse);

    // One stretch for the body's lifetime of 1 and one for the scaling of 0.5, each with a frame
    // to spare.
    w.Frames(61 + 31);
    EXPECT_FALSE(victim.Enabled());
    EXPECT_FALSE(victim.Skin()->ActiveInHierarchy());

    // Jumps straight to the return time, since the frames above cover only a small part of the
    // delay.
    w.SetRealTime(120);
    w.Frames(2);
    ASSERT_EQ(zone.Enemies().size(), 2u);
    EXPECT_TRUE(victim.Enabled());
    EXPECT_EQ(victim.Hp(), 30);
    EXPECT_TRUE(victim.Skin()->ActiveInHierarchy());
    EXPECT_TRUE(victim.BodyCollider()->Enabled());
    // The same object is reused but joins the end of the list, and its cell must differ from the
    // survivor's.
    EXPECT_NE(victim.Id(), zone.Enemies().front()->Id());
    w.Frames(1);
    EXPECT_EQ(victim.State(), MonsterState::Idle);
}

TEST_F(MonstersZoneTest, RestoresItsDocumentWhateverTheSavedKinds) {
    SpawnerZoneSaveData saved;
    // At time 60 the first entry is alive in the middle cell, the second was due at 50 and so
    // returns at once in another cell, and the third waits until 500.
    saved.objects = {{"anything", "1_1", 0}, {"", "", 50}, {"", "", 500}};
    Model::Persistence::SaveObj(saved, "wolves");
    w.SetRealTime(60);
    MonstersZone& zone = MakeZone(3);
    SetupZone(zone);
    ASSERT_EQ(zone.Enemies().size(), 2u);
    EXPECT_EQ(zone.Enemies()[0]->Id(), "1_1");
    EXPECT_NEAR(zone.Enemies()[0]->transform().Position().x, 10, 0.5f);
    EXPECT_NE(zone.Enemies()[1]->Id(), "1_1");
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    auto* waiting = dynamic_cast<MonsterBaseMachine*>(zone.DestroyedObjects().front().object.Get());
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->Enabled());
    EXPECT_EQ(zone.DestroyedObjects().front().time, 500);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
