// The looks of the views over world objects: where they are drawn and how hints float.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/HintView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "model/Loot.h"
#include "support/GameFixtures.h"

using namespace Tessaloom::Gorvex;
using Engine::Vector2;

namespace {

// A camera ten units behind the origin, looking at it along +z.
struct World {
    // On a 1280 x 720 screen with the camera on the z axis, the world's origin falls on the pixel
    // (640, 360), the point the tests compare with.
    World() {
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        Engine::SceneObject& camera = scene().CreateObject("Camera");
        camera.transform().SetPosition({0, 0, -10});
        camera.AddComponent<Engine::Camera>();
    }
    Engine::Scene& scene() { return clocked.scene; }
    // Where the text is drawn, in screen pixels.
    std::vector<Engine::UI::Rect> Drawn(const std::string& text) {
        // One rectangle is added for each line that matches the text exactly, so an empty result
        // means it is not drawn, and callers ask for a size of 1 to catch duplicates too. The
        // rectangle is that of the whole draw command.
        std::vector<Engine::UI::Rect> found;
        for (const auto& command : scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            for (const auto& line : command.lines)
                if (line.text == text) found.push_back(command.rect);
        return found;
    }
    TestSupport::ClockedScene clocked;
    // Declared after the scene it drives, because members are initialised in the order of their
    // declaration.
    Engine::UI::UiTestDriver ui{clocked.scene};
};

TEST(WorldViews, AHealthBarIsDrawnOverItsObjectAndFollowsIt) {
    World w;
    Engine::SceneObject& block = w.scene().CreateObject("Block");
    auto& bar = block.AddComponent<Gameplay::ViewControllers::HealthBarView>();
    bar.SetValue(30, 120);
    w.ui.Step(1);
    auto drawn = w.Drawn("30");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].Center().x, 640, 2);
    EXPECT_NEAR(drawn[0].Center().y, 360, 2);

    block.transform().SetPosition({2, 0, 0});
    w.ui.Step(1);
    drawn = w.Drawn("30");
    ASSERT_EQ(drawn.size(), 1u);
    // The threshold lies 60 pixels right of the centre, far outside the tolerance of 2 used before
    // the move.
    EXPECT_GT(drawn[0].Center().x, 700) << "moved right with its object";

    block.SetActive(false);
    w.ui.Step(1);
    EXPECT_TRUE(w.Drawn("30").empty()) << "hidden with its object";
}

TEST(WorldViews, DamageNumbersRiseOverTheirObjectAndGoAfterTheirLife) {
    World w;
    Engine::SceneObject& monster = w.scene().CreateObject("Monster");
    auto& damage = monster.AddComponent<Gameplay::ViewControllers::DamagePointsView>();
    w.ui.Step(1);
    damage.ShowDamagePoints(12);
    w.ui.Step(10);
    // The number is drawn with a minus sign, so 12 points are found only as "-12".
    auto early = w.Drawn("-12");
    ASSERT_EQ(early.size(), 1u);
    EXPECT_NEAR(early[0].Center().x, 640, 2);
    w.ui.Step(20);
    auto later = w.Drawn("-12");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_GT(later[0].Center().y, early[0].Center().y) << "it rises";
    // The number was still drawn 30 frames after it was shown and must be gone after 70, so its
    // life has to end between the two.
    w.ui.Step(40);
    EXPECT_TRUE(w.Drawn("-12").empty()) << "gone after its life";
}

TEST(WorldViews, ALootPreviewOfMeatShowsOnlyTheMeatEntryOverItsObject) {
    World w;
    Engine::SceneObject& block = w.scene().CreateObject("Block");
    auto& preview = block.AddComponent<Gameplay::ViewControllers::ResourcesView>();
    // The loot's amounts come in the order dollars, meat, coins, gems, which makes the 5 meat.
    preview.Setup(Model::Loot(0, 5, 0, 0));
    w.ui.Step(1);
    std::vector<std::string> sprites, texts;
    Engine::UI::Rect at;
    for (const auto& command : w.scene().Service<Engine::UI::UiSystem>().BuildDrawList().commands) {
        // Finding the prefix at position 0 means that the name starts with it, so other images in
        // the preview are left out.
        if (command.kind == Engine::UI::DrawCommand::Kind::Image && command.sprite.rfind("icon_", 0) == 0)
            sprites.push_back(command.sprite);
        for (const auto& line : command.lines) {
            texts.push_back(line.text);
            // The last line's rectangle wins; as exactly one text is expected, it is that of the
            // meat entry.
            at = command.rect;
        }
    }
    EXPECT_EQ(sprites, std::vector<std::string>{"icon_meat"});
    EXPECT_EQ(texts, std::vector<std::string>{"5"});
    EXPECT_NEAR(at.Center().y, 360, 20) << "over the block";
}

}  // namespace
