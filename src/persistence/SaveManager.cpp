#include "persistence/SaveManager.h"

#include <algorithm>
#include <cmath>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "model/DocumentRepair.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Serialization {

using Model::Persistence;

namespace {

void LogRepair(const char* key, const std::string& field, const std::string& value, const std::string& action) {
    Engine::Log::Warning(std::string("The stored document \"") + key + "\" is repaired: \"" + field + "\" is " + value +
                         "; " + action);
}
void LogRepair(const char* key, const std::string& field, double value, const std::string& action) {
    LogRepair(key, field, Model::DocumentRepair::Show(value), action);
}

}  // namespace

SaveManager::SaveManager(Engine::Scene& scene, ISaveableCharacter* character, std::int32_t autosavePeriodMs)
    : character(character) {
    if (character) statusUpdated = character->OnStatusUpdated().Subscribe([this] { CharacterOnStatusUpdated(); });
    autosave = scene.StartRoutine(RunAutosave(autosavePeriodMs));
}

// The routine calls SaveGame on this object, so it is stopped before the members it uses are
// destroyed.
SaveManager::~SaveManager() { autosave.Stop(); }

// Another call overwrites the held settings, so changes made through an earlier reference are lost
// unless SaveSettings ran first.
Model::SettingsData& SaveManager::LoadSettings() {
    std::optional<Model::SettingsData> stored;
    if (Persistence::TryLoadObj(stored)) settings = *stored;
    else settings.emplace();
    return *settings;
}

// The backpack size alone is rounded, because that statistic is an integer: under the default
// rounding mode 12.5 becomes 12 and 13.5 becomes 14.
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
    const bool wasStored = !Persistence::Text(Persistence::PLAYER_DATA_KEY).value_or(std::string()).empty();
    std::optional<Model::Player> stored;
    // The new player's values are computed only once a repair needs them: loading a sound
    // document must not depend on the formulas being set up.
    Model::RepairContext context;
    context.startingStats = [] { return StartingStats(); };
    if (Persistence::TryLoadObj(stored, {}, context)) {
        player = std::make_unique<Model::Player>(std::move(*stored));
        player->CheckObsoleteHardMoney();
        return *player;
    }
    player = std::make_unique<Model::Player>(StartingStats());
    // A player whose document was lost starts again, but without a new player's gems: the
    // damage must not pay more than the lost balance may have held.
    if (wasStored) {
        Model::DocumentRepair::ForgoStartingBalance(*player);
        Engine::Log::Warning(std::string("The stored document \"") + Persistence::PLAYER_DATA_KEY +
                             "\" is replaced by a new player, without a new player's gems");
    }
    SavePlayer();
    return *player;
}

Model::CharacterStatus SaveManager::LoadCharacterStatus(const std::optional<Model::Loot>& lootPerWeight) {
    if (!player) throw Engine::InvalidOperationException("The avatar's status is loaded before the player.");
    std::optional<Model::CharacterStatus> stored;
    if (!Persistence::TryLoadObj(stored))
        return Model::CharacterStatus(0, 0, player->PlayerStats().MaxHp(), Model::BackpackDTO());
    const char* key = Persistence::CHARACTER_STATUS_DATA_KEY;
    float hp = stored->Hp();
    const float maxHp = player->PlayerStats().MaxHp();
    if (hp > maxHp) {
        LogRepair(key, "hp", hp, "set to the maximum " + Model::DocumentRepair::Show(maxHp));
        hp = maxHp;
    }
    return Model::CharacterStatus(stored->X(), stored->Z(), hp,
                                  RepairBackpack(stored->Backpack(), player->PlayerStats(), lootPerWeight));
}

Model::BackpackDTO SaveManager::RepairBackpack(const Model::BackpackDTO& stored, const Model::PlayerStats& stats,
                                               const std::optional<Model::Loot>& lootPerWeight) {
    const char* key = Persistence::CHARACTER_STATUS_DATA_KEY;
    Model::Loot loot = stored.Loot();
    std::int32_t weight = stored.Weight();
    std::optional<Model::Loot> granted = stored.Granted();
    // More in the backpack than it holds: it keeps a full load, each resource in proportion.
    const std::int32_t capacity = stats.BackpackSize();
    if (weight > capacity) {
        const double share = static_cast<double>(std::max(capacity, 0)) / static_cast<double>(weight);
        LogRepair(key, "backpack.weight", std::to_string(weight),
                  "over the capacity " + std::to_string(capacity) + "; the load is cut down to it");
        const auto cut = [share](const Model::Loot& l) {
            return Model::Loot(std::floor(l.Dollars * share), std::floor(l.Meat * share), std::floor(l.Coins * share),
                               std::floor(l.Gems * share));
        };
        loot = cut(loot);
        if (granted) granted = cut(*granted);
        weight = std::max(capacity, 0);
    }
    if (lootPerWeight) {
        // Loot comes in from blocks and monsters, at most `lootPerWeight` a unit of weight
        // raised by the mining bonus (which only grows: a bought level is never taken back), and
        // from grants that weigh nothing of their own, which the record counts. More is damage.
        struct Resource {
            const char* name;
            double Model::Loot::*amount;
            float bonus;
        };
        const Resource resources[] = {
            {"Dollars", &Model::Loot::Dollars, stats.DollarsMiningPowerUpBonus()},
            {"Meat", &Model::Loot::Meat, stats.MeatMiningPowerUpBonus()},
            {"Coins", &Model::Loot::Coins, stats.CoinsMiningPowerUpBonus()},
            {"Gems", &Model::Loot::Gems, stats.GemsMiningPowerUpBonus()},
        };
        Model::Loot known;
        for (const Resource& r : resources) {
            const double rate = (*lootPerWeight).*r.amount;
            // A source that gives loot at no weight bounds nothing, however little is carried.
            const double mined = std::isinf(rate) ? rate
                                                  : rate * (1.0 + std::max(static_cast<double>(r.bonus), 0.0)) *
                                                        static_cast<double>(weight);
            double& amount = loot.*r.amount;
            // A record of an earlier version does not say what was granted: what its weight
            // cannot explain is taken for granted, once, and counted from now on.
            const double grant = granted ? std::min((*granted).*r.amount, amount) : std::max(amount - mined, 0.0);
            known.*r.amount = grant;
            const double most = mined + grant;
            if (!(amount > most)) continue;
            LogRepair(key, std::string("backpack.loot.") + r.name, amount,
                      "more than a weight of " + std::to_string(weight) + " carries in, with " +
                          Model::DocumentRepair::Show(grant) + " granted; cut down to " + Model::DocumentRepair::Show(most));
            amount = most;
        }
        granted = known;
    }
    // Gems are counted in 32 bits wherever they are spent or granted, and a wallet holding more
    // is reset: no load may bring more.
    constexpr double kMostGems = 2147483647.0;
    if (loot.Gems > kMostGems) {
        LogRepair(key, "backpack.loot.Gems", loot.Gems, "more than a wallet holds; cut down to 2147483647");
        loot.Gems = kMostGems;
        if (granted) granted->Gems = std::min(granted->Gems, kMostGems);
    }
    return Model::BackpackDTO(loot, weight, granted);
}

// Leaves out the player and the settings: changes to those last beyond this run only through
// SavePlayer and SaveSettings.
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

// Writes the status alone, without the game clock, so each status event costs one document write.
void SaveManager::CharacterOnStatusUpdated() {
    if (character) Persistence::SaveObj(character->GetSaveData());
}

// The wait comes before the save, so nothing is written until a full period has passed, and the
// next wait begins after SaveGame returns. The loop has no exit of its own and ends when the
// handle is stopped.
Engine::Routine SaveManager::RunAutosave(std::int32_t autosavePeriodMs) {
    while (true) {
        co_await Engine::WaitForMilliseconds(autosavePeriodMs);
        SaveGame();
    }
}

}  // namespace Tessaloom::Gorvex::Serialization
