// Death in a running game: after the death delay the death popup offers the three ways
// back, pressed like a player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/RewardedAdsConfig.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "gameplay/characters/Joystick.h"
#include "model/Player.h"
#include "ui/OfferGame.h"
#include "ui/common/ScreenController.h"
#include "ui/popups/NotEnoughPopup.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using UiTest::OfferGame;

namespace {

// Paths run from the scene's root object downwards. kPanel is a std::string, so the tests can
// append a button's name to it with a plain +.
constexpr const char* kPopup = "Canvas/Popups/DeathPopup";
const std::string kPanel = std::string(kPopup) + "/Panel/";
const std::string kBase = kPanel + "ReviveOnBaseRoot/ReviveOnBaseButton";

// Runs the caller's edit first and the death settings after it, so `more` can't change the delay,
// the prices or the shop: they are overwritten here. It suits other sections, such as the rewarded
// ads of FreeGemsOffer. The closure keeps its own copy of `more`, because the default argument is
// a temporary, and tests it before the call, since calling an empty std::function throws.
UiTest::ConfigEdit DeathConfig(const UiTest::ConfigEdit& more = {}) {
    return [more](Configuration::GameConfig::Fields& fields) {
        if (more) more(fields);
        fields.deadPopupDelayMs = 500;
        // Replaces the whole price section, so the rates MakeOfferGameConfig put there, such as
        // those for meat and coins, don't carry over.
        Configuration::PriceConfig::Fields prices;
        prices.defaultDollarsForGem = 10;
        // The price on the gem button. A balance of 15 pays for exactly one revival, and 14 is one
        // short.
        prices.gemsForRewardedRevive = 15;
        fields.priceConfig = Configuration::PriceConfig(prices);
        // Gives the not-enough-gems offer a pack to sell when the balance doesn't cover the
        // revival.
        Configuration::IapProductInfo::Fields pack;
        pack.productId = "gems_100";
        pack.gemsAmount = 100;
        pack.priceAndroidUsd = pack.priceIosUsd = 0.99;
        Configuration::ShopConfig::Fields shop;
        shop.hardMoneyProducts.emplace_back(pack);
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
    };
}

// One second is 60 frames of ui.Step, counted from the popup's set-up and not from the death.
UI::InterfaceLayout BaseAfterOneSecond() {
    UI::InterfaceLayout layout;
    layout.deathDelayBeforeShowButtonToBase = 1;
    return layout;
}

// From the start, one offer that fills the backpack with gems, up for 100 s.
void FreeGemsOffer(Configuration::GameConfig::Fields& fields) {
    Configuration::RewardedAdConfig::Fields offer;
    offer.cooldownSec = 0;
    offer.showTimeSec = 100;
    offer.icon = "offer_fill_gems";
    offer.description = "Free gems";
    offer.analyticsRewardedName = "fill_backpack_gems";
    Configuration::RewardedAdsConfig::Fields f;
    f.rewardedAdRefreshPeriod = 0.1f;
    f.rewardedAdButtonCooldown = 1;
    f.rewardedAdResourcesData.elementsAmount = 1;
    // The 5 is the gem count the tests find in the backpack after the fill, as Loot(0, 0, 0, 5).
    f.rewardedAdResourcesData.configs = {std::make_shared<Configuration::FillBackpackGemsRewardedAdConfig>(offer, 5)};
    f.rewardedAdSpecsData.elementsAmount = 1;
    fields.rewardedAdsConfig = Configuration::RewardedAdsConfig(std::move(f));
}

// Starts each test with a running game and a living avatar; Die() then takes it to the open popup,
// from where the tests press the revival buttons.
struct DeathGame : OfferGame {
    // Takes the settings before the configuration, the other way round from OfferGame. The two
    // edits have different parameter types, so a lambda passed in the wrong place doesn't compile.
    explicit DeathGame(const UiTest::SettingsEdit& settings = {}, const UiTest::ConfigEdit& config = {})
        : OfferGame(DeathConfig(config), settings, BaseAfterOneSecond()) {}
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *meta->Character(); }
    Gameplay::Characters::Joystick& Stick() { return *scene().FindComponent<Gameplay::Characters::Joystick>(); }
    // Dies where it stands, away from the base; the popup opens after the death delay.
    void Die() {
        // Off the origin, so that x tells the revivals apart afterwards: 6 where it fell, 0 at the
        // base.
        Avatar().transform().SetPosition({6, 0, 6});
        ui.Step(1);
        // One more than the health left, so a single hit kills whatever the maximum is.
        Avatar().Hit(Avatar().Hp() + 1);
        // The configured 500 ms are 30 frames: after 28 the popup must still be hidden, after two
        // more it must be up.
        ui.Step(28);
        EXPECT_FALSE(Shown(kPopup)) << "the death delay runs first";
        ui.Step(2);  // half a second after the death
        // ASSERT_TRUE needs a function returning void, and a failure leaves Die() only; the
        // calling test goes on.
        ASSERT_TRUE(Shown(kPopup));
    }
    bool Alive() { return Avatar().Hp() > 0; }
};

TEST(DeathPopup, OffersTheGemPriceAndTheFreeRevivalOnlyAfterItsDelay) {
    DeathGame game;
    game.Die();
    EXPECT_EQ(game.ui.TextOf(kPanel + "ReviveHardButton/Price"), "15");
    EXPECT_TRUE(game.Stick().IsDisabled()) << "no steering while dead";
    EXPECT_FALSE(game.Shown(kBase));
    // The popup came up within the last two frames of Die(), so 58 more are still short of its
    // 60-frame delay and two further frames complete it.
    game.ui.Step(58);
    EXPECT_FALSE(game.Shown(kBase)) << "not before its delay";
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown(kBase));
    EXPECT_FALSE(game.Shown(kPanel + "Close")) << "only a revival closes it";
    // A press beside the panel must not dismiss the popup, or the avatar would stay dead with no
    // button to revive it.
    game.ui.Click("Canvas/Popups/DeathPopup/CloseArea");
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown(kPopup));
    EXPECT_FALSE(game.Alive());
}

// Each of the three revivals, from a fresh death.
TEST(DeathPopup, EachRevivalBringsTheAvatarBackCountsItAndGivesTheStickBack) {
    // One way back: the balance going in and coming out, the two revival counters, the place the
    // avatar returns to and the text expected in the log.
    struct Case {
        const char* name;
        const char* button;
        int gems;  // before
        int gemsAfter;
        int bought, watched;
        bool atBase;
        const char* reported;  // empty: no report
    };
    // Gems cost the full 15 and raise only the bought counter. The video and the base leave a
    // balance of 3 alone, which is below the price, so they can't have been paid for in gems. The
    // base raises neither counter.
    const Case cases[] = {
        {"gems", "ReviveHardButton", 15, 0, 1, 0, false, "reward_name=revive, reward_getting_type=gems"},
        {"video", "ReviveAdButton", 3, 3, 0, 1, false, "reward_name=revive, reward_getting_type=adv"},
        {"base", "ReviveOnBaseRoot/ReviveOnBaseButton", 3, 3, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps counters, balance and position from leaking into the
        // next. The half-second video takes 30 of the 60 frames stepped after the click.
        DeathGame game([](Services::ServiceSettings& s) {
            s.adsVideoOutcome = "complete";
            s.adsVideoSeconds = 0.5;
        });
        game.Player().SetHardMoney(c.gems);
        game.Die();
        game.ui.Step(70);  // the free revival's button shows
        // Read just before the click, so the writes made during the start and the death don't
        // count.
        const int saves = game.Writes("PlayerData");
        // Starts after the death, so the exact counts below cover only what the click sets off.
        Engine::Log::Capture log;
        game.ui.Click(kPanel + c.button);
        game.ui.Step(60);

        EXPECT_TRUE(game.Alive()) << c.name;
        EXPECT_FALSE(game.Shown(kPopup)) << c.name;
        EXPECT_FALSE(game.Stick().IsDisabled()) << c.name;
        EXPECT_EQ(game.Player().HardMoney(), c.gemsAfter) << c.name;
        EXPECT_EQ(game.Player().BoughtResurrectionCount(), c.bought) << c.name;
        EXPECT_EQ(game.Player().AdvResurrectionCount(), c.watched) << c.name;
        const Engine::Vector3 at = game.Avatar().transform().Position();
        // Only x is compared, which is enough because Die() moved the avatar to x = 6.
        if (c.atBase) EXPECT_FLOAT_EQ(at.x, 0) << c.name << ": the world's origin stands in for the base";
        else EXPECT_FLOAT_EQ(at.x, 6) << c.name << ": where it fell";
        // An empty text has the terminating zero as its first character, so the test is false for
        // the base. That case then checks that no video_reward_get line appears at all.
        if (*c.reported) EXPECT_EQ(log.Count(Engine::Log::Level::Info, c.reported), 1) << c.name;
        else EXPECT_EQ(log.Count(Engine::Log::Level::Info, "video_reward_get"), 0) << c.name;
        EXPECT_GT(game.Writes("PlayerData"), saves) << c.name << ": the player was saved";
    }
}

// A backpack-fill video that ends after the avatar died fills the emptied backpack to the
// brim; a revival on the spot then gives back of the pre-death content only what fits.
TEST(DeathPopup, ARevivalAfterAFillGrantedWhileDeadKeepsTheBackpackWithinItsCapacity) {
    // The two revivals on the spot, where the backpack's old content is handed back.
    for (const char* button : {"ReviveAdButton", "ReviveHardButton"}) {
        DeathGame game(
            [](Services::ServiceSettings& s) {
                s.adsVideoOutcome = "complete";
                s.adsVideoSeconds = 1;
            },
            FreeGemsOffer);
        game.Player().SetHardMoney(15);
        auto& pack = game.Avatar().Backpack();
        // Half the capacity, made up of 4 dollars and 1 coin: the content that the death takes
        // away and the revival would return.
        pack.AddResources({4, 0, 1, 0}, pack.MaxWeight() / 2, false);
        // The offers refresh every 0.1 s, so half a second is ample for the slot to fill.
        game.ui.Step(30);
        const std::string offer = std::string(UiTest::kHud) + "/RewardedAds/ResourcesPoint/Slot0/Button";
        ASSERT_TRUE(game.Shown(offer)) << button;
        game.ui.Click(offer);
        game.ui.Step(20);
        game.ui.Click("Canvas/Popups/RewardedPopup/Panel/AdButton");
        // Die() steps 31 frames and the video lasts 60, so the video is still running when the
        // popup opens. The 60 frames after it see the video through to its reward.
        game.Die();  // while the video plays
        game.ui.Step(60);
        ASSERT_EQ(pack.Weight(), pack.MaxWeight()) << button << ": the fill came after the death";
        // Gems alone: the 4 dollars and the coin went with the death, and the fill didn't bring
        // them back.
        ASSERT_EQ(pack.Loot(), Model::Loot(0, 0, 0, 5)) << button;

        Engine::Log::Capture log;
        game.ui.Click(kPanel + button);
        // Long enough for the one-second video of the ad button; the gem button needs no video.
        game.ui.Step(90);
        // Handing content back to a full backpack must pass without an error in the log, not
        // merely leave the right weight.
        for (const Engine::Log::Entry& e : log.Entries())
            EXPECT_NE(e.level, Engine::Log::Level::Error) << button << ": " << e.message;
        EXPECT_TRUE(game.Alive()) << button;
        EXPECT_FALSE(game.Shown(kPopup)) << button;
        EXPECT_EQ(pack.Weight(), pack.MaxWeight()) << button << ": no room left for the pre-death content";
        EXPECT_EQ(pack.Loot(), Model::Loot(0, 0, 0, 5)) << button << ": the fill stays";
    }
}

// The tutorial's camera tour hides the whole interface: a death then opens the popup hidden,
// and its free revival still shows once its delay has passed, counted from the set-up, as soon
// as the interface is back.
TEST(DeathPopup, APopupOpenedOnAHiddenInterfaceShowsTheFreeRevivalAfterItsDelay) {
    // hiddenFor is set against the 60-frame delay of the free revival: 30 returns before it is
    // over, 70 after it.
    struct Case {
        const char* name;
        int hiddenFor;  // frames after the popup's set-up
        bool baseShownOnReturn;
    };
    for (const Case& c : {Case{"back within the delay", 30, false}, Case{"back after the delay", 70, true}}) {
        DeathGame game;
        Engine::SceneObject& canvas = UI::Common::ScreenController::Instance()->Canvas()->sceneObject();
        Engine::Log::Capture log;
        canvas.SetActive(false);
        // Hits the avatar directly, because Die() expects a visible popup and nothing under an
        // inactive canvas is visible.
        game.Avatar().Hit(game.Avatar().Hp() + 1);
        game.ui.Step(31);  // the death delay: the popup is set up, hidden
        game.ui.Step(c.hiddenFor);
        canvas.SetActive(true);
        // A single frame after the return must be enough: the button may not start its delay
        // afresh once the interface is back.
        game.ui.Step(1);
        for (const Engine::Log::Entry& e : log.Entries())
            EXPECT_NE(e.level, Engine::Log::Level::Error) << c.name << ": " << e.message;
        ASSERT_TRUE(game.Shown(kPopup)) << c.name;
        EXPECT_EQ(game.Shown(kBase), c.baseShownOnReturn) << c.name;
        // For the first case this gives 30 + 1 + 30 = 61 frames since the set-up, just past the
        // delay. In the second the button is already up.
        game.ui.Step(60 - c.hiddenFor);
        EXPECT_TRUE(game.Shown(kBase)) << c.name << ": a second after the set-up";
        // The button must also work after such an opening, not only be visible.
        game.ui.Click(kBase);
        game.ui.Step(2);
        EXPECT_TRUE(game.Alive()) << c.name;
    }
}

// Fourteen gems against a price of 15. The offer opens while the death popup stays, so the ways
// back remain on offer, and neither the balance nor the counter may move for a revival that didn't
// happen.
TEST(DeathPopup, OneGemShortOffersAGemPackAndTheAvatarStaysDead) {
    DeathGame game;
    game.Player().SetHardMoney(14);
    game.Die();
    game.ui.Click(kPanel + "ReviveHardButton");
    game.ui.Step(20);
    EXPECT_TRUE(game.Shown("Canvas/Popups/NotEnoughPopup"));
    EXPECT_TRUE(game.Shown(kPopup));
    EXPECT_FALSE(game.Alive());
    EXPECT_EQ(game.Player().HardMoney(), 14);
    EXPECT_EQ(game.Player().BoughtResurrectionCount(), 0);
}

TEST(DeathPopup, AVideoThatIsNotThereRevivesNobody) {
    // With this setting no video is ready when the button is pressed, hence the NotAvailable
    // result expected in the log.
    DeathGame game([](Services::ServiceSettings& s) { s.adsLoadFailures = -1; });
    game.Die();
    Engine::Log::Capture log;
    game.ui.Click(kPanel + "ReviveAdButton");
    game.ui.Step(10);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "DeathPopup rewarded ad : NotAvailable"));
    EXPECT_FALSE(game.Alive());
    EXPECT_TRUE(game.Shown(kPopup));
    // The counter stands for videos that led to a revival, so a press alone must not raise it.
    EXPECT_EQ(game.Player().AdvResurrectionCount(), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
