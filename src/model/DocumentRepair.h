#pragma once
// Values a stored document can carry after damage (another writer, a failing disk, a hand
// edit) that the game cannot use: NaN and infinities, negative amounts and counts, members
// outside an enumeration. Each is set to the smallest sound value, never to a larger one, so
// damage never grants anything; every repair is listed as "\"<field>\" is <value>; <what was done>".
// Repairs that need more than the document (the backpack against its capacity, the avatar's
// health against its maximum) are the save manager's.
#include <string>
#include <vector>

namespace Tessaloom::Gorvex::Gameplay {
class GameTimeData;
namespace Spawners {
struct SpawnerZoneSaveData;
}
}  // namespace Tessaloom::Gorvex::Gameplay

namespace Tessaloom::Gorvex::Model {

class Player;
class CharacterStatus;
class SettingsData;
class ActiveBuildingDTO;
class MineBuildingDTO;
class GatesDTO;

struct DocumentRepair {
    using Repairs = std::vector<std::string>;
    static void Repair(Player& player, Repairs& repairs);
    static void Repair(CharacterStatus& status, Repairs& repairs);
    static void Repair(Gameplay::GameTimeData& time, Repairs& repairs);
    static void Repair(SettingsData&, Repairs&) {}
    static void Repair(ActiveBuildingDTO& building, Repairs& repairs);
    static void Repair(MineBuildingDTO& mine, Repairs& repairs);
    static void Repair(GatesDTO&, Repairs&) {}
    static void Repair(Gameplay::Spawners::SpawnerZoneSaveData& zone, Repairs& repairs);

    // A zone's objects against its grid of `cellIds`: a live object in a cell the grid lacks,
    // or in a cell an earlier object holds, waits to respawn at once in a free cell; beyond one
    // object per cell the rest are left out, waiting ones first.
    static void RepairZoneCells(Gameplay::Spawners::SpawnerZoneSaveData& zone, const std::vector<std::string>& cellIds,
                                Repairs& repairs);

    // Takes away a new player's starting balance (the obsolete gems moved into the wallet
    // at the next load), for a player made to replace a lost document.
    static void ForgoStartingBalance(Player& player);

    // "NaN", "Infinity", "-Infinity" or the number's shortest text.
    static std::string Show(double value);
};

}  // namespace Tessaloom::Gorvex::Model
