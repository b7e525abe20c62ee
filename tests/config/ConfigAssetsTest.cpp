/*
 * Checks three small pieces of configuration logic on objects filled by hand, with no data files
 * read. Enemy radii that don't fit together are corrected and logged, icon lookups search their
 * own list in order, and a product's price depends on the store platform. Each test fills a Fields
 * struct, builds the config object from it and then queries that object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/IconsConfig.h"
#include "config/MonstersConfig.h"
#include "config/ProductInfos.h"
#include "engine/core/Log.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Configuration::EnemyInfo;
using Engine::Log::Level;

// Sets the four radii that Validate compares and leaves the other fields at their defaults.
EnemyInfo Enemy(float pursuit, float target, float attack, float body) {
    EnemyInfo::Fields f;
    f.pursuitDetectionRadius = pursuit;
    f.targetDetectionRadius = target;
    f.attackRadius = attack;
    f.bodyRadius = body;
    return EnemyInfo(f);
}

TEST(EnemyInfoValidation, CorrectsRadiiThatDoNotFitAndLogsWhy) {
    struct Case {
        float pursuit, target, attack, body;
        float expectedTarget, expectedAttack;
        std::vector<std::string> errors;
    };
    // A corrected target radius lands 0.2 under the pursuit radius (5 gives 4.8, 3 gives 2.8),
    // while 4.7 against 5 is far enough away to stay. A corrected attack radius lands 0.1 over the
    // body radius (0.5 gives 0.6). When both are wrong, the target's message comes first.
    const std::vector<Case> cases{
        {5, 4.9f, 1, 0.5f, 4.8f, 1,
         {"Target detection radius (4.9 should be different than pursuit detection radius (5))!!!\n"
          "Target detection radius has been modified automatically"}},
        {5, 4.7f, 1, 0.5f, 4.7f, 1, {}},
        {5, 4.7f, 0.3f, 0.5f, 4.7f, 0.6f,
         {"Attack radius (0.3 should not be less than body radius (0.5))!!!\n"
          "Attack radius has been modified automatically"}},
        {3, 3, 0.4f, 0.5f, 2.8f, 0.6f,
         {"Target detection radius (3 should be different than pursuit detection radius (3))!!!\n"
          "Target detection radius has been modified automatically",
          "Attack radius (0.4 should not be less than body radius (0.5))!!!\n"
          "Attack radius has been modified automatically"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pursuit " << c.pursuit << " target " << c.target);
        // A new capture for each case, so the counts below start from zero.
        Engine::Log::Capture log;
        EnemyInfo info = Enemy(c.pursuit, c.target, c.attack, c.body);
        info.Validate();
        EXPECT_EQ(info.TargetDetectionRadius(), c.expectedTarget);
        EXPECT_EQ(info.AttackRadius(), c.expectedAttack);
        // Fatal, because the loop below indexes the entries by the expected count. It also reads
        // entries of every level, so a message of another level logged before an error would shift
        // the texts and fail the case.
        ASSERT_EQ(log.Count(Level::Error), static_cast<int>(c.errors.size()));
        for (std::size_t i = 0; i < c.errors.size(); ++i) EXPECT_EQ(log.Entries()[i].message, c.errors[i]);
    }
}

TEST(IconsConfigTest, LookupsReturnTheFirstMatchingEntryOrNone) {
    Configuration::IconsConfig::Fields f;
    f.shopPowerUpIcons = {{Model::PowerUpType::GemsMining, "gems_a"},
                          {Model::PowerUpType::GemsMining, "gems_b"}};
    // Meat has a different icon in each list, so a lookup that reads the wrong list shows up.
    f.fillBackpackRewardedAdIcons = {{Model::ResourceType::Meat, "meat_small"}};
    f.fillBackpackRewardedAdBigIcons = {{Model::ResourceType::Meat, "meat_big"}};
    const Configuration::IconsConfig icons(f);
    EXPECT_EQ(icons.GetPowerUpIcon(Model::PowerUpType::GemsMining), "gems_a");
    EXPECT_EQ(icons.GetPowerUpIcon(Model::PowerUpType::MeatMining), std::nullopt);
    EXPECT_EQ(icons.GetFillBackpackRewardedAdResourceIcon(Model::ResourceType::Meat), "meat_small");
    EXPECT_EQ(icons.GetBigResourceIcon(Model::ResourceType::Meat), "meat_big");
    EXPECT_EQ(icons.GetBigResourceIcon(Model::ResourceType::Gems), std::nullopt);
}

TEST(IapProductInfoTest, PriceFollowsThePlatform) {
    Configuration::IapProductInfo::Fields f;
    f.priceAndroidUsd = 4.99;
    f.priceIosUsd = 5.49;
    const Configuration::IapProductInfo product(f);
    EXPECT_EQ(product.Price(Configuration::StorePlatform::Ios), 5.49);
    EXPECT_EQ(product.Price(Configuration::StorePlatform::Android), 4.99);
    // A desktop build counts as the editor and uses the Android price.
    EXPECT_EQ(product.Price(), 4.99);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
