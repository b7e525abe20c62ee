#include "app/Commands.h"

#include "app/EconomyTable.h"
#include "app/SavesDump.h"
#include "app/Sim.h"

namespace Gorvex::App {

// One row per subcommand, in the order the help lists them.
const std::vector<CommandEntry>& Commands() {
    static const std::vector<CommandEntry> commands{
        {{"saves", "dump"}, "print every stored entry as one JSON line (read-only)", &RunSavesDump},
        {{"economy", "table"}, "print spec values, shown values and prices per level as CSV", &RunEconomyTable},
        {{"sim"}, "let the autopilot play --minutes M of game time headless and print its progress", &RunSim,
         &AddSimOptions},
    };
    return commands;
}

}  // namespace Gorvex::App
