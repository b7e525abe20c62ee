#include "persistence/SaveManager.h"

#include <cmath>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "engine/Exceptions.h"
#include "engine/Scene.h"
#include "persistence/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Serialization {

using Model::Persistence;

SaveManager::SaveManager(Engine::Scene& scene, ISaveableCharacter* character, std::int32_t autosavePeriodMs)
    : character(character), self(std::make_shared<SaveManager*>(this)) {
    if (character) {
        std::weak_ptr<SaveManager*> weak = self;
        statusToken = character->OnStatusUpdated().Add([weak] {
            if (auto manager = weak.lock()) (*manager)->CharacterOnStatusUpdated();
        });
    }
    autosave = scene.StartRoutine(RunAutosave(autosavePeriodMs));
}

SaveManager::~SaveManager() { autosave.Stop(); }

Model::SettingsData& SaveManager::LoadSettings() {
    std::optional<Model::SettingsData> stored;
    if (Persistence::TryLoadObj(stored)) settings = *stored;
    else settings.emplace();
    return *settings;
}

Model::PlayerStats SaveManager::StartingStats() {
    using Configuration::Formulas;
    using Model::SpecType;
    Model::PlayerStats stats;
    stats.SetMaxHp(Formulas::SpecValue(SpecType::MaxHp, 0, 1));
    stats.SetDamage(Formulas::SpecValue(SpecType::Damage, 0, 1));
    stats.SetAttackRechargeTime(Formulas::SpecValue(SpecType::AttackRechargeTime, 0, 1));
    stats.SetMovementSpeed(Formulas::SpecValue(SpecType::MovementSpeed, 0, 1));
    // Halves to even, as every rounding of the game.
    stats.SetBackpackSize(static_cast<std::int32_t>(std::nearbyint(Formulas::SpecValue(SpecType::BackpackSize, 0, 1))));
    stats.SetCritChance(Formulas::SpecValue(SpecType::CritChance, 0, 1));
    stats.SetSplashChance(Formulas::SpecValue(SpecType::SplashChance, 0, 1));
    return stats;
}

Model::Player& SaveManager::LoadPlayer() {
    std::optional<Model::Player> stored;
    if (Persistence::TryLoadObj(stored)) {
        player = std::make_unique<Model::Player>(std::move(*stored));
        player->CheckObsoleteHardMoney();
        return *player;
    }
    player = std::make_unique<Model::Player>(StartingStats());
    SavePlayer();
    return *player;
}

Model::CharacterStatus SaveManager::LoadCharacterStatus() {
    if (!player) throw Engine::InvalidOperationException("The avatar's status is loaded before the player.");
    std::optional<Model::CharacterStatus> stored;
    if (Persistence::TryLoadObj(stored)) return *stored;
    return Model::CharacterStatus(0, 0, player->PlayerStats().MaxHp(), Model::BackpackDTO());
}

void SaveManager::SaveGame() {
    if (character) Persistence::SaveObj(character->GetSaveData());
    Persistence::SaveObj(Gameplay::GameTime::GetCurrentGameTimeData());
}

void SaveManager::SavePlayer() {
    if (!player) throw Engine::InvalidOperationException("The player is saved before it is loaded.");
    Persistence::SaveObj(*player);
    AnalyticsSystems::Analytics::UpdateProfile(*player);
}

void SaveManager::SaveSettings() {
    if (!settings) throw Engine::InvalidOperationException("The settings are saved before they are loaded.");
    Persistence::SaveObj(*settings);
}

void SaveManager::CharacterOnStatusUpdated() {
    if (character) Persistence::SaveObj(character->GetSaveData());
}

Engine::Routine SaveManager::RunAutosave(std::int32_t autosavePeriodMs) {
    while (true) {
        co_await Engine::WaitForMilliseconds(autosavePeriodMs);
        SaveGame();
    }
}

}  // namespace Tessaloom::Gorvex::Serialization
