#pragma once
// The scene object that owns a running game: it restores the game clock when it wakes,
// loads the saved state and creates the economy objects when the scene starts, and turns
// world and avatar events into model changes and saves.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "controller/ITutorialInfo.h"
#include "engine/Component.h"
#include "model/Loot.h"
#include "model/Player.h"
#include "model/Records.h"
#include "persistence/SaveManager.h"

namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}

namespace Tessaloom::Gorvex::Gameplay::Characters {
class CharacterStateMachine;
class FollowCamera;
class Joystick;
struct LootUploadInfo;
}  // namespace Tessaloom::Gorvex::Gameplay::Characters

namespace Tessaloom::Gorvex::Meta {

class Meta final : public Engine::Component, public ITutorialInfo {
public:
    static constexpr int kTargetFrameRate = 60;
    // Uploads kept in the player for the A/B test's average.
    static constexpr std::size_t kLastMinedResourcesKept = 3;

    explicit Meta(std::shared_ptr<const Configuration::GameConfig> config);

    // The scene references: the avatar, its joystick and the camera that follows it. Set
    // before the scene starts; without an avatar the game runs without one.
    void SetSceneReferences(Gameplay::Characters::CharacterStateMachine* character,
                            Gameplay::Characters::Joystick* joystick, Gameplay::Characters::FollowCamera* followCamera);
    Gameplay::Characters::CharacterStateMachine* Character() const { return character; }

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // --- ITutorialInfo
    std::int32_t CurrentTutorialStep() const override { return currentTutorialStep; }
    void SetCurrentTutorialStep(std::int32_t value) override { currentTutorialStep = value; }
    std::int32_t SavedTutorialStep() const override;
    void SetSavedTutorialStep(std::int32_t value) override;
    const std::vector<std::int32_t>& CompletedFreeTutorialSteps() const override;
    void SetCompletedFreeTutorialSteps(std::vector<std::int32_t> value) override;

    // The player model as a wallet; null before the scene starts.
    Model::IPlayerResources* Player() { return player; }
    Serialization::SaveManager* SaveManager() { return saveManager.get(); }
    Model::SettingsData* SettingsData() { return settingsData; }
    // The avatar's status as loaded at start, for the avatar to set itself up from.
    const std::optional<Model::CharacterStatus>& LoadedCharacterStatus() const { return loadedStatus; }

    // After the avatar unloads its backpack at the main building: the loot enters the
    // wallet, the last three uploads are kept, and the player is saved.
    void CharacterOnLootUploaded(const Model::Loot& loot);

private:
    void CharacterOnLootUploaded(const Gameplay::Characters::LootUploadInfo& lootUploadInfo);
    // Counts the death, saves, and holds the joystick until the death popup closes.
    void CharacterOnDied();

    Model::Player& RequirePlayer() const;

    std::shared_ptr<const Configuration::GameConfig> config;
    Gameplay::Characters::CharacterStateMachine* character = nullptr;
    Gameplay::Characters::Joystick* joystick = nullptr;
    Gameplay::Characters::FollowCamera* followCamera = nullptr;
    Model::Player* player = nullptr;
    Model::SettingsData* settingsData = nullptr;
    std::unique_ptr<Serialization::SaveManager> saveManager;
    std::optional<Model::CharacterStatus> loadedStatus;
    std::int32_t currentTutorialStep = 0;
};

}  // namespace Tessaloom::Gorvex::Meta
