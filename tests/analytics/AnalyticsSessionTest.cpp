// A real headless session writes its analytics beside its saves; every line must match the
// game's naming tables: names, the order of parameters and attributes, and their types.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Process.h"

namespace GORVEX_TEST_FILE {

namespace {

using Json = nlohmann::ordered_json;

// 's' text, 'i' integer, 'f' floating-point number, 'b' boolean.
using Shape = std::vector<std::pair<std::string, char>>;

// Maps an event's name to the parameters its line must carry, in this order. Each row ends with
// "playtime" as text, and a game event whose name has no row fails the session test. The letters
// are strict: building_level is text, while spec_level is an integer.
const std::map<std::string, Shape>& EventShapes() {
    // Built on the first call and then shared, so an iterator from find in one call can be
    // compared with end() from another.
    static const std::map<std::string, Shape> shapes{
        {"tutorial_complete", {{"tutorial_step", 's'}, {"playtime", 's'}}},
        {"gate_open", {{"gate_name", 's'}, {"playtime", 's'}}},
        {"building_built", {{"building_name", 's'}, {"playtime", 's'}}},
        {"building_levelup", {{"building_name", 's'}, {"building_level", 's'}, {"playtime", 's'}}},
        {"building_spec_levelup", {{"building_name", 's'}, {"spec_name", 's'}, {"spec_level", 'i'}, {"playtime", 's'}}},
        {"daily_bonus_get",
         {{"bonus_day_number", 'i'}, {"resource_type", 's'}, {"resource_count", 'f'}, {"total_bonus_count", 'i'},
          {"playtime", 's'}}},
        {"video_reward_get", {{"reward_name", 's'}, {"reward_getting_type", 's'}, {"playtime", 's'}}},
        {"shop_gems_pack_buy", {{"gems_pack_name", 's'}, {"playtime", 's'}}},
        {"shop_resource_pack_buy", {{"resource_type", 's'}, {"resource_pack_name", 's'}, {"playtime", 's'}}},
        {"popup_missing_gems_buy", {{"gems_pack_name", 's'}, {"playtime", 's'}}},
        {"powerup_buy",
         {{"powerup_name", 's'}, {"powerup_level", 's'}, {"powerup_bonus_percent", 'f'}, {"playtime", 's'}}},
        {"gems_mined",
         {{"gems_get", 'i'}, {"gems_player_count", 'i'}, {"total_gems_mined_count", 'i'}, {"playtime", 's'}}},
    };
    return shapes;
}

// The attributes of a full player profile, in the order they are written. Here "playtime" is an
// integer, unlike the text that events carry under the same name.
const Shape& FullProfile() {
    static const Shape shape{
        {"paying_user", 'b'},       {"purchases_count", 'i'},        {"playtime", 'i'},
        {"current_dollars", 'i'},   {"current_meats", 'i'},          {"current_coins", 'i'},
        {"dollars_total", 'i'},     {"meats_total", 'i'},            {"coins_total", 'i'},
        {"current_gems", 'i'},      {"bought_gems_total", 'i'},      {"death_count", 'i'},
        {"adv_resurrection_count", 'i'}, {"bought_resurrection_count", 'i'}, {"ab_test", 's'},
    };
    return shape;
}

// Tells integers from floating-point numbers by how they were written: 3 passes 'i' and fails 'f',
// 3.0 does the reverse. A letter outside the four gives false, so a mistyped table entry fails its
// check.
bool HasType(const Json& value, char type) {
    switch (type) {
        case 's': return value.is_string();
        case 'i': return value.is_number_integer();
        case 'f': return value.is_number_float();
        case 'b': return value.is_boolean();
    }
    return false;
}

// The order is that of the text, because ordered_json keeps members as they were parsed; the plain
// json type would sort them and hide a wrong order.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

std::vector<std::string> Names(const Shape& shape) {
    std::vector<std::string> names;
    for (const auto& [name, type] : shape) names.push_back(name);
    return names;
}

// The names are compared first, and a mismatch returns from here, so object.at below cannot throw
// for a missing name. That return leaves only this helper: the session test goes on with its next
// step.
void ExpectShape(const Json& object, const Shape& shape, const std::string& line) {
    ASSERT_EQ(Keys(object), Names(shape)) << line;
    for (const auto& [name, type] : shape) EXPECT_TRUE(HasType(object.at(name), type)) << name << " in " << line;
}

TEST(AnalyticsSession, AHeadlessSessionWritesLinesThatMatchTheNamingTables) {
    TestSupport::TempDir dir;
    // Three minutes of the autopilot's play, the remote group given on the command line.
    const auto run =
        TestSupport::RunGorvex({"sim", "--minutes", "3", "--data-dir", dir.Path(), "--remote", "ab_test_group=B"});
    // A failed run stops the test here and prints the program's error output, since its analytics
    // file would mean little.
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::ifstream in(dir.File("analytics.jsonl"));
    ASSERT_TRUE(in) << "no analytics.jsonl";
    std::map<std::string, int> counts;
    std::string lastAbTest;
    // Below any real clock value, so a first line stamped 0.0 is accepted.
    double lastTime = -1;
    for (std::string line; std::getline(in, line);) {
        SCOPED_TRACE(line);
        // Text that is not valid JSON throws here, which ends the test as a failure.
        const Json json = Json::parse(line);
        const auto keys = Keys(json);
        // With fewer than three keys the checks below would be wrong or read outside the list:
        // keys.size() - 2 is unsigned and would wrap around for a single key.
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ(keys.front(), "type");
        EXPECT_EQ(keys[keys.size() - 2], "source");
        EXPECT_EQ(keys.back(), "time");
        ASSERT_TRUE(json["time"].is_number_float());
        // Equal times are allowed, as several lines can be written in one frame; only a step
        // backwards fails.
        EXPECT_GE(json["time"].get<double>(), lastTime);
        lastTime = json["time"].get<double>();
        const std::string type = json["type"];
        const std::string source = json["source"];
        ASSERT_TRUE(source == "game" || source == "publisher");
        if (type == "event") {
            EXPECT_EQ(keys, (std::vector<std::string>{"type", "name", "params", "source", "time"}));
            const std::string name = json["name"];
            // Counted per source and kind, under keys such as "game event", which the closing
            // checks look up.
            ++counts[source + " event"];
            // Publisher events have no row in the naming table, so only their outer keys are
            // checked.
            if (source == "publisher") continue;
            const auto shape = EventShapes().find(name);
            // Must stop the test, because the next line reads through the iterator.
            ASSERT_TRUE(shape != EventShapes().end()) << "unknown event " << name;
            ExpectShape(json["params"], shape->second, line);
            const std::string playtime = json["params"]["playtime"];
            // Digits only: "126" passes, while "125.6" or "-1" fails.
            EXPECT_EQ(playtime.find_first_not_of("0123456789"), std::string::npos);
        } else if (type == "profile") {
            EXPECT_EQ(keys, (std::vector<std::string>{"type", "attributes", "source", "time"}));
            const Json& attributes = json["attributes"];
            ++counts[source + " profile"];
            // Publisher attributes have no fixed names here, but each value must be a
            // floating-point number.
            if (source == "publisher") {
                for (const auto& item : attributes.items()) EXPECT_TRUE(item.value().is_number_float()) << item.key();
                continue;
            }
            // The size tells the two kinds of game profile apart: a building's level is sent
            // alone, a full profile has fifteen attributes.
            if (attributes.size() == 1) {
                const std::string attribute = attributes.begin().key();
                EXPECT_TRUE(attribute == "meat_mine_level" || attribute == "meat_mine_zone1_level" ||
                            attribute == "dollar_mine_level" || attribute == "armory_level" ||
                            attribute == "taverna_level")
                    << attribute;
                EXPECT_TRUE(attributes.begin().value().is_number_integer());
                continue;
            }
            ExpectShape(attributes, FullProfile(), line);
            // Overwritten by each full profile, so after the loop it holds the group of the last
            // one; earlier profiles may still carry another.
            lastAbTest = attributes["ab_test"];
        } else {
            // The only other kind of line allowed; any further type fails here.
            EXPECT_EQ(type, "error");
            EXPECT_EQ(keys, (std::vector<std::string>{"type", "group", "message", "stacktrace", "source", "time"}));
        }
    }
    // The first minutes hold the tutorial's steps and the first purchases.
    EXPECT_GE(counts["game event"], 3);
    // The player is saved at least when created and when the remote group arrives.
    EXPECT_GE(counts["game profile"], 2);
    // The group given with --remote must have reached the player's profile by the end of the run.
    EXPECT_EQ(lastAbTest, "B");
    // The publisher's play-time milestones fall inside three minutes.
    EXPECT_GE(counts["publisher profile"], 1);
}

// "B" has no equals sign, so the program must end with exit code 2 and name the expected form in
// its error output.
TEST(AnalyticsSession, ARemoteValueWithoutAKeyIsABadArgument) {
    TestSupport::TempDir dir;
    const auto run = TestSupport::RunGorvex({"--headless", "--frames", "1", "--data-dir", dir.Path(), "--remote", "B"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--remote needs KEY=VALUE"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
