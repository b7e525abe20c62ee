#pragma once
// The whole game from the bundled content, started, for the developer options to act on.
#include <memory>

#include <gtest/gtest.h>

#include "support/StoreView.h"
#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "support/GameFixtures.h"
#include "debug/SROptions.h"

namespace DebugTest {

inline std::shared_ptr<const Tessaloom::Gorvex::Content::ConfigAssets> BundledAssets() {
    static const auto loaded = Tessaloom::Gorvex::Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    EXPECT_TRUE(loaded.Ok());
    return loaded.assets;
}

struct DebugGame {
    DebugGame() : context(std::make_unique<StoreView>(disk), BundledAssets()) {
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        meta = &Tessaloom::Gorvex::Controller::BuildGame(world.scene, context);
        world.Frames(1);
    }
    ~DebugGame() {
        // The multiplier is process-wide: leave it as every other test expects it.
        Options().SetUploadBackpackMultiplexer(1);
        world.scene.Clear();
    }
    Tessaloom::Gorvex::Utils::SROptions& Options() { return Tessaloom::Gorvex::Utils::SROptions::Current(); }
    Tessaloom::Gorvex::Model::Player& Player() { return *dynamic_cast<Tessaloom::Gorvex::Model::Player*>(meta->Player()); }
    // The player document as stored.
    Tessaloom::Gorvex::Model::Player StoredPlayer() {
        return Tessaloom::Gorvex::Model::Persistence::LoadObj<Tessaloom::Gorvex::Model::Player>();
    }

    using StoreView = TestSupport::StoreView;

    Engine::MemoryPreferenceStore disk;
    TestSupport::ClockedScene world;
    Tessaloom::Gorvex::Controller::GameContext context;
    Tessaloom::Gorvex::Meta::Meta* meta = nullptr;
};

}  // namespace DebugTest
