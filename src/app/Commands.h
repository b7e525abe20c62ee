#pragma once
// Subcommands of gorvex (`gorvex saves dump`, ...). Each has a row in the table in
// Commands.cpp and its own source file; the common options work before or after it.
#include <string>
#include <vector>

#include "app/Options.h"

namespace CLI {
class App;
}

namespace Gorvex::App {

struct CommandEntry {
    std::vector<std::string> words;  // e.g. {"saves", "dump"}
    std::string description;
    int (*run)(const Options& options);
    // The subcommand's own options, added to it when the command line is built; may be null.
    void (*addOptions)(CLI::App& command) = nullptr;
};

const std::vector<CommandEntry>& Commands();

}  // namespace Gorvex::App
