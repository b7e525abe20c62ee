/*
 * Checks how blocks take hits, reveal themselves, break, animate and show their status bar. A test
 * describes a block with Kind, makes it under the map object with Spawn, then drives it with hits,
 * attacks and switching on or off while Frames moves the clock. Results are read from the block
 * and from the scene, which counts effects and sounds by name. Sixty frames make a second, so 31
 * frames are just over half a second and 61 just over one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/common/EnvironmentUtils.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/WorldFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Configuration::BlockInfo;
using Configuration::BlockType;
using Gameplay::Spawners::Block;
using Gameplay::Spawners::HiddenBlock;

class BlockTest : public ::testing::Test {
protected:
    Block& Spawn(const char* prefab, const BlockInfo& info) {
        return Gameplay::Common::EnvironmentUtils::SpawnBlock(config, prefab, info, {0, 0, 0}, map->transform());
    }
    // Takes the ore description and changes only its kind and hidden skin, so even a chest or
    // pouch has skin_ore as its visible skin. Plain blocks are mostly given an empty hidden skin.
    static BlockInfo Kind(BlockType type, int hp, const char* hiddenSkin = "skin_hidden") {
        auto f = TestSupport::WorldScene::Ore("kind", hp);
        f.type = type;
        f.hiddenSkin = hiddenSkin;
        return BlockInfo(f);
    }

    // Must stay the first member, because the map below is created in its scene while the fixture
    // is being built.
    TestSupport::WorldScene w;
    Configuration::BlocksConfig config = TestSupport::WorldScene::BlocksSettings();
    Engine::SceneObject* map = &w.scene().CreateObject("Map");
};

TEST_F(BlockTest, HiddenBlockRevealsAtItsFirstHitThenBreaks) {
    const BlockInfo info = Kind(BlockType::Chest, 10);
    // A cast to a reference throws when the type does not match, so a prefab that yields a plain
    // block fails the test here.
    auto& block = dynamic_cast<HiddenBlock&>(Spawn("hidden_block", info));
    int broken = 0;
    block.OnDestroyed().AddUnowned([&](Block&) { ++broken; });
    EXPECT_EQ(block.Id(), "-1_-1");
    ASSERT_TRUE(block.IsHidden());
    EXPECT_EQ(block.Skin()->Name(), "skin_hidden");

    block.Hit(4);  // reveal: the change-skin effect, no hit particle, the chest's sound
    EXPECT_FALSE(block.IsHidden());
    EXPECT_EQ(block.Skin()->Name(), "skin_ore");
    EXPECT_EQ(w.Effects("fx_change"), 1);
    EXPECT_EQ(w.Effects("fx_hit"), 0);
    EXPECT_EQ(w.Playing("chest_hit"), 1);
    EXPECT_EQ(w.Playing("ore_hit"), 0);

    // Health goes 10, 6, 2 over the first two hits, so the third hit of 4 is the one that breaks
    // the block. The sound stays that of the chest after the reveal, although the skin is now the
    // ore's.
    block.Hit(4);
    EXPECT_EQ(w.Effects("fx_hit"), 1);
    EXPECT_EQ(w.Effects("fx_change"), 1);
    EXPECT_EQ(w.Playing("chest_hit"), 2);
    EXPECT_EQ(broken, 0);

    block.Hit(4);
    EXPECT_EQ(broken, 1);
    // A broken block gives out no transform, so code that still holds the block has to check for
    // null before using its position.
    EXPECT_EQ(block.Transform(), nullptr);
    EXPECT_EQ(w.Effects("fx_break"), 1);
    EXPECT_EQ(w.Playing("block_break"), 1);
    EXPECT_FALSE(block.StatusBarGo()->ActiveSelf());

    block.Hit(4);  // broken blocks stay broken
    EXPECT_EQ(broken, 1);
}

TEST_F(BlockTest, HiddenBlockKilledByItsFirstHitIsNotRevealed) {
    const BlockInfo info = Kind(BlockType::Pouch, 10);
    auto& block = dynamic_cast<HiddenBlock&>(Spawn("hidden_block", info));
    int broken = 0;
    block.OnDestroyed().AddUnowned([&](Block&) { ++broken; });
    // 12 damage against 10 health: breaking wins over revealing, so the block keeps its hidden
    // state and shows the ordinary hit effect instead of the change of skin.
    block.Hit(12);
    EXPECT_TRUE(block.IsHidden());
    EXPECT_EQ(w.Effects("fx_change"), 0);
    EXPECT_EQ(w.Effects("fx_hit"), 1);
    EXPECT_EQ(w.Playing("pouch_hit"), 1);
    EXPECT_EQ(broken, 1);
}

TEST_F(BlockTest, PlainBlocksSoundLikeOreWhateverTheirKind) {
    const BlockInfo info = Kind(BlockType::Chest, 10, "");
    Block& block = Spawn("block", info);
    // The kind is Chest, yet the ore sound plays: a plain block does not choose its sound by kind,
    // as the hidden one does.
    block.Hit(1);
    EXPECT_EQ(w.Playing("ore_hit"), 1);
    EXPECT_EQ(w.Playing("chest_hit"), 0);
    EXPECT_EQ(w.Effects("fx_hit"), 1);
}

TEST_F(BlockTest, HiddenBlockOfNoTypeFailsAfterItsVisualReaction) {
    const BlockInfo info = Kind(BlockType::None, 10);
    auto& block = dynamic_cast<HiddenBlock&>(Spawn("hidden_block", info));
    // The reveal is done before the exception leaves Hit and is not rolled back. The second hit
    // therefore meets a revealed block and shows the hit effect before it throws as well.
    EXPECT_THROW(block.Hit(2), Engine::NotSupportedException);
    EXPECT_FALSE(block.IsHidden());
    EXPECT_THROW(block.Hit(2), Engine::NotSupportedException);
    EXPECT_EQ(w.Effects("fx_hit"), 1);
}

TEST_F(BlockTest, SpawnAnimationGrowsTheModelToItsRecordedScale) {
    const BlockInfo info = Kind(BlockType::Ore, 10, "");
    Block& block = Spawn("block", info);
    Engine::Transform& model = block.Skin()->transform();
    // Set before the first AnimateSpawn, which records the scale it finds as the size to grow to.
    model.SetLocalScale({2, 2, 2});
    block.AnimateSpawn();
    // The model is at zero as soon as the call returns, before any frame, so it is not seen at
    // full size first.
    EXPECT_EQ(model.LocalScale(), Engine::Vector3(0, 0, 0));
    w.Frames(31);
    EXPECT_EQ(model.LocalScale(), Engine::Vector3(2, 2, 2));

    // Switched off mid-growth: stopped where it stands.
    model.SetLocalScale({0, 0, 0});
    block.AnimateSpawn();  // the recorded scale, not the current zero
    w.Frames(10);
    block.SetActive(false);
    const Engine::Vector3 reached = model.LocalScale();
    EXPECT_GT(reached.x, 0);
    EXPECT_LT(reached.x, 2);
    EXPECT_FALSE(block.IsSpawnAnimating());
    // Enough frames to finish the growth if it were still running, so an unchanged scale shows
    // that it really stopped.
    w.Frames(40);
    EXPECT_EQ(model.LocalScale(), reached);

    block.SetActive(true);
    // Starts from a partly grown model and still ends at 2, because the target is the recorded
    // scale and not the current one.
    block.AnimateSpawn();
    w.Frames(31);
    EXPECT_EQ(model.LocalScale(), Engine::Vector3(2, 2, 2));
}

TEST_F(BlockTest, ShardsScatterAtNaturalSizeThenShrinkAndGrowWithTheBlock) {
    const BlockInfo info = Kind(BlockType::Ore, 10);
    auto& block = dynamic_cast<HiddenBlock&>(Spawn("hidden_block", info));
    ASSERT_EQ(block.Shards().size(), 3u);
    for (const auto& shard : block.Shards()) {
        // Distance from the block's centre: shards land in a ring between 0.5 and 1, with a small
        // margin for float rounding.
        const float r = glm::length(shard.Shard->transform().LocalPosition());
        EXPECT_GE(r, 0.5f - 1e-5f);
        EXPECT_LE(r, 1 + 1e-5f);
        EXPECT_EQ(shard.Shard->transform().LocalScale(), shard.DefaultScale);  // no animation the first time
        EXPECT_EQ(&shard.Shard->transform().Parent()->sceneObject(), &block.sceneObject());
    }
    block.Hit(3);  // revealed
    block.SetActive(false);
    // The shards go on shrinking although the block is switched off, so their animation must not
    // depend on the block being active.
    w.Frames(31);
    for (const auto& shard : block.Shards()) EXPECT_EQ(shard.Shard->transform().LocalScale(), Engine::Vector3(0, 0, 0));

    block.SetActive(true);
    EXPECT_TRUE(block.IsHidden());  // back to the hidden model
    // The hit for 3 had left 7; switching the block on again restores full health along with the
    // hidden model.
    EXPECT_EQ(block.Hp(), 10);
    w.Frames(10);
    const float growing = block.Shards().front().Shard->transform().LocalScale().x;
    EXPECT_GT(growing, 0);
    EXPECT_LT(growing, 1);
    w.Frames(25);
    for (const auto& shard : block.Shards()) EXPECT_EQ(shard.Shard->transform().LocalScale(), shard.DefaultScale);
}

TEST_F(BlockTest, AttackShowsTheLootAndItsEndHidesItAfterTheDelay) {
    const BlockInfo info = Kind(BlockType::Ore, 10, "");
    Block& block = Spawn("block", info);
    block.AttackStarted();
    EXPECT_TRUE(block.StatusBarGo()->ActiveSelf());
    block.AttackEnded();
    // The bar is still there half a second after the attack ended and gone after 61 frames in all,
    // which puts the delay between 0.5 s and just over 1 s.
    w.Frames(30);
    EXPECT_TRUE(block.StatusBarGo()->ActiveSelf());
    w.Frames(31);
    EXPECT_FALSE(block.StatusBarGo()->ActiveSelf());
    EXPECT_TRUE(block.IsSuitableForAttack(1));
    EXPECT_FALSE(block.IsSuitableForAttack(0.5f));
}

TEST_F(BlockTest, ItsBarShowsTheHealthWhileShownAndTheCurrentHealthAsItShowsAgain) {
    const BlockInfo info = Kind(BlockType::Ore, 10, "");
    Block& block = Spawn("block", info);
    block.AttackStarted();
    auto& bar = *block.StatusBarGo()->transform().Find("HealthBar")->sceneObject()
                     .GetComponent<Gameplay::ViewControllers::HealthBarView>();
    w.Frames(1);
    EXPECT_EQ(bar.Text(), "10");
    block.Hit(4);
    w.Frames(1);
    EXPECT_EQ(bar.Text(), "6") << "follows the health while shown";
    // 6 of 10 health left fills 0.6 of the bar.
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.6f);

    block.AttackEnded();
    w.Frames(61);
    ASSERT_FALSE(block.StatusBarGo()->ActiveSelf());
    // Health changes while the bar is hidden, and the last text it showed was 6. Showing it again
    // has to refresh the text at once, or the old value would be seen until the next frame.
    block.RestoreHp();
    block.AttackStarted();
    EXPECT_EQ(bar.Text(), "10") << "current as soon as it shows, before any frame";
}

// A block's status bar is made at its first attack or hit, whichever comes first: from then on
// it shows what it would have shown had it been there from the start (the current health, the
// loot preview on attack, hidden again after the delay).
TEST_F(BlockTest, ItsStatusBarMadeAtTheFirstAttackOrHitShowsTheBlockAsItIsNow) {
    struct Case {
        const char* name;
        const char* prefab;
        std::vector<std::string> steps;  // "attack", "hit" (4 damage), "restore", "end", "wait" (past the delay)
        bool barShown;
        const char* health;  // shown by the bar; "" when hidden
    };
    // Health starts at 10 and a hit takes 4, so one hit leaves 6 and two leave 2. In the case
    // attacked again during the delay, the new attack cancels the pending hiding, so the bar is
    // still shown after the wait.
    const std::vector<Case> cases = {
        {"attacked first", "block", {"attack"}, true, "10"},
        {"hit before any attack, then attacked", "block", {"hit", "attack"}, true, "6"},
        {"hit twice unattacked, then attacked", "block", {"hit", "hit", "attack"}, true, "2"},
        {"hit, restored to full, then attacked", "block", {"hit", "restore", "attack"}, true, "10"},
        {"hit but never attacked", "block", {"hit"}, false, ""},
        {"attack ended, the delay past", "block", {"attack", "end", "wait"}, false, ""},
        {"attack ended, attacked again in the delay", "block", {"attack", "end", "attack", "wait"}, true, "10"},
        {"hidden block revealed by its first hit, then attacked", "hidden_block", {"hit", "attack"}, true, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hidden skin is left at its default, so the same description serves both the plain
        // and the hidden prefab.
        const BlockInfo info = Kind(BlockType::Ore, 10);
        Block& block = Spawn(c.prefab, info);
        EXPECT_EQ(block.StatusBarGo(), nullptr) << "no bar before it is needed";
        for (const std::string& step : c.steps) {
            if (step == "attack") block.AttackStarted();
            else if (step == "hit") block.Hit(4);
            else if (step == "restore") block.RestoreHp();
            else if (step == "end") block.AttackEnded();
            else if (step == "wait") w.Frames(61);
        }
        w.Frames(1);
        // The bar must exist in all the cases, even where it is not shown: a hit alone creates it
        // but leaves it inactive.
        Engine::SceneObject* bar = block.StatusBarGo();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->ActiveInHierarchy(), c.barShown);
        const auto* health = bar->transform().Find("HealthBar")->sceneObject()
                                 .GetComponent<Gameplay::ViewControllers::HealthBarView>();
        const auto* preview = bar->transform().Find("Resources")->sceneObject()
                                  .GetComponent<Gameplay::ViewControllers::ResourcesView>();
        ASSERT_NE(health, nullptr);
        ASSERT_NE(preview, nullptr);
        if (c.barShown) {
            EXPECT_EQ(health->Text(), c.health);
            // The ore gives 5 dollars: the dollars entry of the preview, and its look over the block.
            EXPECT_TRUE(preview->Resources()[1].Shown());
            EXPECT_EQ(preview->Resources()[1].Value(), "5");
            // Looked up by name in the whole scene, so this relies on the previous case's block
            // and its preview being gone.
            Engine::SceneObject* look = w.scene().Find("LootPreview");
            ASSERT_NE(look, nullptr);
            EXPECT_TRUE(look->ActiveInHierarchy()) << "the loot preview shows at the first attack";
        }
        // Clears the block away and runs a frame before the next case spawns its own at the same
        // place.
        block.sceneObject().SetActive(false);
        w.scene().Destroy(block.sceneObject());
        w.Frames(1);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
