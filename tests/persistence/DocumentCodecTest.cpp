/*
 * Pins the stored JSON text of the saved records, since players' existing saves depend on its key
 * names, key order and number forms. FullPlayer builds one richly filled player, which the tests
 * write, parse to inspect its keys, read back and cut short to make a broken document. Smaller
 * records are compared with their exact text. The remaining tests cover reading and writing at the
 * edges: values JSON cannot express, keys that are absent or unknown, and texts that must be
 * refused with DocumentFormatError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/Player.h"
#include "persistence/DocumentCodec.h"
#include "model/GameTime.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Model::Loot;
using Model::Player;
using Serialization::DocumentCodec;
using Serialization::DocumentFormatError;

namespace {

// This needs ordered_json, which keeps keys in the order of the text. Plain nlohmann::json sorts
// them, and the order checks would then prove nothing.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// A player with every stored field away from its default.
Player FullPlayer() {
    // The stats are mostly fractions with no exact binary form, such as 0.1f and 0.07f, so a loss
    // of precision in writing or reading shows up.
    Model::PlayerStats stats;
    stats.SetMaxHp(123.4f);
    stats.SetDamage(0.1f);
    stats.SetEnemyPowerUpDamageBonus(0.3f);
    stats.SetBlockPowerUpDamageBonus(0.2f);
    stats.SetAttackRechargeTime(1.7f);
    stats.SetBackpackSize(17);
    stats.SetMovementSpeed(4.25f);
    stats.SetCritChance(0.07f);
    stats.SetSplashChance(0.11f);
    stats.SetDollarsMiningPowerUpBonus(0.05f);
    stats.SetMeatMiningPowerUpBonus(0.15f);
    stats.SetCoinsMiningPowerUpBonus(0.25f);
    stats.SetGemsMiningPowerUpBonus(0.35f);
    Player p(stats);
    p.GiftRewardedDTO().SetTimeOpen(-86399.5f);
    // As a double this sum is 0.30000000000000004, not 0.3, so it comes back unchanged only if all
    // 17 significant digits are written.
    p.GiftRewardedDTO().SetLastRewardedValue(0.1 + 0.2);
    p.GiftRewardedDTO().SetCurrentDayIndex(2);
    p.GiftRewardedDTO().SetTotalBonusCount(9);
    // Near 1e15 doubles are 0.125 apart, so the added half is kept. Floats there are about 67
    // million apart, so passing the amount through a float would lose it.
    p.SetResources(Loot(1e15 + 0.5, 2.25, 1.0 / 3.0, 42.9));
    p.SetBoughtHardMoney(300);
    // The quotes inside the id have to be escaped in the JSON and restored on reading.
    p.SetActiveBlocksZoneId("zone \"north\"");
    p.ActiveMonsterZonesIds() = {"m1", "m2"};
    p.SetTutorialStep(4);
    // The steps are deliberately not in ascending order, so a codec that sorted them would fail
    // the read-back test.
    p.SetCompletedFreeTutorialSteps({3, 1});
    p.SetIsPayingUser(true);
    p.SetPurchasesCount(2);
    p.SetDeathCount(7);
    p.SetAdvResurrectionCount(3);
    p.SetBoughtResurrectionCount(1);
    p.SetDollarsMiningPowerUpLevelFromShop(1);
    p.SetMeatMiningPowerUpLevelFromShop(2);
    p.SetCoinsMiningPowerUpLevelFromShop(3);
    p.SetGemsMiningPowerUpLevelFromShop(4);
    p.SetAttackEnemyPowerUpLevelFromShop(5);
    p.SetAttackBlockPowerUpLevelFromShop(6);
    p.SetAbTestGroup(AnalyticsSystems::AbTestGroup::B);
    p.SetLastMinedResources({Loot(1, 2, 3, 4), Loot(5, 6, 7, 8), Loot(0.5, 0, 0, 1)});
    p.SetMinedHardMoney(11);
    p.SetMinedBlocksAmount(12);
    return p;
}

TEST(DocumentCodec, PlayerKeysInFieldOrder) {
    const auto json = nlohmann::ordered_json::parse(DocumentCodec<Player>::Write(FullPlayer()));
    // Comparing whole vectors makes a missing, added, renamed or moved key fail. A new stored
    // field must be added here at its place in the order.
    EXPECT_EQ(KeysOf(json),
              (std::vector<std::string>{
                  "giftRewardedDTO", "resources", "activeBlocksZoneId", "activeMonsterZonesIds", "playerStats",
                  "tutorialStep", "completedFreeTutorialSteps", "totalResources", "hardMoney", "isPayingUser",
                  "purchasesCount", "boughtHardMoney", "deathCount", "advResurrectionCount", "boughtResurrectionCount",
                  "dollarsMiningPowerUpLevelFromShop", "meatMiningPowerUpLevelFromShop",
                  "coinsMiningPowerUpLevelFromShop", "gemsMiningPowerUpLevelFromShop",
                  "attackEnemyPowerUpLevelFromShop", "attackBlockPowerUpLevelFromShop", "abTestGroup",
                  "lastMinedResources", "minedHardMoney", "minedBlocksAmount"}));
    EXPECT_EQ(KeysOf(json["giftRewardedDTO"]),
              (std::vector<std::string>{"timeOpen", "lastRewardedValue", "currentDayIndex", "totalBonusCount"}));
    EXPECT_EQ(KeysOf(json["resources"]), (std::vector<std::string>{"Dollars", "Meat", "Coins", "Gems"}));
    EXPECT_EQ(KeysOf(json["lastMinedResources"][0]), (std::vector<std::string>{"Dollars", "Meat", "Coins", "Gems"}));
    // The stored names are not always those of the accessors: SetDollarsMiningPowerUpBonus ends up
    // under "dollarsMiningBonus". Renaming a C++ member must not carry over to the key, or older
    // saves would lose the value.
    EXPECT_EQ(KeysOf(json["playerStats"]),
              (std::vector<std::string>{"maxHp", "damage", "enemyPowerUpDamageBonus", "blockPowerUpDamageBonus",
                                        "attackRechargeTime", "backpackSize", "movementSpeed", "critChance",
                                        "splashChance", "dollarsMiningBonus", "meatMiningBonus", "coinsMiningBonus",
                                        "gemsMiningBonus"}));
    // The type is checked separately because nlohmann treats 4 and 4.0 as equal, so comparing
    // values would not notice an integer written as a float.
    EXPECT_TRUE(json["tutorialStep"].is_number_integer());
    EXPECT_TRUE(json["abTestGroup"].is_number_integer());
    EXPECT_EQ(json["abTestGroup"], 3);
    // FullPlayer passes 50 to no setter, so the number comes from the model itself. A default
    // Player that reads a text without this key reports 0 in the missing-keys test.
    EXPECT_EQ(json["hardMoney"], 50);
}

TEST(DocumentCodec, PlayerReadsBackToTheSameValuesAndText) {
    const std::string text = DocumentCodec<Player>::Write(FullPlayer());
    Player read;
    DocumentCodec<Player>::Read(text, read);
    // Equal texts show that each written field was also read: one that was skipped would keep its
    // fresh value and change the second text. The value checks below add what this cannot see,
    // such as precision already lost in the first write.
    EXPECT_EQ(DocumentCodec<Player>::Write(read), text);
    EXPECT_EQ(read.Resources(), Loot(1e15 + 0.5, 2.25, 1.0 / 3.0, 42.9));
    EXPECT_EQ(read.GiftRewardedDTO().LastRewardedValue(), 0.1 + 0.2);
    EXPECT_EQ(read.PlayerStats().Damage(), 0.1f);
    EXPECT_EQ(read.PlayerStats().CritChance(), 0.07f);
    EXPECT_EQ(read.ActiveBlocksZoneId(), "zone \"north\"");
    EXPECT_EQ(read.CompletedFreeTutorialSteps(), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(read.AbTestGroup(), AnalyticsSystems::AbTestGroup::B);
    ASSERT_EQ(read.LastMinedResources().size(), 3u);
    EXPECT_EQ(read.LastMinedResources()[1], Loot(5, 6, 7, 8));
    EXPECT_EQ(read.BoughtHardMoney(), 300);
}

TEST(DocumentCodec, FloatsAreWrittenAsTheirOwnShortestText) {
    const std::string text = DocumentCodec<Player>::Write(FullPlayer());
    // Widened to double, 0.1f would print as 0.10000000149011612, so floats have to be formatted
    // as floats. The comma in the searched text matters, because without it "0.1" would also match
    // the longer form.
    EXPECT_NE(text.find(R"("damage":0.1,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("maxHp":123.4,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("lastRewardedValue":0.30000000000000004,)"), std::string::npos) << text;
}

TEST(DocumentCodec, SmallRecordsExactText) {
    Model::SettingsData settings;
    EXPECT_EQ(DocumentCodec<Model::SettingsData>::Write(settings), R"({"isSoundEnable":true})");
    EXPECT_EQ(DocumentCodec<Model::GatesDTO>::Write(Model::GatesDTO("gates_1", true)), R"({"id":"gates_1","isOpen":true})");
    // Floating-point fields keep a decimal point even for whole numbers, so hp 80 becomes 80.0,
    // while the integer weight stays 3.
    EXPECT_EQ(DocumentCodec<Model::CharacterStatus>::Write(
                  Model::CharacterStatus(1.5f, -2.25f, 80, Model::BackpackDTO(Loot(1, 0, 2, 0), 3))),
              R"({"x":1.5,"z":-2.25,"hp":80.0,"backpack":{"loot":{"Dollars":1.0,"Meat":0.0,"Coins":2.0,"Gems":0.0},"weight":3}})");
    // The spec type is stored as its number, here 9 for MoneyMineSpeed. Renumbering the enum would
    // change the meaning of specs already saved.
    Model::MineBuildingDTO mine(true, 2, {Model::SpecDTO(Model::SpecType::MoneyMineSpeed, 3)});
    // Two keys look alike: this setter fills "resourcesResetTime", while "resourceResetTimeBinary"
    // stays 0.
    mine.SetResourceResetTime(12.5f);
    EXPECT_EQ(DocumentCodec<Model::MineBuildingDTO>::Write(mine),
              R"({"isBuilt":true,"level":2,"specs":[{"type":9,"level":3}],"resourceResetTimeBinary":0,"resourcesResetTime":12.5})");
    // A default building starts at level 1, not 0, and has neither of the reset time keys of a
    // mine.
    EXPECT_EQ(DocumentCodec<Model::ActiveBuildingDTO>::Write(Model::ActiveBuildingDTO()),
              R"({"isBuilt":false,"level":1,"specs":[]})");
    EXPECT_EQ(DocumentCodec<Gameplay::GameTimeData>::Write(Gameplay::GameTimeData(3.25f, "-8584915348854775808")),
              R"({"time":3.25,"startGameTimeString":"-8584915348854775808"})");
    Gameplay::Spawners::SpawnerZoneSaveData zone;
    zone.objects = {{"ore", "3_4", 0}, {"chest", "", 812.5f}};
    EXPECT_EQ(DocumentCodec<Gameplay::Spawners::SpawnerZoneSaveData>::Write(zone),
              R"({"objects":[{"infoID":"ore","cellID":"3_4","timer":0.0},{"infoID":"chest","cellID":"","timer":812.5}]})");
}

TEST(DocumentCodec, NonFiniteValuesAreLoggedAndWrittenAsZero) {
    Player player;
    // JSON has no form for NaN or infinity, so writing them as they are would give a text that no
    // longer parses. The finite Meat and Gems next to them must come through unchanged.
    player.SetResources(Loot(std::numeric_limits<double>::quiet_NaN(), 1, std::numeric_limits<double>::infinity(), 2));
    player.PlayerStats().SetMaxHp(std::numeric_limits<float>::infinity());
    Engine::Log::Capture log;
    const std::string text = DocumentCodec<Player>::Write(player);
    EXPECT_NE(text.find(R"("resources":{"Dollars":0.0,"Meat":1.0,"Coins":0.0,"Gems":2.0})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("maxHp":0.0)"), std::string::npos) << text;
    // Dollars, coins, the coins total (raised by the infinite coins) and the health.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "Non-finite"), 4);
    Player read;
    EXPECT_NO_THROW(DocumentCodec<Player>::Read(text, read));
}

TEST(DocumentCodec, MissingKeysKeepFreshValuesAndUnknownKeysAreIgnored) {
    Model::SettingsData settings;
    // The unknown key holds a nested object and a list, so skipping it means skipping a whole
    // subtree, not just a plain value.
    DocumentCodec<Model::SettingsData>::Read(R"({"volume":3,"extra":{"a":[1,2]}})", settings);
    EXPECT_TRUE(settings.IsSoundEnable());
    Model::ActiveBuildingDTO building;
    DocumentCodec<Model::ActiveBuildingDTO>::Read(R"({"isBuilt":true})", building);
    EXPECT_TRUE(building.IsBuilt());
    EXPECT_EQ(building.Level(), 1);
    Player player;
    DocumentCodec<Player>::Read(R"({"tutorialStep":5,"resources":{"Meat":4},"futureField":true})", player);
    EXPECT_EQ(player.TutorialStep(), 5);
    // Absent keys are tolerated inside nested records too: only Meat is given, and the other three
    // amounts keep the 0 of a fresh player.
    EXPECT_EQ(player.Resources(), Loot(0, 4, 0, 0));
    EXPECT_EQ(player.ObsoleteHardMoney(), 0);
}

TEST(DocumentCodec, TextsThatAreNotSuchADocumentFail) {
    const std::string full = DocumentCodec<Player>::Write(FullPlayer());
    // The number 3000000000 is valid JSON but exceeds 2147483647, the largest 32-bit signed value.
    // It must be refused, since a narrowing conversion would turn it into a wrong count.
    const std::string bad[] = {
        full.substr(0, full.size() / 2),      // truncated
        "not json at all",                    //
        "",                                   //
        "[1,2,3]",                            // not an object
        R"({"tutorialStep":"four"})",         // wrong type
        R"({"resources":[1,2,3,4]})",         // a list where a record belongs
        R"({"purchasesCount":3000000000})",   // beyond 32 bits
        R"({"activeMonsterZonesIds":[1]})",   //
        R"({"deathCount":null})",             //
    };
    for (const std::string& text : bad) {
        Player player;
        // Callers need to catch only one type, whether the text is no JSON at all or JSON of the
        // wrong shape. An nlohmann exception that escaped as itself would fail here.
        EXPECT_THROW(DocumentCodec<Player>::Read(text, player), DocumentFormatError) << text;
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
