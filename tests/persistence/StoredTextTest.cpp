// The stored text of every record kind, byte for byte, as recorded from the game: a change to
// the writer (its field tables, number formatting, escaping) that changes a save shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "model/GameTime.h"
#include "model/Player.h"
#include "model/Records.h"
#include "model/SpawnerZoneSaveData.h"
#include "persistence/DocumentCodec.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Model::Player;
using Serialization::DocumentCodec;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of the table: a record to write and the exact text it must give. The work is held in
// functions, so nothing is written until the test calls them and a failure is reported under the
// row's name.
struct StoredText {
    const char* name;
    std::function<std::string()> write;
    // The text read back strictly and written again; empty for texts written from values a
    // document never reads back as (non-finite numbers, invalid UTF-8).
    std::function<std::string(const std::string&)> rewrite;
    std::string expected;
};

// Takes text through a full round trip. Reading starts from a default-constructed document, so a
// field that the reader skipped would come back as its default and change the text, provided the
// recorded value differs from that default.
template <class T>
std::string Rewrite(const std::string& text) {
    T document{};
    DocumentCodec<T>::Read(text, document);
    return DocumentCodec<T>::Write(document);
}

// Builds a row for one record type. T is spelled out at each call because it can't be deduced from
// a lambda through std::function. Pass false for readsBack when the values are changed by writing,
// as with NaN, since the text then no longer describes the original record.
template <class T>
StoredText Case(const char* name, std::function<T()> make, std::string expected, bool readsBack = true) {
    // The builder is captured by copy, so the row stays valid after this call returns. A null
    // rewrite becomes an empty std::function, which the test checks before calling it.
    return {name, [make] { return DocumentCodec<T>::Write(make()); },
            readsBack ? std::function<std::string(const std::string&)>(&Rewrite<T>) : nullptr, std::move(expected)};
}

// A default-constructed player, with its one moving field pinned so that the text is the same on
// each run. This one has 0 hardMoney, unlike players built from statistics.
Player DefaultPlayer() {
    Player p;
    // The only default that follows the clock.
    p.GiftRewardedDTO().SetTimeOpen(-86400);
    return p;
}

// A player built from statistics. Nothing here sets hardMoney, yet the recorded text has 50, so
// that amount comes from the constructor; a change to the starting balance shows up in this row
// and in the full one.
Player NewPlayer() {
    Model::PlayerStats stats;
    stats.SetMaxHp(100);
    stats.SetDamage(10);
    // A float has no exact 0.8, and widened to double it would print as 0.800000011920929. The
    // recorded 0.8 demands the shortest digits that still give the same float.
    stats.SetAttackRechargeTime(0.8f);
    stats.SetBackpackSize(20);
    stats.SetMovementSpeed(5);
    stats.SetCritChance(0.05f);
    stats.SetSplashChance(0.1f);
    Player p(stats);
    // A quarter of a second past the pinned default. The fraction is exact in a float, so the text
    // holds -86399.75 to the last digit.
    p.GiftRewardedDTO().SetTimeOpen(-86399.75f);
    return p;
}

// Gives the fields values that are hard to write: number limits, awkward fractions, characters to
// escape and lists with empty or negative entries. The order of calls matters where one setter
// also feeds another field, as with the resources and their totals.
Player FullPlayer() {
    Model::PlayerStats stats;
    stats.SetMaxHp(123.4f);
    stats.SetDamage(0.1f);
    stats.SetEnemyPowerUpDamageBonus(0.3f);
    stats.SetBlockPowerUpDamageBonus(0.2f);
    stats.SetAttackRechargeTime(1.7f);
    // The largest 32-bit integer, which must come out with all its digits and neither a fraction
    // nor an exponent.
    stats.SetBackpackSize(2147483647);
    stats.SetMovementSpeed(4.25f);
    // Small numbers switch to exponent form with at least two exponent digits, so this is recorded
    // as 1e-07.
    stats.SetCritChance(1e-7f);
    // The largest finite float. One digit too few could round it to another value or past the
    // range when it is read back.
    stats.SetSplashChance(3.4028235e38f);
    stats.SetDollarsMiningPowerUpBonus(0.05f);
    stats.SetMeatMiningPowerUpBonus(0.15f);
    stats.SetCoinsMiningPowerUpBonus(0.25f);
    stats.SetGemsMiningPowerUpBonus(0.35f);
    Player p(stats);
    // 2^24 + 1 has no float of its own, so the literal already becomes 16777216, and that is the
    // number in the recorded text.
    p.GiftRewardedDTO().SetTimeOpen(16777217.0f);
    // The sum is not the double nearest to 0.3, so it needs 17 digits: 0.30000000000000004.
    // Cutting the digits short would lose the difference.
    p.GiftRewardedDTO().SetLastRewardedValue(0.1 + 0.2);
    p.GiftRewardedDTO().SetCurrentDayIndex(2);
    p.GiftRewardedDTO().SetTotalBonusCount(-9);
    // Called twice to show how the totals follow. Meat goes from 2.25 down to 5e-324, yet its
    // total stays 2.25: a drop in the resources is not taken off what was gathered.
    p.SetResources(Loot(1e15 + 0.5, 2.25, 1.0 / 3.0, 42.9));
    // Covers the ends of the double range: a huge value, the smallest positive one, and
    // 123456789012.0, which is still written out in full instead of with an exponent.
    p.SetResources(Loot(1e300, 5e-324, 123456789012.0, 42.9));
    // In the recorded text this 300 appears as the Gems of totalResources, while boughtHardMoney
    // stays 0 and hardMoney stays 50. The 42.9 gems set above do not enter that total.
    p.SetBoughtHardMoney(300);
    p.SetActiveBlocksZoneId("zone \"north\"\\\n\t\x01 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 /");
    // An empty id in the middle must be kept as an empty string, so that the list keeps its length
    // and order.
    p.ActiveMonsterZonesIds() = {"m1", "", "m\"2"};
    p.SetTutorialStep(4);
    p.SetCompletedFreeTutorialSteps({3, -1, 2147483647});
    p.SetIsPayingUser(true);
    p.SetPurchasesCount(2);
    p.SetDeathCount(7.5);
    p.SetAdvResurrectionCount(3);
    // The smallest 32-bit integer, written as a subtraction because the literal 2147483648 doesn't
    // fit an int before the minus sign is applied.
    p.SetBoughtResurrectionCount(-2147483647 - 1);
    p.SetDollarsMiningPowerUpLevelFromShop(1);
    p.SetMeatMiningPowerUpLevelFromShop(2);
    p.SetCoinsMiningPowerUpLevelFromShop(3);
    p.SetGemsMiningPowerUpLevelFromShop(4);
    p.SetAttackEnemyPowerUpLevelFromShop(5);
    p.SetAttackBlockPowerUpLevelFromShop(6);
    // Stored as a number, 4, not as a name. Reordering or renumbering the enum would change the
    // meaning of existing saves.
    p.SetAbTestGroup(AnalyticsSystems::AbTestGroup::C);
    // The second entry starts with negative zero, which keeps its sign in the text as -0.0. The
    // order of the entries is part of the record.
    p.SetLastMinedResources({Loot(1, 2, 3, 4), Loot(-0.0, 6, 7, 8), Loot(0.5, 0, 0, 1)});
    p.SetMinedHardMoney(11);
    p.SetMinedBlocksAmount(12);
    return p;
}

// Values a document cannot hold: written as 0 (and logged).
Player NonFinitePlayer() {
    // Starts from the pinned defaults, so the gift time does not follow the clock here either.
    Player p = DefaultPlayer();
    // NaN and both infinities have no JSON form. Each becomes 0.0 on its own, and the finite gem
    // count beside them is still written as 1.0.
    p.SetResources(Loot(kNaN, kInf, -kInf, 1));
    p.PlayerStats().SetMaxHp(std::numeric_limits<float>::quiet_NaN());
    p.GiftRewardedDTO().SetLastRewardedValue(-kInf);
    p.SetDeathCount(kNaN);
    // The same rule has to hold inside list elements, not only for fields of the record itself.
    p.SetLastMinedResources({Loot(kInf, 0, 0, 0)});
    // Invalid UTF-8 is replaced.
    p.SetActiveBlocksZoneId("a\xff\xfe" "b");
    return p;
}

// Builds a mine, and adds the old binary instant only when one is given. Zero means none, which is
// also the value the field has by default.
Model::MineBuildingDTO Mine(bool built, std::int32_t level, std::vector<Model::SpecDTO> specs, std::int64_t binary,
                            float resetTime) {
    Model::MineBuildingDTO mine(built, level, specs);
    // Set before the read below. That document holds a single key, and the recorded -0.125 shows
    // that reading leaves a field it doesn't mention as it was.
    mine.SetResourceResetTime(resetTime);
    if (binary != 0) {
        // The obsolete instant is only ever read; set it the way an old save does.
        DocumentCodec<Model::MineBuildingDTO>::Read(
            R"({"resourceResetTimeBinary":)" + std::to_string(binary) + "}", mine);
    }
    return mine;
}

// The table of records and their recorded texts. Key order is part of each text, and
// floating-point fields carry a fraction or an exponent even when whole, so 5 is 5.0 in a float
// field but 5 in an integer one. A new field in a record changes the text of each row of that
// type, so those rows must be updated together.
std::vector<StoredText> Cases() {
    using Model::SpecDTO;
    using Model::SpecType;
    using Gameplay::GameTimeData;
    using Zone = Gameplay::Spawners::SpawnerZoneSaveData;
    return {
        Case<Player>("player, defaults", DefaultPlayer, R"json({"giftRewardedDTO":{"timeOpen":-86400.0,"lastRewardedValue":0.0,"currentDayIndex":0,"totalBonusCount":0},)json"
            R"json("resources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},"activeBlocksZoneId":"","activeMonsterZonesIds":[],)json"
            R"json("playerStats":{"maxHp":0.0,"damage":0.0,"enemyPowerUpDamageBonus":0.0,"blockPowerUpDamageBonus":0.0,)json"
            R"json("attackRechargeTime":0.0,"backpackSize":0,"movementSpeed":0.0,"critChance":0.0,"splashChance":0.0,)json"
            R"json("dollarsMiningBonus":0.0,"meatMiningBonus":0.0,"coinsMiningBonus":0.0,"gemsMiningBonus":0.0},"tutorialStep":0,)json"
            R"json("completedFreeTutorialSteps":[],"totalResources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},)json"
            R"json("hardMoney":0,"isPayingUser":false,"purchasesCount":0,"boughtHardMoney":0,"deathCount":0.0,"advResurrectionCount":0,)json"
            R"json("boughtResurrectionCount":0,"dollarsMiningPowerUpLevelFromShop":0,"meatMiningPowerUpLevelFromShop":0,)json"
            R"json("coinsMiningPowerUpLevelFromShop":0,"gemsMiningPowerUpLevelFromShop":0,"attackEnemyPowerUpLevelFromShop":0,)json"
            R"json("attackBlockPowerUpLevelFromShop":0,"abTestGroup":0,"lastMinedResources":[],"minedHardMoney":0,"minedBlocksAmount":0})json"),
        Case<Player>("player, new", NewPlayer, R"json({"giftRewardedDTO":{"timeOpen":-86399.75,"lastRewardedValue":0.0,"currentDayIndex":0,"totalBonusCount":0},)json"
            R"json("resources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},"activeBlocksZoneId":"","activeMonsterZonesIds":[],)json"
            R"json("playerStats":{"maxHp":100.0,"damage":10.0,"enemyPowerUpDamageBonus":0.0,"blockPowerUpDamageBonus":0.0,)json"
            R"json("attackRechargeTime":0.8,"backpackSize":20,"movementSpeed":5.0,"critChance":0.05,"splashChance":0.1,)json"
            R"json("dollarsMiningBonus":0.0,"meatMiningBonus":0.0,"coinsMiningBonus":0.0,"gemsMiningBonus":0.0},"tutorialStep":0,)json"
            R"json("completedFreeTutorialSteps":[],"totalResources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},)json"
            R"json("hardMoney":50,"isPayingUser":false,"purchasesCount":0,"boughtHardMoney":0,"deathCount":0.0,"advResurrectionCount":0,)json"
            R"json("boughtResurrectionCount":0,"dollarsMiningPowerUpLevelFromShop":0,"meatMiningPowerUpLevelFromShop":0,)json"
            R"json("coinsMiningPowerUpLevelFromShop":0,"gemsMiningPowerUpLevelFromShop":0,"attackEnemyPowerUpLevelFromShop":0,)json"
            R"json("attackBlockPowerUpLevelFromShop":0,"abTestGroup":0,"lastMinedResources":[],"minedHardMoney":0,"minedBlocksAmount":0})json"),
        Case<Player>("player, every field set", FullPlayer, R"json({"giftRewardedDTO":{"timeOpen":16777216.0,"lastRewardedValue":0.30000000000000004,"currentDayIndex":2,)json"
            R"json("totalBonusCount":-9},"resources":{"Dollars":1e+300,"Meat":5e-324,"Coins":123456789012.0,"Gems":42.9},)json"
            R"json("activeBlocksZoneId":"zone \"north\"\\\n\t\u0001 é € 😀 /","activeMonsterZonesIds":["m1","","m\"2"],)json"
            R"json("playerStats":{"maxHp":123.4,"damage":0.1,"enemyPowerUpDamageBonus":0.3,"blockPowerUpDamageBonus":0.2,)json"
            R"json("attackRechargeTime":1.7,"backpackSize":2147483647,"movementSpeed":4.25,"critChance":1e-07,"splashChance":3.4028235e+38,)json"
            R"json("dollarsMiningBonus":0.05,"meatMiningBonus":0.15,"coinsMiningBonus":0.25,"gemsMiningBonus":0.35},)json"
            R"json("tutorialStep":4,"completedFreeTutorialSteps":[3,-1,2147483647],"totalResources":{"Dollars":1e+300,)json"
            R"json("Meat":2.25,"Coins":123456789012.0,"Gems":300.0},"hardMoney":50,"isPayingUser":true,"purchasesCount":2,)json"
            R"json("boughtHardMoney":0,"deathCount":7.5,"advResurrectionCount":3,"boughtResurrectionCount":-2147483648,)json"
            R"json("dollarsMiningPowerUpLevelFromShop":1,"meatMiningPowerUpLevelFromShop":2,"coinsMiningPowerUpLevelFromShop":3,)json"
            R"json("gemsMiningPowerUpLevelFromShop":4,"attackEnemyPowerUpLevelFromShop":5,"attackBlockPowerUpLevelFromShop":6,)json"
            R"json("abTestGroup":4,"lastMinedResources":[{"Dollars":1.0,"Meat":2.0,"Coins":3.0,"Gems":4.0},{"Dollars":-0.0,)json"
            R"json("Meat":6.0,"Coins":7.0,"Gems":8.0},{"Dollars":0.5,"Meat":0.0,"Coins":0.0,"Gems":1.0}],"minedHardMoney":11,)json"
            R"json("minedBlocksAmount":12})json"),
        Case<Player>("player, non-finite numbers and invalid UTF-8", NonFinitePlayer, R"json({"giftRewardedDTO":{"timeOpen":-86400.0,"lastRewardedValue":0.0,"currentDayIndex":0,"totalBonusCount":0},)json"
            R"json("resources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":1.0},"activeBlocksZoneId":"a��b","activeMonsterZonesIds":[],)json"
            R"json("playerStats":{"maxHp":0.0,"damage":0.0,"enemyPowerUpDamageBonus":0.0,"blockPowerUpDamageBonus":0.0,)json"
            R"json("attackRechargeTime":0.0,"backpackSize":0,"movementSpeed":0.0,"critChance":0.0,"splashChance":0.0,)json"
            R"json("dollarsMiningBonus":0.0,"meatMiningBonus":0.0,"coinsMiningBonus":0.0,"gemsMiningBonus":0.0},"tutorialStep":0,)json"
            R"json("completedFreeTutorialSteps":[],"totalResources":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},)json"
            R"json("hardMoney":0,"isPayingUser":false,"purchasesCount":0,"boughtHardMoney":0,"deathCount":0.0,"advResurrectionCount":0,)json"
            R"json("boughtResurrectionCount":0,"dollarsMiningPowerUpLevelFromShop":0,"meatMiningPowerUpLevelFromShop":0,)json"
            R"json("coinsMiningPowerUpLevelFromShop":0,"gemsMiningPowerUpLevelFromShop":0,"attackEnemyPowerUpLevelFromShop":0,)json"
            R"json("attackBlockPowerUpLevelFromShop":0,"abTestGroup":0,"lastMinedResources":[{"Dollars":0.0,"Meat":0.0,)json"
            R"json("Coins":0.0,"Gems":0.0}],"minedHardMoney":0,"minedBlocksAmount":0})json", false),
        Case<Model::CharacterStatus>("status, defaults", [] { return Model::CharacterStatus(); }, R"json({"x":0.0,"z":0.0,"hp":0.0,"backpack":{"loot":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},"weight":0}})json"),
        Case<Model::CharacterStatus>(
            "status, every field set",
            [] {
                // The third argument of the backpack is its grant. Only this row passes one, and
                // only its text has a "granted" key; an absent grant is left out instead of being
                // written as zeros. That keeps "nothing was granted" apart from "not recorded".
                return Model::CharacterStatus(1.5f, -2.25f, 80.1f,
                                              Model::BackpackDTO(Loot(1, 0.1, 2e20, 3), 7, Loot(0, 0, 1e20, 2.5)));
            },
            R"json({"x":1.5,"z":-2.25,"hp":80.1,"backpack":{"loot":{"Dollars":1.0,"Meat":0.1,"Coins":2e+20,"Gems":3.0},)json"
            R"json("weight":7,"granted":{"Dollars":0.0,"Meat":0.0,"Coins":1e+20,"Gems":2.5}}})json"),
        Case<Model::CharacterStatus>(
            "status, non-finite numbers",
            [] {
                // The weight of -1 comes out unchanged next to the zeroed numbers: writing
                // replaces what JSON can't express but does not check ranges.
                return Model::CharacterStatus(std::numeric_limits<float>::infinity(), 0, std::numeric_limits<float>::quiet_NaN(),
                                              Model::BackpackDTO(Loot(kNaN, 0, 0, 0), -1));
            },
            R"json({"x":0.0,"z":0.0,"hp":0.0,"backpack":{"loot":{"Dollars":0.0,"Meat":0.0,"Coins":0.0,"Gems":0.0},"weight":-1}})json", false),
        Case<Model::SettingsData>("settings, defaults", [] { return Model::SettingsData(); }, R"json({"isSoundEnable":true})json"),
        Case<Model::SettingsData>(
            "settings, sound off",
            [] {
                // The default is true, so only a stored false proves that the field is written
                // from the record and survives the round trip.
                Model::SettingsData s;
                s.SetIsSoundEnable(false);
                return s;
            },
            R"json({"isSoundEnable":false})json"),
        Case<Model::ActiveBuildingDTO>("building, defaults", [] { return Model::ActiveBuildingDTO(); }, R"json({"isBuilt":false,"level":1,"specs":[]})json"),
        Case<Model::ActiveBuildingDTO>(
            "building, every field set",
            [] {
                // Spec types are stored by number, here 0, 1 and 12, so their values must not
                // change. The spec at level 0 is kept in the list, not dropped as empty.
                return Model::ActiveBuildingDTO(
                    true, 7, {SpecDTO(SpecType::MaxHp, 3), SpecDTO(SpecType::Damage, 0), SpecDTO(SpecType::MeatMineCapacity, 12)});
            },
            R"json({"isBuilt":true,"level":7,"specs":[{"type":0,"level":3},{"type":1,"level":0},{"type":12,"level":12}]})json"),
        Case<Model::ActiveBuildingDTO>(
            "building, from its spec list",
            [] {
                // Building from a spec list takes over only the types, in the given order. The
                // second arguments 1 and 4 don't reach the text: both specs start at level 0 and
                // the building at level 1.
                return Model::ActiveBuildingDTO(false, {Model::SpecInfo(SpecType::BackpackSize, 1),
                                                        Model::SpecInfo(SpecType::CritChance, 4)});
            },
            R"json({"isBuilt":false,"level":1,"specs":[{"type":6,"level":0},{"type":4,"level":0}]})json"),
        Case<Model::MineBuildingDTO>("mine, defaults", [] { return Model::MineBuildingDTO(); }, R"json({"isBuilt":false,"level":1,"specs":[],"resourceResetTimeBinary":0,"resourcesResetTime":0.0})json"),
        Case<Model::MineBuildingDTO>(
            "mine, every field set",
            [] { return Mine(true, 2, {SpecDTO(SpecType::MoneyMineSpeed, 3)}, 0, 12.5f); }, R"json({"isBuilt":true,"level":2,"specs":[{"type":9,"level":3}],"resourceResetTimeBinary":0,"resourcesResetTime":12.5})json"),
        Case<Model::MineBuildingDTO>(
            "mine, an old save's instant",
            [] { return Mine(false, 1, {}, -8584915348854775808LL, -0.125f); }, R"json({"isBuilt":false,"level":1,"specs":[],"resourceResetTimeBinary":-8584915348854775808,"resourcesResetTime":-0.125})json"),
        Case<Model::MineBuildingDTO>(
            "mine, non-finite reset time",
            [] { return Mine(true, 1, {}, 0, std::numeric_limits<float>::infinity()); }, R"json({"isBuilt":true,"level":1,"specs":[],"resourceResetTimeBinary":0,"resourcesResetTime":0.0})json", false),
        Case<Model::GatesDTO>("gates, defaults", [] { return Model::GatesDTO(); }, R"json({"id":"","isOpen":false})json"),
        Case<Model::GatesDTO>("gates, open", [] { return Model::GatesDTO("gates_1\u00e9", true); }, R"json({"id":"gates_1é","isOpen":true})json"),
        Case<GameTimeData>("game time, empty date", [] { return GameTimeData(0, ""); }, R"json({"time":0.0,"startGameTimeString":""})json"),
        Case<GameTimeData>(
            "game time, every field set", [] { return GameTimeData(98765.4375f, "-8584915348854775808"); }, R"json({"time":98765.44,"startGameTimeString":"-8584915348854775808"})json"),
        Case<GameTimeData>(
            "game time, non-finite", [] { return GameTimeData(-std::numeric_limits<float>::infinity(), "x"); }, R"json({"time":0.0,"startGameTimeString":"x"})json",
            false),
        Case<Zone>("zone, defaults", [] { return Zone(); }, R"json({"objects":[]})json"),
        Case<Zone>(
            "zone, live and waiting objects",
            [] {
                Zone zone;
                // Two objects sit in a cell with a timer of 0 and two wait with an empty cell and
                // a running timer. The empty infoID must be kept as well. The float 1e-3f is
                // written as 0.001, without an exponent.
                zone.objects = {{"ore", "3_4", 0}, {"", "0_0", 0}, {"chest", "", 812.5f}, {"gold", "", 1e-3f}};
                return zone;
            },
            R"json({"objects":[{"infoID":"ore","cellID":"3_4","timer":0.0},{"infoID":"","cellID":"0_0","timer":0.0},)json"
            R"json({"infoID":"chest","cellID":"","timer":812.5},{"infoID":"gold","cellID":"","timer":0.001}]})json"),
    };
}

TEST(StoredText, EveryRecordKindIsWrittenAsRecorded) {
    // The non-finite cases log errors; they are the writer's, checked elsewhere.
    Engine::Log::Capture log;
    // The builders run inside this loop, after the log capture has started, so the errors they
    // cause stay in the capture. The table is a temporary that the loop keeps alive to its end.
    for (const StoredText& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string text = c.write();
        // Not fatal, so one run reports each record that differs. The full text is printed because
        // a change to the writer often touches several rows.
        EXPECT_EQ(text, c.expected) << "written:\n" << text;
        // Reads the recorded text, not the one just written, so it shows that an existing save
        // still loads without loss even when the writer has changed.
        if (c.rewrite) {
            EXPECT_EQ(c.rewrite(c.expected), c.expected) << "the recorded text does not read back to itself";
        }
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
