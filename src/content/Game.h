#pragma once
// Builds a running game into a scene.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "services/ServiceSettings.h"
#include "services/remote/RemoteConfig.h"
#include "ui/Interface.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Meta {
class Meta;
}
namespace Tessaloom::Gorvex::Content {
struct ConfigAssets;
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
    // With the loaded content: the level is built into the scene with the game.
    GameContext(const std::string& dataDir, std::shared_ptr<const Content::ConfigAssets> assets);
    GameContext(std::unique_ptr<Engine::IPreferenceStore> store, std::shared_ptr<const Content::ConfigAssets> assets);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    Engine::IPreferenceStore& Store() { return *store; }
    // What opening the store did about a damaged file, handed out once: the first game built
    // on the context tells the player, and the next start finds a sound file with nothing to
    // tell.
    std::optional<Engine::StoreRecovery> TakeStoreRecovery() { return std::exchange(storeRecovery, std::nullopt); }
    const std::shared_ptr<const Configuration::GameConfig>& Config() const { return config; }
    // Null when the context was made from the configuration alone (no level).
    const std::shared_ptr<const Content::ConfigAssets>& Assets() const { return assets; }
    // The interface's tunable layout; the defaults until set.
    const UI::InterfaceLayout& InterfaceLayout() const { return interfaceLayout; }
    void SetInterfaceLayout(UI::InterfaceLayout value) { interfaceLayout = std::move(value); }
    // The outside services' keys and switches: read from the data directory and the
    // environment with a data directory, empty with a given store (tests set their own).
    const Services::ServiceSettings& ServiceSettings() const { return serviceSettings; }
    void SetServiceSettings(Services::ServiceSettings value) { serviceSettings = std::move(value); }
    // The data directory the context opened its store in; empty with a given store. The
    // analytics client writes there and the remote configuration reads its file from there.
    const std::string& DataDir() const { return dataDir; }
    // Remote configuration values given on the command line; they win over the file's.
    const std::vector<std::pair<std::string, std::string>>& RemoteOverrides() const { return remoteOverrides; }
    void SetRemoteOverrides(std::vector<std::pair<std::string, std::string>> value) { remoteOverrides = std::move(value); }
    // Game time before the remote configuration is ready; negative: never.
    double RemoteFetchSeconds() const { return remoteFetchSeconds; }
    void SetRemoteFetchSeconds(double value) { remoteFetchSeconds = value; }

private:
    std::unique_ptr<Engine::IPreferenceStore> store;
    std::optional<Engine::StoreRecovery> storeRecovery;
    std::shared_ptr<const Configuration::GameConfig> config;
    std::shared_ptr<const Content::ConfigAssets> assets;
    UI::InterfaceLayout interfaceLayout;
    Services::ServiceSettings serviceSettings;
    std::string dataDir;
    std::vector<std::pair<std::string, std::string>> remoteOverrides;
    double remoteFetchSeconds = Services::RemoteConfig::kDefaultFetchSeconds;
};

// Makes the context's store the one documents go to and adds the game controller's object,
// the sound manager, the level's world (when the context has the content) and the avatar
// to the scene. The controller wakes at once (restoring the game clock) and starts with the
// scene's next frame.
Meta::Meta& BuildGame(Engine::Scene& scene, GameContext& context);

}  // namespace Tessaloom::Gorvex::Controller
