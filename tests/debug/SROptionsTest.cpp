/*
 * Runs the developer options against a whole started game and checks what they change. A DebugGame
 * builds the bundled game over an in-memory store and runs its first frame; a test then prepares
 * the player, avatar or map, calls an option through Options() and reads the outcome from the live
 * objects, in several tests also from the stored documents. Options() hands out the process-wide
 * SROptions::Current(), so a value set there can outlast a test unless it is put back. Tests that
 * loop over cases build a new game for each, which keeps one case's gems or wallet out of the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AbTest.h"
#include "engine/ui/Canvas.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterSkin.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/FollowCamera.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"
#include "debug/DebugGame.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using AnalyticsSystems::AbTestGroup;
using Model::Loot;

namespace {

// A count below one is taken as one and then multiplied by four, so 0 and -3 both end at 4 while 5
// ends at 20.
TEST(SROptions, AddHardQuadruplesTheGemsFromAtLeastOneAndStoresThePlayer) {
    struct Case {
        int gems, expected;
    };
    for (const Case c : {Case{0, 4}, Case{5, 20}, Case{-3, 4}}) {
        SCOPED_TRACE(c.gems);
        DebugTest::DebugGame game;
        game.Player().SetHardMoney(c.gems);
        game.Options().AddHard();
        EXPECT_EQ(game.Player().HardMoney(), c.expected);
        EXPECT_EQ(game.StoredPlayer().HardMoney(), c.expected);
    }
}

TEST(SROptions, AddMoneyResetsToOneOfEachUnlessAllExceedOneThenRotatesTimesSixteenKeepingTheGems) {
    struct Case {
        Loot before, after;
    };
    // The rotation reads the old amounts only. In the second row meat is 2 * 16 = 32; taken from
    // the new dollars it would be 64 * 16 = 1024.
    const Case cases[] = {
        {{10, 0, 5, 7}, {16, 16, 16, 7}},  // meat not above 1: reset first
        {{2, 3, 4, 7}, {64, 32, 48, 7}},   // dollars from coins, meat from dollars, coins from meat
        {{1, 5, 5, 0}, {16, 16, 16, 0}},   // exactly 1 is not enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.ToString());
        DebugTest::DebugGame game;
        // Both setters get the same gem count, so neither call can leave a different one behind.
        game.Player().SetHardMoney(static_cast<int>(c.before.Gems));
        game.Player().SetResources(c.before);
        game.Options().AddMoney();
        EXPECT_EQ(game.Player().Resources(), c.after);
        EXPECT_EQ(game.StoredPlayer().Resources(), c.after);
    }
}

TEST(SROptions, ChangeAbTestCyclesTheGroupsAndRepricesTheGatesAtOnceWithoutTouchingTheStoredGroup) {
    DebugTest::DebugGame game;
    auto& map = *game.meta->Map();
    auto* found = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(map.FindBuilding("Gates_Deep"));
    ASSERT_NE(found, nullptr);
    auto& gates = *found;
    // Read before a group is chosen, as the price to which the gates must return at the end.
    const Loot basePrice = gates.Cost();

    std::vector<std::string> seen;
    // Five presses make one full round: the first leaves None for Control and the fifth is back at
    // None, ready for the next part.
    for (int i = 0; i < 5; ++i) {
        game.Options().ChangeAbTest();
        seen.push_back(game.Options().ABTestingValue());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Control", "A", "B", "C", "None"}));

    // Group C is set directly here, so the gates are repriced by an explicit call. The option
    // pressed further down gets no such help and has to reprice them itself.
    game.meta->AbTest()->Setup(AbTestGroup::C, &game.Player());
    map.UpdateGatesPrices();
    const Loot priceC = gates.Cost();
    // If C cost the same as no group, the later return to the base price would prove nothing, so
    // the test stops here.
    ASSERT_NE(priceC, basePrice);  // the bundled group C raises the gate prices
    EXPECT_EQ(game.Options().ABTestingStatus(), "Enabled");

    game.Options().ChangeAbTest();
    EXPECT_EQ(game.meta->AbTest()->TestGroup(), AbTestGroup::None);
    EXPECT_EQ(game.Options().ABTestingStatus(), "Disabled");
    EXPECT_EQ(gates.Cost(), basePrice);
    EXPECT_EQ(game.Player().AbTestGroup(), AbTestGroup::None);
    EXPECT_EQ(game.StoredPlayer().AbTestGroup(), AbTestGroup::None);
}

TEST(SROptions, NextSkinWalksTheAvatarSkinsAndWrapsToTheFirst) {
    DebugTest::DebugGame game;
    const auto& skins = game.context.Config()->CharacterConfig().CharacterSkins();
    // The expected lists below are written for three skins; with another number the wrap to index
    // 0 would come at a different press.
    ASSERT_EQ(skins.size(), 3u);
    // Each look as a skin template that names itself.
    for (const std::string& name : skins)
        game.world.scene.RegisterTemplate(name, [name](Engine::Scene& s) -> Engine::SceneObject& {
            // The object carries the skin's own name, so the name read back later tells which
            // template was used. The lambda holds a copy of that name because it runs after the
            // loop has moved on.
            Engine::SceneObject& look = s.CreateObject(name);
            look.AddComponent<Gameplay::Characters::CharacterSkin>();
            return look;
        });
    std::vector<int> indices;
    std::vector<std::string> looks;
    for (int i = 0; i < 3; ++i) {
        game.Options().NextSkin();
        // A frame passes before the look is read, so the check sees the skin the avatar wears
        // after an update.
        game.world.Frames(1);
        indices.push_back(game.Options().CharacterSkinIndex());
        looks.push_back(game.meta->Character()->Skin()->sceneObject().Name());
    }
    // The avatar starts at index 0, so the first press already gives 1 and the third wraps round.
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(looks, (std::vector<std::string>{skins[1], skins[2], skins[0]}));
}

TEST(SROptions, EveryUploadIsMultipliedAndReportsTheLifetimeTotals) {
    DebugTest::DebugGame game;
    // With an empty wallet the amounts checked below come from the upload alone. The lifetime
    // totals are not assumed to be zero and are compared as a difference from totalBefore.
    game.Player().SetResources({0, 0, 0, 0});
    const Loot totalBefore = game.Player().TotalResources();
    // This value is shared by the whole process; the DebugGame destructor sets it back to 1 for
    // the tests that follow.
    game.Options().SetUploadBackpackMultiplexer(3);

    auto& avatar = *game.meta->Character();
    avatar.Backpack().AddResources({10, 2, 1, 0}, 3, false);
    avatar.UploadBackpack();
    game.world.Frames(1);

    // Each amount carried is tripled on its way to the wallet: 10, 2 and 1 become 30, 6 and 3. The
    // totals grow by the multiplied amounts as well, not by what was carried.
    EXPECT_EQ(game.Player().Resources(), Loot(30, 6, 3, 0));
    EXPECT_DOUBLE_EQ(game.Options().TotalCash(), totalBefore.Dollars + 30);
    EXPECT_DOUBLE_EQ(game.Options().TotalMeat(), totalBefore.Meat + 6);
    EXPECT_DOUBLE_EQ(game.Options().TotalCoins(), totalBefore.Coins + 3);
}

TEST(SROptions, BackpackFillsUseTheirWeightsAndTheTestHitTakesTwoPoints) {
    DebugTest::DebugGame game;
    auto& avatar = *game.meta->Character();
    // The checks below name exact contents, so anything already carried has to go first.
    avatar.Backpack().Clear();
    game.Options().AddResourcesBackpack();
    EXPECT_EQ(avatar.Backpack().Loot(), Loot(1, 1, 1, 0));
    EXPECT_EQ(avatar.Backpack().Weight(), 3);
    game.Options().AddResourcesBackpackHundred();
    EXPECT_EQ(avatar.Backpack().Loot(), Loot(101, 101, 101, 0));
    // Weight does not follow the amount: the first fill adds one of each for 3, the second adds a
    // hundred of each for only 1, which makes 4.
    EXPECT_EQ(avatar.Backpack().Weight(), 4);

    const float hp = avatar.Hp();
    game.Options().HitCharacter();
    EXPECT_FLOAT_EQ(avatar.Hp(), hp - 2);
}

TEST(SROptions, MovingTheClockAddsExactlyThatToPlayTimeAndRealTimeAndStoresIt) {
    DebugTest::DebugGame game;
    // These are two seconds at 60 frames a second. Counting them again would miss the expected
    // times by 2, far beyond the tolerance of 0.001.
    game.world.Frames(120);  // some time of this launch, which must not be counted twice
    const float playBefore = Gameplay::GameTime::Time();
    const float realBefore = Gameplay::GameTime::RealTime();
    game.Options().AddMinute();
    EXPECT_NEAR(Gameplay::GameTime::Time(), playBefore + 60, 1e-3f);
    EXPECT_NEAR(Gameplay::GameTime::RealTime(), realBefore + 60, 1e-3f);
    const auto stored = Model::Persistence::LoadObj<Gameplay::GameTimeData>();
    EXPECT_NEAR(stored.Time(), playBefore + 60, 1e-3f);
    game.Options().AddHour();
    // Both moves add up: 60 + 3600 = 3660 seconds. The tolerance is wider because a float of this
    // size has steps of about 0.00024.
    EXPECT_NEAR(Gameplay::GameTime::RealTime(), realBefore + 3660, 1e-2f);
}

TEST(SROptions, CompleteTutorialSavesTheLastStepAndClearTutorialStartsOver) {
    DebugTest::DebugGame game;
    // Moved off the origin first, so that the position check below can only pass if the option
    // puts the avatar back.
    game.meta->Character()->transform().SetPosition({5, 0, 7});
    game.Options().CompleteTutorial();
    EXPECT_EQ(game.meta->SavedTutorialStep(), Utils::SROptions::kCompletedTutorialStep);
    // The largest signed 32-bit number, written out so that a changed constant fails here even
    // though the check above would still agree with it.
    EXPECT_EQ(game.StoredPlayer().TutorialStep(), 2147483647);
    EXPECT_EQ(game.meta->Character()->transform().Position(), Engine::Vector3(0, 0, 0));
    game.world.Frames(2);

    game.Options().ClearTutorial();
    EXPECT_EQ(game.StoredPlayer().TutorialStep(), 0);
}

TEST(SROptions, CameraOptionsEditTheFollowCameraAndResetRestoresTheDefaults) {
    DebugTest::DebugGame game;
    auto* camera = game.world.scene.FindComponent<Gameplay::Characters::FollowCamera>();
    ASSERT_NE(camera, nullptr);
    const Engine::Vector3 offset = camera->TargetOffset();
    game.Options().SetCameraHeight(offset.y + 4);
    EXPECT_FLOAT_EQ(camera->TargetOffset().y, offset.y + 4);
    EXPECT_FLOAT_EQ(game.Options().CameraHeight(), offset.y + 4);
    // The x component becomes 36 / 360 with y, z and w kept; the transform keeps it normalised.
    Engine::Quaternion expected = camera->transform().Rotation();
    // 36 / 360 = 0.1 goes straight into the quaternion's x component; it is not a turn of 36
    // degrees. Normalising then scales all four components, so w has to be compared too.
    expected.x = 0.1f;
    expected = glm::normalize(expected);
    game.Options().SetCameraXRotation(36);
    const Engine::Quaternion rotation = camera->transform().Rotation();
    EXPECT_NEAR(rotation.x, expected.x, 1e-5f);
    EXPECT_NEAR(rotation.w, expected.w, 1e-5f);
    // The getter multiplies the normalised x by 360, so it need not give back the 36 that was set.
    EXPECT_NEAR(game.Options().CameraXRotation(), expected.x * 360, 1e-3f);
    game.Options().ResetCameraValue();
    EXPECT_EQ(camera->TargetOffset(), offset);
}

TEST(SROptions, ShowHideUiTogglesTheInterfaceAndTheInWorldViews) {
    DebugTest::DebugGame game;
    auto* canvas = game.world.scene.Find("Canvas")->GetComponent<Engine::UI::Canvas>();
    auto* worldViews = game.world.scene.Find("WorldCanvas")->GetComponent<Engine::UI::Canvas>();
    game.Options().ShowHideUI();
    EXPECT_FALSE(canvas->Enabled());
    game.Options().ShowHideUI();
    EXPECT_TRUE(canvas->Enabled());
    // The two switches are separate: hiding the in-world views must leave the main canvas, just
    // switched on again, as it is.
    game.Options().ShowHideInGameUI();
    EXPECT_FALSE(worldViews->Enabled());
    EXPECT_TRUE(canvas->Enabled());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
