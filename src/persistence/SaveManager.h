#pragma once
// Loads the player, the settings and the avatar's status at start, saves them on request,
// and saves the avatar's status and the game clock periodically.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/scene/Event.h"
#include "engine/scene/Routine.h"
#include "model/Player.h"
#include "model/Records.h"

namespace Engine {
class Scene;
}

namespace Tessaloom::Gorvex::Serialization {

// What the save manager needs of the avatar: its status and the event raised when it changes.
class ISaveableCharacter {
public:
    virtual ~ISaveableCharacter() = default;
    virtual Engine::Event<>& OnStatusUpdated() = 0;
    virtual Model::CharacterStatus GetSaveData() const = 0;
};

class SaveManager {
public:
    // `character` may be null until the avatar exists; then SaveGame stores only the game
    // clock. The autosave runs as a routine of `scene`, which must outlive the manager.
    SaveManager(Engine::Scene& scene, ISaveableCharacter* character, std::int32_t autosavePeriodMs);
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    // The stored settings, or new ones with sound on (not stored until SaveSettings).
    Model::SettingsData& LoadSettings();
    // The stored player after the obsolete gem migration (not saved here); or a new player
    // with the starting statistics, saved at once. The manager keeps it.
    Model::Player& LoadPlayer();
    // The stored avatar status, or one at the origin with full health and an empty backpack
    // (not stored). Needs LoadPlayer first. `lootPerWeight` is, per resource, the most loot
    // one unit of weight takes in from the world's blocks and monsters before mining bonuses
    // (infinite where a source gives loot at no weight): with it a stored load never keeps
    // more than its weight can have carried in, with the player's mining bonuses, plus what
    // its record says was granted (rewarded fills, the debug options).
    Model::CharacterStatus LoadCharacterStatus(const std::optional<Model::Loot>& lootPerWeight = std::nullopt);

    void SaveGame();
    // Stores the player, then updates the analytics profile.
    void SavePlayer();
    void SaveSettings();

    Model::Player* Player() { return player.get(); }
    Model::SettingsData* Settings() { return settings ? &*settings : nullptr; }

    // A new player's statistics: the formulas' values at level 0 in a building of level 1.
    static Model::PlayerStats StartingStats();

    // The stored backpack as LoadCharacterStatus gives it back (each repair logged).
    static Model::BackpackDTO RepairBackpack(const Model::BackpackDTO& stored, const Model::PlayerStats& stats,
                                             const std::optional<Model::Loot>& lootPerWeight);

private:
    void CharacterOnStatusUpdated();
    Engine::Routine RunAutosave(std::int32_t autosavePeriodMs);

    ISaveableCharacter* character;
    std::unique_ptr<Model::Player> player;
    std::optional<Model::SettingsData> settings;
    Engine::RoutineHandle autosave;
    // Ends with the manager: the avatar may outlive it.
    Engine::Subscription statusUpdated;
};

}  // namespace Tessaloom::Gorvex::Serialization
