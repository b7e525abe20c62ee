/*
 * Joins a preference store and a configuration into a context and builds the game from it. The
 * store is installed before the controller is added, because the controller reads saved data as
 * soon as it wakes.
 */
#include "controller/Game.h"

#include "config/GameConfig.h"
#include "content/AvatarBuilder.h"
#include "controller/Meta.h"
#include "engine/Scene.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Controller {

GameContext::GameContext(const std::string& dataDir, std::shared_ptr<const Configuration::GameConfig> config)
    : GameContext(std::make_unique<Engine::SqlitePreferenceStore>(dataDir), std::move(config)) {}

GameContext::GameContext(std::unique_ptr<Engine::IPreferenceStore> store,
                         std::shared_ptr<const Configuration::GameConfig> config)
    : store(std::move(store)), config(std::move(config)) {}

// Uninstalls the store only if it is still the current one, so a context destroyed late leaves a
// newer context's store in place.
GameContext::~GameContext() {
    if (Model::Persistence::HasStore() && &Model::Persistence::Store() == store.get())
        Model::Persistence::SetStore(nullptr);
}

Meta::Meta& BuildGame(Engine::Scene& scene, GameContext& context) {
    Model::Persistence::SetStore(&context.Store());
    Engine::SceneObject& object = scene.CreateObject("Meta");
    Meta::Meta& meta = object.AddComponent<Meta::Meta>(context.Config());
    const Content::AvatarObjects avatar = Content::BuildAvatar(scene, context.Config()->CharacterConfig());
    // Start reads these pointers in the next frame, so they are handed over now.
    meta.SetSceneReferences(avatar.character, avatar.joystick, avatar.followCamera);
    return meta;
}

}  // namespace Tessaloom::Gorvex::Controller
