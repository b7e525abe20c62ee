#pragma once
// A data directory whose player has finished the bundled level's tutorial, for tests of
// what comes after it (the full HUD at launch, free play). The player is the one a first launch
// makes (the starting statistics and gems of the content's formulas), only past the tutorial.
#include <string>

#include <stdexcept>

#include "config/Formulas.h"
#include "config/GameConfig.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "engine/storage/PreferenceStore.h"
#include "model/Player.h"
#include "persistence/Persistence.h"
#include "persistence/SaveManager.h"

namespace TutorialTest {

// What a first launch with the content in `contentDir` stores, past the tutorial: its starting
// statistics come from the content's formulas, which this sets up for the process as a launch
// would.
struct FirstLaunch {
    int linearSteps = 0;
    Tessaloom::Gorvex::Model::PlayerStats stats;
};

inline FirstLaunch FirstLaunchOf(const std::string& contentDir) {
    const auto loaded = Tessaloom::Gorvex::Content::LoadGameConfig(contentDir);
    if (!loaded.Ok()) throw std::runtime_error("the content in " + contentDir + " does not load");
    const auto& config = *loaded.assets->gameConfig;
    Tessaloom::Gorvex::Configuration::Formulas::Setup(config.FormulasConfig(), config.SpecsConfig());
    FirstLaunch launch;
    if (loaded.assets->level->tutorial) launch.linearSteps = static_cast<int>(loaded.assets->level->tutorial->steps.size());
    launch.stats = Tessaloom::Gorvex::Serialization::SaveManager::StartingStats();
    return launch;
}

// Stores the player document with the chain done in the store.
inline void WriteFinishedTutorial(Engine::IPreferenceStore& store, const FirstLaunch& launch) {
    using Tessaloom::Gorvex::Model::Persistence;
    const bool hadStore = Persistence::HasStore();
    Engine::IPreferenceStore* previous = hadStore ? &Persistence::Store() : nullptr;
    Persistence::SetStore(&store);
    Tessaloom::Gorvex::Model::Player player(launch.stats);
    player.SetTutorialStep(launch.linearSteps);
    Persistence::SaveObj(player);
    Persistence::SetStore(previous);
}

// The same in the SQLite store of a data directory, closed again before returning.
inline void WriteFinishedTutorial(const std::string& dataDir, const std::string& contentDir = GORVEX_SOURCE_DATA_DIR) {
    Engine::SqlitePreferenceStore store(dataDir);
    WriteFinishedTutorial(store, FirstLaunchOf(contentDir));
}

}  // namespace TutorialTest
