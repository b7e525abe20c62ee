// The avatar's short hints float up with the text and icon the content gives them: a
// critical hit, a splash and a full backpack, played through the stick in the bundled level.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "content/GameConfigLoader.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/StoreView.h"
#include "tutorial/FinishedTutorial.h"
#include "tutorial/TutorialGame.h"
#include "gameplay/views/WorldViews.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

constexpr int kSecond = 60;  // frames

// Text and icon of every floating hint on screen now.
std::set<std::pair<std::string, std::string>> ShownHints(Engine::Scene& scene) {
    std::set<std::pair<std::string, std::string>> shown;
    for (auto* hint : scene.FindComponents<UI::Components::FloatingHint>()) {
        Engine::Transform& root = hint->transform();
        const Engine::Transform* text = root.Find("Text");
        const Engine::Transform* icon = root.Find("Icon");
        shown.insert({text ? text->sceneObject().GetComponent<Engine::UI::Text>()->GetText() : "",
                      icon ? icon->sceneObject().GetComponent<Engine::UI::Image>()->Sprite() : ""});
    }
    return shown;
}

TEST(AvatarHints, CriticalSplashAndFullBackpackHintsShowTheirTextAndIcon) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    const auto& hints = loaded.assets->gameConfig->CharacterConfig().GetAvatarScene();
    ASSERT_FALSE(hints.criticalDamageHint.text.empty());
    ASSERT_FALSE(hints.attackSplashHint.text.empty());
    ASSERT_FALSE(hints.noSpaceHint.text.empty());

    Engine::MemoryPreferenceStore disk;
    TutorialTest::WriteFinishedTutorial(disk, TutorialTest::FirstLaunchOf(GORVEX_SOURCE_DATA_DIR));
    TutorialTest::TutorialGame game(std::make_unique<TestSupport::StoreView>(disk), loaded.assets);
    game.world.Frames(2);
    auto& stats = game.Player().PlayerStats();
    stats.SetCritChance(1);
    stats.SetSplashChance(1);
    stats.SetBackpackSize(1);  // one block fills it

    // Every swing is critical and splashes.
    std::set<std::pair<std::string, std::string>> seen;
    auto watch = [&] {
        for (const auto& hint : ShownHints(game.world.scene)) seen.insert(hint);
        return false;
    };
    game.FillBackpack();
    game.pilot->WaitUntil(watch, kSecond);
    EXPECT_TRUE(seen.count({hints.criticalDamageHint.text, hints.criticalDamageHint.icon})) << "no critical hint";
    EXPECT_TRUE(seen.count({hints.attackSplashHint.text, hints.attackSplashHint.icon})) << "no splash hint";

    // Full: stopping by the next block shows that nothing more fits.
    ASSERT_EQ(game.Avatar().Backpack().RemainingWeight(), 0);
    auto* block = TutorialTest::NearestBlock(game.Blocks(), game.Avatar().transform().Position());
    ASSERT_NE(block, nullptr);
    seen.clear();
    ASSERT_TRUE(game.pilot->WalkTo(block->transform().Position(), 2.0f));
    game.pilot->Release();
    game.pilot->WaitUntil(watch, 2 * kSecond);
    EXPECT_TRUE(seen.count({hints.noSpaceHint.text, hints.noSpaceHint.icon})) << "no full-backpack hint";
}

}  // namespace GORVEX_TEST_FILE
