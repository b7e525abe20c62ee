#pragma once
// `gorvex sim`: the autopilot plays the game headless at a fixed step for a number of game
// minutes, from the saves in the data directory, on a virtual clock that follows game time.
// It prints one line a game minute and a summary, checks the invariants every game second
// (exit 1 naming the first that failed) and can write the balance report.
#include <string>

#include "app/Options.h"

namespace CLI {
class App;
}

namespace Gorvex::App {

// The sim's own options on its subcommand.
void AddSimOptions(CLI::App& command);
int RunSim(const Options& options);

}  // namespace Gorvex::App
