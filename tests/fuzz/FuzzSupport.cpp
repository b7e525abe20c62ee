#include "FuzzSupport.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace FuzzSupport {

void QuietLog() {
    static const bool done = [] {
        // The log's sink is made on its first message; after that it can be switched off.
        Engine::Log::Info("fuzzing: the game's log is off from here");
        if (auto logger = spdlog::get("gorvex")) logger->set_level(spdlog::level::off);
        return true;
    }();
    (void)done;
}

void Violated(std::string_view property) {
    std::fprintf(stderr, "property violated: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

}  // namespace FuzzSupport
