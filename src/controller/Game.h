#pragma once
// Builds a running game into a scene.
#include <memory>
#include <string>

#include "engine/PreferenceStore.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Meta {
class Meta;
}

namespace Tessaloom::Gorvex::Controller {

// What a running game needs from outside the scene: the preference store and the
// configuration. It must outlive the scene the game is built into (the game saves when the
// scene pauses and as it is cleared).
class GameContext {
public:
    // Opens the store of the data directory; raises Engine::StorageException when it cannot.
    GameContext(const std::string& dataDir, std::shared_ptr<const Configuration::GameConfig> config);
    GameContext(std::unique_ptr<Engine::IPreferenceStore> store, std::shared_ptr<const Configuration::GameConfig> config);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    Engine::IPreferenceStore& Store() { return *store; }
    const std::shared_ptr<const Configuration::GameConfig>& Config() const { return config; }

private:
    std::unique_ptr<Engine::IPreferenceStore> store;
    std::shared_ptr<const Configuration::GameConfig> config;
};

// Makes the context's store the one documents go to and adds the game controller's object
// to the scene. The controller wakes at once (restoring the game clock) and starts with the
// scene's next frame.
Meta::Meta& BuildGame(Engine::Scene& scene, GameContext& context);

}  // namespace Tessaloom::Gorvex::Controller
