/*
 * Watches a running sim frame by frame and turns it into printed lines, a filled SimRecord and a
 * verdict on the game's state. OnFrameEnd counts frames, and once they make a game second
 * EndOfSecond takes a Snapshot, compares it with values kept from the second before, and dates
 * events such as purchases and gates. CheckInvariants runs in that same step, and its first
 * complaint goes into the record and stops the loop. Summarise belongs after the run, since it
 * reads what those seconds have gathered.
 */
#include "app/SimProbe.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/UnspentStretches.h"
#include "config/Formulas.h"
#include "engine/scene/Guard.h"
#include "engine/storage/PreferenceStore.h"
#include "gameplay/buildings/GatesBuilding.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/buildings/SpecBuilding.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonstersZone.h"
#include "model/Player.h"
#include "ui/common/ScreenController.h"

namespace Gorvex::App {

using namespace Tessaloom::Gorvex;

namespace {

// Rounds down, so a shown amount is not more than the player has: 99.7 prints as "99". NaN and
// infinity are passed to printf as they are.
std::string Amount(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::isfinite(value) ? std::floor(value) : value);
    return buffer;
}

// What one line and the report read off the running game.
struct Snapshot {
    Model::Loot resources, lifetime;
    // purchases adds up open gates, building levels and spec levels, so its growth between two
    // snapshots is the number of purchases made in between.
    int deaths = 0, buildings = 0, gates = 0, purchases = 0;
    // One entry per SpecBuilding in map order, the same index in both lists; an unbuilt building
    // has level 0 here and still takes its place.
    std::vector<int> buildingLevels, specLevels;
};

// Needs a player and a map, as it dereferences both; its callers test for them first.
Snapshot Take(Meta::Meta& meta) {
    Snapshot s;
    auto& player = *dynamic_cast<Model::Player*>(meta.Player());
    s.resources = player.Resources();
    s.lifetime = player.TotalResources();
    s.deaths = static_cast<int>(player.DeathCount());
    for (const auto& entry : meta.Map()->Buildings()) {
        if (auto* gate = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(entry.Get())) {
            if (gate->IsOpen()) ++s.gates;
            continue;
        }
        auto* building = dynamic_cast<Gameplay::Buildings::SpecBuilding*>(entry.Get());
        if (!building) continue;
        const int level = building->IsBuilt() ? building->Level() : 0;
        if (building->IsBuilt()) ++s.buildings;
        s.buildingLevels.push_back(level);
        s.specLevels.push_back(building->SpecLevelsSum());
        // A building at level 3 whose specs add up to 7 contributes 10.
        s.purchases += level + building->SpecLevelsSum();
    }
    s.purchases += s.gates;
    return s;
}

// Shared by the minute line, the "SIM done" line and the trace. The words must stay key=value
// without blanks, because the batch splits them at spaces and looks up "t" and "tutorial" by name.
std::string Keys(double t, const Snapshot& s, const std::string& tutorial) {
    return "t=" + Amount(t) + " dollars=" + Amount(s.resources.Dollars) + " meat=" + Amount(s.resources.Meat) +
           " coins=" + Amount(s.resources.Coins) + " gems=" + Amount(s.resources.Gems) +
           " deaths=" + std::to_string(s.deaths) + " buildings=" + std::to_string(s.buildings) +
           " gates=" + std::to_string(s.gates) + " tutorial=" + tutorial;
}

// Every purchase of the map and whether the player could make it now with a full wallet: a
// closed gate or a building's purchase in reach, a building's next spec levels that are
// unlocked and below its cap, its next level once every spec stands at the cap.
std::vector<SimUse> Uses(Meta::Meta& meta, const Autopilot::Autopilot& pilot) {
    std::vector<SimUse> uses;
    for (const auto& entry : meta.Map()->Buildings()) {
        auto* building = entry.Get();
        if (!building) continue;
        const bool inReach =
            building->sceneObject().ActiveInHierarchy() && pilot.Reachable(building->transform().Position());
        if (auto* gate = dynamic_cast<Gameplay::Buildings::GatesBuilding*>(building)) {
            if (!gate->IsOpen()) uses.push_back({gate->Cost(), inReach});
            continue;
        }
        auto* spec = dynamic_cast<Gameplay::Buildings::SpecBuilding*>(building);
        if (!spec) continue;
        if (!spec->IsBuilt()) {
            // An unbuilt building offers only its own purchase; its specs and level-up are left
            // out until it stands.
            uses.push_back({spec->Cost(), inReach});
            continue;
        }
        // The price is for the level after the current one: a spec at level 4 is listed at the
        // price of level 5. A locked spec is still listed, but as out of reach.
        for (const auto& [type, item] : spec->Specs())
            uses.push_back({Configuration::Formulas::SpecPrice(type, item->Level() + 1, item->BuildingLevel()),
                            inReach && !item->IsLocked()});
        if (spec->CanBeUpgraded()) uses.push_back({spec->LevelUpPrice(), inReach});
    }
    return uses;
}

// The isfinite test is needed because NaN < 0 is false, so the comparison alone would let NaN
// through.
bool Bad(double v) { return !std::isfinite(v) || v < 0; }

// The first invariant that does not hold, or empty.
std::string CheckInvariants(Meta::Meta& meta, Engine::IPreferenceStore& store, Engine::Log::Capture& log) {
    // Before the first frame has built the world there is nothing to check yet.
    auto* playerModel = dynamic_cast<Model::Player*>(meta.Player());
    if (!playerModel) return {};
    auto& player = *playerModel;
    const Model::Loot r = player.Resources();
    const char* names[4] = {"dollars", "meat", "coins", "gems"};
    const double values[4] = {r.Dollars, r.Meat, r.Coins, static_cast<double>(r.Gems)};
    for (int i = 0; i < 4; ++i)
        if (Bad(values[i])) return std::string("resource ") + names[i] + " is NaN or negative: " + std::to_string(values[i]);
    const Model::Loot total = player.TotalResources();
    if (Bad(total.Dollars) || Bad(total.Meat) || Bad(total.Coins)) return "lifetime totals are NaN or negative";
    if (auto* avatar = meta.Character()) {
        const auto& pack = avatar->Backpack();
        // A pack filled exactly to its limit is fine.
        if (pack.Weight() > pack.MaxWeight())
            return "backpack over capacity: " + std::to_string(pack.Weight()) + " > " + std::to_string(pack.MaxWeight());
        const Model::Loot carried = pack.Loot();
        if (Bad(carried.Dollars) || Bad(carried.Meat) || Bad(carried.Coins) || carried.Gems < 0)
            return "backpack holds a NaN or negative resource";
        // The small allowance keeps float rounding at full health from ending the run.
        const float maxHp = player.PlayerStats().MaxHp();
        if (!std::isfinite(avatar->Hp()) || avatar->Hp() < 0 || avatar->Hp() > maxHp + 1e-3f)
            return "health out of range: " + std::to_string(avatar->Hp()) + " of " + std::to_string(maxHp);
    }
    for (const auto& zone : meta.Map()->BlocksZones()) {
        if (!zone) continue;
        const auto& settings = zone->GetSettings();
        // Widens before multiplying, so the product is worked out as size_t.
        const std::size_t cells = static_cast<std::size_t>(settings.zoneWidthInCells) * settings.zoneHeightInCells;
        if (zone->Blocks().size() > cells)
            return "zone " + zone->Id() + " holds " + std::to_string(zone->Blocks().size()) + " blocks in " +
                   std::to_string(cells) + " cells";
    }
    for (const auto& zone : meta.Map()->MonstersZones()) {
        if (!zone) continue;
        // The zone is treated as a square over its diameter: a diameter of 8 allows up to 64
        // monsters.
        const auto d = static_cast<std::size_t>(zone->GetSettings().zoneDiameterInCells);
        if (zone->Enemies().size() > d * d)
            return "zone " + zone->Id() + " holds " + std::to_string(zone->Enemies().size()) + " monsters in " +
                   std::to_string(d * d) + " cells";
    }
    for (const auto& [key, value] : store.Entries()) {
        // Only values that start like a JSON object or array are parsed; plain stored values and
        // empty ones are passed over.
        if (value.empty() || (value.front() != '{' && value.front() != '[')) continue;
        if (!nlohmann::json::accept(value)) return "save document " + key + " does not parse";
    }
    for (const auto& entry : log.Entries())
        if (entry.level == Engine::Log::Level::Error) return "error in the log: " + entry.message;
    // Reached only when everything holds, so the next check reads just the newer entries and the
    // capture does not grow over a long run. After a failure the entries stay.
    log.Clear();
    return {};
}

class ProgressBar {
public:
    // Draws only when stderr is a terminal. In a batch, stderr is the file sim.err, so the bar
    // does not end up in the last line that is quoted as the reason of a failure.
    explicit ProgressBar(double total) : total(total), shown(isatty(STDERR_FILENO) == 1) {}
    void Show(double done) {
        if (!shown) return;
        // At 90 of 120 seconds this gives 30 marks, 10 blanks and 75%. The carriage return in
        // front draws over the previous bar.
        const int width = 40, filled = static_cast<int>(width * done / total);
        std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(),
                     static_cast<int>(100 * done / total));
        std::fflush(stderr);
    }
    void Done() {
        // The bar takes 47 columns, so 60 blanks wipe it before the cursor returns to the start of
        // the line.
        if (shown) std::fprintf(stderr, "\r%*s\r", 60, "");
    }

private:
    double total;
    bool shown;
};


}  // namespace

// What `gorvex sim` adds to the frame: the time each activity of the pilot took, and once a
// game second the sample for the report, the invariants (a failure ends the run), the trace, a
// line a game minute and the progress bar.
class SimProbe::Impl final : public Engine::FrameObserver {
public:
    // A step of 0.05 gives 20 frames a second; a step of several seconds would round to 0 and is
    // raised to 1. Exceptions caught before this point are noted, so that they do not count
    // against the run. minutes serves only to scale the progress bar.
    Impl(SimSession& session, SimRecord& record, std::int32_t tutorialSteps, double minutes, bool keepSamples)
        : session(session),
          record(record),
          tutorialSteps(tutorialSteps),
          keepSamples(keepSamples),
          framesPerSecond(std::max<std::int64_t>(1, std::llround(1.0 / session.Step()))),
          caughtBefore(Engine::GuardedExceptionCount()),
          progress(static_cast<double>(std::llround(minutes * 60))) {}

    std::int64_t FramesPerSecond() const { return framesPerSecond; }

    // The word "done" is what SummariseSimRuns counts for tutorial_done, so it must match there.
    // Before the player exists the step reads as "0".
    std::string TutorialText() {
        auto* player = dynamic_cast<Model::Player*>(session.Meta().Player());
        if (!player) return "0";
        return player->TutorialStep() >= tutorialSteps ? "done" : std::to_string(player->TutorialStep());
    }

    // Books the whole step on the activity the pilot has at the end of the frame. Seconds are
    // found by counting frames, because adding up the step would let rounding errors shift them.
    void OnFrameEnd(Engine::FrameLoop& loop, const Engine::FrameRecord&) override {
        spent[static_cast<int>(session.Pilot().CurrentActivity())] += session.Step();
        if (++framesThisSecond < framesPerSecond) return;
        framesThisSecond = 0;
        EndOfSecond(loop);
    }

    void OnRunEnd(Engine::FrameLoop&) override { progress.Done(); }

    // After the run: the invariants once more, the "SIM done" line, the time of each activity.
    void Summarise(double wallSeconds) {
        Meta::Meta& meta = session.Meta();
        // Checks again only if no failure is known, so the first cause is kept. This also covers
        // frames after the last full second.
        if (record.failure.empty()) record.failure = CheckInvariants(meta, session.Game().Store(), session.Log());
        if (meta.Player() && meta.Map()) {
            const Snapshot end = Take(meta);
            char speed[32];
            std::snprintf(speed, sizeof speed, "%.1f", wallSeconds > 0 ? simulated / wallSeconds : 0.0);
            double longest = 0, previous = 0;
            // The start of the run counts as the first mark: purchases at 30 and 100 in a run of
            // 300 seconds give gaps of 30 and 70, and the line below adds the open gap of 200,
            // which is the longest.
            for (double t : record.purchaseTimes) longest = std::max(longest, t - previous), previous = t;
            longest = std::max(longest, simulated - previous);
            // A negative time means the event did not happen. The batch summary looks for the word
            // "none" and puts the run's length in its place.
            auto when = [](double t) { return t < 0 ? std::string("none") : Amount(t); };
            const auto longestUnspent = unspent.Longest(simulated);
            // The line must start with "SIM done ", since the batch finds it in sim.out by these
            // characters and cuts them off.
            std::printf("SIM done %s first_building=%s first_gate=%s purchases=%zu longest_without_purchase=%s speed=%s "
                        "second_gate=%s last_gate=%s first_death=%s longest_unspent_dollars=%s "
                        "longest_unspent_meat=%s longest_unspent_coins=%s\n",
                        Keys(simulated, end, TutorialText()).c_str(), when(record.firstBuildingAt).c_str(),
                        when(record.firstGateAt).c_str(), record.purchaseTimes.size(), Amount(longest).c_str(), speed,
                        when(secondGateAt).c_str(), when(lastGateAt).c_str(), when(firstDeathAt).c_str(),
                        Amount(longestUnspent[0]).c_str(), Amount(longestUnspent[1]).c_str(),
                        Amount(longestUnspent[2]).c_str());
            std::fflush(stdout);
        }
        // Filled even when there was no player or map to print about. The entries are appended, so
        // calling Summarise twice would list each activity twice.
        for (int a = 0; a < Autopilot::kActivityCount; ++a)
            record.timeSpent.emplace_back(Autopilot::ToString(static_cast<Autopilot::Activity>(a)), spent[a]);
    }

private:
    void EndOfSecond(Engine::FrameLoop& loop) {
        Meta::Meta& meta = session.Meta();
        const std::int64_t second = ++seconds;
        simulated = static_cast<double>(second);
        // Game time goes on counting while the world is not there yet, so later times are measured
        // from the start of the run.
        if (!meta.Player() || !meta.Map()) return;
        const Snapshot now = Take(meta);
        SimSample sample;
        sample.t = simulated;
        // Dollars, meat, coins, gems: SimRecordJson writes the four by index in this order.
        sample.resources = {now.resources.Dollars, now.resources.Meat, now.resources.Coins,
                            static_cast<double>(now.resources.Gems)};
        sample.lifetime = {now.lifetime.Dollars, now.lifetime.Meat, now.lifetime.Coins};
        sample.buildingLevels = now.buildingLevels;
        sample.specLevels = now.specLevels;
        sample.gates = now.gates;
        sample.deaths = now.deaths;
        // Kept only for the report: a day's run would otherwise hold one sample a second.
        if (keepSamples) record.samples.push_back(std::move(sample));
        // Filled once, by the same walk over the map as in Take, so that an id has the same index
        // as its levels in the samples.
        if (record.buildingIds.empty())
            for (const auto& entry : meta.Map()->Buildings())
                if (dynamic_cast<Gameplay::Buildings::SpecBuilding*>(entry.Get())) record.buildingIds.push_back(entry->Id());

        // The first snapshot only sets the starting point, so levels loaded from a save are not
        // dated as purchases. Going from 12 to 14 within a second adds two entries with the same
        // time.
        if (lastPurchases >= 0)
            for (int p = lastPurchases; p < now.purchases; ++p) record.purchaseTimes.push_back(simulated);
        lastPurchases = now.purchases;
        // These times are set once, while still negative, and so hold the first second in which
        // the condition was seen.
        if (record.firstBuildingAt < 0 && now.buildings > 0) record.firstBuildingAt = simulated;
        if (record.firstGateAt < 0 && now.gates > 0) record.firstGateAt = simulated;
        if (record.tutorialDoneAt < 0 && TutorialText() == "done") record.tutorialDoneAt = simulated;
        // Done on the first second with a world: counts the gates of the map and remembers the
        // deaths already in the save, so that only new ones date firstDeathAt.
        if (totalGates < 0) {
            totalGates = 0;
            for (const auto& entry : meta.Map()->Buildings())
                totalGates += dynamic_cast<Gameplay::Buildings::GatesBuilding*>(entry.Get()) != nullptr;
            deathsAtStart = now.deaths;
        }
        if (secondGateAt < 0 && now.gates >= 2) secondGateAt = simulated;
        // Without the test for totalGates > 0, a map with no gates would count as fully opened at
        // once.
        if (lastGateAt < 0 && totalGates > 0 && now.gates == totalGates) lastGateAt = simulated;
        if (firstDeathAt < 0 && now.deaths > deathsAtStart) firstDeathAt = simulated;
        // What has been spent is what was ever earned less what is held; a rise is a spending.
        const std::array<double, 3> spentNow{now.lifetime.Dollars - now.resources.Dollars,
                                             now.lifetime.Meat - now.resources.Meat,
                                             now.lifetime.Coins - now.resources.Coins};
        std::array<bool, 3> spentNew{};
        for (int r = 0; r < 3; ++r) {
            // The half unit of slack keeps rounding in the subtraction from passing as a purchase:
            // 300 to 300.2 is ignored, 300 to 325 is not. The first second has nothing to compare
            // with, which the negative start value shows.
            spentNew[r] = spentBefore[r] >= 0 && spentNow[r] > spentBefore[r] + 0.5;
            spentBefore[r] = spentNow[r];
        }
        unspent.Second(simulated, now.resources, Uses(meta, session.Pilot()), spentNew);

        record.failure = CheckInvariants(meta, session.Game().Store(), session.Log());
        // A broken invariant takes precedence over this message, since it says more about the
        // cause.
        if (Engine::GuardedExceptionCount() != caughtBefore && record.failure.empty())
            record.failure = "an exception was caught in the frame loop";
        if (trace) Trace(second, now);
        if (second % 60 == 0) {
            std::printf("SIM %s\n", Keys(simulated, now, TutorialText()).c_str());
            std::fflush(stdout);
        }
        if (second % 5 == 0) progress.Show(simulated);
        // Comes last, so the trace and the minute line of the failing second are still printed.
        if (!record.failure.empty()) loop.Stop();
    }

    // Counted without touching the controller's list: asking it whether the interface blocks
    // play also drops its closed popups, and the pilot reads that list, so the trace would change
    // the run it traces.
    static std::size_t ShownPopups(const UI::Common::ScreenController& screens) {
        std::size_t shown = 0;
        for (const auto& popup : screens.CurrentPopups()) shown += popup && popup->IsShowed() ? 1 : 0;
        return shown;
    }

    // A designer's view of every second: where the avatar is and what the pilot is after.
    void Trace(std::int64_t second, const Snapshot& now) {
        Meta::Meta& meta = session.Meta();
        const auto p = meta.Character()->transform().Position();
        auto* screens = UI::Common::ScreenController::Instance();
        auto* stick = meta.Character() ? session.Scene().FindComponent<Gameplay::Characters::Joystick>() : nullptr;
        // Goes to stderr and so keeps clear of the "SIM" lines on stdout that the batch reads. A
        // value of -1 for stick means that no joystick was found.
        std::fprintf(stderr, "trace t=%lld stick=%d/%d popups=%zu at=(%.1f,%.1f) hp=%.0f pack=%d/%d state=%d %s | %s "
                             "earned=%.0f/%.0f/%.0f\n",
                     static_cast<long long>(second), stick ? stick->IsDisabled() : -1, stick ? stick->IsPressed() : -1,
                     screens ? ShownPopups(*screens) : 0,
                     p.x, p.z, meta.Character()->Hp(),
                     meta.Character()->Backpack().Weight(), meta.Character()->Backpack().MaxWeight(),
                     static_cast<int>(meta.Character()->State()), session.Pilot().Intent().c_str(),
                     Keys(simulated, now, TutorialText()).c_str(), now.lifetime.Dollars, now.lifetime.Meat,
                     now.lifetime.Coins);
    }

    // Both are borrowed and must outlive the probe; the results are written straight into the
    // caller's record.
    SimSession& session;
    SimRecord& record;
    std::int32_t tutorialSteps;
    bool keepSamples;
    std::int64_t framesPerSecond;
    std::int64_t caughtBefore;
    ProgressBar progress;
    // Being set is enough, whatever the value. Children of a batch inherit the variable, and their
    // trace lands in sim.err.
    const bool trace = std::getenv("GORVEX_SIM_TRACE") != nullptr;
    // Game seconds per activity, indexed by the number of the Activity value.
    std::array<double, Autopilot::kActivityCount> spent{};
    std::int64_t framesThisSecond = 0, seconds = 0;
    // Negative until the first snapshot; a real count is 0 or more.
    int lastPurchases = -1;
    double simulated = 0;
    int totalGates = -1, deathsAtStart = 0;
    // Negative means not seen yet, which Summarise prints as "none".
    double secondGateAt = -1, lastGateAt = -1, firstDeathAt = -1;
    std::array<double, 3> spentBefore{-1, -1, -1};  // dollars, meat, coins
    UnspentStretches unspent;
};

SimProbe::SimProbe(SimSession& session, SimRecord& record, std::int32_t tutorialSteps, double minutes, bool keepSamples)
    : impl(std::make_unique<Impl>(session, record, tutorialSteps, minutes, keepSamples)) {}
// Defined here because the unique_ptr can delete Impl only where its full definition is known.
SimProbe::~SimProbe() = default;
// The reference points into this probe, so the probe has to live as long as the frame loop uses
// it.
Engine::FrameObserver& SimProbe::Observer() { return *impl; }
std::int64_t SimProbe::FramesPerSecond() const { return impl->FramesPerSecond(); }
void SimProbe::Summarise(double wallSeconds) { impl->Summarise(wallSeconds); }

}  // namespace Gorvex::App
