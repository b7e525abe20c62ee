/*
 * Covers when the debug panel may open and whether its options act on a game. The first test feeds
 * parsed command lines to DebugPanel::Allowed and toggles the resulting panels. The second builds
 * the option list for a DebugGame, calls options by name and then looks at the player's money, the
 * avatar's skin and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DebugPanel.h"
#include "engine/core/Log.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "debug/DebugGame.h"

namespace GORVEX_TEST_FILE {

namespace {

using Gorvex::App::DebugPanel;
using Gorvex::App::Options;

// Names the source tree's content folder first, so parsing does not depend on where the test is
// started. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
Options Parse(std::vector<const char*> args) {
    std::vector<const char*> argv{"gorvex", "--content", GORVEX_SOURCE_DATA_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    Options options;
    const auto result = Gorvex::App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    EXPECT_TRUE(result.run);
    return options;
}

TEST(DebugPanel, F1OpensThePanelOnlyWhenTheGameStartedWithTheFlag) {
    DebugPanel withFlag(DebugPanel::Allowed(Parse({"--debug-panel"})));
    EXPECT_FALSE(withFlag.IsOpen());
    withFlag.Toggle();
    EXPECT_TRUE(withFlag.IsOpen());
    withFlag.Toggle();
    EXPECT_FALSE(withFlag.IsOpen());

    DebugPanel without(DebugPanel::Allowed(Parse({})));
#ifdef NDEBUG
    without.Toggle();
    EXPECT_FALSE(without.IsOpen());
#else
    // A debug build is a developer's: the panel is there without asking.
    without.Toggle();
    EXPECT_TRUE(without.IsOpen());
#endif
}

TEST(DebugPanel, OffersEveryOptionInOrderAndItsActionsReachTheGame) {
    DebugTest::DebugGame game;
    const auto options = DebugPanel::BuildOptions(game.Options());
    std::vector<std::string> names;
    for (const auto& option : options) names.push_back(option.name);
    // Compares the whole list, so an option that is added, removed or moved must be changed here
    // too.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "TotalCash", "TotalMeat", "TotalCoins", "CameraHeight", "CameraXRotation",
                         "UploadBackpackMultiplexer", "AddMoney", "AddHard", "NextSkin", "AddResourcesBackpack",
                         "AddResourcesBackpackHundred", "AddResourcesBackpackThousand", "UploadResourcesBackpack",
                         "HitCharacter", "AddFiveSeconds", "AddMinute", "AddHour", "CompleteTutorial", "ClearTutorial",
                         "ResetCameraValue", "ShowHideUI", "ShowHideInGameUI", "ABTestingStatus", "ABTestingValue",
                         "ChangeAbTest"}));
    // Returns a reference into options, which must outlive it. An unknown name throws and so fails
    // the test.
    auto find = [&](const std::string& name) -> const Engine::PanelOption& {
        for (const auto& option : options)
            if (option.name == name) return option;
        throw std::runtime_error("no option " + name);
    };
    // Starting from 5, the expected 20 is a gain of 15.
    game.Player().SetHardMoney(5);
    find("AddHard").invoke();
    EXPECT_EQ(game.Player().HardMoney(), 20);
    find("UploadBackpackMultiplexer").set(2.5f);
    EXPECT_FLOAT_EQ(find("UploadBackpackMultiplexer").get(), 2.5f);
    EXPECT_EQ(find("ABTestingValue").text(), "None");
    // The bundled looks are skins the avatar wears: the next one goes on without an error.
    Engine::Log::Capture log;
    EXPECT_NO_THROW(find("NextSkin").invoke());
    game.world.Frames(1);
    // One step of NextSkin leads to index 1, the second skin of the configuration; at() throws if
    // there is no second one.
    EXPECT_EQ(game.meta->Character()->Skin()->sceneObject().Name(),
              game.context.Config()->CharacterConfig().CharacterSkins().at(1));
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, Engine::Log::Level::Error) << entry.message;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
