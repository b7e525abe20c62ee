#pragma once
// A data directory whose player has finished the bundled level's tutorial, for tests of
// what comes after it (the full HUD at launch, free play).
#include <string>

#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "engine/PreferenceStore.h"
#include "model/Player.h"
#include "persistence/Persistence.h"

namespace TutorialTest {

// The number of linear steps of the level in `contentDir` (0 without a tutorial).
inline int LinearStepsOf(const std::string& contentDir) {
    const auto loaded = Tessaloom::Gorvex::Content::LoadGameConfig(contentDir);
    if (!loaded.Ok() || !loaded.assets->level->tutorial) return 0;
    return static_cast<int>(loaded.assets->level->tutorial->steps.size());
}

// Stores the player document with the chain done in the store.
inline void WriteFinishedTutorial(Engine::IPreferenceStore& store, int linearSteps) {
    using Tessaloom::Gorvex::Model::Persistence;
    const bool hadStore = Persistence::HasStore();
    Engine::IPreferenceStore* previous = hadStore ? &Persistence::Store() : nullptr;
    Persistence::SetStore(&store);
    Tessaloom::Gorvex::Model::Player player;
    player.SetTutorialStep(linearSteps);
    Persistence::SaveObj(player);
    Persistence::SetStore(previous);
}

// The same in the SQLite store of a data directory, closed again before returning.
inline void WriteFinishedTutorial(const std::string& dataDir, const std::string& contentDir = GORVEX_SOURCE_DATA_DIR) {
    Engine::SqlitePreferenceStore store(dataDir);
    WriteFinishedTutorial(store, LinearStepsOf(contentDir));
}

}  // namespace TutorialTest
