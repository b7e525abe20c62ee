#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/core/Log.h"

namespace Gorvex::App {

enum class Mode { Window, Headless, Screenshot };

// Everything the command line decides, parsed once in CommandLine.cpp.
struct Options {
    Mode mode = Mode::Window;
    std::vector<std::string> command;  // the subcommand's words; empty for the game itself
    std::int64_t frames = 0;          // 0 = until the window closes
    std::string screenshotPath;
    std::uint64_t seed = 1;
    double dt = 0;                    // fixed step; 0 = measured (window) or 1/60 (headless, screenshot)
    std::string dataDir;              // saves
    std::string contentDir;           // data/
    std::optional<Engine::DateTime> startDate;
    bool debugPanel = false;
    std::string scriptPath;           // --script: scripted input for the window
    // --remote KEY=VALUE: remote configuration values over the data directory's file.
    std::vector<std::pair<std::string, std::string>> remoteValues;
    Engine::Log::Level logLevel = Engine::Log::Level::Info;
    int width = 1280;
    int height = 720;
    int dpi = 0;  // --dpi: lay the window out as on a screen of this density; 0: the display's
};

inline constexpr double kDefaultFixedStep = 1.0 / 60.0;

}  // namespace Gorvex::App
