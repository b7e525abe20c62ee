#include "services/remote/RemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Services {

RemoteConfig::RemoteConfig(Values values, double fetchSeconds) : values(std::move(values)), fetchSeconds(fetchSeconds) {}

RemoteConfig::Values RemoteConfig::Load(const std::string& dataDir,
                                        const std::vector<std::pair<std::string, std::string>>& overrides) {
    Values values;
    if (!dataDir.empty()) {
        const std::filesystem::path path = std::filesystem::path(dataDir) / kFileName;
        std::ifstream in(path);
        if (in) {
            const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
            if (!json.is_object()) {
                Engine::Log::Error(path.string() + " is not a JSON object of keys and values; remote values are left out.");
            } else {
                for (const auto& [key, value] : json.items()) {
                    if (value.is_string()) values[key] = value.get<std::string>();
                    else if (value.is_number() || value.is_boolean()) values[key] = value.dump();
                    else Engine::Log::Warning(path.string() + ": the value of \"" + key + "\" is neither text, number nor boolean; left out.");
                }
            }
        }
    }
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

std::string RemoteConfig::GetString(const std::string& key, const std::string& fallback) const {
    if (!ready) return fallback;
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

}  // namespace Services
