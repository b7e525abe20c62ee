// The camera frames the buildings beside the start on every screen shape: on an upright or a
// 4:3 screen they stand about as far into the picture's width as on the landscape one, not
// cut off at its edges. The bundled level, the game as built, past the tutorial.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/Game.h"
#include "content/GameConfigLoader.h"
#include "controller/Meta.h"
#include "engine/graphics/Camera.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/FollowCamera.h"
#include "support/GameFixtures.h"
#include "support/StoreView.h"
#include "tutorial/FinishedTutorial.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

// How far across the picture's half-width a point lies (0 the centre line, 1 the edge).
float AcrossHalfWidth(const Engine::Camera& camera, const Engine::Vector3& point, float aspect) {
    const Engine::Transform& t = camera.transform();
    const Engine::Vector3 local = glm::inverse(t.Rotation()) * (point - t.Position());
    const float halfTan = std::tan(glm::radians(camera.FieldOfView() * 0.5f)) * aspect;
    return std::abs(local.x) / local.z / halfTan;
}

TEST(CameraFraming, TheBuildingsBesideTheStartStayWellInsideThePictureOnEveryScreenShape) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok()) << loaded.problems.front();
    struct Case {
        int width, height;
    };
    float landscape = 0;
    for (const Case c : {Case{1280, 720}, Case{720, 1280}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Engine::MemoryPreferenceStore disk;
        TutorialTest::WriteFinishedTutorial(disk, TutorialTest::FirstLaunchOf(GORVEX_SOURCE_DATA_DIR));
        TestSupport::ClockedScene world;
        Controller::GameContext context(std::make_unique<TestSupport::StoreView>(disk), loaded.assets);
        world.scene.GetInput().screenWidth = c.width;
        world.scene.GetInput().screenHeight = c.height;
        Meta::Meta& meta = Controller::BuildGame(world.scene, context);
        world.Frames(120);  // the camera settles behind the avatar
        auto* camera = world.scene.FindComponent<Engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        float widest = 0;
        for (const char* id : {"ShopB", "Shop_A"})
            widest = std::max(widest, AcrossHalfWidth(*camera, meta.Map()->FindBuilding(id)->transform().Position(), aspect));
        if (c.width == 1280) landscape = widest;
        EXPECT_LT(widest, 0.8f) << "a building beside the start at the picture's edge";
        EXPECT_NEAR(widest, landscape, 0.15f) << "framed unlike the landscape window";
        world.scene.ApplicationPause(true);
        world.scene.Clear();
    }
}

}  // namespace GORVEX_TEST_FILE
