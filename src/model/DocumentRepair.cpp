/*
 * Corrects damaged values in stored player, building and zone data, reporting the field, the old
 * value and the action taken to a Repairer. The small checks handle one value each, and those that
 * return bool tell the caller whether a list entry stays. Wallet compares fields of the player
 * with each other, while RepairBuildingSpecs and RepairZoneCells match saved lists against what
 * the building offers or which cells the zone has.
 */
#include "model/DocumentRepair.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <cmath>

#include "engine/core/ShortestText.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/GameTime.h"

namespace Tessaloom::Gorvex::Model {

namespace {

constexpr float kSecondsPerDay = 86400;

// The note comes first, because it must show the value that is about to be overwritten.
template <class T>
void Replace(T& value, T replacement, const std::string& field, const std::string& action, Repairer& fix) {
    fix.Note(field, DocumentRepair::Show(static_cast<double>(value)), action);
    value = replacement;
}

// Only the two ends are tested, so None and C must stay the lowest and highest members, with no
// gaps between them.
bool IsGroup(AbTestGroup group) {
    const auto n = static_cast<std::int32_t>(group);
    return n >= static_cast<std::int32_t>(AbTestGroup::None) &&
           n <= static_cast<std::int32_t>(AbTestGroup::C);
}

bool IsSpecType(SpecType type) {
    const auto n = static_cast<std::int32_t>(type);
    return n >= static_cast<std::int32_t>(SpecType::MaxHp) && n <= static_cast<std::int32_t>(SpecType::MeatMineCapacity);
}

}  // namespace

// Asks the context for the stats on the first call and keeps them for later ones. The result is
// null when the context has no source for them; otherwise the pointer leads into this Repairer and
// must not outlive it.
const PlayerStats* Repairer::StartingStats() {
    if (!starting && context.startingStats) starting = context.startingStats();
    return starting ? &*starting : nullptr;
}

// NaN and the infinities get fixed names here; only finite numbers reach ShortestText.
std::string DocumentRepair::Show(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Engine::ShortestText(value);
}

// Takes no Repairer, so unlike the checks below it leaves no note.
void DocumentRepair::ForgoStartingBalance(Player& player) { player.hardMoney = 0; }

void DocumentRepair::NotNegative(double& value, const std::string& field, Repairer& fix) {
    // The condition is written as a negated "good" test so that NaN and both infinities are
    // replaced along with negative numbers.
    if (!(std::isfinite(value) && value >= 0)) Replace(value, 0.0, field, "set to 0", fix);
}
void DocumentRepair::NotNegative(float& value, const std::string& field, Repairer& fix) {
    if (!(std::isfinite(value) && value >= 0)) Replace(value, 0.0f, field, "set to 0", fix);
}
void DocumentRepair::NotNegative(std::int32_t& value, const std::string& field, Repairer& fix) {
    if (value < 0) Replace(value, 0, field, "set to 0", fix);
}
// Unlike NotNegative, this lets negative numbers through; only NaN and the infinities become 0.
void DocumentRepair::Finite(float& value, const std::string& field, Repairer& fix) {
    if (!std::isfinite(value)) Replace(value, 0.0f, field, "set to 0", fix);
}
// The most lenient check: infinities are kept and only NaN is replaced.
void DocumentRepair::Number(float& value, const std::string& field, Repairer& fix) {
    if (std::isnan(value)) Replace(value, 0.0f, field, "set to 0", fix);
}
void DocumentRepair::FiniteOrNow(float& value, const std::string& field, Repairer& fix) {
    if (!std::isfinite(value)) Replace(value, Gameplay::GameTime::RealTime(), field, "set to now", fix);
}
// Moves the time a full day past now: at a real time of 1000 a damaged value becomes 87400. Finite
// values stay, even when they lie in the past.
void DocumentRepair::RespawnAgain(float& value, const std::string& field, Repairer& fix) {
    if (!std::isfinite(value))
        Replace(value, Gameplay::GameTime::RealTime() + kSecondsPerDay, field, "the object waits to respawn again", fix);
}
void DocumentRepair::AtLeastOne(std::int32_t& value, const std::string& field, Repairer& fix) {
    if (value < 1) Replace(value, 1, field, "set to 1", fix);
}
void DocumentRepair::KnownGroup(AbTestGroup& value, const std::string& field, Repairer& fix) {
    if (IsGroup(value)) return;
    fix.Note(field, std::to_string(static_cast<std::int32_t>(value)), "set to None");
    value = AbTestGroup::None;
}

// The value itself is not changed; false tells the caller to drop the entry. The index is unused,
// so the note names only the list.
bool DocumentRepair::NotNegativeEntry(std::int32_t& value, const std::string& list, std::size_t, Repairer& fix) {
    if (value >= 0) return true;
    fix.Note(list, std::to_string(value), "left out");
    return false;
}

bool DocumentRepair::KnownSpec(SpecDTO& spec, const std::string& list, std::size_t index, Repairer& fix) {
    if (IsSpecType(spec.type)) return true;
    fix.Note(list + "[" + std::to_string(index) + "].type", std::to_string(static_cast<std::int32_t>(spec.type)),
             "the upgrade is left out");
    return false;
}

void DocumentRepair::Wallet(Player& p, Repairer& fix) {
    // Every gain of dollars, meat and coins is added to its lifetime total, so the wallet never
    // holds more than the total (rounding aside). A larger wallet is a bookkeeping mismatch,
    // not a reason to take what the player holds: the total is raised to the wallet.
    const auto bounded = [&fix](const char* field, double amount, double& total) {
        // The slack is 1 plus a billionth of the total, which absorbs rounding at any size. With a
        // total of 100, a wallet of 101 passes and one of 102 raises the total to 102.
        if (amount <= total + 1e-9 * total + 1) return;
        fix.Note(std::string("totalResources.") + field, DocumentRepair::Show(total),
                 "less than the wallet's " + DocumentRepair::Show(amount) + "; raised to it");
        total = amount;
    };
    bounded("Dollars", p.resources.Dollars, p.totalResources.Dollars);
    bounded("Meat", p.resources.Meat, p.totalResources.Meat);
    bounded("Coins", p.resources.Coins, p.totalResources.Coins);
    // Gems are whole and counted in 32 bits everywhere they are spent or granted: no play
    // gives more, so more is damage.
    if (p.resources.Gems > 2147483647.0) {
        fix.Note("resources.Gems", DocumentRepair::Show(p.resources.Gems), "more than a wallet holds; set to 0");
        p.resources.Gems = 0;
    }
}

// Leaves the building with exactly one entry per offered upgrade: surviving entries keep their
// saved order and levels, and missing ones follow in the order offered.
void DocumentRepair::RepairBuildingSpecs(ActiveBuildingDTO& building, const std::vector<SpecInfo>& offered,
                                         Repairs& repairs) {
    // An empty context is enough, since nothing here asks for the starting stats.
    const RepairContext none;
    Repairer fix(repairs, none);
    const auto isOffered = [&](SpecType type) {
        return std::any_of(offered.begin(), offered.end(), [&](const SpecInfo& info) { return info.Type() == type; });
    };
    // Entries are collected apart from the saved list, so the indexes in the notes keep matching
    // the positions in the saved data.
    std::vector<SpecDTO> kept;
    for (std::size_t i = 0; i < building.specs.size(); ++i) {
        const SpecDTO& spec = building.specs[i];
        const std::string field = "specs[" + std::to_string(i) + "].type";
        if (!isOffered(spec.type)) {
            fix.Note(field, ToString(spec.type), "not an upgrade of this building; left out");
            continue;
        }
        // The first entry of a type wins, whatever level a later one has.
        if (std::any_of(kept.begin(), kept.end(), [&](const SpecDTO& k) { return k.type == spec.type; })) {
            fix.Note(field, ToString(spec.type), "listed again; the later entry is left out");
            continue;
        }
        kept.push_back(spec);
    }
    for (const SpecInfo& info : offered) {
        // Checked against the growing list, so an upgrade offered twice is still added once.
        if (std::any_of(kept.begin(), kept.end(), [&](const SpecDTO& k) { return k.type == info.Type(); })) continue;
        fix.Note("specs", "without " + ToString(info.Type()), "the upgrade is added at level 0");
        kept.emplace_back(info.Type());
    }
    building.specs = std::move(kept);
}

// Works in two passes: first objects with an unknown or already taken cell are set to respawn,
// then the list is cut to the number of cells. With cells c1 and c2, the objects c1, c1, c9 and an
// empty one become c1 and three waiting; the last two go, leaving c1 and one waiting.
void DocumentRepair::RepairZoneCells(Gameplay::Spawners::SpawnerZoneSaveData& zone,
                                     const std::vector<std::string>& cellIds, Repairs& repairs) {
    const RepairContext none;
    Repairer fix(repairs, none);
    std::set<std::string, std::less<>> held;
    for (std::size_t i = 0; i < zone.objects.size(); ++i) {
        auto& o = zone.objects[i];
        // An empty cell means the object is waiting to respawn, so it holds nothing that could
        // clash.
        if (o.cellID.empty()) continue;
        const std::string field = "objects[" + std::to_string(i) + "].cellID";
        const bool known = std::find(cellIds.begin(), cellIds.end(), o.cellID) != cellIds.end();
        // The insert both records the cell and detects a duplicate. It runs only for known cells,
        // so unknown names never enter the set.
        if (known && held.insert(o.cellID).second) continue;
        fix.Note(field, "\"" + o.cellID + "\"", known ? "a cell an earlier object holds; the object respawns in a free cell"
                                                      : "no cell of the zone; the object respawns in a free cell");
        o.cellID.clear();
        o.timer = 0;
    }
    const std::size_t limit = cellIds.size();
    if (zone.objects.size() <= limit) return;
    fix.Note("objects", std::to_string(zone.objects.size()) + " objects",
             "more than the zone's " + std::to_string(limit) + " cells; the surplus is left out");
    // Waiting objects go first, from the end; then live ones, from the end.
    for (bool waiting : {true, false})
        for (std::size_t i = zone.objects.size(); i-- > 0 && zone.objects.size() > limit;)
            if (zone.objects[i].cellID.empty() == waiting) zone.objects.erase(zone.objects.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace Tessaloom::Gorvex::Model
