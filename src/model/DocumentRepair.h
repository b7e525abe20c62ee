#pragma once
// Values a stored document can carry after damage (another writer, a failing disk, a hand
// edit) that the game cannot use: NaN and infinities, negative amounts and counts, members
// outside an enumeration. Each is set to the smallest sound value, never to a larger one, so
// damage never grants anything, and a repair never takes what the player holds over a
// mismatch of the bookkeeping (a total below its wallet is raised instead); every repair is listed as "\"<field>\" is <value>; <what was done>".
//
// The rules below are named by the field tables of the documents (persistence/DocumentCodec.cpp),
// one rule per field; a record's rule that needs more than one field is its table's check.
// Repairs that need more than the document (the backpack against its capacity, the avatar's
// health against its maximum) are the save manager's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/AbTestGroup.h"
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {
struct SpawnerZoneSaveData;
}

namespace Tessaloom::Gorvex::Model {

class Player;
class SpecDTO;
class SpecInfo;
class ActiveBuildingDTO;

// What a repair may need beyond the document.
struct RepairContext {
    // A new player's statistics, for statistics no play can give; without them such a
    // statistic is kept as stored.
    std::function<PlayerStats()> startingStats;
};

// Collects the repairs of one document.
class Repairer {
public:
    Repairer(std::vector<std::string>& repairs, const RepairContext& context) : repairs(repairs), context(context) {}

    void Note(const std::string& field, const std::string& value, const std::string& action) {
        repairs.push_back("\"" + field + "\" is " + value + "; " + action);
    }
    // Computed once, when a repair first needs them; null without them.
    const PlayerStats* StartingStats();

private:
    std::vector<std::string>& repairs;
    const RepairContext& context;
    std::optional<PlayerStats> starting;
};

struct DocumentRepair {
    using Repairs = std::vector<std::string>;

    // --- rules for one value
    // An amount, a total, a count, a bonus: finite and not negative, else 0.
    static void NotNegative(double& value, const std::string& field, Repairer& fix);
    static void NotNegative(float& value, const std::string& field, Repairer& fix);
    static void NotNegative(std::int32_t& value, const std::string& field, Repairer& fix);
    // A position: finite, else 0.
    static void Finite(float& value, const std::string& field, Repairer& fix);
    // The avatar's health: no number means fallen (0); an infinity is cut to the maximum later.
    static void Number(float& value, const std::string& field, Repairer& fix);
    // A time on the game's real-time clock that is no number would hold its timer back for
    // ever: it starts again now.
    static void FiniteOrNow(float& value, const std::string& field, Repairer& fix);
    // A respawn time that is no number: the object waits again, a day at most, which its
    // zone cuts to the object's own delay.
    static void RespawnAgain(float& value, const std::string& field, Repairer& fix);
    // A building level: 1 at least.
    static void AtLeastOne(std::int32_t& value, const std::string& field, Repairer& fix);
    // Outside the enumeration: no group, as for a player the test has not reached yet.
    static void KnownGroup(AbTestGroup& value, const std::string& field, Repairer& fix);
    // A statistic that no play can give (no number, or below 0) is taken back to a new
    // player's value, the least any building gives. A zero is what a document without the
    // field reads as, and is kept.
    template <auto Stat, class T>
    static void StartingStat(T& value, const std::string& field, Repairer& fix);

    // --- rules for one entry of a list: false leaves the entry out
    static bool NotNegativeEntry(std::int32_t& value, const std::string& list, std::size_t index, Repairer& fix);
    static bool KnownSpec(SpecDTO& spec, const std::string& list, std::size_t index, Repairer& fix);

    // --- checks of a whole record
    // The wallet against the lifetime totals (a total below its wallet is raised to it) and
    // the widest balance gems can have.
    static void Wallet(Player& player, Repairer& fix);

    // A zone's objects against its grid of `cellIds`: a live object in a cell the grid lacks,
    // or in a cell an earlier object holds, waits to respawn at once in a free cell; beyond one
    // object per cell the rest are left out, waiting ones first.
    static void RepairZoneCells(Gameplay::Spawners::SpawnerZoneSaveData& zone, const std::vector<std::string>& cellIds,
                                Repairs& repairs);

    // A building's upgrades against the ones its configuration offers (`offered`, in order): an
    // upgrade it does not offer, or one listed again, is left out; one it offers but the
    // record lacks is added at level 0.
    static void RepairBuildingSpecs(ActiveBuildingDTO& building, const std::vector<SpecInfo>& offered, Repairs& repairs);

    // Takes away a new player's starting balance (the obsolete gems moved into the wallet
    // at the next load), for a player made to replace a lost document.
    static void ForgoStartingBalance(Player& player);

    // "NaN", "Infinity", "-Infinity" or the number's shortest text.
    static std::string Show(double value);
};

template <auto Stat, class T>
void DocumentRepair::StartingStat(T& value, const std::string& field, Repairer& fix) {
    if (std::isfinite(static_cast<double>(value)) && value >= 0) return;
    const PlayerStats* starting = fix.StartingStats();
    if (!starting) return;
    const T replacement = starting->*Stat;
    fix.Note(field, Show(static_cast<double>(value)), "set to a new player's " + Show(static_cast<double>(replacement)));
    value = replacement;
}

}  // namespace Tessaloom::Gorvex::Model
