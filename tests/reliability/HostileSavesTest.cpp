// The real game, headless, launched on data directories whose save documents were damaged:
// cut short, overwritten with garbage, reshaped, or given values no play produces. Every
// launch must start the game, log each repair (one line naming the document and the field),
// keep what was not damaged and grant nothing because of the damage. Each case is compared
// with a launch on the same progress undamaged, on the same virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using Json = nlohmann::json;
using Entries = std::map<std::string, std::string>;
using TestSupport::RunGorvex;

constexpr const char* kSimStart = "2030-01-01T08:00";
// Half an hour after the simulated play began: mines and zones have moved on a little.
constexpr const char* kLaunchDate = "2030-01-01T08:30";

Entries ReadStore(const std::string& dataDir) {
    Entries entries;
    for (auto& [key, value] :
         Engine::SqlitePreferenceStore::ReadEntries(dataDir + "/" + Engine::SqlitePreferenceStore::kFileName))
        entries[key] = value;
    return entries;
}

// Progress to damage: five minutes of autopilot play from nothing, and settings and a gate
// (stored only once changed).
const Entries& Progress() {
    static const Entries entries = [] {
        TestSupport::TempDir dir;
        const auto run = RunGorvex({"sim", "--minutes", "5", "--seed", "3", "--start-date", kSimStart, "--data-dir",
                                    dir.File("data"), "--log-level", "error"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Entries stored = ReadStore(dir.File("data"));
        // Wherever the play stopped, the avatar waits where no building reacts at launch (it
        // would unload the backpack at the main building), so that a launch changes only
        // what its damage makes it change.
        Json status = Json::parse(stored.at("CharacterStatus"));
        status["x"] = 0.0;
        status["z"] = 3.0;
        // And with an empty backpack: a load that a damaged weight cannot have carried would
        // be cut down too, and whether there is one depends on where the play stopped.
        for (const char* part : {"loot", "granted"})
            for (auto& amount : status["backpack"][part]) amount = 0.0;
        status["backpack"]["weight"] = 0;
        stored["CharacterStatus"] = status.dump();
        stored["SettingsData"] = R"({"isSoundEnable":false})";
        stored["Gates_Deep"] = R"({"id":"Gates_Deep","isOpen":false})";
        return stored;
    }();
    return entries;
}

struct Launch {
    TestSupport::ProcessResult result;
    Entries after;

    Json Doc(const std::string& key) const {
        const auto it = after.find(key);
        return it == after.end() ? Json() : Json::parse(it->second, nullptr, false);
    }
    // The log lines of a level ("warning", "error").
    std::vector<std::string> Lines(const std::string& level) const {
        std::vector<std::string> lines;
        std::istringstream in(result.err);
        for (std::string line; std::getline(in, line);)
            if (line.find("[" + level + "]") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

Launch LaunchOn(const Entries& entries) {
    TestSupport::TempDir dir;
    {
        Engine::SqlitePreferenceStore store(dir.Path());
        for (const auto& [key, value] : entries) store.Set(key, value);
    }
    Launch launch;
    launch.result = RunGorvex({"--headless", "--frames", "30", "--start-date", kLaunchDate, "--data-dir", dir.Path(),
                               "--log-level", "warning"});
    launch.after = ReadStore(dir.Path());
    return launch;
}

const Launch& Undamaged() {
    static const Launch launch = LaunchOn(Progress());
    return launch;
}

// --- damage

std::string Truncated(const std::string& text) { return text.substr(0, text.size() / 2); }

// Sets the value at a JSON pointer to raw text, which may be no JSON at all (NaN, 1e999).
std::function<std::string(const std::string&)> Set(const std::string& pointer, const std::string& raw) {
    return [pointer, raw](const std::string& text) {
        Json doc = Json::parse(text);
        doc[Json::json_pointer(pointer)] = "@damage@";
        std::string out = doc.dump();
        out.replace(out.find("\"@damage@\""), 10, raw);
        return out;
    };
}

std::function<std::string(const std::string&)> Replace(std::string text) {
    return [text](const std::string&) { return text; };
}

// --- what every launch must show

// The player's wealth: the wallet with the old-style gem balance, and the backpack's load.
struct Wealth {
    double amounts[4] = {};
    static Wealth Of(const Launch& launch) {
        Wealth w;
        const Json player = launch.Doc("PlayerData");
        const Json status = launch.Doc("CharacterStatus");
        const char* names[4] = {"Dollars", "Meat", "Coins", "Gems"};
        for (int i = 0; i < 4; ++i) {
            if (player.is_object()) w.amounts[i] += player["resources"].value(names[i], 0.0);
            if (status.is_object()) w.amounts[i] += status["backpack"]["loot"].value(names[i], 0.0);
        }
        if (player.is_object()) w.amounts[3] += player.value("hardMoney", 0);
        return w;
    }
};

// A document as the game reads it: the player's old-style gem balances are moved into the
// wallet at every load, whether or not the player was stored again since.
Json Comparable(const std::string& key, const Json& doc) {
    if (key != "PlayerData" || !doc.is_object()) return doc;
    Json player = doc;
    player["resources"]["Gems"] = player["resources"].value("Gems", 0.0) + player.value("hardMoney", 0);
    player["totalResources"]["Gems"] = player["totalResources"].value("Gems", 0.0) + player.value("boughtHardMoney", 0);
    player["hardMoney"] = 0;
    player["boughtHardMoney"] = 0;
    return player;
}

// Leaf paths where two documents differ.
void Differences(const Json& a, const Json& b, const std::string& path, std::set<std::string>& out) {
    if (a.is_object() && b.is_object()) {
        std::set<std::string> keys;
        for (auto it = a.begin(); it != a.end(); ++it) keys.insert(it.key());
        for (auto it = b.begin(); it != b.end(); ++it) keys.insert(it.key());
        for (const std::string& key : keys)
            Differences(a.contains(key) ? a[key] : Json(), b.contains(key) ? b[key] : Json(), path + "/" + key, out);
        return;
    }
    if (a != b) out.insert(path);
}

struct Case {
    const char* name;
    const char* key;
    std::function<std::string(const std::string&)> damage;
    // Each must appear in a warning or error line that also names the document.
    std::vector<std::string> logged;
    // The document's fields that may differ from the undamaged launch (JSON pointers, or a
    // prefix ending in "/"); "*" for an unreadable document, which is replaced whole.
    std::set<std::string> changes;
    // Further documents the repair may change.
    std::set<std::string> alsoChanged;
    std::function<void(const Launch& damaged)> check;
};

bool Allowed(const std::set<std::string>& allowed, const std::string& path) {
    for (const std::string& a : allowed)
        if (path == a || (!a.empty() && a.back() == '/' && path.rfind(a, 0) == 0)) return true;
    return false;
}

void ExpectZoneFitsItsGrid(const Launch& launch, const std::string& zone, std::size_t maxObjects) {
    const Json doc = launch.Doc(zone);
    ASSERT_TRUE(doc.is_object()) << zone;
    std::set<std::string> cells;
    for (const Json& o : doc["objects"]) {
        const std::string cell = o["cellID"];
        if (cell.empty()) continue;
        EXPECT_TRUE(cells.insert(cell).second) << zone << ": two objects in cell " << cell;
        EXPECT_NE(cell, "99_99") << zone << ": an object stays in a cell the zone lacks";
    }
    EXPECT_LE(doc["objects"].size(), maxObjects) << zone;
}

// A player who starts again (a lost document, a tutorial from its first step) begins at the
// tutorial's spot, and the zones follow.
const std::set<std::string> kNewPlayerChanges{"CharacterStatus", "BlocksZone_Camp", "BlocksZone_Tutorial",
                                              "MonstersZone_Wolves"};

std::vector<Case> Cases() {
    const std::string unreadable = "cannot be read";
    return {
        // Unreadable documents: kept aside, replaced by fresh ones that grant nothing.
        {"player truncated", "PlayerData", Truncated, {unreadable, "replaced by a new player, without"}, {"*"},
         kNewPlayerChanges,
         {}},
        {"player garbage", "PlayerData", Replace("\x01\xfe garbage \xff"), {unreadable}, {"*"},
         kNewPlayerChanges,
         {}},
        {"player not an object", "PlayerData", Replace("[1,2,3]"), {unreadable}, {"*"},
         kNewPlayerChanges,
         {}},
        {"status truncated", "CharacterStatus", Truncated, {unreadable}, {"*"}, {}, {}},
        // A lost clock starts again now: every timer of real time waits longer, a built mine's
        // stock counts from now.
        {"clock garbage", "GameTime", Replace("{{{{"), {unreadable}, {"*"},
         {"BlocksZone_Camp", "BlocksZone_Tutorial", "MonstersZone_Wolves", "AutoMineBuildingA", "AutoMineBuildingB",
          "AutoMineBuildingB_Zone1"},
         {}},
        {"settings truncated", "SettingsData", Truncated, {unreadable}, {"*"}, {}, {}},
        {"building garbage", "ShopB", Replace(std::string("\x00\x01\x02 garbage", 11)), {unreadable}, {"*"}, {}, {}},
        {"mine truncated", "AutoMineBuildingA", Truncated, {unreadable}, {"*"}, {}, {}},
        {"gates not an object", "Gates_Deep", Replace("\"open\""), {unreadable}, {"*"}, {}, {}},
        {"zone truncated", "BlocksZone_Camp", Truncated, {unreadable}, {"*"}, {}, {}},

        // Fields of the wrong shape: the field keeps its default value, the rest is kept.
        {"player resources of the wrong shape", "PlayerData", Set("/resources", "[1,2,3]"),
         {"\"resources\" is not an object"}, {"/resources/"}, {}, {}},
        {"player zone ids of the wrong shape", "PlayerData", Set("/activeMonsterZonesIds", "[7,\"MonstersZone_Wolves\"]"),
         {"\"activeMonsterZonesIds\" is not a list of strings"}, {"/activeMonsterZonesIds"}, {}, {}},
        {"clock time as text", "GameTime", Set("/time", "\"long\""), {"\"time\" is not a number"}, {"/time"}, {}, {}},
        {"settings flag as a number", "SettingsData", Set("/isSoundEnable", "1"), {"\"isSoundEnable\" is not true or false"},
         {"/isSoundEnable"}, {}, {}},
        {"building specs of the wrong shape", "ShopB", Set("/specs", "{\"type\":0}"), {"\"specs\" is not an array"},
         {"/specs"}, {}, {}},

        // Huge numbers, NaN and infinities.
        {"player count beyond 32 bits", "PlayerData", Set("/purchasesCount", "30000000000"),
         {"\"purchasesCount\" is not an integer in range"}, {"/purchasesCount"}, {}, {}},
        {"player gems infinite", "PlayerData", Set("/resources/Gems", "1e999"), {"\"resources.Gems\" is Infinity; set to 0"},
         {"/resources/Gems"}, {}, {}},
        {"player meat NaN", "PlayerData", Set("/resources/Meat", "NaN"), {"\"resources.Meat\" is NaN; set to 0"},
         {"/resources/Meat"}, {}, {}},
        // A mismatch of the bookkeeping takes nothing from the wallet: the totals are raised.
        {"player lifetime totals below the wallet", "PlayerData",
         [](const std::string& text) {
             Json doc = Json::parse(text);
             for (const char* r : {"Dollars", "Meat", "Coins"}) doc["totalResources"][r] = 0;
             return doc.dump();
         },
         {"; raised to it"}, {"/totalResources/"}, {},
         [](const Launch& l) {
             const Json player = l.Doc("PlayerData");
             for (const char* r : {"Dollars", "Meat", "Coins"})
                 EXPECT_GE(player["totalResources"][r].get<double>(), player["resources"][r].get<double>()) << r;
         }},
        {"player gems beyond 32 bits", "PlayerData", Set("/resources/Gems", "1e15"),
         {"\"resources.Gems\" is 1e+15; more than a wallet holds; set to 0"}, {"/resources/Gems"}, {}, {}},
        {"player max health NaN", "PlayerData", Set("/playerStats/maxHp", "NaN"),
         {"\"playerStats.maxHp\" is NaN; set to a new player's"},
         {"/playerStats/maxHp"}, {}, {}},
        {"status health infinite", "CharacterStatus", Set("/hp", "Infinity"), {"\"hp\" is Infinity; set to the maximum"}, {"/hp"}, {},
         [](const Launch& l) { EXPECT_GT(l.Doc("CharacterStatus")["hp"].get<double>(), 0); }},
        {"status position infinite", "CharacterStatus", Set("/x", "-1e999"), {"\"x\" is -Infinity; set to 0"},
         {"/x", "/z"}, {}, {}},
        {"clock time negative infinity", "GameTime", Set("/time", "-Infinity"), {"\"time\" is -Infinity; set to 0"}, {"/time"},
         {}, {}},
        {"mine reset time NaN", "AutoMineBuildingA", Set("/resourcesResetTime", "NaN"),
         {"\"resourcesResetTime\" is NaN; set to now"}, {"/resourcesResetTime"}, {}, {}},
        {"zone timer infinite", "MonstersZone_Wolves", Set("/objects/0/timer", "1e999"),
         {"\"objects[0].timer\" is Infinity; the object waits to respawn again"}, {"/objects"}, {}, {}},

        // Negative amounts and counts.
        {"player coins negative", "PlayerData", Set("/resources/Coins", "-500"), {"\"resources.Coins\" is -500; set to 0"},
         {"/resources/Coins"}, {}, {}},
        {"player death count negative", "PlayerData", Set("/deathCount", "-3"), {"\"deathCount\" is -3; set to 0"},
         {"/deathCount"}, {}, {}},
        {"player shop level negative", "PlayerData", Set("/attackBlockPowerUpLevelFromShop", "-2"),
         {"\"attackBlockPowerUpLevelFromShop\" is -2; set to 0"}, {"/attackBlockPowerUpLevelFromShop"}, {}, {}},
        // A backpack of no weight keeps none of the load it held, if the run left one in it.
        {"backpack weight negative", "CharacterStatus", Set("/backpack/weight", "-40"),
         {"\"backpack.weight\" is -40; set to 0"}, {"/backpack/"}, {}, {}},
        {"building level negative", "ShopB", Set("/level", "-4"), {"\"level\" is -4; set to 1"}, {"/level"}, {}, {}},
        // Records of the right type and the wrong shape: fitted to the building's upgrades.
        {"building without its upgrades", "ShopB", Set("/specs", "[]"), {"the upgrade is added at level 0"}, {"/specs"}, {}, {}},
        {"mine with an upgrade of another building", "AutoMineBuildingA", Set("/specs", R"([{"type":0,"level":3}])"),
         {"not an upgrade of this building; left out", "the upgrade is added at level 0"}, {"/specs"}, {}, {}},

        // A backpack over its capacity keeps a full load, in proportion.
        {"backpack over capacity", "CharacterStatus",
         [](const std::string& text) {
             Json doc = Json::parse(text);
             doc["backpack"] = {{"loot", {{"Dollars", 9000}, {"Meat", 4000}, {"Coins", 0}, {"Gems", 0}}}, {"weight", 100000}};
             return doc.dump();
         },
         {"\"backpack.weight\" is 100000; over the capacity"}, {"/backpack/"}, {},
         [](const Launch& l) {
             const Json backpack = l.Doc("CharacterStatus")["backpack"];
             const int capacity = l.Doc("PlayerData")["playerStats"]["backpackSize"];
             EXPECT_EQ(backpack["weight"], capacity);
             EXPECT_LE(backpack["loot"]["Dollars"].get<double>(), 9000.0 * capacity / 100000);
             EXPECT_LE(backpack["loot"]["Meat"].get<double>(), 4000.0 * capacity / 100000);
         }},

        // A load its weight cannot have carried in from any block or monster of the content,
        // with nothing granted: cut down to what the weight carries, here nothing.
        {"backpack loot its weight cannot have carried", "CharacterStatus",
         [](const std::string& text) {
             Json doc = Json::parse(text);
             doc["backpack"] = {{"loot", {{"Dollars", 1e300}, {"Meat", 0}, {"Coins", 0}, {"Gems", 0}}},
                                {"weight", 0},
                                {"granted", {{"Dollars", 0}, {"Meat", 0}, {"Coins", 0}, {"Gems", 0}}}};
             return doc.dump();
         },
         {"\"backpack.loot.Dollars\" is 1e+300; more than a weight of 0 carries in, with 0 granted; cut down to 0"},
         {"/backpack/"}, {},
         [](const Launch& l) { EXPECT_EQ(l.Doc("CharacterStatus")["backpack"]["loot"]["Dollars"].get<double>(), 0); }},

        // Zones listing more objects than cells, or cells the zone lacks.
        {"zone with more objects than cells", "BlocksZone_Camp",
         [](const std::string& text) {
             Json doc = Json::parse(text);
             // An object standing in a cell (a broken one waiting to come back holds none, and
             // the play may have broken them all): the zone's first cell.
             Json first = doc["objects"][0];
             first["cellID"] = "0_0";
             for (int i = 0; i < 400; ++i) doc["objects"].push_back(first);
             return doc.dump();
         },
         {"cells; the surplus is left out", "a cell an earlier object holds"}, {"/objects"}, {},
         [](const Launch& l) {
             // The repair names the zone's size; the stored zone keeps to it.
             std::size_t cells = 0;
             for (const std::string& line : l.Lines("warning"))
                 if (const auto at = line.find("more than the zone's "); at != std::string::npos)
                     cells = std::stoul(line.substr(at + 21));
             ASSERT_GT(cells, 0u);
             ExpectZoneFitsItsGrid(l, "BlocksZone_Camp", cells);
         }},
        {"zone object in an unknown cell", "MonstersZone_Wolves", Set("/objects/0/cellID", "\"99_99\""),
         {"\"objects[0].cellID\" is \"99_99\"; no cell of the zone"}, {"/objects"}, {},
         [](const Launch& l) { ExpectZoneFitsItsGrid(l, "MonstersZone_Wolves", 1000); }},

        // Enumerations: an A/B group outside it is damage; a tutorial step beyond the chain is
        // a finished tutorial.
        {"player A/B group outside the enumeration", "PlayerData", Set("/abTestGroup", "17"),
         {"\"abTestGroup\" is 17; set to None"}, {"/abTestGroup"}, {}, {}},
        {"player tutorial step beyond the chain", "PlayerData", Set("/tutorialStep", "1000"), {}, {"/tutorialStep"}, {},
         [](const Launch& l) { EXPECT_EQ(l.Doc("PlayerData")["tutorialStep"], 1000); }},
        {"player tutorial step negative", "PlayerData", Set("/tutorialStep", "-1"), {"\"tutorialStep\" is -1; set to 0"},
         {"/tutorialStep", "/activeBlocksZoneId"}, kNewPlayerChanges, {}},
    };
}

TEST(HostileSaves, TheGameStartsLogsEachRepairKeepsTheRestAndGrantsNothing) {
    const Entries& progress = Progress();
    const Launch& undamaged = Undamaged();
    ASSERT_EQ(undamaged.result.exitCode, 0) << undamaged.result.err;
    ASSERT_TRUE(undamaged.Lines("error").empty()) << undamaged.result.err;
    ASSERT_TRUE(undamaged.Lines("warning").empty()) << undamaged.result.err;
    const Wealth before = Wealth::Of(undamaged);

    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(progress.count(c.key)) << c.key << " is not among the stored documents";
        Entries damaged = progress;
        damaged[c.key] = c.damage(progress.at(c.key));
        const Launch launch = LaunchOn(damaged);
        ASSERT_EQ(launch.result.exitCode, 0) << launch.result.err;

        // Each repair is logged on a line naming the document.
        std::vector<std::string> lines = launch.Lines("warning");
        for (const std::string& line : launch.Lines("error")) lines.push_back(line);
        for (const std::string& fragment : c.logged) {
            bool found = false;
            for (const std::string& line : lines)
                found |= line.find(fragment) != std::string::npos && line.find(std::string("\"") + c.key + "\"") != std::string::npos;
            EXPECT_TRUE(found) << "no line about " << c.key << " says: " << fragment << "\n" << launch.result.err;
        }
        if (c.logged.empty()) {
            EXPECT_TRUE(lines.empty()) << launch.result.err;
        }

        // The rest of the progress is kept.
        for (const auto& [key, text] : undamaged.after) {
            if (key == c.key || c.alsoChanged.count(key)) continue;
            const Json doc = launch.Doc(key);
            if (doc.is_discarded()) {
                EXPECT_EQ(launch.after.count(key) ? launch.after.at(key) : "", text) << key << " changed";
            } else {
                EXPECT_EQ(Comparable(key, doc), Comparable(key, undamaged.Doc(key))) << key << " changed";
            }
        }
        if (c.changes.count("*")) {
            EXPECT_EQ(launch.after.count(c.key + std::string(".unreadable")) ? launch.after.at(c.key + std::string(".unreadable")) : "",
                      damaged[c.key])
                << "the unreadable text is kept aside";
        } else {
            std::set<std::string> differences;
            Differences(Comparable(c.key, undamaged.Doc(c.key)), Comparable(c.key, launch.Doc(c.key)), "", differences);
            for (const std::string& path : differences)
                EXPECT_TRUE(Allowed(c.changes, path)) << c.key << path << " changed";
        }

        // Nothing is granted.
        const Wealth after = Wealth::Of(launch);
        for (int i = 0; i < 4; ++i) EXPECT_LE(after.amounts[i], before.amounts[i]) << "resource " << i;
        if (c.check) c.check(launch);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
