// The shop screen in a running game, opened and used through the interface: where it
// scrolls to, what the cards show and what their buttons buy.
#include <gtest/gtest.h>

#include <string>

#include "config/Formulas.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "model/Player.h"
#include "ui/OfferGame.h"
#include "ui/common/ScreenController.h"
#include "ui/screens/GameScreen.h"
#include "ui/screens/ShopScreen.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Configuration::GameConfig;
using Model::PowerUpType;
using Model::ResourceType;
using UiTest::OfferGame;

namespace {

// Paths are taken from the shop's scrolled content. Ending one with a slash, as in
// "PowerUpProducts/Product0/", gives a card prefix to which the tests append the names of the
// card's parts.
std::string Content(const std::string& path) { return std::string(UiTest::kShopContent) + "/" + path; }

// Both platforms get the same price, so the "0.99 USD" expected on a card holds whichever one the
// test runs as. The id doubles as the analytics name, which is why buying gems_0 is logged with
// gems_pack_name=gems_0.
Configuration::IapProductInfo::Fields GemPack(const std::string& id, int gems, float freeProduct = 0) {
    Configuration::IapProductInfo::Fields f;
    f.productId = id;
    f.gemsAmount = gems;
    f.freeProduct = freeProduct;
    f.priceAndroidUsd = 0.99;
    f.priceIosUsd = 0.99;
    f.picture = "shop_gems_small";
    f.analyticsProductName = id;
    return f;
}

// The cost is in gems and no amount is given: the card works the amount out from the cost, as 30
// gems of meat give 150. The free percent is a fraction, so 0.25 means a quarter.
Configuration::InGameProductInfo::Fields ResourcePack(ResourceType type, int cost, float freePercent = 0) {
    Configuration::InGameProductInfo::Fields f;
    f.productType = type;
    f.cost = cost;
    f.freeProductPercent = freePercent;
    f.picture = "shop_dollars_small";
    f.analyticsProductName = "pack";
    return f;
}

// The level cap decides when the card stops selling: at level 5 of 5 it shows MAX in place of a
// price. The header is built from the type's name, so the expected text is "Power-up
// DollarsMining" for that type.
Configuration::InGameUpgradableProductInfo::Fields PowerUp(PowerUpType type, unsigned maxLevel) {
    Configuration::InGameUpgradableProductInfo::Fields f;
    f.productType = type;
    f.maxLevel = maxLevel;
    f.headerText = "Power-up " + Model::ToString(type);
    f.analyticsProductName = Model::ToString(type);
    return f;
}

// How many cards of each group.
UiTest::ConfigEdit Catalogue(int soft, int hard, int powerUps) {
    // The counts are captured by value because the edit runs after this function has returned.
    return [=](GameConfig::Fields& fields) {
        Configuration::ShopConfig::Fields shop;
        for (int i = 0; i < soft; ++i) shop.softMoneyProducts.emplace_back(ResourcePack(ResourceType::Dollars, 20 + i));
        // Ids and amounts run together: gems_0 holds 100, gems_1 holds 200, gems_2 holds 300. The
        // purchase test relies on the first pair.
        for (int i = 0; i < hard; ++i) shop.hardMoneyProducts.emplace_back(GemPack("gems_" + std::to_string(i), 100 * (i + 1)));
        const PowerUpType types[] = {PowerUpType::DollarsMining, PowerUpType::CoinsMining, PowerUpType::MeatMining,
                                     PowerUpType::GemsMining,    PowerUpType::BlocksAttack, PowerUpType::EnemiesAttack};
        // The index wraps after six types, so a seventh card would be DollarsMining again rather
        // than a read past the array.
        for (int i = 0; i < powerUps; ++i) shop.powerUpProducts.emplace_back(PowerUp(types[i % 6], 5));
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
    };
}

// Holds the scrolled list and the window it is seen through. Both are looked up once, and the
// first test goes on using them after the shop was closed and opened again, so these two objects
// have to outlive a showing, unlike the cards inside them.
struct ShopView {
    explicit ShopView(OfferGame& game)
        : content(game.ui.Find(UiTest::kShopContent).GetComponent<Engine::UI::RectTransform>()),
          viewport(game.ui.Find(std::string(UiTest::kShop) + "/Products").GetComponent<Engine::UI::RectTransform>()) {}
    // Canvas y grows upwards, so the upper edge is the maximum and the lower edge the minimum.
    float ViewportTop() const { return viewport->CanvasRect().YMax(); }
    float ViewportBottom() const { return viewport->CanvasRect().YMin(); }
    Engine::UI::RectTransform* content;
    Engine::UI::RectTransform* viewport;
};

// The object is looked up anew at each call, so the answer is its position now, after any
// scrolling or rebuilding since the last call.
float TopOf(OfferGame& game, const std::string& path) {
    return game.ui.Find(path).GetComponent<Engine::UI::RectTransform>()->CanvasRect().YMax();
}

// The path must name the object that carries the Button component, not the card around it.
bool Interactable(OfferGame& game, const std::string& path) {
    return game.ui.Find(path).GetComponent<Engine::UI::Button>()->Interactable();
}

TEST(ShopScreen, TheGemsCounterOpensTheShopAtTheGemPacksAndTheShopButtonAtTheTop) {
    // With these counts enough of the list follows the gem packs' title for it to reach the top of
    // the viewport. The next test uses too few cards for that.
    OfferGame game(Catalogue(4, 3, 6));
    game.ui.Click(std::string(UiTest::kHud) + "/Stock/Gems/Plus");
    game.ui.Step(2);
    // An assertion that ends the test, since each position read below means something only with
    // the shop open.
    ASSERT_TRUE(game.Shown(UiTest::kShop));
    EXPECT_FALSE(game.Shown(UiTest::kHud));
    ShopView view(game);
    EXPECT_NEAR(TopOf(game, Content("GemsHeader")), view.ViewportTop(), 0.5f) << "the gem packs' title at the top";
    // An offset above 0 proves that the list moved. Without this, a list that simply began with
    // the gem packs would pass the check above.
    EXPECT_GT(view.content->AnchoredPosition().y, 0);
    EXPECT_TRUE(UI::Common::ScreenController::Instance()->IsUiBlockingGameplay()) << "the shop holds the joystick";

    game.ui.Click(std::string(UiTest::kShop) + "/CloseButtonRoot/CloseButton");
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown(UiTest::kHud));
    EXPECT_FALSE(game.Shown(UiTest::kShop));

    game.ui.Click(std::string(UiTest::kHud) + "/ShopButtonRoot/ShopButton");
    game.ui.Step(2);
    // The list was left scrolled to the gem packs by the first opening, so this also shows that a
    // new opening does not keep the old offset.
    EXPECT_NEAR(TopOf(game, Content("ResourcesHeader")), view.ViewportTop(), 0.5f) << "from the shop button: the first group";

    game.ui.Click(std::string(UiTest::kShop) + "/CloseButtonRoot/CloseButton");
    game.ui.Click(std::string(UiTest::kHud) + "/Stock/Dollars/Plus");
    game.ui.Step(2);
    EXPECT_NEAR(TopOf(game, Content("ResourcesHeader")), view.ViewportTop(), 0.5f) << "from a resource counter: the first group";
}

TEST(ShopScreen, AScrollTargetNearTheEndScrollsOnlyToTheEndOfTheList) {
    // Six resource cards make the list longer than the viewport, while a single gem pack and no
    // power-ups leave too little below the gem title to bring it to the top.
    OfferGame game(Catalogue(6, 1, 0));
    // True asks for the gem packs, the same target the gems counter leads to, here without a tap
    // on the HUD.
    game.meta->OpenShop(true);
    game.ui.Step(2);
    ShopView view(game);
    const float contentHeight = view.content->Size().y, viewportHeight = view.viewport->Size().y;
    // If the list fitted into the viewport there would be nothing to scroll, and the checks below
    // would not test the limit.
    ASSERT_GT(contentHeight, viewportHeight);
    // The furthest offset is the part of the list that does not fit: a list 900 high in a viewport
    // of 500, for example, stops at 400.
    EXPECT_FLOAT_EQ(view.content->AnchoredPosition().y, contentHeight - viewportHeight);
    EXPECT_NEAR(view.content->CanvasRect().YMin(), view.ViewportBottom(), 0.5f) << "the list's end at the bottom";
    // With y growing upwards, a smaller value means that the title stays below the top edge. The
    // margin of 1 is wider than the 0.5 that counts as being at the top in the other test.
    EXPECT_LT(TopOf(game, Content("GemsHeader")), view.ViewportTop() - 1) << "not scrolled past the end";
}

TEST(ShopScreen, TheCardsAreBuiltAfreshAtEveryShowing) {
    OfferGame game(Catalogue(2, 2, 1));
    game.meta->OpenShop(false);
    game.ui.Step(1);
    // Leaving for the game screen and opening again makes a second showing. Had the first one's
    // cards been kept, the resource group would hold 4 children instead of 2.
    game.meta->ShowGameScreen();
    game.meta->OpenShop(false);
    game.ui.Step(2);
    const auto& cards = game.ui.Find(Content("ResourcesProducts")).transform().Children();
    EXPECT_EQ(cards.size(), 2u) << "the cards of the first showing are gone";
    EXPECT_TRUE(game.Shown(Content("GemsProducts/Product1")));
    // Cards are numbered from 0 within their own group, so two gem packs end at Product1.
    EXPECT_FALSE(game.Shown(Content("GemsProducts/Product2")));
    EXPECT_TRUE(game.Shown(Content("PowerUpProducts/Product0")));
}

// Three power-ups in three states, read from their cards.
TEST(ShopScreen, PowerUpCardsShowLevelBonusPriceAndNextBonusOrMax) {
    OfferGame game([](GameConfig::Fields& fields) {
        Configuration::ShopConfig::Fields shop;
        shop.powerUpProducts.emplace_back(PowerUp(PowerUpType::DollarsMining, 5));
        shop.powerUpProducts.emplace_back(PowerUp(PowerUpType::MeatMining, 5));
        shop.powerUpProducts.emplace_back(PowerUp(PowerUpType::CoinsMining, 10));
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
        // The edit replaces the whole formulas section, not single values in it. The player's base
        // values therefore have to be given here along with the power-up numbers.
        Configuration::FormulasConfig::Fields formulas;
        formulas.healthB = 100;
        formulas.damageB = 10;
        formulas.movementSpeedB = 4.5f;
        formulas.attackSpeedB = 1.25f;
        formulas.backpackSizeB = 10.5f;
        // This factor is the bonus of one level: level 3 gives 3 x 0.05 = 0.15, shown as 15%, and
        // level 4 would give 20%.
        formulas.dollarsMiningPowerUpK = 0.05f;
        formulas.meatMiningPowerUpK = 0.05f;
        // A factor that is no whole percentage, so that the bonus and the next bonus can show
        // their different rounding; with 0.05 both would look alike.
        formulas.coinsMiningPowerUpK = 0.149f;
        formulas.dollarsPriceMiningPowerUpB = 20;
        formulas.dollarsPriceMiningPowerUpK = 1.5f;
        fields.formulasConfig = Configuration::FormulasConfig(formulas);
    });
    Model::Player& player = game.Player();
    player.SetDollarsMiningPowerUpLevelFromShop(3);
    // The level and the bonus are set as two separate values, so each test player needs both, kept
    // in step by hand as factor times level.
    player.PlayerStats().SetDollarsMiningPowerUpBonus(0.05f * 3);
    // Level 5 equals this card's cap, which puts it in the sold-out state; 5 x 0.05 gives the 0.25
    // below.
    player.SetMeatMiningPowerUpLevelFromShop(5);
    player.PlayerStats().SetMeatMiningPowerUpBonus(0.25f);
    player.SetCoinsMiningPowerUpLevelFromShop(1);
    player.PlayerStats().SetCoinsMiningPowerUpBonus(0.149f);
    game.meta->OpenShop(false);
    game.ui.Step(2);

    const std::string dollars = Content("PowerUpProducts/Product0/");
    EXPECT_EQ(game.ui.TextOf(dollars + "Header"), "Power-up DollarsMining");
    EXPECT_EQ(game.ui.TextOf(dollars + "Level"), "3/5");
    EXPECT_EQ(game.ui.TextOf(dollars + "Bonus"), "15%");
    // The expected price is asked from the formula instead of written out, so the check fixes
    // which level is priced and leaves the price curve free to change.
    EXPECT_EQ(game.ui.TextOf(dollars + "BuyButton/Price"), std::to_string(Configuration::Formulas::DollarsPowerUpPrice(3)))
        << "the price of the level it stands at";
    EXPECT_EQ(game.ui.TextOf(dollars + "Next/Value"), "Next 20%") << "4 x 0.05 x 100";
    EXPECT_TRUE(Interactable(game, dollars + "BuyButton"));
    EXPECT_TRUE(game.Shown(dollars + "BuyButton/Icon"));

    const std::string meat = Content("PowerUpProducts/Product1/");
    EXPECT_EQ(game.ui.TextOf(meat + "Level"), "5/5");
    // At the cap the word takes the place of the price in the same text, so a reader of this text
    // cannot count on a number.
    EXPECT_EQ(game.ui.TextOf(meat + "BuyButton/Price"), "MAX");
    EXPECT_FALSE(Interactable(game, meat + "BuyButton"));
    EXPECT_FALSE(game.Shown(meat + "Next"));
    EXPECT_FALSE(game.Shown(meat + "BuyButton/Icon")) << "no cost icon at the last level";

    const std::string coins = Content("PowerUpProducts/Product2/");
    EXPECT_EQ(game.ui.TextOf(coins + "Bonus"), "14%") << "0.149 truncates";
    EXPECT_EQ(game.ui.TextOf(coins + "Next/Value"), "Next 30%") << "2 x 0.149 x 100 = 29.8 rounds to 30";
}

TEST(ShopScreen, BuyingAPowerUpOnItsCardRaisesItsLevelAndTheCardFollows) {
    OfferGame game([](GameConfig::Fields& fields) {
        Configuration::ShopConfig::Fields shop;
        // A cap of 2 leaves a second level for sale after the first purchase, which the attempt
        // with too few gems needs.
        shop.powerUpProducts.emplace_back(PowerUp(PowerUpType::GemsMining, 2));
        // The shop needs a gem pack here, because the popup at the end offers one.
        shop.hardMoneyProducts.emplace_back(GemPack("gems_500", 500));
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
        Configuration::FormulasConfig::Fields formulas;
        formulas.healthB = 100;
        formulas.damageB = 10;
        formulas.movementSpeedB = 4.5f;
        formulas.attackSpeedB = 1.25f;
        formulas.backpackSizeB = 10.5f;
        formulas.gemsMiningPowerUpK = 0.05f;
        formulas.gemsPriceMiningPowerUpB = 10;
        formulas.gemsPriceMiningPowerUpK = 2;
        fields.formulasConfig = Configuration::FormulasConfig(formulas);
    });
    const int price0 = Configuration::Formulas::GemsPowerUpPrice(0), price1 = Configuration::Formulas::GemsPowerUpPrice(1);
    // At a price of 0 the second level could be bought with no gems, and one gem less would leave
    // the player below 0.
    ASSERT_GT(price1, 0);
    // One gem short of both levels together. With prices of 10 and 20, for example, the player
    // would start with 29, pay 10 and be stopped with 19.
    game.Player().SetHardMoney(price0 + price1 - 1);
    game.meta->OpenShop(false);
    game.ui.Step(2);
    const std::string card = Content("PowerUpProducts/Product0/");

    game.ui.Click(card + "BuyButton");
    game.ui.Step(1);
    EXPECT_EQ(game.Player().GemsMiningPowerUpLevelFromShop(), 1);
    EXPECT_EQ(game.Player().HardMoney(), price1 - 1);
    EXPECT_EQ(game.ui.TextOf(card + "Level"), "1/2");
    EXPECT_EQ(game.ui.TextOf(card + "Bonus"), "5%");
    EXPECT_EQ(game.ui.TextOf(card + "BuyButton/Price"), std::to_string(price1));
    EXPECT_EQ(game.ui.TextOf(std::string(UiTest::kShop) + "/Stock/Gems/Value"), std::to_string(price1 - 1))
        << "the shop's stock follows the gems";

    // The button still takes the click when the gems do not cover the price; the shortage is found
    // on the click and leads to the popup.
    game.ui.Click(card + "BuyButton");
    game.ui.Step(20);
    EXPECT_EQ(game.Player().GemsMiningPowerUpLevelFromShop(), 1) << "one gem short: nothing bought";
    EXPECT_EQ(game.Player().HardMoney(), price1 - 1);
    EXPECT_TRUE(game.Shown("Canvas/Popups/NotEnoughPopup")) << "the gem pack is offered instead";
}

TEST(ShopScreen, PackCardsShowAmountFreePartBadgesAndPrice) {
    OfferGame game([](GameConfig::Fields& fields) {
        Configuration::ShopConfig::Fields shop;
        // A gem pack's free part is an amount of its own, not a share of the 500, so 2.2 is
        // rounded up to 3.
        auto best = GemPack("gems_best", 500, 2.2f);
        best.bestValue = true;
        shop.hardMoneyProducts.emplace_back(GemPack("gems_plain", 100, 0));
        shop.hardMoneyProducts.emplace_back(best);
        // Here the free part is a share of the pack: 30 gems buy 150 meat, and a quarter of that
        // is 37.5, shown as 38.
        auto popular = ResourcePack(ResourceType::Meat, 30, 0.25f);
        // The mark has to be set before the pack is added, since the list's entry is built from
        // the fields as they stand then.
        popular.mostPopular = true;
        shop.softMoneyProducts.emplace_back(popular);
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
    });
    game.meta->OpenShop(false);
    game.ui.Step(2);

    const std::string plain = Content("GemsProducts/Product0/"), best = Content("GemsProducts/Product1/");
    EXPECT_EQ(game.ui.TextOf(plain + "Amount"), "100");
    EXPECT_FALSE(game.Shown(plain + "Free")) << "no free part, no badge";
    EXPECT_FALSE(game.Shown(plain + "BestValue"));
    EXPECT_EQ(game.ui.TextOf(best + "Free/Value"), "3") << "2.2 rounds up";
    EXPECT_TRUE(game.Shown(best + "BestValue"));
    EXPECT_FALSE(game.Shown(best + "MostPopular"));
    EXPECT_EQ(game.ui.TextOf(plain + "BuyButton/Price"), "0.99 USD") << "the store's price";
    EXPECT_FALSE(game.Shown(plain + "BuyButton/Loader"));

    // 30 gems of meat at 5 a gem; a quarter of that, rounded up, shown as free.
    const std::string meat = Content("ResourcesProducts/Product0/");
    EXPECT_EQ(game.ui.TextOf(meat + "Amount"), "150");
    EXPECT_EQ(game.ui.TextOf(meat + "Free/Value"), "38");
    EXPECT_EQ(game.ui.TextOf(meat + "BuyButton/Price"), "30");
    EXPECT_TRUE(game.Shown(meat + "MostPopular"));

    game.Player().SetHardMoney(30);
    game.ui.Click(meat + "BuyButton");
    game.ui.Step(1);
    EXPECT_EQ(game.Player().HardMoney(), 0) << "exactly enough gems";
    // The free part is already contained in the amount shown. Were it added on top, the player
    // would get 150 + 38 = 188.
    EXPECT_DOUBLE_EQ(game.Player().Resources().Meat, 150) << "the pack's amount, not the free part";
    EXPECT_EQ(game.ui.TextOf(std::string(UiTest::kShop) + "/Stock/Meat/Value"), "150");
}

TEST(ShopScreen, BuyingAGemPackOnItsCardGrantsTheGemsAndReportsThePack) {
    OfferGame game(Catalogue(0, 1, 0));
    game.meta->OpenShop(true);
    game.ui.Step(2);
    // Capturing starts after the shop has opened, so the count below covers the purchase alone.
    Engine::Log::Capture log;
    game.ui.Click(Content("GemsProducts/Product0/BuyButton"));
    // The click on the card only brings up the store's sheet; the gems come after its own Buy
    // button. Without the sheet the rest of the test has nothing to press.
    ASSERT_TRUE(game.Shown("Purchasing/StoreSheet/Panel/Buy"));
    game.ui.Click("Purchasing/StoreSheet/Panel/Buy");
    game.ui.Step(5);
    EXPECT_EQ(game.Player().HardMoney(), 100);
    // The count must be exactly 1: a purchase reported twice fails here as well as one not
    // reported.
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "shop_gems_pack_buy: gems_pack_name=gems_0"), 1);
    EXPECT_FALSE(game.Shown("Canvas/Popups/BlockUIPopup"));
}

TEST(ShopScreen, AGemCardWithoutAStorePriceKeepsItsLoaderAndCannotBeBought) {
    OfferGame game(Catalogue(0, 1, 0), [](Services::ServiceSettings& s) { s.storeFailsToInitialize = true; });
    game.meta->OpenShop(true);
    // This is as many frames as the delayed store below needs to deliver its price, so a loader
    // still showing is not merely a price that has yet to arrive.
    game.ui.Step(120);
    const std::string card = Content("GemsProducts/Product0/");
    EXPECT_TRUE(game.Shown(card + "BuyButton/Loader"));
    EXPECT_FALSE(game.Shown(card + "BuyButton/Price"));
    EXPECT_FALSE(Interactable(game, card + "BuyButton"));
    game.ui.Click(card + "BuyButton");
    game.ui.Step(1);
    EXPECT_FALSE(game.Shown("Canvas/Popups/BlockUIPopup")) << "no purchase starts";
    EXPECT_EQ(game.Player().HardMoney(), 0);
}

TEST(ShopScreen, AGemCardShowsItsPriceOnceTheStoreHasIt) {
    OfferGame game(Catalogue(0, 1, 0), [](Services::ServiceSettings& s) { s.storeInitializeDelaySeconds = 3; });
    game.meta->OpenShop(true);
    game.ui.Step(2);
    const std::string card = Content("GemsProducts/Product0/");
    // The waiting state is checked first; otherwise a store that was ready from the start would
    // pass the test too.
    EXPECT_TRUE(game.Shown(card + "BuyButton/Loader"));
    EXPECT_FALSE(Interactable(game, card + "BuyButton"));
    // These frames must cover what is left of the 3 second delay, so a change to either number has
    // to keep them in step. The shop stays open meanwhile, and the card has to update in place.
    game.ui.Step(120);
    EXPECT_FALSE(game.Shown(card + "BuyButton/Loader"));
    EXPECT_EQ(game.ui.TextOf(card + "BuyButton/Price"), "0.99 USD");
    EXPECT_TRUE(Interactable(game, card + "BuyButton"));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
