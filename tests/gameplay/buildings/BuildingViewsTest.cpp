// The views of buildings as the map's content makes them, seen through the game's camera
// and pressed with a finger.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/BuildingViews.h"
#include "gameplay/buildings/BuildingsFixture.h"
#include "gameplay/characters/FollowCamera.h"
#include "gameplay/views/WorldViews.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Engine::Vector2;
using Engine::Vector3;

// The buildings' world on a phone-sized screen, its camera held where the game puts it
// over the avatar at the origin.
struct SeenWorld : TestSupport::BuildingsWorld {
    // The scene lives in the base, so it exists before the ui member is built from it; the screen
    // size and camera pose are set only after that, in this body.
    SeenWorld() {
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        auto* camera = world.scene.FindComponent<Engine::Camera>();
        // With the follow component off, the pose set below stays put while the frames run. A
        // camera without one is accepted too.
        if (auto* follow = camera->sceneObject().GetComponent<Gameplay::Characters::FollowCamera>())
            follow->SetEnabled(false);
        // The camera stands at the offset and looks along its opposite, so its line of sight meets
        // the origin: (0, 9, -7) + (0, -9, 7) = (0, 0, 0). The avatar's spot therefore falls
        // mid-screen, at height 360 of 720.
        const Vector3 offset{0, 9, -7};
        camera->transform().SetPosition(offset);
        camera->transform().SetRotation(Engine::LookRotation(-offset));
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> found;
        // Builds a draw list at the time of the call, so the texts are those of the current state.
        // A text drawn on several lines gives one entry per line.
        for (const auto& command : world.scene.Service<Engine::UI::UiSystem>().BuildDrawList().commands)
            for (const auto& line : command.lines) found.push_back(line.text);
        return found;
    }
    // The path must name an object that has a RectTransform, as the component is used without a
    // null check.
    Engine::UI::Rect ScreenRectOf(const char* path) {
        return ui.Find(path).GetComponent<Engine::UI::RectTransform>()->ScreenRect();
    }
    Vector2 Seen(const Vector3& point) {
        Vector2 at{0, 0};
        // A point that can't be projected fails the test but doesn't stop it.
        EXPECT_TRUE(UI::Components::WorldToCanvas(world.scene, point, at));
        return at;
    }
    Engine::UI::UiTestDriver ui{world.scene};
};

TEST(BuildingViews, AFingerOnAnUnbuiltBuildingsCalloutOpensItsPurchaseOnceAndTheAvatarStays) {
    SeenWorld w;
    auto content = TestSupport::BuildingsWorld::Upgrades("forge", {{Model::SpecType::Damage, 1}});
    // Moved from the fixture's default spot to straight ahead of the avatar, which puts it in the
    // upper half of the screen.
    content.position = {0, 0, 6};
    auto& forge = w.Make(content);
    // One step lets the views be placed before their rectangles are read.
    w.ui.Step(1);

    const Engine::UI::Rect callout = w.ScreenRectOf("WorldCanvas/PriceCallout");
    const auto* view = forge.sceneObject().GetComponentInChildren<Gameplay::ViewControllers::BuildingResourcesView>();
    ASSERT_NE(view, nullptr);
    const Vector2 over = w.Seen(view->transform().Position());
    EXPECT_NEAR(callout.Center().x, over.x, 1);
    EXPECT_NEAR(callout.Center().y, over.y, 1);
    EXPECT_GT(over.y, 360) << "the call-out stands above the ground, up the screen";
    const std::vector<std::string> texts = w.Texts();
    EXPECT_THAT(texts, testing::Contains("100")) << "the first level's price";
    EXPECT_THAT(texts, testing::Contains("Build me")) << "the ground label";

    const Vector3 before = w.Avatar().transform().Position();
    w.ui.Click("WorldCanvas/PriceCallout");
    // The ten steps give a second popup, or a drift of the avatar, time to show up in the checks
    // below.
    w.ui.Step(10);
    EXPECT_EQ(w.popupsOpened, 1);
    EXPECT_EQ(w.Avatar().transform().Position(), before) << "the touch was the call-out's, not the joystick's";
}

TEST(BuildingViews, ABuiltMineShowsItsStockOverItAndNoCallout) {
    SeenWorld w;
    auto content = TestSupport::BuildingsWorld::Mine("bank", Model::ResourceType::Dollars, true);
    content.position = {3, 0, 5};
    auto& mine = w.Make<Gameplay::Buildings::AutoMineBuilding>(content);
    w.ui.Step(1);
    // Find throws on a path that leads nowhere, so the throw is what proves the call-out absent.
    EXPECT_THROW(w.ui.Find("WorldCanvas/PriceCallout"), Engine::ArgumentException);
    std::vector<std::string> texts = w.Texts();
    // Drops the texts without a slash, which leaves those of the "amount/capacity" kind.
    std::erase_if(texts, [](const std::string& t) { return t.find('/') == std::string::npos; });
    ASSERT_EQ(texts.size(), 1u) << "one counter; the avatar's health bar aside";
    // Only the part from the slash on is fixed. The amount before it is compared with the
    // counter's own text further down.
    EXPECT_EQ(texts[0].substr(texts[0].find('/')), "/100");
    const auto* counter = mine.sceneObject().GetComponentInChildren<Gameplay::ViewControllers::ResourcesMinedView>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(texts[0], counter->Text());
    const Engine::UI::Rect panel = w.ScreenRectOf("WorldCanvas/MinedCounter");
    const Vector2 over = w.Seen(counter->transform().Position());
    EXPECT_NEAR(panel.Center().x, over.x, 1);
    EXPECT_NEAR(panel.Center().y, over.y, 1);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
