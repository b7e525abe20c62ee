// Death in a running game: after the death delay the death popup offers the three ways
// back, pressed like a player would.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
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

constexpr const char* kPopup = "Canvas/Popups/DeathPopup";
const std::string kPanel = std::string(kPopup) + "/Panel/";
const std::string kBase = kPanel + "ReviveOnBaseRoot/ReviveOnBaseButton";

UiTest::ConfigEdit DeathConfig() {
    return [](Configuration::GameConfig::Fields& fields) {
        fields.deadPopupDelayMs = 500;
        Configuration::PriceConfig::Fields prices;
        prices.defaultDollarsForGem = 10;
        prices.gemsForRewardedRevive = 15;
        fields.priceConfig = Configuration::PriceConfig(prices);
        Configuration::IapProductInfo::Fields pack;
        pack.productId = "gems_100";
        pack.gemsAmount = 100;
        pack.priceAndroidUsd = pack.priceIosUsd = 0.99;
        Configuration::ShopConfig::Fields shop;
        shop.hardMoneyProducts.emplace_back(pack);
        fields.shopConfig = Configuration::ShopConfig(std::move(shop));
    };
}

UI::InterfaceLayout BaseAfterOneSecond() {
    UI::InterfaceLayout layout;
    layout.deathDelayBeforeShowButtonToBase = 1;
    return layout;
}

struct DeathGame : OfferGame {
    explicit DeathGame(const UiTest::SettingsEdit& settings = {}) : OfferGame(DeathConfig(), settings, BaseAfterOneSecond()) {}
    Gameplay::Characters::CharacterStateMachine& Avatar() { return *meta->Character(); }
    Gameplay::Characters::Joystick& Stick() { return *scene().FindComponent<Gameplay::Characters::Joystick>(); }
    // Dies where it stands, away from the base; the popup opens after the death delay.
    void Die() {
        Avatar().transform().SetPosition({6, 0, 6});
        ui.Step(1);
        Avatar().Hit(Avatar().Hp() + 1);
        ui.Step(28);
        EXPECT_FALSE(Shown(kPopup)) << "the death delay runs first";
        ui.Step(2);  // half a second after the death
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
    game.ui.Step(58);
    EXPECT_FALSE(game.Shown(kBase)) << "not before its delay";
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown(kBase));
    EXPECT_FALSE(game.Shown(kPanel + "Close")) << "only a revival closes it";
    game.ui.Click("Canvas/Popups/DeathPopup/CloseArea");
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown(kPopup));
    EXPECT_FALSE(game.Alive());
}

// Each of the three revivals, from a fresh death.
TEST(DeathPopup, EachRevivalBringsTheAvatarBackCountsItAndGivesTheStickBack) {
    struct Case {
        const char* name;
        const char* button;
        int gems;  // before
        int gemsAfter;
        int bought, watched;
        bool atBase;
        const char* reported;  // empty: no report
    };
    const Case cases[] = {
        {"gems", "ReviveHardButton", 15, 0, 1, 0, false, "reward_name=revive, reward_getting_type=gems"},
        {"video", "ReviveAdButton", 3, 3, 0, 1, false, "reward_name=revive, reward_getting_type=adv"},
        {"base", "ReviveOnBaseRoot/ReviveOnBaseButton", 3, 3, 0, 0, true, ""},
    };
    for (const Case& c : cases) {
        DeathGame game([](Services::ServiceSettings& s) {
            s.adsVideoOutcome = "complete";
            s.adsVideoSeconds = 0.5;
        });
        game.Player().SetHardMoney(c.gems);
        game.Die();
        game.ui.Step(70);  // the free revival's button shows
        const int saves = game.Writes("PlayerData");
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
        if (c.atBase) EXPECT_FLOAT_EQ(at.x, 0) << c.name << ": the world's origin stands in for the base";
        else EXPECT_FLOAT_EQ(at.x, 6) << c.name << ": where it fell";
        if (*c.reported) EXPECT_EQ(log.Count(Engine::Log::Level::Info, c.reported), 1) << c.name;
        else EXPECT_EQ(log.Count(Engine::Log::Level::Info, "video_reward_get"), 0) << c.name;
        EXPECT_GT(game.Writes("PlayerData"), saves) << c.name << ": the player was saved";
    }
}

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
    DeathGame game([](Services::ServiceSettings& s) { s.adsLoadFailures = -1; });
    game.Die();
    Engine::Log::Capture log;
    game.ui.Click(kPanel + "ReviveAdButton");
    game.ui.Step(10);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "DeathPopup rewarded ad : NotAvailable"));
    EXPECT_FALSE(game.Alive());
    EXPECT_TRUE(game.Shown(kPopup));
    EXPECT_EQ(game.Player().AdvResurrectionCount(), 0);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
