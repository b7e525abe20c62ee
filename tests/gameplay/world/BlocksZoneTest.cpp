/*
 * Plays a BlocksZone through setup, breaking, waiting and respawn inside a small test world, and
 * checks its block lists, saved document, countdown view and sleeping routine. Two clocks matter:
 * tests set the real time by hand to decide when a block is due, while frames of 1/60 s let the
 * zone notice it and also carry that clock forward. A broken block moves from Blocks() to
 * DestroyedObjects() with its due time, and comes back in a free cell once that time has passed
 * and the avatar is outside. Documents have to be stored before SetupZone runs, because that is
 * where the zone reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/ShadowPlane.h"
#include "model/SpawnerZoneSaveData.h"
#include "gameplay/world/WorldFixture.h"
#include "model/PlayerStats.h"
#include "gameplay/views/ResourceViews.h"
#include "gameplay/views/WorldViews.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Configuration::BlockInfo;
using Gameplay::Spawners::Block;
using Gameplay::Spawners::BlocksZone;
using Gameplay::Spawners::HiddenBlock;
using Gameplay::Spawners::SpawnerZoneSaveData;
using Gameplay::Spawners::SpawnerZoneSavedObjectData;

// Shared world for the zone tests. Blocks of the default ore have 10 hit points and return 30
// seconds after a break, so Hit(1000) breaks one outright and a break at 100 is due at 130.
class BlocksZoneTest : public ::testing::Test {
protected:
    // A zone of width x height cells of size 2 centred at the origin, without empty cells.
    BlocksZone& MakeZone(int width, int height, std::vector<const BlockInfo*> kinds) {
        BlocksZone::Settings s;
        s.id = "zone_a";
        s.zoneWidthInCells = width;
        s.zoneHeightInCells = height;
        s.weightOfVoid = 0;
        for (const BlockInfo* k : kinds) s.spawnObjects.push_back({k, 1});
        return w.scene().CreateObject("ZoneA").AddComponent<BlocksZone>(std::move(s));
    }
    // Runs one frame after the setup so that tests start from a zone that has already updated
    // once. Each id the zone reports is appended to changes, which keeps the order of entering and
    // leaving.
    void SetupZone(BlocksZone& zone, bool inside = false, const Model::PlayerStats* stats = nullptr) {
        zone.SetupZone(config, inside, stats, [this](const std::string& id) { changes.push_back(id); });
        w.Frames(1);
    }
    // The avatar goes to the origin, the middle of a zone from MakeZone, and the zone learns of it
    // during the frame that follows. Without that frame PlayerIsInside would still hold the old
    // answer.
    void Enter() {
        w.MoveAvatar({0, 0, 0});
        w.Frames(1);
    }
    void Leave() {
        w.MoveAvatar({100, 0, 100});
        w.Frames(1);
    }
    // Reads the stored document afresh on each call, so a test sees the latest save. The result is
    // empty when nothing has been saved under the zone's id.
    std::optional<SpawnerZoneSaveData> Document() {
        std::optional<SpawnerZoneSaveData> d;
        Model::Persistence::TryLoadObj(d, "zone_a");
        return d;
    }
    // Overwrites whatever is stored under the zone's id. Called before SetupZone it gives the zone
    // a past to restore; called later it plants a mark that shows whether the zone saves again.
    void Store(std::vector<SpawnerZoneSavedObjectData> objects) {
        SpawnerZoneSaveData d;
        d.objects = std::move(objects);
        Model::Persistence::SaveObj(d, "zone_a");
    }
    // Both halves are needed: the component has to be enabled and its skin visible in the
    // hierarchy. A block waiting for its respawn fails this check although the object still
    // exists.
    static bool InPlay(const Block& b) { return b.Enabled() && b.Skin()->ActiveInHierarchy(); }

    TestSupport::WorldScene w;
    Configuration::BlocksConfig config = TestSupport::WorldScene::BlocksSettings();
    BlockInfo ore{TestSupport::WorldScene::Ore("ore")};
    std::vector<std::string> changes;
};

TEST_F(BlocksZoneTest, BrokenBlockReturnsAfterItsDelayOnceTheAvatarIsAway) {
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    SetupZone(zone);
    ASSERT_EQ(zone.Blocks().size(), 2u);
    Enter();
    ASSERT_TRUE(zone.PlayerIsInside());

    // The clock is set before the hit because the due time is taken from it: 100 plus the delay of
    // 30 gives 130. The small tolerance below leaves room for the clock moving with the frames.
    w.SetRealTime(100);
    Block* broken = zone.Blocks().front();
    // Remembers the cell still taken, so the end of the test can show that the returning block was
    // not put on top of the other one.
    const std::string keptCell = zone.Blocks().back()->Id();
    broken->Hit(1000);
    ASSERT_EQ(zone.Blocks().size(), 1u);
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    EXPECT_NEAR(zone.DestroyedObjects().front().time, 130, 0.05f);
    EXPECT_FALSE(InPlay(*broken));

    w.SetRealTime(110);
    Leave();
    EXPECT_FALSE(zone.PlayerIsInside());
    // Three frames add only 0.05 s, so the clock reaches about 129.55 and the block is still not
    // due, even with the avatar gone.
    w.SetRealTime(129.5);
    w.Frames(3);
    EXPECT_EQ(zone.Blocks().size(), 1u);

    w.SetRealTime(130);
    w.Frames(1);
    ASSERT_EQ(zone.Blocks().size(), 2u);
    // The same object is used again and appended at the end of the list, so pointers to a plain
    // block stay good across its respawn while its index and cell may change.
    EXPECT_EQ(zone.Blocks().back(), broken);
    EXPECT_TRUE(InPlay(*broken));
    EXPECT_EQ(broken->Hp(), 10);
    EXPECT_TRUE(broken->IsSpawnAnimating());
    EXPECT_NE(broken->Id(), keptCell);
    EXPECT_TRUE(zone.DestroyedObjects().empty());
    EXPECT_EQ(changes, (std::vector<std::string>{"zone_a", ""}));
}

TEST_F(BlocksZoneTest, AvatarInsideHoldsRespawnsThenTheyComeOneEveryHalfSecond) {
    BlocksZone& zone = MakeZone(3, 1, {&ore});
    SetupZone(zone);
    Enter();
    w.SetRealTime(100);
    // A copy is needed here: each break takes a block out of the zone's own list, which must not
    // shrink under the loop. It also keeps the original order for the check at the end.
    const std::vector<Block*> all = zone.Blocks();
    for (Block* b : all) b->Hit(1000);
    // All three were due at 130, so the full second of frames that follows shows that it is the
    // avatar inside that holds them back, not the time.
    w.SetRealTime(131);
    w.Frames(60);
    EXPECT_TRUE(zone.Blocks().empty());

    w.MoveAvatar({100, 0, 100});
    std::vector<double> returns;
    // The limit of 120 frames is two seconds, enough for three returns that span one second, and
    // it ends the loop if a block fails to come back.
    for (int frame = 0; frame < 120 && returns.size() < 3; ++frame) {
        const std::size_t before = zone.Blocks().size();
        w.Frames(1);
        if (zone.Blocks().size() > before) returns.push_back(w.scene().GetTime().TimeSinceStart());
        // Even with three blocks overdue at once, one frame may bring back no more than one.
        EXPECT_LE(zone.Blocks().size(), before + 1);
    }
    ASSERT_EQ(returns.size(), 3u);
    // Half a second is 30 frames of 1/60 s, and the tolerance is far below one frame, so a return
    // even one frame early or late fails.
    EXPECT_NEAR(returns[1] - returns[0], 0.5, 1e-6);
    EXPECT_NEAR(returns[2] - returns[1], 0.5, 1e-6);
    // Walked from the last broken to the first.
    EXPECT_EQ(zone.Blocks().front(), all.back());
    // A set drops duplicates, so a size of three proves that no two blocks share a cell.
    const std::set<std::string> cells{zone.Blocks()[0]->Id(), zone.Blocks()[1]->Id(), zone.Blocks()[2]->Id()};
    EXPECT_EQ(cells.size(), 3u);
}

TEST_F(BlocksZoneTest, DocumentListsLiveBlocksThenWaitingOnesAndIsSavedOnEnterOnly) {
    BlocksZone& zone = MakeZone(3, 1, {&ore});
    SetupZone(zone);
    EXPECT_FALSE(Document());  // nothing saved by building the zone
    Enter();
    ASSERT_TRUE(Document());
    EXPECT_EQ(Document()->objects.size(), 3u);

    w.SetRealTime(100);
    // Both blocks are picked before the first break, since the indices shift once a block leaves
    // the list.
    Block* first = zone.Blocks()[0];
    Block* second = zone.Blocks()[2];
    const std::string liveCell = zone.Blocks()[1]->Id();
    first->Hit(1000);
    w.SetRealTime(101);
    second->Hit(1000);
    // No one entered or left since the breaks, so this content shows that breaking a block saves
    // as well. The live block comes first with timer 0, then the waiting ones in the order they
    // broke, due at 100 + 30 and 101 + 30.
    const auto d = Document();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->objects.size(), 3u);
    EXPECT_EQ(d->objects[0].infoID, "ore");
    EXPECT_EQ(d->objects[0].cellID, liveCell);
    EXPECT_EQ(d->objects[0].timer, 0);
    EXPECT_EQ(d->objects[1].cellID, "");
    EXPECT_NEAR(d->objects[1].timer, 130, 0.05f);
    EXPECT_NEAR(d->objects[2].timer, 131, 0.05f);

    // Plants a document the zone would not write itself. If leaving saved, the marker would be
    // replaced by the zone's real blocks.
    Store({{"marker", "", 0}});
    Leave();
    EXPECT_EQ(Document()->objects.front().infoID, "marker");
}

TEST(BlocksZoneDocument, DamagedOrForeignDocumentIsReplacedByARandomZone) {
    const Configuration::BlocksConfig config = TestSupport::WorldScene::BlocksSettings();
    const BlockInfo ore(TestSupport::WorldScene::Ore("ore"));
    struct Case {
        std::vector<SpawnerZoneSavedObjectData> saved;
        const char* error;
    };
    // An empty list counts as wrong data, unknown kinds as wrong ids. The last case pairs a known
    // ore with an unknown kind: one foreign entry is enough to drop the whole document, including
    // the valid part.
    const Case cases[] = {
        {{}, "Zone zone_a has wrong blocks data and will be restored"},
        {{{"granite", "0_0", 0}, {"marble", "", 12}}, "Zone zone_a has wrong blocks ids and will be restored"},
        {{{"ore", "0_0", 0}, {"marble", "1_0", 0}}, "Zone zone_a has wrong blocks ids and will be restored"},
    };
    for (const Case& c : cases) {
        TestSupport::WorldScene fresh;
        SpawnerZoneSaveData d;
        d.objects = c.saved;
        Model::Persistence::SaveObj(d, "zone_a");
        // The capture has to exist before SetupZone, which logs the error while it reads the
        // document.
        Engine::Log::Capture log;
        BlocksZone::Settings s;
        s.id = "zone_a";
        s.zoneWidthInCells = 2;
        s.zoneHeightInCells = 2;
        s.weightOfVoid = 0;
        s.spawnObjects = {{&ore, 1}};
        BlocksZone& zone = fresh.scene().CreateObject("Zone").AddComponent<BlocksZone>(s);
        zone.SetupZone(config, false, nullptr, {});
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, c.error)) << c.error;
        // Four blocks fill the 2 x 2 cells because the void has no weight; keeping part of the
        // saved entries would not change the count, but a waiting one would show up in
        // DestroyedObjects.
        EXPECT_EQ(zone.Blocks().size(), 4u);
        EXPECT_TRUE(zone.DestroyedObjects().empty());
    }
}

TEST_F(BlocksZoneTest, WaitingBlockWhoseTimePassedIsInPlayFromTheStart) {
    // One live block in cell 0_0 and one waiting since its due time of 50. With the clock at 60
    // the second is overdue before the zone even exists.
    Store({{"ore", "0_0", 0}, {"ore", "", 50}});
    w.SetRealTime(60);
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    SetupZone(zone);
    ASSERT_EQ(zone.Blocks().size(), 2u);
    EXPECT_EQ(zone.Blocks()[0]->Id(), "0_0");
    // Two cells of size 2 around the origin span x from -2 to 2, so the middle of cell 0_0 lies at
    // -1. The tolerance allows a block to stand a little off the middle.
    EXPECT_NEAR(zone.Blocks()[0]->transform().Position().x, -1, 0.5f);
    Block* restored = zone.Blocks()[1];
    // Cell 0_0 is taken by the live block, which leaves 1_0 as the only place for the restored
    // one.
    EXPECT_EQ(restored->Id(), "1_0");
    EXPECT_TRUE(InPlay(*restored));
    // A block that came due before the setup is simply there; the spawn animation belongs to
    // blocks that return while the zone is running.
    EXPECT_FALSE(restored->IsSpawnAnimating());
    EXPECT_TRUE(zone.DestroyedObjects().empty());
}

TEST_F(BlocksZoneTest, WaitingBlockStaysOffWhileTheAvatarIsInside) {
    Store({{"ore", "0_0", 0}, {"ore", "", 50}});
    w.SetRealTime(60);
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    // The avatar is placed first so that its position agrees with the inside flag handed to the
    // setup.
    w.MoveAvatar({0, 0, 0});
    SetupZone(zone, true);
    ASSERT_EQ(zone.Blocks().size(), 1u);
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    auto* waiting = dynamic_cast<Block*>(zone.DestroyedObjects().front().object.Get());
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(InPlay(*waiting));
    w.Frames(30);
    EXPECT_FALSE(InPlay(*waiting));

    Leave();
    // Leave has already run one frame; this second one gives the zone time to act on the avatar
    // being gone. The block now returns during play, so unlike a restore at setup it is animated.
    w.Frames(1);
    EXPECT_TRUE(InPlay(*waiting));
    EXPECT_EQ(waiting->Id(), "1_0");
    EXPECT_TRUE(waiting->IsSpawnAnimating());
}

TEST(BlocksZoneKinds, HiddenOrPlainByTheAvatarsDamage) {
    const Configuration::BlocksConfig config = TestSupport::WorldScene::BlocksSettings();
    auto fields = TestSupport::WorldScene::Ore("silver", 10);
    fields.hiddenSkin = "skin_hidden";
    const BlockInfo silver(fields);
    struct Case {
        std::optional<float> damage;
        bool startsHidden;
    };
    // Without stats a block starts hidden, and so it does at damage 9 and at exactly 10. Only 11
    // starts plain, so at setup the damage has to exceed the limit, not just reach it.
    const Case cases[] = {{std::nullopt, true}, {9, true}, {10, true}, {11, false}};
    for (const Case& c : cases) {
        TestSupport::WorldScene fresh;
        Model::PlayerStats stats;
        if (c.damage) stats.SetDamage(*c.damage);
        BlocksZone::Settings s;
        s.id = "zone_a";
        s.zoneWidthInCells = 2;
        s.zoneHeightInCells = 1;
        s.weightOfVoid = 0;
        s.spawnObjects = {{&silver, 1}};
        BlocksZone& zone = fresh.scene().CreateObject("Zone").AddComponent<BlocksZone>(s);
        zone.SetupZone(config, false, c.damage ? &stats : nullptr, {});
        fresh.Frames(1);
        ASSERT_EQ(zone.Blocks().size(), 2u);
        for (const Block* b : zone.Blocks())
            EXPECT_EQ(dynamic_cast<const HiddenBlock*>(b) != nullptr, c.startsHidden) << c.damage.value_or(-1);
    }
}

// Shards and block shadows only show. A world nobody watches makes none; a watched one makes
// them with the blocks, or, watched only from later on, at a block's next placement; and the
// play comes out the same every way: the same blocks in the same cells and the game's own
// generator where it would be.
struct Watching {
    const char* name;
    // Whether the render world is presented while the zone is built, and whether it is from just
    // before the breaks onwards.
    bool atSetup, atRespawn;
    // Expected numbers for each single block, not totals for the zone.
    std::size_t shardsAtSetup, shadowsAtSetup, shardsAtRespawn;
};

// Everything that has to come out equal however the world is watched. The next number from the
// scene's generator is kept too, because one extra random draw for a shard would shift all later
// draws even if the cells happened to match.
struct Play {
    std::vector<std::string> cells, respawnedCells;
    std::vector<Engine::Vector3> positions;
    std::uint32_t nextDraw = 0;
};

Play PlayZone(const Watching& c) {
    SCOPED_TRACE(c.name);
    TestSupport::WorldScene w;
    auto& render = w.scene().Service<Engine::RenderWorld>();
    // Set before the zone is built, since shards and shadows are made together with the blocks
    // during the setup.
    render.SetPresented(c.atSetup);
    auto fields = TestSupport::WorldScene::Ore("silver", 10);
    fields.hiddenSkin = "skin_hidden";
    const BlockInfo silver(fields);
    const Configuration::BlocksConfig config = TestSupport::WorldScene::BlocksSettings();
    BlocksZone::Settings s;
    s.id = "zone_a";
    s.zoneWidthInCells = 3;
    s.zoneHeightInCells = 2;
    s.weightOfVoid = 0;
    s.spawnObjects = {{&silver, 1}};
    BlocksZone& zone = w.scene().CreateObject("Zone").AddComponent<BlocksZone>(s);
    zone.SetupZone(config, false, nullptr, {});
    w.Frames(1);

    Play play;
    EXPECT_EQ(zone.Blocks().size(), 6u);
    for (Block* b : zone.Blocks()) {
        auto* hidden = dynamic_cast<HiddenBlock*>(b);
        if (!hidden) {
            ADD_FAILURE() << "a plain block in a zone of hidden ones";
            return play;
        }
        EXPECT_EQ(hidden->Shards().size(), c.shardsAtSetup);
        EXPECT_EQ(b->sceneObject().GetComponentsInChildren<Gameplay::ShadowPlane>(true).size(), c.shadowsAtSetup);
        play.cells.push_back(b->Id());
        play.positions.push_back(b->transform().Position());
    }

    // Two broken, and back in free cells once their time has come.
    render.SetPresented(c.atRespawn);
    w.SetRealTime(100);
    auto* first = dynamic_cast<HiddenBlock*>(zone.Blocks()[0]);
    auto* second = dynamic_cast<HiddenBlock*>(zone.Blocks()[1]);
    first->Hit(1000);
    second->Hit(1000);
    w.Frames(1);
    w.SetRealTime(131);
    // Sixty frames cover both returns, which come half a second apart, and leave time for the
    // shards to reach their full size again.
    w.Frames(60);
    EXPECT_EQ(zone.Blocks().size(), 6u);
    // Goes by the pointers rather than by the zone's list, so the cells are recorded in the same
    // order in every run, whichever block returned first.
    for (HiddenBlock* b : {first, second}) {
        EXPECT_TRUE(b->IsHidden());
        EXPECT_EQ(b->Shards().size(), c.shardsAtRespawn);
        for (const auto& shard : b->Shards())
            EXPECT_EQ(shard.Shard->transform().LocalScale(), shard.DefaultScale) << "grown back to its size";
        play.respawnedCells.push_back(b->Id());
    }
    // Drawn last, after all the respawns, so it reflects every draw the play has made.
    play.nextDraw = w.scene().GetRandom().NextUInt();
    return play;
}

TEST(BlocksZoneWatching, ShardsAndShadowsAreMadeOnlyWhereSomeoneWatchesAndThePlayIsTheSame) {
    const Watching cases[] = {
        {"watched", true, true, 3, 1, 3},
        {"nobody watches", false, false, 0, 0, 0},
        {"watched from after the setup on", false, true, 0, 0, 3},
    };
    // The watched run is the yardstick. The loop plays it once more, which also shows that two
    // equal worlds give equal plays; otherwise the comparisons with the unwatched ones would mean
    // nothing.
    const Play watched = PlayZone(cases[0]);
    for (const Watching& c : cases) {
        const Play play = PlayZone(c);
        EXPECT_EQ(play.cells, watched.cells) << c.name;
        EXPECT_EQ(play.positions, watched.positions) << c.name;
        EXPECT_EQ(play.respawnedCells, watched.respawnedCells) << c.name;
        EXPECT_EQ(play.nextDraw, watched.nextDraw) << c.name;
    }
}

TEST_F(BlocksZoneTest, RespawningHiddenBlockTurnsPlainOnceTheAvatarIsStrongEnough) {
    auto fields = TestSupport::WorldScene::Ore("silver", 10);
    fields.hiddenSkin = "skin_hidden";
    const BlockInfo silver(fields);
    Model::PlayerStats stats;
    // At exactly 10 the block still starts hidden, as setup asks for more than the limit, yet a
    // respawn is content with 10 and brings a plain one. This value shows the change without
    // altering the stats in between.
    stats.SetDamage(10);
    BlocksZone& zone = MakeZone(2, 1, {&silver});
    SetupZone(zone, false, &stats);
    Block* hidden = zone.Blocks().front();
    ASSERT_NE(dynamic_cast<HiddenBlock*>(hidden), nullptr);
    // A raw pointer could not tell whether the block still exists; this reference turns false once
    // the block has been destroyed.
    const Engine::Ref<Block> gone(hidden);
    w.SetRealTime(100);
    hidden->Hit(1000);
    w.SetRealTime(131);
    w.Frames(2);
    ASSERT_EQ(zone.Blocks().size(), 2u);
    Block* plain = zone.Blocks().back();
    EXPECT_EQ(dynamic_cast<HiddenBlock*>(plain), nullptr);
    // Compares addresses: the replacement has to share the very same kind, not a copy of it.
    EXPECT_EQ(&plain->BlockInfo(), &silver);
    EXPECT_FALSE(gone);  // the hidden one was destroyed
    EXPECT_TRUE(plain->IsSpawnAnimating());

    // The replacement is the zone's own: breaking it queues it for respawn.
    plain->Hit(1000);
    EXPECT_EQ(zone.DestroyedObjects().size(), 1u);
}

TEST_F(BlocksZoneTest, LeavingSendsTheEmptyIdOnlyFromInside) {
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    SetupZone(zone);
    // Calls the exit handler directly although the avatar was not inside. The zone must stay
    // silent then, or listeners would be told of a leaving without an entry.
    zone.OnTriggerExit(*w.avatar->GetComponent<Engine::Collider>());
    EXPECT_TRUE(changes.empty());
    Enter();
    Leave();
    EXPECT_EQ(changes, (std::vector<std::string>{"zone_a", ""}));
}

TEST_F(BlocksZoneTest, CountdownShowsTheTimeToTheNextGemBlock) {
    auto fields = TestSupport::WorldScene::Ore("pouch");
    // The last number makes the pouch a gem block, which is what gives its zone a countdown at
    // all.
    fields.loot = {0, 0, 0, 2};
    fields.respawnDelay = 600;
    const BlockInfo pouch(fields);
    BlocksZone& zone = MakeZone(2, 1, {&pouch});
    SetupZone(zone);
    ASSERT_NE(zone.View(), nullptr);
    const Engine::SceneObject& view = zone.View()->sceneObject();
    EXPECT_FALSE(view.ActiveSelf());
    w.SetRealTime(100);
    zone.Blocks().front()->Hit(1000);
    w.Frames(1);
    EXPECT_TRUE(view.ActiveSelf());
    EXPECT_NEAR(zone.View()->LastTimer(), 600, 0.1f);
    // One frame has passed since the break, so slightly less than 600 s is left. The text drops
    // the fraction, and 599.98 reads 00:09:59.
    EXPECT_EQ(zone.View()->TimerText().GetText(), "00:09:59");

    w.SetRealTime(701);
    w.Frames(2);
    EXPECT_FALSE(view.ActiveSelf());
    EXPECT_EQ(zone.Blocks().size(), 2u);
}

TEST_F(BlocksZoneTest, TheCountdownIsDrawnOverTheZoneAndFollowsTheTimeLeft) {
    w.scene().GetInput().screenWidth = 1280;
    w.scene().GetInput().screenHeight = 720;
    Engine::SceneObject& camera = w.scene().CreateObject("Camera");
    camera.transform().SetPosition({4, 12, -6});
    // The direction leads from the camera at (4, 12, -6) to (4, 0, 4), where the zone is placed
    // below, so the zone sits in the middle of the view.
    camera.transform().SetRotation(Engine::LookRotation({0, -12, 10}));
    camera.AddComponent<Engine::Camera>();
    // Returns the rectangle of each drawn line with exactly this text, so the size of the result
    // tells both a missing countdown and one drawn twice.
    auto drawn = [this](const std::string& text) {
        std::vector<Engine::UI::Rect> found;
        for (const auto& command : w.scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            for (const auto& line : command.lines)
                if (line.text == text) found.push_back(command.rect);
        return found;
    };

    auto fields = TestSupport::WorldScene::Ore("pouch");
    fields.loot = {0, 0, 0, 2};
    fields.respawnDelay = 3725;
    const BlockInfo pouch(fields);
    BlocksZone& zone = MakeZone(2, 1, {&pouch});
    zone.transform().SetPosition({4, 0, 4});
    SetupZone(zone);
    // The block is due at 100.5 + 3725 = 3825.5. After one frame some 3724.98 s are left, which
    // reads as one hour, two minutes and four seconds.
    w.SetRealTime(100.5);
    zone.Blocks().front()->Hit(1000);
    w.Frames(1);
    auto at = drawn("01:02:04");
    ASSERT_EQ(at.size(), 1u);
    // Over the zone, a little above its blocks.
    Engine::Vector2 over;
    ASSERT_TRUE(UI::Components::WorldToCanvas(w.scene(), zone.transform().Position() + Engine::Vector3{0, 2.5f, 0}, over));
    // Asks for the rectangle anew on each call, because the panel moves down once the damage
    // number has gone.
    const auto panelRect = [&] { return zone.View()->sceneObject().GetComponent<Engine::UI::RectTransform>()->ScreenRect(); };
    Engine::UI::Rect panel = panelRect();
    EXPECT_NEAR(panel.Center().x, over.x, 1);
    // The broken block's damage number rises there now: the countdown stands just above it.
    EXPECT_GE(panel.Center().y, over.y - 1);
    EXPECT_TRUE(panel.Contains(at[0].Center()));

    // Two seconds of frames bring the time left from 3724.98 to about 3722.98.
    w.Frames(120);
    EXPECT_EQ(drawn("01:02:02").size(), 1u);
    panel = panelRect();
    EXPECT_NEAR(panel.Center().x, over.x, 1);
    EXPECT_NEAR(panel.Center().y, over.y, 1) << "over the zone once the number has gone";
    // At 3765.5 exactly 60 s are left, and the frame that follows takes it just below, to 59.98.
    w.SetRealTime(3825 - 59.5);
    w.Frames(1);
    EXPECT_EQ(drawn("00:00:59").size(), 1u);
    w.SetRealTime(3826);
    w.Frames(2);
    EXPECT_TRUE(drawn("00:00:00").empty());
    EXPECT_FALSE(zone.View()->sceneObject().ActiveInHierarchy());
}

TEST_F(BlocksZoneTest, ZonesWithoutGemBlocksHaveNoCountdown) {
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    SetupZone(zone);
    // Such a zone has no view at all, not a hidden one, so callers have to check View() for null.
    EXPECT_EQ(zone.View(), nullptr);
}

}  // namespace

namespace {

// A zone with nothing due skips its frames; whatever changes, it is back in time.
TEST_F(BlocksZoneTest, AnIdleZoneSleepsAndWakesForABreakItsRespawnTimeAndAClockSetBack) {
    BlocksZone& zone = MakeZone(2, 1, {&ore});
    SetupZone(zone);
    w.Frames(10);
    EXPECT_TRUE(zone.RespawnRoutineSleeps());

    w.SetRealTime(100);
    Block* broken = zone.Blocks().front();
    broken->Hit(1000);
    // A frame to look at the change, the next asleep again.
    w.Frames(2);
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    EXPECT_TRUE(zone.RespawnRoutineSleeps());
    // Not a frame late: the first frame at its time brings it back (the clock runs on
    // with the frames).
    w.SetRealTime(129.9);
    w.Frames(1);
    EXPECT_EQ(zone.Blocks().size(), 1u);
    w.SetRealTime(130);
    w.Frames(1);
    EXPECT_EQ(zone.Blocks().size(), 2u);

    // A clock set back by hours while the zone sleeps: the wait is cut to the delay.
    w.Frames(60);
    w.SetRealTime(200);
    zone.Blocks().front()->Hit(1000);
    w.Frames(2);
    ASSERT_TRUE(zone.RespawnRoutineSleeps());
    // The clock falls from 200 to -10600 while the block is due at 230. Left alone it would wait
    // over three hours; the zone notices the jump even while asleep and sets the due time to
    // -10600 + 30 = -10570.
    w.SetRealTime(200 - 3 * 3600);
    w.Frames(1);
    ASSERT_EQ(zone.DestroyedObjects().size(), 1u);
    EXPECT_NEAR(zone.DestroyedObjects().front().time, 200 - 3 * 3600 + 30, 0.1f);
    w.SetRealTime(200 - 3 * 3600 + 30);
    w.Frames(1);
    EXPECT_EQ(zone.Blocks().size(), 2u);
}

// The countdown is set again only when its text would change, yet reads in every frame what
// the time left does, inside the zone and out.
TEST_F(BlocksZoneTest, TheCountdownReadsTheTimeLeftInEveryFrameWhileTheZoneMostlySleeps) {
    auto fields = TestSupport::WorldScene::Ore("pouch");
    fields.loot = {0, 0, 0, 2};
    fields.respawnDelay = 4;
    const BlockInfo pouch(fields);
    BlocksZone& zone = MakeZone(3, 1, {&pouch});
    SetupZone(zone);
    // The order matters: the first pass ends by leaving the zone, so the second starts outside
    // with all three blocks back in play.
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        if (inside) Enter();
        w.SetRealTime(inside ? 100 : 300);
        const float due = w.RealTime() + 4;
        zone.Blocks().front()->Hit(1000);
        if (!inside) Leave();
        const Engine::SceneObject& view = zone.View()->sceneObject();
        int asleep = 0, frames = 0;
        // Stops 0.02 s before the due time, a little more than one frame, so the comparison stays
        // clear of the moment when the countdown is switched off.
        for (; w.RealTime() < due - 0.02f; ++frames) {
            w.Frames(1);
            const float left = due - w.RealTime();
            if (left <= 0) break;
            ASSERT_TRUE(view.ActiveSelf()) << "at " << left << " s left";
            ASSERT_EQ(zone.View()->TimerText().GetText(), UI::Components::CountdownText(left)) << "at " << left;
            if (zone.RespawnRoutineSleeps()) ++asleep;
        }
        // Four seconds are about 240 frames while the text changes only once a second, so well
        // over 180 of them should pass asleep.
        EXPECT_GT(asleep, frames * 3 / 4);
        w.Frames(3);
        EXPECT_FALSE(view.ActiveSelf());
        // With the avatar inside the overdue block is held back although the countdown has ended;
        // it returns only after Leave.
        if (inside) {
            EXPECT_EQ(zone.Blocks().size(), 2u);
            Leave();
            w.Frames(2);
        }
        EXPECT_EQ(zone.Blocks().size(), 3u);
        // Past the half second after a respawn, in which the zone looks at nothing.
        w.Frames(60);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
