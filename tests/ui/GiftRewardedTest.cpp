// The daily gift, from the shop's gift button: when it can be opened, what it gives, and
// the three-day cycle starting over.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "model/Player.h"
#include "model/GameTime.h"
#include "ui/OfferGame.h"
#include "ui/popups/GiftRewardedPopup.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using UiTest::OfferGame;

namespace {

constexpr const char* kPopup = "Canvas/Popups/GiftRewardedPopup";
const std::string kPanel = std::string(kPopup) + "/Panel/";
const std::string kOpen = kPanel + "OpenButton";
// Sits on the shop screen and not in the popup, so it can be checked whether or not the popup is
// open.
const std::string kMarker = std::string(UiTest::kShop) + "/GiftButtonRoot/Marker";

// The gift is worth ten gems, turned into the day's resource at its rate: 10 x 10, 10 x 5 and 10 x
// 2 give 100, 50 and 20. As the three amounts differ, the value alone tells which day was paid
// out.
UiTest::ConfigEdit GiftOfTenGems() {
    return [](Configuration::GameConfig::Fields& fields) {
        Configuration::PriceConfig::Fields prices;
        prices.oneGemForResource = 0.1f;
        prices.defaultDollarsForGem = 10;  // day 1: 100 dollars
        prices.defaultMeatForGem = 5;      // day 2: 50 meat
        prices.defaultCoinsForGem = 2;     // day 3: 20 coins
        prices.dailyGiftBonusResourcesInGems = 10;
        fields.priceConfig = Configuration::PriceConfig(prices);
    };
}

struct GiftGame : OfferGame {
    GiftGame() : OfferGame(GiftOfTenGems()) {}
    // Refers to the running player's own data, so what a test sets here takes effect in the game
    // by the next frame.
    Model::GiftRewardedDTO& Gift() { return Player().GiftRewardedDTO(); }
    // Due `seconds` ago (negative: due in that many seconds).
    void DueFor(float seconds) { Gift().SetTimeOpen(Gameplay::GameTime::RealTime() - seconds); }
    // Goes the player's way through the shop, so the shop screen lies beneath the popup in these
    // tests.
    void OpenPopup() {
        meta->OpenShop(false);
        ui.Step(1);
        ui.Click(std::string(UiTest::kShop) + "/GiftButtonRoot/GiftButton");
        ui.Step(20);  // the opening animation
    }
    // Works only while the popup is visible, since the lookup throws for a hidden button.
    bool CanOpen() { return ui.Find(kOpen).GetComponent<Engine::UI::Button>()->Interactable(); }
    // Days count from 1, unlike CurrentDayIndex, which is 0 before the first gift.
    std::string DayIcon(int day) {
        return ui.Find(kPanel + "Days/Day" + std::to_string(day) + "/Icon").GetComponent<Engine::UI::Image>()->Sprite();
    }
};

TEST(GiftRewarded, TheGiftOpensOnlyAWholeSecondAfterItIsDueWhileTheMarkerShowsAtOnce) {
    GiftGame game;
    game.DueFor(10.5f);
    game.OpenPopup();
    // Set again because opening the popup took frames and the gift has been due for longer by now.
    game.DueFor(10.5f);
    game.ui.Step(1);
    EXPECT_TRUE(game.CanOpen());
    // Mind the names: WaitOpenGiftPanel is up when the gift can be opened, and OpenGiftPanel
    // carries the countdown while it can't.
    EXPECT_TRUE(game.Shown(kPanel + "WaitOpenGiftPanel"));
    EXPECT_FALSE(game.Shown(kPanel + "OpenGiftPanel"));
    EXPECT_TRUE(game.Shown(kMarker));

    // The time left is about -0.5 s, which truncates to 0 and so doesn't yet count as past,
    // whereas -10.5 became -10. The marker compares the untruncated time and shows already.
    game.DueFor(0.5f);
    game.ui.Step(1);
    EXPECT_FALSE(game.CanOpen()) << "half a second past truncates to 0 seconds left";
    EXPECT_TRUE(game.Shown(kPanel + "OpenGiftPanel"));
    EXPECT_EQ(game.ui.TextOf(kPanel + "OpenGiftPanel/Time"), "00:00:00");
    EXPECT_TRUE(game.Shown(kMarker)) << "the shop's marker follows the time itself";

    // 3725 s are 1 h, 2 min and 5 s. The extra half second keeps the frame stepped next from
    // tipping the display to 01:02:04.
    game.DueFor(-3725.5f);
    game.ui.Step(1);
    EXPECT_EQ(game.ui.TextOf(kPanel + "OpenGiftPanel/Time"), "01:02:05");
    EXPECT_FALSE(game.Shown(kMarker));
}

TEST(GiftRewarded, TheCountdownShowsTheHoursWithinADayWithoutSign) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // 90000 s are 25 hours, of which only the hour beyond the full day is shown; -61 loses its
    // sign and reads as 61 s.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"}, Case{86399, "23:59:59"},
                          Case{90000, "01:00:00"}, Case{-61, "00:01:01"}})
        EXPECT_EQ(UI::Popups::GiftRewardedPopup::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST(GiftRewarded, OpeningTheGiftGrantsTheDaysResourceAndWaitsADayForTheNext) {
    GiftGame game;
    game.DueFor(5);
    game.OpenPopup();
    Engine::Log::Capture log;
    game.ui.Click(kOpen);
    game.ui.Step(1);

    EXPECT_DOUBLE_EQ(game.Player().Resources().Dollars, 100) << "ten gems of dollars on day 1";
    // The index counts the gifts taken in the current cycle, so the first one moves it from 0 to
    // 1.
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1);
    EXPECT_EQ(game.Gift().TotalBonusCount(), 1);
    EXPECT_DOUBLE_EQ(game.Gift().LastRewardedValue(), 100);
    // The next gift is due a day after the opening, not after the old due time. The tolerance of 2
    // s covers the frame played since.
    EXPECT_NEAR(game.Gift().TimeOpen(), Gameplay::GameTime::RealTime() + 86400, 2);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info,
                        "daily_bonus_get: bonus_day_number=1, resource_type=dollar, resource_count=100"),
              1);
    EXPECT_FALSE(game.CanOpen());
    EXPECT_EQ(game.ui.TextOf(kPanel + "Reward/Count"), "100");
    EXPECT_EQ(game.DayIcon(1), "icon_dollar_big") << "the opened day shows what it gave";
    EXPECT_EQ(game.DayIcon(2), "icon_gift");
    // A frame has already gone from the 86400 s, and truncating what is left gives 86399.
    EXPECT_EQ(game.ui.TextOf(kPanel + "OpenGiftPanel/Time"), "23:59:59");
    // Read from the store without the test asking for a save: opening the gift has to write the
    // player by itself.
    const auto saved = game.context.Store().Get("PlayerData");
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"currentDayIndex\":1"), std::string::npos) << *saved;

    game.ui.Click(kOpen);
    game.ui.Step(1);
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1) << "not before the next day";
}

// Taken with the shop open, the gift shows at once in the shop: its stock panel counts the
// reward and the gift button's mark goes away, without leaving and coming back.
TEST(GiftRewarded, TakenWithTheShopOpenTheShopsStockAndMarkFollowAtOnce) {
    GiftGame game;
    game.DueFor(5);
    game.OpenPopup();
    // The marker must be up beforehand, or its absence at the end would prove nothing.
    ASSERT_TRUE(game.Shown(kMarker));
    game.ui.Click(kOpen);
    game.ui.Step(1);
    game.ui.Click(kPanel + "Close");
    game.ui.Step(30);
    EXPECT_FALSE(game.Shown(kMarker)) << "the mark of a gift already taken";
    EXPECT_EQ(game.ui.TextOf(std::string(UiTest::kShop) + "/Stock/Dollars/Value"), "100") << "ten gems of dollars";
}

TEST(GiftRewarded, AfterTheThirdGiftTheNextOpeningStartsTheCycleAgain) {
    GiftGame game;
    // The state after three gifts: a full cycle, with a last value of 500 that no gift in this
    // configuration gives, so a leftover would stand out.
    game.Gift().SetCurrentDayIndex(3);
    game.Gift().SetLastRewardedValue(500);
    game.Gift().SetTotalBonusCount(3);
    game.DueFor(2);
    game.OpenPopup();
    for (int day = 1; day <= 3; ++day)
        EXPECT_EQ(game.DayIcon(day), "icon_gift") << "a due gift after a full cycle shows closed gifts";

    Engine::Log::Capture log;
    game.ui.Click(kOpen);
    game.ui.Step(1);
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1);
    // Adding to the old value would give 600.
    EXPECT_DOUBLE_EQ(game.Gift().LastRewardedValue(), 100) << "the old value was reset, not added to";
    EXPECT_EQ(game.Gift().TotalBonusCount(), 4);
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "bonus_day_number=1, resource_type=dollar"), 1);

    // Days two and three, a day apart each, then the cycle again.
    const double expected[] = {50, 20, 100};
    for (int step = 0; step < 3; ++step) {
        // Each opening moves the due time a day ahead, so it is pulled back before the next one.
        // The frame after it lets the button become pressable again.
        game.DueFor(2);
        game.ui.Step(1);
        game.ui.Click(kOpen);
        game.ui.Step(1);
        EXPECT_DOUBLE_EQ(game.Gift().LastRewardedValue(), expected[step]) << step;
    }
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1);
    const Model::Loot total = game.Player().Resources();
    // Two gifts of 100 dollars, the one before the loop and the last one in it.
    EXPECT_DOUBLE_EQ(total.Dollars, 200);
    EXPECT_DOUBLE_EQ(total.Meat, 50);
    EXPECT_DOUBLE_EQ(total.Coins, 20);
}

TEST(GiftRewarded, TwoPressesBeforeTheButtonFollowsTheClockOpenOneGift) {
    GiftGame game;
    game.DueFor(5);
    game.OpenPopup();
    Engine::UI::Button& open = *game.ui.Find(kOpen).GetComponent<Engine::UI::Button>();
    // Invoking the handler directly goes past the button's interactable state, so it is the
    // handler that must refuse the second call: the first one has already moved the due time a day
    // ahead.
    open.OnClick().Invoke();
    open.OnClick().Invoke();  // in the same frame, before the button is disabled
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1);
    EXPECT_EQ(game.Gift().TotalBonusCount(), 1);
    EXPECT_DOUBLE_EQ(game.Player().Resources().Dollars, 100);
}

TEST(GiftRewarded, ASavedDayOutsideTheCycleStartsANewCycle) {
    GiftGame game;
    // Outside the 0 to 3 of a cycle, as a damaged save might hold. It must count as a new cycle,
    // paying day one's 100 dollars and leaving the index at 1.
    game.Gift().SetCurrentDayIndex(-4);
    game.DueFor(2);
    game.OpenPopup();
    game.ui.Click(kOpen);
    game.ui.Step(1);
    EXPECT_EQ(game.Gift().CurrentDayIndex(), 1);
    EXPECT_DOUBLE_EQ(game.Player().Resources().Dollars, 100);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
