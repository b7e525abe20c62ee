// The bundled map holds: a stick held toward a closed gate or toward the map's rim for 20
// seconds leaves the avatar on this side, sliding along what stops it; once paid, a gate lets
// it through for good (after a restart too); the gate's popup opens every time the avatar
// stops in its ring. Played through the stick and taps only, past the tutorial.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/world/Enemy.h"
#include "gameplay/world/MonstersZone.h"
#include "support/StoreView.h"
#include "tutorial/BuildingActivation.h"
#include "tutorial/FinishedTutorial.h"
#include "tutorial/TutorialGame.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Engine::Vector3;
using Model::Loot;

constexpr int kSecond = 60;  // frames
// The rim stands at kEdge on every side but the north, where the later zones reach to kNorthEdge.
constexpr float kDeepWall = 15.5f, kFarWall = 33.0f, kRidgeWall = 52.0f, kEdge = 58.0f, kNorthEdge = 100.0f;

std::shared_ptr<const Content::ConfigAssets> Assets() {
    static const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    EXPECT_TRUE(loaded.Ok()) << (loaded.Ok() ? "" : loaded.problems.front());
    return loaded.assets;
}

// A launch on a store that outlives it, whose player is past the tutorial.
struct Launch {
    explicit Launch(Engine::MemoryPreferenceStore& disk)
        : game(std::make_unique<TestSupport::StoreView>(disk), Assets()) {}

    static void FinishTutorial(Engine::MemoryPreferenceStore& disk) {
        TutorialTest::WriteFinishedTutorial(disk, TutorialTest::FirstLaunchOf(GORVEX_SOURCE_DATA_DIR));
    }
    Vector3 At() { return game.Avatar().transform().Position(); }
    Gameplay::Buildings::GatesBuilding& Gate(const char* id) {
        return dynamic_cast<Gameplay::Buildings::GatesBuilding&>(*game.meta->Map()->FindBuilding(id));
    }
    bool PopupOpen() {
        Engine::SceneObject* popup = game.world.scene.Find("OpenGatesPurchaseDialogPopup");
        return popup && popup->ActiveInHierarchy();
    }
    // Into the ring in front of the gate, the finger lifted: whether its popup opened.
    bool StopAtGate(const char* id, const Vector3& from) {
        const Vector3 gate = Gate(id).transform().Position();
        if (!game.pilot->WalkTo(from, 0.5f)) return false;
        if (!game.pilot->WalkTo(gate - Vector3(0, 0, 1.2f), 0.4f)) return false;
        game.pilot->Release();
        return game.pilot->WaitUntil([&] { return PopupOpen(); }, kSecond);
    }
    // Pays the gate through its popup: the wallet gets its price first (and the camera shows
    // the buildings that price affords).
    void Open(const char* id) {
        game.Player().SetResources(game.Player().Resources() + Gate(id).Cost());
        auto* manager = Tutorial::BuildingsActivationManager::Instance();
        game.world.Frames(kSecond);
        ASSERT_TRUE(game.pilot->WaitUntil([&] { return !manager || !manager->IsCameraTourRunning(); }, 60 * kSecond));
        ASSERT_TRUE(StopAtGate(id, Gate(id).transform().Position() - Vector3(0, 0, 4)));
        game.world.Frames(30);  // the popup's opening animation
        game.TapInPopup("OpenGatesPurchaseDialogPopup", "Panel/OpenButton");
        ASSERT_TRUE(game.pilot->WaitUntil([&] { return Gate(id).IsOpen() && !PopupOpen(); }, kSecond));
    }
    void ExpectMonstersOnTheGround() {
        for (const auto& zone : game.meta->Map()->MonstersZones())
            for (const auto* enemy : zone->Enemies()) {
                const Vector3 p = enemy->transform().Position();
                EXPECT_TRUE(std::abs(p.x) <= kEdge && p.z >= -kEdge && p.z <= kNorthEdge) << zone->Id() << " at " << p.x << ", " << p.z;
            }
    }

    TutorialTest::TutorialGame game;
};

struct HoldCase {
    const char* name;
    Vector3 direction;
    // Where the avatar must be after 20 seconds: inside [min, max] on x and z.
    float minX, maxX, minZ, maxZ;
};

TEST(GatesAndEdges, AStickHeldTowardAClosedGateOrTheRimForTwentySecondsStaysOnThisSideAndSlides) {
    const HoldCase cases[] = {
        // Stopped by the barrier: the avatar's body (0.5) keeps off its face (0.3 deep).
        {"north into the deep mine's gate", {0, 0, 1}, -0.5f, 0.5f, 13.5f, kDeepWall - 0.3f},
        // Slides along the wall, not stuck where it met it, and on to the east rim.
        {"north-east along the deep mine's wall", {1, 0, 1}, 40, kEdge, 10, kDeepWall - 0.3f},
        {"north-west along the deep mine's wall", {-1, 0, 1}, -kEdge, -40, 10, kDeepWall - 0.3f},
        {"west to the rim", {-1, 0, 0}, -kEdge, -kEdge + 2, -5, 5},
        {"east to the rim", {1, 0, 0}, kEdge - 2, kEdge, -5, 5},
        {"south to the rim", {0, 0, -1}, -1, 1, -kEdge, -kEdge + 2},
        {"south-west into the corner", {-1, 0, -1}, -kEdge, -kEdge + 4, -kEdge, -kEdge + 4},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::MemoryPreferenceStore disk;
        Launch::FinishTutorial(disk);
        Launch launch(disk);
        launch.game.world.Frames(2);
        launch.game.pilot->Hold(c.direction, 20 * kSecond);
        const Vector3 at = launch.At();
        EXPECT_GT(launch.game.Avatar().Hp(), 0) << "died on the way: the case proves nothing";
        EXPECT_TRUE(at.x >= c.minX && at.x <= c.maxX && at.z >= c.minZ && at.z <= c.maxZ)
            << "at " << at.x << ", " << at.z;
        EXPECT_FALSE(launch.Gate("Gates_Deep").IsOpen());
        launch.ExpectMonstersOnTheGround();
    }
}

TEST(GatesAndEdges, APaidGateLetsTheAvatarThroughForGoodAndTheNextOneStillHolds) {
    Engine::MemoryPreferenceStore disk;
    Launch::FinishTutorial(disk);
    {
        Launch launch(disk);
        launch.game.world.Frames(2);
        launch.Open("Gates_Deep");
        // Through the deep mine, up to the bear woods' gate, which still holds.
        launch.game.pilot->Hold({0, 0, 1}, 20 * kSecond);
        EXPECT_GT(launch.At().z, kFarWall - 2);
        EXPECT_LT(launch.At().z, kFarWall - 0.3f);
        launch.game.pilot->Release();
    }
    // After a restart the paid way is still free: back south through it.
    Launch again(disk);
    again.game.world.Frames(2);
    EXPECT_TRUE(again.Gate("Gates_Deep").IsOpen());
    EXPECT_FALSE(again.Gate("Gates_Far").IsOpen());
    again.game.pilot->Hold({0, 0, -1}, 20 * kSecond);
    EXPECT_LT(again.At().z, kDeepWall - 1);
    // The second gate, paid, lets the avatar through the bear woods up to the frost ridge's
    // gate, which holds in turn.
    again.Open("Gates_Far");
    again.game.pilot->Hold({0, 0, 1}, 20 * kSecond);
    EXPECT_GT(again.At().z, kRidgeWall - 2);
    EXPECT_LT(again.At().z, kRidgeWall - 0.3f);
    EXPECT_FALSE(again.Gate("Gates_Ridge").IsOpen());
    again.ExpectMonstersOnTheGround();
}

TEST(GatesAndEdges, TheGatePopupOpensEveryTimeTheAvatarStopsInItsRingAlsoAfterACameraTour) {
    Engine::MemoryPreferenceStore disk;
    Launch::FinishTutorial(disk);
    Launch launch(disk);
    launch.game.world.Frames(2);
    auto closePopup = [&] {
        launch.game.world.Frames(30);
        launch.game.TapInPopup("OpenGatesPurchaseDialogPopup", "Panel/Close");
        ASSERT_TRUE(launch.game.pilot->WaitUntil([&] { return !launch.PopupOpen(); }, kSecond));
    };
    // From the south, from either side along the wall, and again from the south.
    const Vector3 approaches[] = {{0, 0, 8}, {-6, 0, 13}, {6, 0, 13}, {0, 0, 9}, {-3, 0, 14}};
    for (const Vector3& from : approaches) {
        SCOPED_TRACE(from.x);
        ASSERT_TRUE(launch.StopAtGate("Gates_Deep", from));
        closePopup();
    }
    // Standing in the ring with the finger down when the camera tour to the Armory starts (the
    // wallet reaches its price): lifting it as the tour ends is a stop like any other, and so
    // is every stop after it.
    auto* manager = Tutorial::BuildingsActivationManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(launch.game.pilot->WalkTo({0, 0, 8}, 0.5f));
    ASSERT_TRUE(launch.game.pilot->WalkTo({0, 0, 14.3f}, 0.4f));
    launch.game.Player().SetResources(launch.game.Player().Resources() + Loot(300, 0, 0, 0));
    ASSERT_TRUE(launch.game.pilot->WaitUntil([&] { return manager->IsCameraTourRunning(); }, 2 * kSecond));
    ASSERT_TRUE(launch.game.pilot->WaitUntil([&] { return !manager->IsCameraTourRunning(); }, 30 * kSecond));
    launch.game.pilot->Release();
    EXPECT_TRUE(launch.game.pilot->WaitUntil([&] { return launch.PopupOpen(); }, kSecond)) << "after the tour";
    if (launch.PopupOpen()) closePopup();
    for (const Vector3& from : approaches) {
        SCOPED_TRACE(from.x);
        EXPECT_TRUE(launch.StopAtGate("Gates_Deep", from)) << "after the tour";
        if (launch.PopupOpen()) closePopup();
    }
}

}  // namespace GORVEX_TEST_FILE
