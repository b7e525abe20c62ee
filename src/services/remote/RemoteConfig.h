#pragma once
// The remote configuration service on a desktop. Its values come from "remote_config.json" in
// the data directory (one JSON object of keys and values) with the command line's
// "--remote KEY=VALUE" pairs on top; like the real service it reports ready only after a
// short fetch delay of game time, and until then answers every lookup with the fallback.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Services {

class RemoteConfig final : public Engine::Component {
public:
    static constexpr const char* kFileName = "remote_config.json";
    static constexpr double kDefaultFetchSeconds = 2.0;

    using Values = std::map<std::string, std::string>;

    // A negative delay never becomes ready (a device without a connection).
    explicit RemoteConfig(Values values, double fetchSeconds = kDefaultFetchSeconds);

    // The file's values (strings as they are, numbers and booleans as their JSON text) with
    // the overrides on top. A missing file gives the overrides alone; a file that does not
    // parse, or a value of another kind, is logged and left out.
    static Values Load(const std::string& dataDir, const std::vector<std::pair<std::string, std::string>>& overrides);

    void Awake() override;

    bool IsReady() const { return ready; }
    // The value of `key` once ready; `fallback` before, or for a key without a value.
    std::string GetString(const std::string& key, const std::string& fallback) const;

private:
    Engine::Routine FetchAfterDelay();

    Values values;
    double fetchSeconds;
    bool ready = false;
};

}  // namespace Services
