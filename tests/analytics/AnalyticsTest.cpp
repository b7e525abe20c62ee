/*
 * Checks the static Analytics facade by swapping its back-end for one that records each call, then
 * comparing names, order and exact value types with what the game should send. The facade's
 * back-end, enabled flag and parameter map, as well as the game clock, are shared by the whole
 * process, so the fixture sets them before each test and puts them back afterwards. A report fills
 * the map, adds the play time, passes the event to the back-end, asks for a flush and empties the
 * map; profiles, building levels and errors go to the back-end as a single call. The last test
 * puts the real RemoteAnalytics over a client and compares the lines that end up in its file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/Analytics.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "support/GameFixtures.h"
#include "support/Process.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using AnalyticsSystems::Analytics;
using AnalyticsSystems::AnalyticsParameters;
using AnalyticsSystems::IAnalytics;
using AnalyticsSystems::RemoteAnalytics;
using Services::AnalyticsValue;
using Services::AnalyticsValues;

namespace {

// What reached the back-end, one entry a call.
struct Call {
    // Which back-end method was called; the tests use it to tell an event from the flush that
    // follows it.
    std::string kind;  // "event", "flush", "profile", "attribute", "error"
    // The event's or attribute's name, or an error's group. It stays empty for profiles and
    // flushes.
    std::string name;
    // An event's parameters, a profile's attributes, one name and level for an attribute, or the
    // message and stack trace of an error.
    AnalyticsValues values;
};

// Appends to a vector owned by the fixture, so the calls can still be read while the facade owns
// this object. It must be taken out of the facade before that vector dies, which TearDown does.
class RecordingAnalytics final : public IAnalytics {
public:
    explicit RecordingAnalytics(std::vector<Call>& calls) : calls(calls) {}
    void ReportUserProfile(const Model::Player& player) override {
        // Builds the attributes with RemoteAnalytics' own function and the current game clock, so
        // a profile sent through the facade can be compared with one built directly.
        calls.push_back({"profile", "", RemoteAnalytics::UserProfile(player, Gameplay::GameTime::Time())});
    }
    void SendEventsBuffer() override { calls.push_back({"flush", "", {}}); }
    void ReportEvent(std::string_view message, const AnalyticsParameters& parameters) override {
        // The call keeps its own list of the parameters, because the facade empties its map once
        // the report is done.
        calls.push_back({"event", std::string(message), parameters.Items()});
    }
    void ReportUserProfile(std::string_view name, std::int32_t level) override {
        calls.push_back({"attribute", std::string(name), {{std::string(name), level}}});
    }
    void ReportError(std::string_view group, std::string_view message, std::string_view stacktrace) override {
        calls.push_back({"error", std::string(group), {{"message", std::string(message)}, {"stacktrace", std::string(stacktrace)}}});
    }

private:
    std::vector<Call>& calls;
};

// Turns a literal into std::string before it enters an AnalyticsValue. A bare const char* also
// converts to bool, which under older variant rules would pick the wrong alternative.
std::string S(const char* text) { return text; }

// The facade over a recording back-end, with the game clock at a chosen play time.
class AnalyticsFacade : public ::testing::Test {
protected:
    void SetUp() override {
        // The former back-end is kept, not dropped, so that TearDown can hand it back.
        previous = Analytics::SetAnalyticsImpl(std::make_unique<RecordingAnalytics>(calls));
        Analytics::SetEnabled(true);
        Gameplay::GameTime::Attach(world.scene);
        // 125.6 rounds to 126 both half away from zero and half to even, so the tests that don't
        // study rounding expect 126 everywhere.
        SetPlaytime(125.6f);
    }
    void TearDown() override {
        // Replaces the recorder while the vector it writes to still exists.
        Analytics::SetAnalyticsImpl(std::move(previous));
        Analytics::SetEnabled(true);
        // A test may leave a parameter behind, as the one that adds a name twice does; the next
        // test would then find it in its map.
        Analytics::Parameters().Clear();
        Gameplay::GameTime::Setup(Gameplay::GameTimeData());
        Gameplay::GameTime::Detach(world.scene);
    }
    // Replaces the stored play time. Frames run after this call count on top of it.
    static void SetPlaytime(float seconds) { Gameplay::GameTime::Setup(Gameplay::GameTimeData(seconds, "")); }
    // Leaves out flushes, so an index into the result is the index of a report.
    std::vector<Call> Events() const {
        std::vector<Call> events;
        for (const Call& call : calls)
            if (call.kind == "event") events.push_back(call);
        return events;
    }

    TestSupport::ClockedScene world;
    std::vector<Call> calls;
    std::unique_ptr<IAnalytics> previous;
};

TEST_F(AnalyticsFacade, EveryReportSendsItsParametersInOrderWithThePlayTimeLastFlushesAndClearsTheMap) {
    using Model::PowerUpType;
    using Model::ResourceType;
    using Model::RewardType;
    // One report to run, with the event name and parameters it must give.
    struct Case {
        std::function<void()> report;
        const char* event;
        AnalyticsValues params;  // without the play time
    };
    // The values are the texts sent, not the names in the code: level 3 becomes "level_3",
    // ResourceType::Coins becomes "coin", and PowerUpType::EnemiesAttack becomes
    // "damage_monsters_extra". The bonus percent stays a float, while the daily bonus count is a
    // double.
    const std::vector<Case> cases{
        {[] { Analytics::ReportTutorialStageCompleted("move"); }, "tutorial_complete", {{"tutorial_step", S("move")}}},
        {[] { Analytics::ReportGatesOpened("Gates_1"); }, "gate_open", {{"gate_name", S("Gates_1")}}},
        {[] { Analytics::ReportBuildingBuilt("ShopB"); }, "building_built", {{"building_name", S("ShopB")}}},
        {[] { Analytics::ReportBuildingLevelUp("ShopB", 3); },
         "building_levelup",
         {{"building_name", S("ShopB")}, {"building_level", S("level_3")}}},
        {[] { Analytics::ReportBuildingSpecLevelUp("ShopB", "MaxHp", 3); },
         "building_spec_levelup",
         {{"building_name", S("ShopB")}, {"spec_name", S("MaxHp")}, {"spec_level", std::int32_t{3}}}},
        {[] { Analytics::ReportDailyBonusGet(2, ResourceType::Meat, 150.5, 7); },
         "daily_bonus_get",
         {{"bonus_day_number", std::int32_t{2}}, {"resource_type", S("meat")}, {"resource_count", 150.5},
          {"total_bonus_count", std::int32_t{7}}}},
        {[] { Analytics::ReportVideoRewardGet("revive", RewardType::Gems); },
         "video_reward_get",
         {{"reward_name", S("revive")}, {"reward_getting_type", S("gems")}}},
        {[] { Analytics::ReportShopGemsPackBuy("gems_pack_1"); }, "shop_gems_pack_buy",
         {{"gems_pack_name", S("gems_pack_1")}}},
        {[] { Analytics::ReportShopResourcePackBuy(ResourceType::Coins, "coins_small"); },
         "shop_resource_pack_buy",
         {{"resource_type", S("coin")}, {"resource_pack_name", S("coins_small")}}},
        {[] { Analytics::ReportPopupMissingGemsBuy("gems_pack_2"); }, "popup_missing_gems_buy",
         {{"gems_pack_name", S("gems_pack_2")}}},
        {[] { Analytics::ReportPowerUpBuy(PowerUpType::EnemiesAttack, 4, 12.5f); },
         "powerup_buy",
         {{"powerup_name", S("damage_monsters_extra")}, {"powerup_level", S("level_4")},
          {"powerup_bonus_percent", 12.5f}}},
        {[] { Analytics::ReportGemsMined(2, 40, 9); },
         "gems_mined",
         {{"gems_get", std::int32_t{2}}, {"gems_player_count", std::int32_t{40}},
          {"total_gems_mined_count", std::int32_t{9}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Each case must start from an empty list, since exactly two calls are expected below.
        calls.clear();
        c.report();
        AnalyticsValues expected = c.params;
        // The play time is added here once for all cases; being last in the list, it also proves
        // that the facade adds it after the report's own parameters.
        expected.emplace_back("playtime", S("126"));
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, "event");
        EXPECT_EQ(calls[0].name, c.event);
        // Same names, same order, same boxed types.
        EXPECT_EQ(calls[0].values, expected);
        // The flush must follow the event, or the event would still be waiting in the buffer.
        EXPECT_EQ(calls[1].kind, "flush");
        EXPECT_TRUE(Analytics::Parameters().Empty());
    }
}

TEST_F(AnalyticsFacade, ABuildingLevelIsSentAsTextWhileASpecLevelIsAnInteger) {
    Analytics::ReportBuildingLevelUp("Shop_A", 3);
    Analytics::ReportBuildingSpecLevelUp("Shop_A", "Damage", 3);
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    // Index 1 is the level, after the building's name; a spec's level sits at index 2, after the
    // building's and the spec's names.
    const AnalyticsValue& buildingLevel = events[0].values[1].second;
    const AnalyticsValue& specLevel = events[1].values[2].second;
    ASSERT_TRUE(std::holds_alternative<std::string>(buildingLevel));
    EXPECT_EQ(std::get<std::string>(buildingLevel), "level_3");
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(specLevel));
    EXPECT_EQ(std::get<std::int32_t>(specLevel), 3);
}

// The cases at .5 fix the rule: 2.5 gives "3", where rounding half to even would give "2".
// Profiles do use half to even, so the same clock value can read differently in the two.
TEST_F(AnalyticsFacade, PlayTimeInEventsIsWholeSecondsRoundedHalfAwayFromZero) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{125.6f, "126"}, {125.4f, "125"}, {2.5f, "3"}, {0, "0"}, {59.5f, "60"}}) {
        SetPlaytime(c.seconds);
        EXPECT_EQ(Analytics::Playtime(), c.text) << c.seconds;
    }
    // Engine time of this launch counts on top of the stored time.
    SetPlaytime(125.0f);
    // At 60 frames a second, 36 frames are 0.6 seconds: 125.0 + 0.6 = 125.6, which rounds to 126.
    world.Frames(36);
    EXPECT_EQ(Analytics::Playtime(), "126");
}

TEST_F(AnalyticsFacade, TheProfileCarriesEveryAttributeInOrderWithWholeNumbersRoundedHalfToEven) {
    Model::Player player;
    player.SetIsPayingUser(true);
    player.SetPurchasesCount(2);
    // The second call repeats the same dollars, meats and coins, and the totals still come out as
    // 10, 12 and 3: an unchanged amount must not be added to them again.
    player.SetResources({10.5, 11.5, 3.4, 0});
    player.SetResources({10.5, 11.5, 3.4, 25});  // gems: the wallet only
    player.SetBoughtHardMoney(20);
    player.SetDeathCount(4);
    player.SetAdvResurrectionCount(1);
    player.SetBoughtResurrectionCount(3);
    player.SetAbTestGroup(AnalyticsSystems::AbTestGroup::C);
    // Types count as much as numbers: an int32 and an int64 of equal value are different variant
    // alternatives and compare unequal. The halves show the rounding: 10.5 dollars give 10, 11.5
    // meats give 12.
    const AnalyticsValues expected{
        {"paying_user", true},
        {"purchases_count", std::int32_t{2}},
        {"playtime", std::int64_t{126}},
        {"current_dollars", std::int64_t{10}},
        {"current_meats", std::int64_t{12}},
        {"current_coins", std::int64_t{3}},
        {"dollars_total", std::int64_t{10}},
        {"meats_total", std::int64_t{12}},
        {"coins_total", std::int64_t{3}},
        {"current_gems", std::int32_t{25}},
        {"bought_gems_total", std::int32_t{20}},
        {"death_count", std::int64_t{4}},
        {"adv_resurrection_count", std::int32_t{1}},
        {"bought_resurrection_count", std::int32_t{3}},
        {"ab_test", S("C")},
    };
    EXPECT_EQ(RemoteAnalytics::UserProfile(player, 125.6f), expected);
    // Halves go to even: 2.5 seconds is 2.
    EXPECT_EQ(RemoteAnalytics::UserProfile(player, 2.5f)[2].second, AnalyticsValue(std::int64_t{2}));
    // Index 2 is the play time. 3.5 going up to 4 shows that halves are not simply cut off.
    EXPECT_EQ(RemoteAnalytics::UserProfile(player, 3.5f)[2].second, AnalyticsValue(std::int64_t{4}));

    // The same profile through the facade, with the clock at 125.6 from SetUp. A single call means
    // that no flush follows a profile.
    Analytics::UpdateProfile(player);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "profile");
    EXPECT_EQ(calls[0].values, expected);
}

TEST_F(AnalyticsFacade, SpecAndMineBuildingsReportTheirLevelUnderTheirAttribute) {
    // Building ids and the attribute each one reports under. The two sides share no naming
    // pattern, so a new building needs its own pair.
    const std::vector<std::pair<const char*, const char*>> table{
        {"AutoMineBuildingB", "meat_mine_level"},   {"AutoMineBuildingB_Zone1", "meat_mine_zone1_level"},
        {"AutoMineBuildingA", "dollar_mine_level"}, {"ShopB", "armory_level"},
        {"Shop_A", "taverna_level"},
    };
    for (const auto& [id, attribute] : table) {
        calls.clear();
        Analytics::UpdateBuilding(id, 4);
        ASSERT_EQ(calls.size(), 1u) << id;
        EXPECT_EQ(calls[0].kind, "attribute");
        EXPECT_EQ(calls[0].values, (AnalyticsValues{{attribute, std::int32_t{4}}}));
    }
    calls.clear();
    // Must exist before the call below, as it counts the messages logged while it is alive.
    Engine::Log::Capture log;
    // A building without an attribute sends nothing and logs one error naming its id.
    Analytics::UpdateBuilding("Gates_1", 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Analytics knows no building with the id Gates_1"), 1);
}

TEST_F(AnalyticsFacade, WhileDisabledNothingReachesTheBackEndAndTheMapIsCleared) {
    Analytics::SetEnabled(false);
    Model::Player player;
    Analytics::ReportGatesOpened("Gates_1");
    Analytics::ReportGemsMined(1, 1, 1);
    Analytics::UpdateProfile(player);
    Analytics::UpdateBuilding("ShopB", 2);
    Analytics::ReportError("group", "message", "trace");
    // A parameter left in the map on purpose: the report after it must empty the map even though
    // nothing is sent.
    Analytics::Parameters().Add("left", S("over"));
    Analytics::ReportEvent("custom", true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(Analytics::Parameters().Empty());

    Analytics::SetEnabled(true);
    Analytics::ReportGatesOpened("Gates_1");
    ASSERT_EQ(Events().size(), 1u);
    // Just the gate's name and the play time, so nothing from the disabled reports has leaked into
    // this one.
    EXPECT_EQ(Events()[0].values.size(), 2u);
}

TEST_F(AnalyticsFacade, AnEncodingFailureSendsNothingAndLeavesTheMapEmptyForTheNextReport) {
    struct Case {
        std::function<void()> report;
        const char* parameter;
    };
    // Each cast makes a value outside its enumeration, which has no text to send. The second
    // member is the parameter name that the exception must carry.
    const std::vector<Case> cases{
        {[] { Analytics::ReportVideoRewardGet("revive", static_cast<Model::RewardType>(7)); }, "rewardType"},
        {[] { Analytics::ReportShopResourcePackBuy(static_cast<Model::ResourceType>(9), "pack"); }, "resourceType"},
        {[] { Analytics::ReportDailyBonusGet(1, static_cast<Model::ResourceType>(9), 1, 1); }, "resourceType"},
        {[] { Analytics::ReportPowerUpBuy(static_cast<Model::PowerUpType>(9), 1, 1); }, "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        calls.clear();
        try {
            c.report();
            // Reached only if the report didn't throw; without it a report that accepts the bad
            // value would pass this step unnoticed.
            ADD_FAILURE() << "no failure raised";
        } catch (const Engine::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), c.parameter);
        }
        // No event and no flush: the failure comes before the back-end is called.
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(Analytics::Parameters().Empty());
        // Its reward name was added before the failure; the next report must not trip on it.
        Analytics::ReportVideoRewardGet("revive", Model::RewardType::Adv);
        EXPECT_EQ(Events().size(), 1u);
    }
}

// The map refuses a second value under the same name instead of replacing it. This is why reports
// must leave it empty, even after a failure.
TEST_F(AnalyticsFacade, AddingAParameterTwiceIsAProgrammingError) {
    Analytics::Parameters().Add("gate_name", S("a"));
    EXPECT_THROW(Analytics::Parameters().Add("gate_name", S("b")), Engine::ArgumentException);
}

TEST_F(AnalyticsFacade, ErrorReportsPassStraightToTheBackEnd) {
    // The count is kept for the whole process, so earlier tests may have raised it; only the
    // difference is checked.
    const int before = Analytics::ReportedErrorCount();
    Analytics::ReportError("Hard money negative safe checks", "Hard money is negative: -3", "at SetHardMoney");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "error");
    EXPECT_EQ(calls[0].name, "Hard money negative safe checks");
    // The error carries its two texts alone, with no play time added, and as the only call it is
    // not followed by a flush.
    EXPECT_EQ(calls[0].values, (AnalyticsValues{{"message", S("Hard money is negative: -3")}, {"stacktrace", S("at SetHardMoney")}}));
    EXPECT_EQ(Analytics::ReportedErrorCount(), before + 1);
}

// The real back-end over a client writing to a temporary directory.
TEST_F(AnalyticsFacade, TheRemoteBackEndWritesGameLinesStampedWithTheGameClock) {
    TestSupport::TempDir dir;
    Services::AnalyticsClient client;
    client.Open(dir.Path());
    Analytics::SetAnalyticsImpl(std::make_unique<RemoteAnalytics>(client));
    Analytics::ReportBuildingLevelUp("ShopB", 3);
    Model::Player player;
    // Moves the clock after the first report, so the file shows that each line takes the time at
    // which it was sent: 125.6 for the event, 2.5 for the other two.
    SetPlaytime(2.5f);
    Analytics::UpdateProfile(player);
    Analytics::UpdateBuilding("Shop_A", 2);
    // The client still exists here, so the lines must already be in the file without waiting for
    // it to close.
    std::ifstream in(dir.File(Services::AnalyticsClient::kFileName));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              R"({"type":"event","name":"building_levelup","params":{"building_name":"ShopB",)"
              R"("building_level":"level_3","playtime":"126"},"source":"game","time":125.6})");
    // rfind with position 0 tests the start of the line. The play time attribute is 2, rounded
    // from 2.5 half to even, while the line's own time keeps 2.5.
    EXPECT_EQ(lines[1].rfind(R"({"type":"profile","attributes":{"paying_user":false,"purchases_count":0,"playtime":2,)", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[1].find(R"("ab_test":"None"},"source":"game","time":2.5})"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], R"({"type":"profile","attributes":{"taverna_level":2},"source":"game","time":2.5})");
    // The real back-end works over the local client, so it is replaced before the client goes out
    // of scope; TearDown runs only after that.
    Analytics::SetAnalyticsImpl(std::make_unique<RecordingAnalytics>(calls));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
