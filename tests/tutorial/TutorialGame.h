/*
 * Plays the complete game in a test by steering the avatar with the stick and tapping the screen,
 * as a player would. TutorialGame builds the game on a given store and content, runs one frame and
 * then looks up the objects the tests steer or inspect. Its helpers mine until the backpack is
 * full, carry the load to the main building and press buttons in popups, each running frames
 * through the one clocked scene. Destruction pauses the application and clears the scene while the
 * game's context still exists.
 */
#pragma once
// The whole game as the binary builds it, the bundled level's tutorial included, driven
// through the stick and taps, with the moves the tutorial asks for.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/world/Block.h"
#include "gameplay/world/BlocksZone.h"
#include "model/Player.h"
#include "support/GameFixtures.h"
#include "support/Pilot.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialViews.h"
#include "ui/Interface.h"
#include "ui/common/ScreenController.h"
#include "ui/screens/GameScreen.h"

namespace TutorialTest {

using namespace Tessaloom::Gorvex;

inline constexpr int kFramesPerSecond = 60;

// Passes over null entries and blocks with no hit points left, and returns null when nothing
// remains. Of two equally near blocks the earlier in the list wins.
inline Gameplay::Spawners::Block* NearestBlock(const std::vector<Gameplay::Spawners::Block*>& list,
                                               const Engine::Vector3& from) {
    Gameplay::Spawners::Block* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto* item : list) {
        if (!item || item->Hp() <= 0) continue;
        const Engine::Vector3 d = item->transform().Position() - from;
        // Height is left out because only the way along the ground matters, and the square root
        // too, because squared distances sort the same way.
        const float distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = item;
        }
    }
    return best;
}

// The whole game as the binary builds it (interface and tutorial included) on a store that
// outlives it, on a phone-sized screen.
struct TutorialGame {
    TutorialGame(std::unique_ptr<Engine::IPreferenceStore> store, std::shared_ptr<const Content::ConfigAssets> assets)
        : context(std::move(store), std::move(assets)) {
        std::string error;
        // The layout and the screen's size are set before BuildGame, so the interface is built
        // with them in place. A failed load is reported with EXPECT, since the fatal ASSERT macros
        // return from the function and cannot be used in a constructor.
        context.SetInterfaceLayout(UI::InterfaceLayout::Load(std::string(GORVEX_SOURCE_DATA_DIR) + "/ui/interface.json", error));
        EXPECT_TRUE(error.empty()) << error;
        auto& input = world.scene.GetInput();
        input.screenWidth = 1280;
        input.screenHeight = 720;
        input.dpi = 320;
        meta = &Controller::BuildGame(world.scene, context);
        world.Frames(1);
        tutorial = world.scene.Find("Tutorial")->GetComponent<Tutorial::Tutorial>();
        stick = world.scene.FindComponent<Gameplay::Characters::Joystick>();
        // The pilot advances the game through this callback, one frame at a time. It captures
        // this, so the object has to stay where it was constructed.
        pilot = std::make_unique<TestSupport::Pilot>(world.scene, *stick, meta->Character()->transform(),
                                                     [this] { world.Frames(1); });
    }
    ~TutorialGame() {
        // The pause is sent while the scene's objects still exist to receive it. The scene is then
        // cleared by hand because members are destroyed in reverse order: context would go before
        // world, while objects built on it were still alive.
        world.scene.ApplicationPause(true);
        world.scene.Clear();
    }
    Model::Player& Player() { return *dynamic_cast<Model::Player*>(meta->Player()); }
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *meta->Character(); }
    UI::Screens::GameScreen* Hud() {
        // Null when there is no screen controller or when the current screen is not the game
        // screen, so callers have to check.
        auto* screens = UI::Common::ScreenController::Instance();
        return screens ? dynamic_cast<UI::Screens::GameScreen*>(screens->CurrentScreen()) : nullptr;
    }
    bool MessageShown(int message) {
        auto* canvas = tutorial->GetTutorialCanvas();
        return canvas && canvas->Message(message)->sceneObject().ActiveSelf();
    }
    // Every block in play, the tutorial's zone with the map's.
    std::vector<Gameplay::Spawners::Block*> Blocks() {
        // Collected afresh on each call, because these are plain pointers to blocks that mining
        // can remove. The tutorial's zone is looked up by name and skipped when the scene has
        // none.
        std::vector<Gameplay::Spawners::Block*> all;
        if (auto* object = world.scene.Find("BlocksZone_Tutorial"))
            for (auto* block : object->GetComponent<Gameplay::Spawners::BlocksZone>()->Blocks()) all.push_back(block);
        for (const auto& zone : meta->Map()->BlocksZones())
            for (auto* block : zone->Blocks()) all.push_back(block);
        return all;
    }
    // Mines block after block until the backpack is full (or a minute passed).
    void FillBackpack() {
        auto& avatar = Avatar();
        // The limit of 20 blocks keeps a backpack that never fills from hanging the test.
        for (int trip = 0; trip < 20 && avatar.Backpack().RemainingWeight() > 0; ++trip) {
            auto* block = NearestBlock(Blocks(), avatar.transform().Position());
            ASSERT_NE(block, nullptr);
            // The block may disappear while the avatar is mining it, so the condition below tests
            // the reference before it reads the hit points.
            Engine::Ref<Gameplay::Spawners::Block> target(block);
            // The wait ends when the block is used up or the backpack is full, whichever comes
            // first, within 30 * 60 = 1800 frames.
            ASSERT_TRUE(pilot->StandAt(block->transform().Position(), 1.2f,
                                       [&] { return !target || target->Hp() <= 0 || avatar.Backpack().RemainingWeight() <= 0; },
                                       30 * kFramesPerSecond));
            world.Frames(30);
        }
    }
    void Unload() {
        // Into the building's trigger, not only to the point the avatar comes back to.
        const bool ok = pilot->StandAt(meta->Map()->MainBuildingTransform()->Position(), 1.0f,
                                   [&] { return Avatar().Backpack().Weight() == 0; }, 5 * kFramesPerSecond);
        // A fatal failure leaves only this helper, not the test that called it; the test goes on
        // unless it checks for the failure itself.
        ASSERT_TRUE(ok) << "still carrying " << Avatar().Backpack().Weight();
    }
    // Taps the button of a popup by its path under the popup.
    void TapInPopup(const std::string& popupName, const std::string& path) {
        Engine::SceneObject* popup = world.scene.Find(popupName);
        ASSERT_NE(popup, nullptr) << popupName;
        Engine::Transform* at = popup->transform().Find(path);
        ASSERT_NE(at, nullptr) << path;
        // Taps the centre of the button's rectangle on screen instead of calling its handler, so
        // the press goes through the interface's input as a finger's would.
        ui.Tap(Engine::UI::RectOf(at->sceneObject()).ScreenRect().Center());
    }

    // Declared first and so destroyed last: the pilot and the ui driver below both work on its
    // scene.
    TestSupport::ClockedScene world;
    Controller::GameContext context;
    Meta::Meta* meta = nullptr;
    Tutorial::Tutorial* tutorial = nullptr;
    Gameplay::Characters::Joystick* stick = nullptr;
    std::unique_ptr<TestSupport::Pilot> pilot;
    Engine::UI::UiTestDriver ui{world.scene};
};

}  // namespace TutorialTest
