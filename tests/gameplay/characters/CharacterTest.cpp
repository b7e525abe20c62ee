/*
 * Drives a player avatar through loading, upload, death, revival, restored status and boosters,
 * each test in a new AvatarWorld. The tests call the avatar directly, then read the outcome from
 * its backpack, the player model, its events and the objects in the scene. Time passes only
 * through Frames, at 60 frames to the second, so hint timeouts and trigger notifications need
 * explicit steps. The backpack holds a weight of 40 here, which the fill and refusal numbers rest
 * on.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/characters/AvatarFixture.h"
#include "gameplay/common/ObjectDetector.h"
#include "persistence/Persistence.h"

namespace GORVEX_TEST_FILE {

namespace {

using Engine::Vector3;
using Tessaloom::Gorvex::Gameplay::Characters::CharacterState;
using Tessaloom::Gorvex::Gameplay::Characters::LootUploadInfo;
using Tessaloom::Gorvex::Gameplay::ViewControllers::HintView;
using Tessaloom::Gorvex::Model::CharacterStatus;
using Tessaloom::Gorvex::Model::Loot;
using TestSupport::AvatarWorld;
using TestSupport::Block;
using TestSupport::Monster;

TEST(Avatar, UploadReportsTheFillAndAnEmptyBackpackUploadsNothing) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    std::vector<LootUploadInfo> uploads;
    avatar.OnLootUploaded().AddUnowned([&](const LootUploadInfo& info) { uploads.push_back(info); });
    // An upload with nothing carried raises no event and, as the play count at the end shows,
    // plays no effect either.
    avatar.UploadBackpack();
    EXPECT_TRUE(uploads.empty());
    avatar.Backpack().AddResources({1, 2, 3, 0}, 30, true);
    avatar.UploadBackpack();
    ASSERT_EQ(uploads.size(), 1u);
    // A weight of 30 out of 40 gives 0.75. The fill belongs to the moment before the upload, since
    // the backpack is already empty afterwards.
    EXPECT_FLOAT_EQ(uploads[0].BackpackFill, 0.75f);
    EXPECT_EQ(uploads[0].Loot, (Loot{1, 2, 3, 0}));
    EXPECT_TRUE(uploads[0].WasFilledByReward);
    EXPECT_EQ(avatar.Backpack().Weight(), 0);
    EXPECT_EQ(avatar.EffectUploadBackpack().plays, 1);
}

TEST(Avatar, LootThatDoesNotFitIsRefusedWithOneHintPerTimeout) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    auto& hint = *w.world.scene.Find("NoSpaceHint")->GetComponent<HintView>();
    // Weight alone decides what fits, so the filler carries no loot. With 36 of 40 taken, the
    // heavy block's 5 would make 41 and is refused whole.
    avatar.Backpack().AddResources({}, 36, false);
    auto& heavy = w.Spawn("Heavy", {50, 0, 50}, Block(10, 5));
    avatar.AddLootFrom(heavy);
    avatar.AddLootFrom(heavy);
    EXPECT_EQ(hint.ShownCount(), 1);
    EXPECT_EQ(avatar.Backpack().Weight(), 36);
    w.world.Frames(60 * 3);  // exactly the timeout: still too soon
    avatar.AddLootFrom(heavy);
    EXPECT_EQ(hint.ShownCount(), 1);
    // The timeout has to be exceeded, not just reached: frame 180 still suppresses the hint, frame
    // 181 allows the next one.
    w.world.Frames(1);
    avatar.AddLootFrom(heavy);
    EXPECT_EQ(hint.ShownCount(), 2);
    // Exactly the remaining weight fits.
    auto& fitting = w.Spawn("Fitting", {50, 0, 50}, Block(10, 4));
    avatar.AddLootFrom(fitting);
    EXPECT_EQ(avatar.Backpack().RemainingWeight(), 0);
}

TEST(Avatar, GemsFromABlockAreCountedTruncatedAndFromAMonsterNot) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    w.player->PlayerStats().SetGemsMiningPowerUpBonus(0.5f);
    auto gemBlock = Block();
    gemBlock.loot = {0, 0, 0, 2.7};
    auto gemMonster = Monster();
    gemMonster.loot = {0, 0, 0, 3};
    avatar.AddLootFrom(w.Spawn("Block", {50, 0, 50}, gemBlock));
    avatar.AddLootFrom(w.Spawn("Monster", {50, 0, 50}, gemMonster));
    // The block's 2.7 counts as 2, without the mining bonus, and the monster's 3 gems are left
    // out.
    EXPECT_EQ(w.player->MinedHardMoney(), 2);
    EXPECT_EQ(w.player->MinedBlocksAmount(), 1);
    // The backpack keeps the fractions and takes gems from both sources, each raised by the bonus:
    // 5.7 * 1.5 = 8.55.
    EXPECT_DOUBLE_EQ(avatar.Backpack().Loot().Gems, (2.7 + 3) * 1.5);
    // Read back from storage with no explicit save in the test, so mining itself must have
    // persisted the count.
    EXPECT_EQ(Tessaloom::Gorvex::Model::Persistence::LoadObj<Tessaloom::Gorvex::Model::Player>().MinedHardMoney(), 2);
}

TEST(Avatar, RevivalOnTheSpotGivesThePreDeathContentBackAtTheBaseNot) {
    for (bool onTheSpot : {true, false}) {
        SCOPED_TRACE(onTheSpot);
        AvatarWorld w;
        auto& avatar = w.Avatar();
        int died = 0;
        avatar.OnDied().AddUnowned([&] { ++died; });
        avatar.Backpack().AddResources({4, 0, 1, 0}, 12, false);
        avatar.transform().SetPosition({3, 0, 2});
        // Health goes from 100 to 40, then the second hit kills. The third must not raise the died
        // event again.
        avatar.Hit(60);
        avatar.Hit(60);
        avatar.Hit(60);  // ignored: already dead
        EXPECT_EQ(died, 1);
        EXPECT_EQ(avatar.Transform(), nullptr);
        EXPECT_EQ(avatar.State(), CharacterState::Death);
        // Death empties the backpack at once, so a revival on the spot has to bring the content
        // back from a copy kept elsewhere.
        EXPECT_EQ(avatar.Backpack().Weight(), 0);
        if (onTheSpot) avatar.ReviveOnLastPosition();
        else avatar.ReviveOnBase({-5, 0, -5});
        EXPECT_EQ(avatar.State(), CharacterState::Idle);
        EXPECT_FLOAT_EQ(avatar.Hp(), 100);
        EXPECT_EQ(avatar.Backpack().Weight(), onTheSpot ? 12 : 0);
        EXPECT_EQ(avatar.Backpack().Loot(), onTheSpot ? Loot(4, 0, 1, 0) : Loot());
        EXPECT_EQ(avatar.transform().Position(), onTheSpot ? Vector3(3, 0, 2) : Vector3(-5, 0, -5));
        EXPECT_EQ(w.world.scene.Find("BackpackLoad") != nullptr, onTheSpot);
    }
}

TEST(Avatar, RevivalIsNoticedAfreshByTheTriggerItStandsIn) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    auto& watcher = w.world.scene.CreateObject("MonsterDetector");
    watcher.transform().SetPosition({0, 0, 0});
    auto& detector = watcher.AddComponent<Tessaloom::Gorvex::Gameplay::Common::ObjectDetector>();
    detector.Setup(3);
    detector.SetupPriority(0, 0);
    w.world.Frames(1);
    ASSERT_EQ(detector.GetTargetsCount(), 1);
    avatar.Hit(1000);
    EXPECT_EQ(detector.GetTargetsCount(), 0);  // dead: pruned
    avatar.ReviveOnLastPosition();
    // Death shows in the count without a frame, but re-entry is noticed only when the scene steps.
    w.world.Frames(1);
    EXPECT_EQ(detector.GetTargetsCount(), 1);
}

TEST(Avatar, SavedStatusRestoresPositionHealthAndBackpack) {
    AvatarWorld w(TestSupport::AvatarConfig(), TestSupport::AvatarStats(),
                  CharacterStatus(2, -3, -3, Tessaloom::Gorvex::Model::BackpackDTO({1, 0, 0, 0}, 7)));
    auto& avatar = w.Avatar();
    // The status holds -3 as health as well as z. Negative health is raised to 0 on loading and is
    // saved again as 0.
    EXPECT_FLOAT_EQ(avatar.Hp(), 0);
    EXPECT_EQ(avatar.transform().Position(), Vector3(2, 0, -3));
    EXPECT_EQ(avatar.Backpack().Weight(), 7);
    const CharacterStatus saved = avatar.GetSaveData();
    EXPECT_FLOAT_EQ(saved.Hp(), 0);
    EXPECT_FLOAT_EQ(saved.X(), 2);
    EXPECT_EQ(saved.Backpack().Weight(), 7);
    // Health follows a new maximum, and the bar shows it.
    w.player->PlayerStats().SetMaxHp(150);
    // Health is set to the new maximum itself; adding only the gain of 50 to the current 0 would
    // give 50.
    EXPECT_FLOAT_EQ(avatar.Hp(), 150);
    EXPECT_EQ(w.world.scene.Find("HealthBar")->GetComponent<Tessaloom::Gorvex::Gameplay::ViewControllers::HealthBarView>()->Text(),
              "150");
}

TEST(Avatar, OneBoosterOfEachKindAndOnlyItsOwnFactorRemovesIt) {
    AvatarWorld w;
    auto& avatar = w.Avatar();
    avatar.DamageAddMultiplexer(2);
    EXPECT_FLOAT_EQ(avatar.DamageMultiplexer(), 2);
    // EXPECT_THROW can't check the message, so the exception is caught by hand and reaching the
    // next statement counts as a failure.
    try {
        avatar.DamageAddMultiplexer(3);
        ADD_FAILURE() << "a second booster was accepted";
    } catch (const Engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Ask this from GD");
    }
    // Removal must name the active factor; a mismatch throws and leaves the booster of 2 in force.
    EXPECT_THROW(avatar.DamageRemoveMultiplexer(3), Engine::ArgumentException);
    EXPECT_FLOAT_EQ(avatar.DamageMultiplexer(), 2);
    avatar.DamageRemoveMultiplexer(2);
    EXPECT_FLOAT_EQ(avatar.DamageMultiplexer(), 1);
    avatar.SpeedAddMultiplexer(1.5f);
    EXPECT_FLOAT_EQ(avatar.SpeedMultiplexer(), 1.5f);
    // Speed and damage keep separate factors, so a speed booster leaves damage at 1.
    EXPECT_FLOAT_EQ(avatar.DamageMultiplexer(), 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
