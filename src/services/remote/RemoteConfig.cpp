/*
 * Builds one map of text values from the file and the overrides, then withholds it until a delay
 * has passed. Load is static and makes a map of the kind the constructor takes; Awake starts the
 * wait, and GetString answers from the map once ready is set.
 */
#include "services/remote/RemoteConfig.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/JsonText.h"

namespace Services {

RemoteConfig::RemoteConfig(Values values, double fetchSeconds) : values(std::move(values)), fetchSeconds(fetchSeconds) {}

RemoteConfig::Values RemoteConfig::Load(const std::string& dataDir,
                                        const std::vector<std::pair<std::string, std::string>>& overrides) {
    Values values;
    if (!dataDir.empty()) {
        const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
        std::error_code ec;
        std::string text, error;
        Engine::JsonProblem problem;
        // The link itself is tested, not its target, so a broken link is not mistaken for a
        // missing file.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            // No file: no remote values.
        } else if (!Engine::ReadTextFile(path, text, error)) {
            Engine::Log::Error(path + " cannot be read (" + error + "); remote values are left out.");
        } else if (const auto json = Engine::ReadJsonText(text, problem); !json || !json->is_object()) {
            Engine::Log::Error(path + " is not a JSON object of keys and values (" +
                               (json ? std::string("/: not an object") : problem.Describe()) + "); remote values are left out.");
        } else {
            for (const auto& [key, value] : json->items()) {
                // Text is taken without the quotes dump would add; 3 becomes "3" and true becomes
                // "true".
                if (value.is_string()) values[key] = value.get<std::string>();
                else if (value.is_number() || value.is_boolean()) values[key] = value.dump();
                else Engine::Log::Warning(path + ": the value of \"" + key + "\" is neither text, number nor boolean; left out.");
            }
        }
    }
    // Applied last so an override replaces the file's value, and a later pair wins over an earlier
    // one with the same key.
    for (const auto& [key, value] : overrides) values[key] = value;
    return values;
}

void RemoteConfig::Awake() {
    if (fetchSeconds < 0) return;
    StartRoutine(FetchAfterDelay());
}

Engine::Routine RemoteConfig::FetchAfterDelay() {
    co_await Engine::WaitForSeconds(fetchSeconds);
    ready = true;
}

// A key stored with empty text returns that text, not the fallback.
std::string RemoteConfig::GetString(const std::string& key, const std::string& fallback) const {
    if (!ready) return fallback;
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

}  // namespace Services
