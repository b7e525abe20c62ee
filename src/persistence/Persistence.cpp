#include "persistence/Persistence.h"

#include "engine/core/Log.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::Model {

namespace {

Engine::IPreferenceStore* store = nullptr;
// Only the game thread saves.
std::chrono::nanoseconds savingTime{0};

}  // namespace

const std::vector<std::pair<std::type_index, std::string>>& Persistence::TypeToKey() {
    static const std::vector<std::pair<std::type_index, std::string>> table{
        {typeid(Player), PLAYER_DATA_KEY},
        {typeid(CharacterStatus), CHARACTER_STATUS_DATA_KEY},
        {typeid(Gameplay::GameTimeData), GAME_TIME_DATA_KEY},
        {typeid(SettingsData), SETTINGS_DATA_KEY},
    };
    return table;
}

void Persistence::SetStore(Engine::IPreferenceStore* value) { store = value; }

std::chrono::nanoseconds Persistence::SavingTime() { return savingTime; }

void Persistence::AddSavingTime(std::chrono::steady_clock::duration spent) {
    savingTime += std::chrono::duration_cast<std::chrono::nanoseconds>(spent);
}

bool Persistence::HasStore() { return store != nullptr; }

Engine::IPreferenceStore& Persistence::Store() {
    if (!store) throw Engine::InvalidOperationException("No preference store is open.");
    return *store;
}

std::string Persistence::KeyOf(const std::type_info& type, std::string_view key) {
    if (!key.empty()) return std::string(key);
    for (const auto& [entry, fixedKey] : TypeToKey())
        if (entry == std::type_index(type)) return fixedKey;
    const std::string param = "<color=red>Type key" + Utils::FullTypeName(type) + " not have in TypeToKey</color>";
    throw Engine::ArgumentOutOfRangeException(param, param);
}

void Persistence::LogRepair(const std::string& key, const std::string& repair) {
    Engine::Log::Warning("The stored document \"" + key + "\" is repaired: " + repair);
}

void Persistence::KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    const std::string copyKey = key + UNREADABLE_SUFFIX;
    Engine::Log::Error("The stored document \"" + key + "\" cannot be read (" + reason + "); it is kept under \"" +
                       copyKey + "\" and the game goes on without it");
    Store().Set(copyKey, text);
}

}  // namespace Tessaloom::Gorvex::Model
