#pragma once
// A running game with its interface on a 1280 x 720 screen, driven through the UI like a
// player's finger, with a sound manager whose button clicks can be counted.
#include <cmath>
#include <map>
#include <memory>

#include "support/StoreView.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiTestDriver.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/common/SoundManager.h"
#include "support/GameFixtures.h"
#include "ui/Interface.h"
#include "ui/common/ScreenController.h"

namespace UiTest {

struct UiGame {
    explicit UiGame(Tessaloom::Gorvex::UI::InterfaceLayout layout = {}, bool start = true)
        : context(std::make_unique<StoreView>(disk), TestSupport::MakeTestGameConfig()) {
        using namespace Tessaloom::Gorvex;
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        context.SetInterfaceLayout(std::move(layout));
        meta = &Controller::BuildGame(scene(), context);
        sound = Gameplay::Common::SoundManager::Instance();
        if (start) Step(1);
    }
    ~UiGame() { world.scene.Clear(); }

    Engine::Scene& scene() { return world.scene; }
    void Step(int frames = 1) { ui.Step(frames); }
    Tessaloom::Gorvex::UI::Common::ScreenController& Screens() {
        return *Tessaloom::Gorvex::UI::Common::ScreenController::Instance();
    }
    Tessaloom::Gorvex::Model::Player& Player() { return static_cast<Tessaloom::Gorvex::Model::Player&>(*meta->Player()); }

    // Button clicks started since the last call: sources playing the click clip from a
    // moment they had not been seen playing it from.
    int ClicksHeard() {
        int fresh = 0;
        const double now = scene().GetTime().TimeSinceStart();
        for (auto* source : sound->AudioSources()) {
            if (!source->IsPlaying() || source->Clip() != sound->GetClips().buttonClickClip) continue;
            const double started = now - source->PlaybackTime();
            auto it = clickStarts.find(source);
            if (it == clickStarts.end() || std::abs(it->second - started) > 1e-4) ++fresh;
            clickStarts[source] = started;
        }
        return fresh;
    }

    // A store view over `disk`, so that the test can read what was saved.
    using StoreView = TestSupport::StoreView;
    StoreView& Store() { return static_cast<StoreView&>(context.Store()); }

    TestSupport::ClockedScene world;
    Engine::MemoryPreferenceStore disk;
    Tessaloom::Gorvex::Controller::GameContext context;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
    Tessaloom::Gorvex::Gameplay::Common::SoundManager* sound = nullptr;
    Engine::UI::UiTestDriver ui{world.scene};
    std::map<const Engine::AudioSource*, double> clickStarts;
};

inline constexpr const char* kGameScreen = "Canvas/Screens/GameScreen";
inline constexpr const char* kPopups = "Canvas/Popups";

}  // namespace UiTest
