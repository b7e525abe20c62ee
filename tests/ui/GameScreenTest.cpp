// The game screen and its HUD in the running game, seen the way a player sees it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "gameplay/characters/Backpack.h"
#include "model/Player.h"
#include "ui/UiGame.h"
#include "ui/components/HudPanel.h"
#include "gameplay/views/ResourceViews.h"
#include "ui/screens/GameScreen.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using UiTest::UiGame;

namespace {

// Paths in this file are relative to the game screen; this makes them absolute for the test
// driver.
std::string Hud(const std::string& path) { return std::string(UiTest::kGameScreen) + "/" + path; }

// False covers both a hidden object and a path that leads nowhere, so when a HUD object is renamed
// the paths in these tests must be changed with it.
bool Shown(UiGame& game, const std::string& path) {
    Engine::SceneObject* object = nullptr;
    try {
        object = &game.ui.Find(Hud(path));
    } catch (const Engine::ArgumentException&) {
        return false;  // missing or inactive
    }
    // An object can be found and still sit under an inactive parent, so the whole chain is asked.
    return object->ActiveInHierarchy();
}

TEST(GameScreen, TheFullHudShowsFromTheFirstLaunchWithTheStockAndTheBackpack) {
    UiGame game;
    game.Step(40);  // the unlock delay
    EXPECT_TRUE(Shown(game, "SettingsButtonRoot"));
    EXPECT_TRUE(Shown(game, "ShopButtonRoot"));
    EXPECT_TRUE(Shown(game, "Stock/Dollars/Plus"));
    EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Bar/Text")), "0/10");

    // The panels at the top that overlays keep clear of, and nothing else.
    std::set<std::string> marked;
    // Searches the whole scene, not just the game screen. The set makes the comparison independent
    // of the order in which the panels are found.
    for (const auto* panel : game.scene().FindComponents<UI::Components::HudPanel>())
        marked.insert(panel->sceneObject().Name());
    EXPECT_EQ(marked, (std::set<std::string>{"Backpack", "Stock"}));

    // The arguments are dollars, meat, coins and gems. 1500 is large enough to be shortened to
    // 1.5K, while 20 and 3 are shown in full.
    game.Player().SetResources(Loot(1500, 20, 3, 0));
    game.Step(1);
    EXPECT_EQ(game.ui.TextOf(Hud("Stock/Dollars/Value")), "1.5K");
    EXPECT_EQ(game.ui.TextOf(Hud("Stock/Meat/Value")), "20");
    EXPECT_EQ(game.ui.TextOf(Hud("Stock/Coins/Value")), "3");
}

// Two conditions must hold in turn: the tutorial step, then a delay that begins when the step is
// reached. The test moves one at a time to show that neither is enough alone.
TEST(GameScreen, TheHudUnlocksOnceTheTutorialGotFarEnoughAfterTheDelay) {
    UI::InterfaceLayout layout;
    layout.initializedAfterTutorialStep = 5;
    layout.delayBeforeInitializedButtons = 1;
    UiGame game(layout);
    // Twice the 60-frame delay, so what still hides the buttons is the tutorial step and not the
    // time.
    game.Step(120);
    EXPECT_FALSE(Shown(game, "SettingsButtonRoot"));
    EXPECT_FALSE(Shown(game, "ShopButtonRoot"));
    EXPECT_FALSE(Shown(game, "Stock/Gems/Plus"));
    EXPECT_FALSE(Shown(game, "ShopButtonRoot/GiftIndicator")) << "no gift before the HUD unlocks";
    EXPECT_TRUE(Shown(game, "Backpack"));

    game.meta->SetCurrentTutorialStep(4);
    game.Step(120);
    EXPECT_FALSE(Shown(game, "SettingsButtonRoot")) << "step 4 is not far enough";

    game.meta->SetCurrentTutorialStep(5);
    // 50 frames are short of the one-second delay, and 12 more make 62. The 240 frames already
    // played don't count, which shows that the delay starts with step 5.
    game.Step(50);
    EXPECT_FALSE(Shown(game, "SettingsButtonRoot")) << "the delay is not over";
    game.Step(12);
    EXPECT_TRUE(Shown(game, "SettingsButtonRoot"));
    EXPECT_TRUE(Shown(game, "Stock/Gems/Plus"));
}

TEST(GameScreen, ASaveAlreadyPastTheUnlockStepShowsTheFullHudAtOnce) {
    UI::InterfaceLayout layout;
    layout.initializedAfterTutorialStep = 5;
    layout.delayBeforeInitializedButtons = 1;
    // Lives outside the block below, because the first game's disk goes away together with the
    // first game.
    Engine::MemoryPreferenceStore saved;
    {
        UiGame first(layout);
        // No frame runs between this call and the copy, so the step has to be on the disk as soon
        // as the call returns.
        first.meta->SetSavedTutorialStep(7);
        for (const auto& [key, value] : first.disk.Entries()) saved.Set(key, value);
    }
    // The second argument is false so that the save can be put on the disk before the first frame
    // reads it.
    UiGame second(layout, false);
    for (const auto& [key, value] : saved.Entries()) second.disk.Set(key, value);
    // One frame is far less than the 60 of the delay: a saved step of 7, past the required 5, must
    // skip the wait.
    second.Step(1);
    EXPECT_TRUE(Shown(second, "SettingsButtonRoot"));
}

TEST(GameScreen, TheBackpackShowsItsBarBelowTheMaximumAndTheFullDummyAtIt) {
    struct Case {
        int weight;
        bool full;
        const char* text;
    };
    // The capacity is 10, so 9 is the last weight with a bar and 10 the first with the full sign.
    for (const Case& c : {Case{9, false, "9/10"}, Case{10, true, ""}}) {
        SCOPED_TRACE(c.weight);
        UiGame game;
        game.meta->Character()->Backpack().AddResources(Loot(c.weight, 0, 0, 0), c.weight, false);
        game.Step(2);
        EXPECT_EQ(Shown(game, "Backpack/Full"), c.full);
        EXPECT_EQ(Shown(game, "Backpack/Bar"), !c.full);
        // With a full backpack the bar is hidden, and looking up the text of a hidden object
        // throws.
        if (!c.full) {
            EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Bar/Text")), c.text);
        }
        EXPECT_EQ(game.ui.TextOf(Hud("Backpack/Amounts/Dollars/Value")), std::to_string(c.weight));
    }
}

TEST(GameScreen, EachBackpackChangeRefreshesThePanelTwiceHoweverOftenTheScreenWasShown) {
    UiGame game;
    // Showing the screen again must not subscribe the panel again, or the number of refreshes per
    // change would grow with each showing.
    game.meta->ShowGameScreen();
    game.meta->ShowGameScreen();
    auto& panel = *game.ui.Find(Hud("Backpack")).GetComponent<UI::Components::BackpackView>();
    const int before = panel.Refreshes();
    game.meta->Character()->Backpack().AddResources(Loot(1, 0, 0, 0), 1, false);
    // Counted with no frame in between: both refreshes happen inside AddResources.
    EXPECT_EQ(panel.Refreshes() - before, 2);
}

TEST(GameScreen, CountersBounceWhenTheyGrowButNotWhenTheyShrink) {
    UiGame game;
    game.Step(10);
    auto& dollars = *game.ui.Find(Hud("Stock/Dollars")).GetComponent<UI::Components::ResourceUnitView>();
    game.Player().SetResources(Loot(100, 0, 0, 0));
    // Checked without a step, because the counter reacts within SetResources itself.
    EXPECT_TRUE(dollars.IsBouncing());
    // Lets the first bounce run out; otherwise the check after the decrease could be seeing what
    // is left of it.
    game.Step(60);
    EXPECT_FALSE(dollars.IsBouncing());
    game.Player().SetResources(Loot(40, 0, 0, 0));
    EXPECT_FALSE(dollars.IsBouncing());
    EXPECT_EQ(game.ui.TextOf(Hud("Stock/Dollars/Value")), "40");
}

TEST(GameScreen, TheSoundSwitchOfTheSettingsTurnsTheSoundOffAndOnAndSavesEachTime) {
    UiGame game;
    game.Step(40);
    game.ui.Click(Hud("SettingsButtonRoot/SettingsButton"));
    const std::string sound = std::string(UiTest::kPopups) + "/SettingsPopup/Panel/SoundSwitch";
    EXPECT_EQ(game.ui.TextOf(sound + "/Label"), "Sound: ON");
    // The two presses are measured against this count, so writes made while starting don't matter.
    const int writesBefore = game.Store().writes["SettingsData"];

    game.ui.Click(sound);
    EXPECT_EQ(game.ui.TextOf(sound + "/Label"), "Sound: OFF");
    EXPECT_FALSE(game.meta->SettingsData()->IsSoundEnable());
    EXPECT_EQ(game.scene().Service<Engine::AudioSystem>().Listener().Volume(), 0);
    // The saved text is read straight from the disk, so a switch that changed only the setting in
    // memory would fail here.
    EXPECT_NE(game.disk.Get("SettingsData")->find("false"), std::string::npos);

    game.ui.Click(sound);
    EXPECT_EQ(game.ui.TextOf(sound + "/Label"), "Sound: ON");
    EXPECT_TRUE(game.meta->SettingsData()->IsSoundEnable());
    EXPECT_EQ(game.scene().Service<Engine::AudioSystem>().Listener().Volume(), 1);
    EXPECT_EQ(game.Store().writes["SettingsData"] - writesBefore, 2);
}

TEST(GameScreen, TheSavedSoundSettingIsAppliedAtStart) {
    // The start is held back so that the setting is on the disk before the first frame. The raw
    // JSON also pins down the key and field names that existing saves use.
    UiGame game({}, false);
    game.disk.Set("SettingsData", R"({"isSoundEnable":false})");
    game.Step(1);
    EXPECT_EQ(game.scene().Service<Engine::AudioSystem>().Listener().Volume(), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
