// The shop's products and the offer of a gem pack when gems are lacking.
#include <gtest/gtest.h>

#include "config/FormulasConfig.h"
#include "config/SpecsConfig.h"
#include "engine/core/Exceptions.h"
#include "meta/ShopFixture.h"
#include "model/Player.h"
#include "support/CaseName.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using ShopTest::Catalogue;
using ShopTest::ShopWorld;

namespace {

// The surplus of a pack is gems + pack - price. With 40 gems, a price of 100 and a pack of 80 it
// is 20.
struct OfferCase {
    const char* name;
    std::vector<int> packs;
    int gems;
    int price;
    int offeredIndex;  // -1: none covers the price
    friend void PrintTo(const OfferCase& c, std::ostream* out) {
        *out << c.name << " (packs " << testing::PrintToString(c.packs) << ", " << c.gems << " gems, price " << c.price
             << ", offered " << c.offeredIndex << ")";
    }
};

// Each case builds its own shop, so no gems or packs carry over from one to the next.
class LackingGemsOffer : public testing::TestWithParam<OfferCase> {};

TEST_P(LackingGemsOffer, OffersThePackWithTheSmallestSurplusAndTheFirstOfEquals) {
    const OfferCase& c = GetParam();
    ShopWorld shop(Catalogue(c.packs));
    shop.player->SetHardMoney(c.gems);
    if (c.offeredIndex < 0) {
        try {
            shop.shop->FindLackingGemsOffer(c.price);
            // FAIL leaves the test at once, so the return below is reached only after the expected
            // exception was caught.
            FAIL() << "a pack was offered";
        } catch (const Engine::ArgumentException& e) {
            // The message names the shortfall, not the price: 100 - 40 gives 60 gems.
            EXPECT_STREQ(e.what(), ("No suitable IAP for " + std::to_string(c.price - c.gems) + " gems").c_str());
        }
        return;
    }
    // The addresses are compared because the offer must be the shop's own product. Comparing sizes
    // could not tell the two packs of 70 apart.
    EXPECT_EQ(&shop.shop->FindLackingGemsOffer(c.price), shop.shop->IapShopProducts()[c.offeredIndex].get());
}

// In all cases 60 gems are lacking. A pack of 50 is too small, 80 leaves 20 over and 200 leaves
// 140, so index 1 is offered. In NoneCovers the packs of 30 and 50 would do together, but a single
// pack has to cover the gap. ExactPackHasSurplusZero puts the fitting pack between two larger
// ones, so neither the first nor the last pack that covers the price can pass for the best.
INSTANTIATE_TEST_SUITE_P(Shop, LackingGemsOffer,
                         testing::Values(OfferCase{"SmallestSurplus", {50, 80, 200}, 40, 100, 1},
                                         OfferCase{"NoneCovers", {30, 50}, 40, 100, -1},
                                         OfferCase{"ExactPackHasSurplusZero", {200, 60, 80}, 40, 100, 1},
                                         OfferCase{"FirstOfEqualSurplusesWins", {200, 70, 70}, 40, 100, 1}),
                         TestSupport::CaseName());

TEST(Shop, BuildsOneProductPerEntryInConfigurationOrder) {
    Configuration::InGameProductInfo::Fields meat, coins;
    meat.productType = Model::ResourceType::Meat;
    coins.productType = Model::ResourceType::Coins;
    // The two kinds of product live in separate lists, each with its own indices, so the first
    // resource pack has index 0 although two gem packs precede it.
    ShopWorld shop(Catalogue({10, 20}, {Configuration::InGameProductInfo(meat), Configuration::InGameProductInfo(coins)}));
    ASSERT_EQ(shop.shop->IapShopProducts().size(), 2u);
    EXPECT_EQ(shop.shop->IapShopProducts()[1]->Info().GemsAmount(), 20);
    ASSERT_EQ(shop.shop->InGameShopProducts().size(), 2u);
    EXPECT_EQ(shop.shop->InGameShopProducts()[0]->Info().ProductType(), Model::ResourceType::Meat);
    // Until the store prices them, packs cannot be bought.
    EXPECT_FALSE(shop.shop->IapShopProducts()[0]->IsValid());
}

// Covers both sides of the price: exactly 30 gems pay for the pack and leave 0, and the second
// attempt with 0 gems fails without changing the player.
TEST(Shop, ResourcePackBoughtWithExactlyEnoughGemsOrOfferedWhenShort) {
    Configuration::InGameProductInfo::Fields f;
    f.productType = Model::ResourceType::Dollars;
    f.cost = 30;
    f.freeProductPercent = 0.5f;
    Configuration::PriceConfig::Fields rates;
    // There is no average in this world, so the floor sets the rate: 30 gems x 10 dollars give the
    // 300 expected below.
    rates.defaultDollarsForGem = 10;
    ShopWorld shop(Catalogue({5}, {Configuration::InGameProductInfo(f)}), Configuration::PriceConfig(rates));
    auto& pack = *shop.shop->InGameShopProducts()[0];
    EXPECT_EQ(pack.ProductAmount(), 300);
    // Half of the 300. The purchase below adds 300 dollars, not 450.
    EXPECT_EQ(pack.FreeProduct(), 150);  // shown only

    shop.player->SetHardMoney(30);
    // Taken after the gems are set, so that only writes made during the purchase can raise the
    // count.
    const int writes = shop.store.WriteCount();
    pack.Purchase();
    EXPECT_EQ(shop.player->HardMoney(), 0);
    EXPECT_EQ(shop.player->Resources().Dollars, 300);
    EXPECT_GT(shop.store.WriteCount(), writes);

    // 0 gems and a 5-gem pack cannot cover 30: the failure comes out and nothing is charged.
    EXPECT_THROW(pack.Purchase(), Engine::ArgumentException);
    EXPECT_EQ(shop.player->Resources().Dollars, 300);
    EXPECT_EQ(shop.player->HardMoney(), 0);
}

// The price of a level comes from the level before the purchase, 0 and then 1, while the bonus
// comes from the level reached: 1 x 0.05 and then 2 x 0.05.
TEST(Shop, GemsMiningPowerUpLevelsSetTheBonusFromTheNewLevel) {
    Configuration::FormulasConfig::Fields formulas;
    formulas.gemsMiningPowerUpK = 0.05f;
    formulas.gemsPriceMiningPowerUpB = 10;
    formulas.gemsPriceMiningPowerUpK = 1;
    Configuration::InGameUpgradableProductInfo::Fields f;
    f.productType = Model::PowerUpType::GemsMining;
    // The pack of 1000 is large enough for the price of the third level. The lack of gems at the
    // end therefore leads to an offer and not to the exception seen with the pack of 5.
    ShopWorld shop(Catalogue({1000}, {}, {Configuration::InGameUpgradableProductInfo(f)}));
    // The formulas keep references: these live as long as the process.
    static const Configuration::FormulasConfig formulasConfig(formulas);
    static const auto game = TestSupport::MakeTestGameConfig();
    // The constructor of ShopWorld has already set the default formulas, so this call has to come
    // after it to take effect.
    Configuration::Formulas::Setup(formulasConfig, game->SpecsConfig());
    auto& powerUp = *shop.shop->PowerUpShopProducts()[0];
    const int first = Configuration::Formulas::GemsPowerUpPrice(0);
    const int second = Configuration::Formulas::GemsPowerUpPrice(1);
    // Exactly the sum of both prices, so the balance of 0 after two purchases proves that each
    // level was charged at its own price.
    shop.player->SetHardMoney(first + second);

    powerUp.Purchase(*shop.player, formulasConfig);
    EXPECT_EQ(shop.player->GemsMiningPowerUpLevelFromShop(), 1);
    EXPECT_FLOAT_EQ(shop.player->PlayerStats().GemsMiningPowerUpBonus(), 0.05f);
    powerUp.Purchase(*shop.player, formulasConfig);
    EXPECT_EQ(shop.player->GemsMiningPowerUpLevelFromShop(), 2);
    EXPECT_FLOAT_EQ(shop.player->PlayerStats().GemsMiningPowerUpBonus(), 0.1f);
    EXPECT_EQ(shop.player->HardMoney(), 0);
    // A third level cannot be paid: it is offered instead, the level stays.
    EXPECT_NO_THROW(powerUp.Purchase(*shop.player, formulasConfig));
    EXPECT_EQ(shop.player->GemsMiningPowerUpLevelFromShop(), 2);
}

// Calls the completion directly, so the test needs neither a store nor a price for the pack.
TEST(Shop, CompletedRealMoneyPurchaseGrantsTheGemsOnce) {
    ShopWorld shop(Catalogue({100}));
    shop.player->SetHardMoney(7);
    int changes = 0, completions = 0;
    // Subscribed after the 7 gems are set, so the one change counted is the grant itself.
    shop.player->HardMoneyChanged().AddUnowned([&](std::int32_t) { ++changes; });
    auto& pack = *shop.shop->IapShopProducts()[0];
    pack.PurchaseComplete().AddUnowned([&] { ++completions; });

    pack.CompletePurchase();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(shop.player->HardMoney(), 107);
    // Only the 100 gems of the pack count as bought; the 7 held before are part of the balance of
    // 107 alone.
    EXPECT_EQ(shop.player->BoughtHardMoney(), 100);
    EXPECT_EQ(shop.player->PurchasesCount(), 1);
    EXPECT_TRUE(shop.player->IsPayingUser());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
