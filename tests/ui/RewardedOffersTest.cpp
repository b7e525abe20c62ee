// The rewarded offers on the game screen of a running game: the buttons the scheduler puts
// up, the offer popup with its video and gem payments, the booster icons and the
// multiply-loot banner, pressed like a player would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/RewardedAdsConfig.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/characters/Backpack.h"
#include "gameplay/characters/CharacterStateMachine.h"
#include "meta/ads/RewardedAd.h"
#include "meta/ads/RewardedAdsController.h"
#include "model/Player.h"
#include "ui/OfferGame.h"
#include "ui/common/ScreenController.h"
#include "ui/components/ads/RewardedAdsView.h"
#include "ui/popups/NotEnoughPopup.h"
#include "ui/screens/GameScreen.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Meta::AdControllers::RewardedAdsPlacement;
using UiTest::OfferGame;

namespace {

using ConfigPtr = std::shared_ptr<const Configuration::RewardedAdConfig>;

// Ends with a slash so that a widget name can be appended directly, as in kOffers +
// "MultiplyLootBanner".
const std::string kOffers = std::string(UiTest::kHud) + "/RewardedAds/";
// No trailing slash, because this path is itself passed to Shown to ask whether the popup is open;
// kPanel adds the separators for the widgets inside it.
constexpr const char* kPopup = "Canvas/Popups/RewardedPopup";
const std::string kPanel = std::string(kPopup) + "/Panel/";

// The fields the offers below share. With no cooldown and 100 seconds on screen, a button does not
// run out during the waits of these tests, and its bar loses a hundredth each second. The name
// comes back as reward_name in the log lines the tests count.
Configuration::RewardedAdConfig::Fields Base(const std::string& name, const char* icon, const std::string& description) {
    Configuration::RewardedAdConfig::Fields f;
    f.cooldownSec = 0;
    f.showTimeSec = 100;
    f.icon = icon;
    f.description = description;
    f.analyticsRewardedName = name;
    return f;
}
// The {0} in the description is filled with the timeout, so Damage(3) reads "Double damage for 3
// seconds", while the 2.0 multiplier appears on the button as "X2".
ConfigPtr Damage(int timeout) {
    return std::make_shared<Configuration::DamageBoosterRewardedAdConfig>(
        Base("damage_booster", "offer_damage", "Double damage for {0} seconds"), 2.0f, timeout);
}
ConfigPtr Speed(int timeout) {
    return std::make_shared<Configuration::SpeedBoosterRewardedAdConfig>(
        Base("speed_booster", "offer_speed", "Run faster for {0} seconds"), 1.5f, timeout);
}
// Unlike the boosters it has no duration, so its description has no {0}; the gem count is shown on
// its own instead.
ConfigPtr FreeGems(int gems) {
    return std::make_shared<Configuration::FillBackpackGemsRewardedAdConfig>(
        Base("fill_backpack_gems", "offer_fill_gems", "Free gems"), gems);
}

// Offers from the start, every button up for 100 s, a gem pack to offer when gems are short.
UiTest::ConfigEdit Offers(std::vector<ConfigPtr> resources, std::uint32_t resourceSlots, std::vector<ConfigPtr> specs,
                          std::uint32_t specSlots) {
    // Captures by copy, since the edit is run after this function has returned and its parameters
    // are gone.
    return [=](Configuration::GameConfig::Fields& fields) {
        Configuration::RewardedAdsConfig::Fields f;
        // Short against the 30 steps (half a second) after which the tests expect the scheduler's
        // button to be up.
        f.rewardedAdRefreshPeriod = 0.1f;
        f.rewardedAdButtonCooldown = 1;
        // Becomes the number of slots the view has at that placement: 3 here gives Slot0 to Slot2
        // and no Slot3.
        f.rewardedAdResourcesData.elementsAmount = resourceSlots;
        f.rewardedAdResourcesData.configs = resources;
        f.rewardedAdSpecsData.elementsAmount = specSlots;
        f.rewardedAdSpecsData.configs = specs;
        Configuration::MultiplyLootRewardedAdConfig::Fields loot;
        // The banner tests count on these two seconds: 130 steps outlast them, and half of the
        // life is left after one second.
        loot.hideBannerAfterSec = 2;
        loot.analyticsRewardedName = "multiply_loot";
        f.multiplyLootRewardedAdConfig = Configuration::MultiplyLootRewardedAdConfig(loot);
        fields.rewardedAdsConfig = Configuration::RewardedAdsConfig(std::move(f));
        Configuration::PriceConfig::Fields prices;
        prices.defaultDollarsForGem = 10;
        // The damage booster costs 10 and the loot banner 7. The tests set the player's gems to
        // just these amounts or to one less, so a change here must be carried over to them.
        prices.gemsForRewardedAttack = 10;
        prices.gemsForRewardedSpeed = 12;
        prices.gemsForRewardedDoubleBackpack = 7;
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

// Makes the video finish as watched without any tap. Half a second is 30 steps, so a test has to
// step at least that far before it looks for the reward.
UiTest::SettingsEdit VideoEndsByItself(double seconds) {
    return [seconds](Services::ServiceSettings& s) {
        s.adsVideoOutcome = "complete";
        s.adsVideoSeconds = seconds;
    };
}

// Valid only while the game screen is the current one: the cast is unchecked, so calling this with
// the shop open would treat another screen as a GameScreen. The screen comes from the global
// ScreenController, which is why the game argument is not read.
UI::Components::RewardedAdsView& View(OfferGame& /*game*/) {
    auto& screen = static_cast<UI::Screens::GameScreen&>(*UI::Common::ScreenController::Instance()->CurrentScreen());
    return *screen.RewardedAdsView();
}

// Indexes start at 0: Slot("SpecsPoint", 0) is kOffers followed by "SpecsPoint/Slot0".
std::string Slot(const char* placement, int index) {
    return kOffers + placement + "/Slot" + std::to_string(index);
}

// An offer the view is shown directly, as the scheduler would show it.
class FakeOffer final : public Meta::AdControllers::IRewardedAd {
public:
    // The info text is the one thing that differs between two fakes, and it is what the button
    // displays, so it tells which offer a slot holds.
    explicit FakeOffer(std::string info) : info(std::move(info)) {}
    Configuration::SpriteName PopupIcon() const override { return "icon_gem"; }
    Configuration::SpriteName ButtonIcon() const override { return "icon_gem"; }
    std::string Description() const override { return "fake"; }
    std::string Info() const override { return info; }
    std::int32_t HardCost() const override { return 0; }
    // Far beyond the few frames its test runs, so the offer does not expire by itself while the
    // slots are being checked.
    float HideIconAtTime() const override { return 1000; }
    // The callbacks do nothing, because the test drives only the view's slots and grants no
    // reward.
    void ApplyRewardCallback(Model::RewardType) override {}
    void OnOfferOpened() override {}
    void OnOfferClosed() override {}

private:
    std::string info;
};

// Both config lists are empty, which leaves the scheduler no booster or resource offer to put into
// the slots the fakes are meant to fill.
TEST(RewardedOffers, APlacementWithThreeSlotsShowsThreeOffersAndTheFourthGetsNoButton) {
    OfferGame game(Offers({}, 3, {}, 1));
    auto& view = View(game);
    // The slots refer to offers by address (slot.Ad), so the fakes must stay where they are for as
    // long as the view shows them.
    FakeOffer offers[4] = {FakeOffer("A"), FakeOffer("B"), FakeOffer("C"), FakeOffer("D")};
    for (auto& offer : offers) view.ShowRewardedProposal(offer, RewardedAdsPlacement::ResourcesPoint);
    game.ui.Step(1);
    // Slot i must show the letter i places after 'A': slot 2 shows "C". Offers fill the slots in
    // the order they were proposed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game.ui.TextOf(Slot("ResourcesPoint", i) + "/Button/Info"), std::string(1, 'A' + i));
    EXPECT_FALSE(game.Shown(Slot("ResourcesPoint", 3)));
    const auto& slots = view.Slots(RewardedAdsPlacement::ResourcesPoint);
    ASSERT_EQ(slots.size(), 3u);
    // Looks at the view's own records as well as its buttons: the fourth offer must not have
    // pushed one of the first three out of its slot.
    for (const auto& slot : slots) EXPECT_NE(slot.Ad, &offers[3]);

    // Frees the middle slot, so the next offer has to fill a gap between two taken slots instead
    // of going in at the end.
    view.HideRewardedProposal(offers[1], RewardedAdsPlacement::ResourcesPoint);
    game.ui.Step(1);
    EXPECT_FALSE(game.Shown(Slot("ResourcesPoint", 1))) << "the hidden offer's slot is free";
    view.ShowRewardedProposal(offers[3], RewardedAdsPlacement::ResourcesPoint);
    game.ui.Step(1);
    EXPECT_EQ(game.ui.TextOf(Slot("ResourcesPoint", 1) + "/Button/Info"), "D") << "and takes the next offer";
    // 7 stands for a placement the view does not know; it must throw instead of picking some slot.
    EXPECT_THROW(view.ShowRewardedProposal(offers[0], static_cast<RewardedAdsPlacement>(7)),
                 Engine::ArgumentOutOfRangeException);
}

// Walks both sides of the price limit in one game: 9 gems against a price of 10 must change
// nothing, then exactly 10 must buy the booster and leave 0.
TEST(RewardedOffers, PayingABoosterWithExactlyItsGemsGrantsItAndOneGemLessOffersAGemPack) {
    OfferGame game(Offers({}, 1, {Damage(3)}, 1));
    game.ui.Step(30);
    ASSERT_TRUE(game.Shown(Slot("SpecsPoint", 0))) << "the scheduler put the booster up";
    EXPECT_EQ(game.ui.TextOf(Slot("SpecsPoint", 0) + "/Button/Info"), "X2");

    game.Player().SetHardMoney(9);
    game.ui.Click(Slot("SpecsPoint", 0) + "/Button");
    game.ui.Step(20);
    ASSERT_TRUE(game.Shown(kPopup));
    EXPECT_EQ(game.ui.TextOf(kPanel + "Value/Text"), "X2");
    // A multiplier is shown in the Value widget and an amount in Count, never both; the free gems
    // test checks the opposite pair.
    EXPECT_FALSE(game.Shown(kPanel + "Count"));
    EXPECT_EQ(game.ui.TextOf(kPanel + "Description"), "Double damage for 3 seconds");
    EXPECT_EQ(game.ui.TextOf(kPanel + "HardBuyButton/Price"), "10");

    game.ui.Click(kPanel + "HardBuyButton");
    game.ui.Step(20);
    EXPECT_EQ(game.Player().HardMoney(), 9) << "nothing charged";
    EXPECT_TRUE(game.Shown("Canvas/Popups/NotEnoughPopup"));
    EXPECT_TRUE(game.Shown(kPopup)) << "the offer stays open";
    // Closed, and given 20 steps to go away, before the offer popup beneath is used again.
    UI::Common::ScreenController::Instance()->ClosePopup<UI::Popups::NotEnoughPopup>();
    game.ui.Step(20);

    game.Player().SetHardMoney(10);
    // Starts only now, so the count below covers the paid attempt and not the refused one.
    Engine::Log::Capture log;
    game.ui.Click(kPanel + "HardBuyButton");
    game.ui.Click(kPanel + "HardBuyButton");  // again while the popup closes
    game.ui.Step(30);
    EXPECT_EQ(game.Player().HardMoney(), 0) << "charged once";
    EXPECT_FALSE(game.Shown(kPopup));
    // After the first click the balance is already 0, so the number of reports is what shows that
    // the second click did not grant the booster again.
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "video_reward_get: reward_name=damage_booster, reward_getting_type=gems"), 1);
    EXPECT_TRUE(game.Shown(kOffers + "Boosters/DamageBonus")) << "the booster's icon runs";
    EXPECT_FALSE(game.Shown(kOffers + "Boosters/SpeedBonus"));
    EXPECT_FALSE(game.Shown(Slot("SpecsPoint", 0))) << "the rewarded offer's button went away";
}

// Time is counted from the grant, about 30 steps after the tap on AdButton. The first reading
// comes near 20 of the booster's 120 steps, the second near 50, the "1.8 s" check near 110 and the
// last one near 124, just past the end. Changing one Step shifts all the checks after it.
TEST(RewardedOffers, AWatchedBoosterVideoShowsItsIconWhichFillsAndThenHides) {
    OfferGame game(Offers({}, 1, {Speed(2)}, 1), VideoEndsByItself(0.5));
    game.ui.Step(30);
    game.ui.Click(Slot("SpecsPoint", 0) + "/Button");
    game.ui.Step(20);
    Engine::Log::Capture log;
    game.ui.Click(kPanel + "AdButton");
    game.ui.Step(31);  // the video plays for half a second and ends
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "RewardedPopup : Watched"));
    EXPECT_EQ(log.Count(Engine::Log::Level::Info, "reward_name=speed_booster, reward_getting_type=adv"), 1);
    const std::string icon = kOffers + "Boosters/SpeedBonus";
    ASSERT_TRUE(game.Shown(icon));
    game.ui.Step(20);
    EXPECT_FALSE(game.Shown(kPopup)) << "closed after its closing animation";
    auto fill = [&] { return game.ui.Find(icon + "/Fill").GetComponent<Engine::UI::Image>()->FillAmount(); };
    // The icon's own image drains while its Fill child grows, so the two amounts must add up to 1
    // at every moment.
    auto empty = [&] { return game.ui.Find(icon).GetComponent<Engine::UI::Image>()->FillAmount(); };
    const float early = fill();
    game.ui.Step(30);
    EXPECT_GT(fill(), early) << "it fills as the booster runs";
    EXPECT_NEAR(fill() + empty(), 1, 1e-5f);
    game.ui.Step(60);
    EXPECT_TRUE(game.Shown(icon)) << "1.8 s into the booster";
    game.ui.Step(14);
    EXPECT_FALSE(game.Shown(icon)) << "hidden once the booster's two seconds are over";
}

// Steps run at 60 to the second. Adding 0.5 rounds to the nearest whole step, as a product that
// falls just under a whole number would otherwise lose one. Negative times do not round properly;
// the callers avoid them by leaving a case before computing 2.2 - showAt when showAt is 2.5.
int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

// The camera tour, as the cases of a view that must keep time through it see it: the interface
// hidden (already, or `hideAt` seconds on), shown again at `showAt`, and one frame more.
struct HiddenCase {
    const char* name;
    // Below 0 means that the caller has already hidden the canvas itself.
    double hideAt;
    // Counted from the same zero as hideAt, not from the moment of hiding, and must be later than
    // it.
    double showAt;
    // When false the view is gone by then, and `shown` is not read.
    bool shownAfter;
    float shown;  // what the view's bar shows then
};

// Time zero is the moment of the call, so call it right after the grant or the proposal. For
// hideAt 0.5 and showAt 1.5 it runs 30 steps visible, 60 hidden and one more visible. The log must
// have been capturing since before the call, as errors raised while hidden are looked for in it.
void HideAndShowAgain(OfferGame& game, Engine::SceneObject& canvas, const HiddenCase& c, const Engine::Log::Capture& log) {
    double now = 0;
    if (c.hideAt >= 0) {
        game.ui.Step(Frames(c.hideAt));
        now = c.hideAt;
        canvas.SetActive(false);
    }
    game.ui.Step(Frames(c.showAt - now));
    canvas.SetActive(true);
    // Gives the view a frame with the interface back, in which to catch up with the clock before
    // the caller reads it.
    game.ui.Step(1);
    for (const Engine::Log::Entry& e : log.Entries())
        EXPECT_NE(e.level, Engine::Log::Level::Error) << c.name << ": " << e.message;
}

// The tutorial's camera tour hides the whole interface for a while: a booster granted meanwhile,
// or running through it, still counts down on the game clock and shows what is left once the
// interface is back.
TEST(RewardedOffers, ABoosterIconFollowsItsBoosterThroughAHiddenInterface) {
    // hideAt: seconds after the grant, below 0 while the video plays; shown: the share of the
    // booster's two seconds gone.
    const HiddenCase cases[] = {
        {"granted while hidden", -1, 1.0, true, 0.5f},
        {"hidden while it runs, back before its end", 0.5, 1.5, true, 0.75f},
        {"hidden while it runs, back after its end", 0.5, 2.5, false, 0},
    };
    const std::string icon = kOffers + "Boosters/SpeedBonus";
    for (const HiddenCase& c : cases) {
        OfferGame game(Offers({}, 1, {Speed(2)}, 1), VideoEndsByItself(0.5));
        // Fetched anew for each case, because every case runs a game of its own. The reference is
        // taken while the canvas is active and is used later to switch it back on.
        Engine::SceneObject& canvas = UI::Common::ScreenController::Instance()->Canvas()->sceneObject();
        game.ui.Step(30);
        game.ui.Click(Slot("SpecsPoint", 0) + "/Button");
        game.ui.Step(20);
        Engine::Log::Capture log;
        game.ui.Click(kPanel + "AdButton");
        // Hidden only after the tap, since the button has to be on screen to be pressed; the video
        // then ends and grants the booster behind the hidden interface.
        if (c.hideAt < 0) canvas.SetActive(false);
        // Finds the step of the grant, which is time zero for the case. When the log line appears
        // the loop stops without counting further; if it never does, `waited` ends at 121 and the
        // assertion below fails instead of the loop running forever.
        int waited = 0;
        while (!log.Contains(Engine::Log::Level::Info, "RewardedPopup : Watched") && waited++ < 120) game.ui.Step(1);
        ASSERT_LT(waited, 120) << c.name << ": the video ends by itself";
        HideAndShowAgain(game, canvas, c, log);
        ASSERT_EQ(game.Shown(icon), c.shownAfter) << c.name;
        if (!c.shownAfter) continue;
        const float fill = game.ui.Find(icon + "/Fill").GetComponent<Engine::UI::Image>()->FillAmount();
        // The share gone is showAt over the two seconds: 1.5 / 2 = 0.75. The tolerance of 0.05 is
        // 0.1 s, or six steps, which covers the extra frame after showing.
        EXPECT_NEAR(fill, c.shown, 0.05f) << c.name << ": the time gone while hidden counts";
        // Brings the total to 2.2 s whatever showAt was: 72 more steps after 1.0, 42 after 1.5.
        game.ui.Step(Frames(2.2 - c.showAt));
        EXPECT_FALSE(game.Shown(icon)) << c.name << ": hidden once the booster's two seconds are over";
    }
}

// The only resource offer in the config, so it must land in the first slot of ResourcesPoint.
TEST(RewardedOffers, TheFreeGemsOfferShowsItsAmountWithoutAGemButton) {
    OfferGame game(Offers({FreeGems(5)}, 1, {}, 1));
    game.ui.Step(30);
    ASSERT_TRUE(game.Shown(Slot("ResourcesPoint", 0)));
    EXPECT_EQ(game.ui.TextOf(Slot("ResourcesPoint", 0) + "/Button/Info"), "5");
    game.ui.Click(Slot("ResourcesPoint", 0) + "/Button");
    game.ui.Step(20);
    EXPECT_FALSE(game.Shown(kPanel + "HardBuyButton")) << "a watch-only offer";
    EXPECT_TRUE(game.Shown(kPanel + "AdButton"));
    EXPECT_EQ(game.ui.TextOf(kPanel + "Count/Text"), "5");
    EXPECT_EQ(game.ui.Find(kPanel + "Count/Icon").GetComponent<Engine::UI::Image>()->Sprite(), "icon_gem_big");
    EXPECT_FALSE(game.Shown(kPanel + "Value"));
}

TEST(RewardedOffers, AVideoThatIsNotThereOrEndsEarlyGrantsNothingAndTheOfferStaysOpen) {
    struct Case {
        const char* name;
        UiTest::SettingsEdit settings;
        const char* logged;
    };
    // Each case reaches the popup through a different video result, told apart by the line the
    // popup logs.
    const Case cases[] = {
        {"no video", [](Services::ServiceSettings& s) { s.adsLoadFailures = -1; }, "RewardedPopup : NotAvailable"},
        {"closed halfway", [](Services::ServiceSettings& s) { s.adsVideoOutcome = "abort"; }, "RewardedPopup : Canceled"},
    };
    for (const Case& c : cases) {
        OfferGame game(Offers({}, 1, {Damage(3)}, 1), c.settings);
        game.ui.Step(30);
        game.ui.Click(Slot("SpecsPoint", 0) + "/Button");
        game.ui.Step(20);
        Engine::Log::Capture log;
        game.ui.Click(kPanel + "AdButton");
        // No video length is set for these cases, so the wait is a generous 400 steps, over six
        // seconds.
        game.ui.Step(400);
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, c.logged)) << c.name;
        // Both the gem and the video reports contain this text, so a count of 0 rules out a reward
        // of either kind.
        EXPECT_EQ(log.Count(Engine::Log::Level::Info, "video_reward_get"), 0) << c.name;
        EXPECT_TRUE(game.Shown(kPopup)) << c.name;
        EXPECT_FALSE(game.Shown(kOffers + "Boosters/DamageBonus")) << c.name;
        EXPECT_TRUE(game.Shown(Slot("SpecsPoint", 0))) << c.name << ": an open popup keeps its button up";
    }
}

TEST(RewardedOffers, TheMultiplyLootBannerOffersTheLootAgainForGemsAndHidesAfterItsLifeTime) {
    OfferGame game(Offers({FreeGems(5)}, 1, {}, 1));
    game.ui.Step(2);
    auto* controller = game.meta->RewardedAdsController();
    // Stops the test here if either is null, because the offer is dereferenced further down.
    ASSERT_TRUE(controller && controller->MultiplyLootRewardedAd());
    auto& view = View(game);
    const std::string banner = kOffers + "MultiplyLootBanner";
    ASSERT_FALSE(game.Shown(banner));

    // An upload at the base: the first one that fills the backpack enough proposes the offer.
    Gameplay::Characters::LootUploadInfo upload;
    upload.Loot = Model::Loot(40, 0, 0, 0);
    upload.BackpackFill = 1;
    // Raises the upload event directly, so the character does not have to collect loot and carry
    // it to the base.
    game.meta->Character()->OnLootUploaded().Invoke(upload);
    game.ui.Step(2);
    ASSERT_TRUE(game.Shown(banner));
    EXPECT_EQ(game.ui.TextOf(banner + "/Header"), "X2 your loot");
    EXPECT_EQ(game.ui.TextOf(banner + "/BuyButton/Price"), "7");
    // One gem below the banner's price of 7, so the purchase must be refused.
    game.Player().SetHardMoney(6);
    game.ui.Click(banner + "/BuyButton");
    game.ui.Step(2);
    EXPECT_TRUE(game.Shown("Canvas/Popups/NotEnoughPopup"));
    EXPECT_TRUE(game.Shown(banner)) << "the banner stays";
    EXPECT_EQ(game.Player().HardMoney(), 6);
    UI::Common::ScreenController::Instance()->ClosePopup<UI::Popups::NotEnoughPopup>();
    // About 2.2 s, longer than the banner's whole life.
    game.ui.Step(130);
    EXPECT_FALSE(game.Shown(banner)) << "gone after its two seconds";

    // Hands the offer straight to the view, without another upload, to bring the banner back for
    // the close button.
    view.RewardedAdsControllerOnShowMultiplyLootRewardedAdProposal(*controller->MultiplyLootRewardedAd());
    game.ui.Step(1);
    game.ui.Click(banner + "/CloseButton");
    EXPECT_FALSE(game.Shown(banner));
}

// The banner's two seconds run on the game clock through the camera tour's hidden interface:
// proposed while hidden or hidden while up, it shows the time left once back, and goes when
// its life is over instead of staying until the next offer.
TEST(RewardedOffers, TheMultiplyLootBannerKeepsItsLifeTimeThroughAHiddenInterface) {
    // hideAt: seconds after the proposal, below 0 before it; shown: the share of its life left.
    const HiddenCase cases[] = {
        {"proposed while hidden", -1, 1.0, true, 0.5f},
        {"hidden while up, back before its end", 0.5, 1.5, true, 0.25f},
        {"hidden while up, back after its end", 0.5, 2.5, false, 0},
    };
    const std::string banner = kOffers + "MultiplyLootBanner";
    for (const HiddenCase& c : cases) {
        OfferGame game(Offers({FreeGems(5)}, 1, {}, 1));
        game.ui.Step(2);
        auto* controller = game.meta->RewardedAdsController();
        ASSERT_TRUE(controller && controller->MultiplyLootRewardedAd());
        Engine::SceneObject& canvas = UI::Common::ScreenController::Instance()->Canvas()->sceneObject();
        Engine::Log::Capture log;
        // The canvas is hidden before the proposal here, so the banner has to start its life
        // without ever having been visible.
        if (c.hideAt < 0) canvas.SetActive(false);
        View(game).RewardedAdsControllerOnShowMultiplyLootRewardedAdProposal(*controller->MultiplyLootRewardedAd());
        HideAndShowAgain(game, canvas, c, log);
        ASSERT_EQ(game.Shown(banner), c.shownAfter) << c.name;
        if (!c.shownAfter) continue;
        // This bar shows the time left, where the booster's shows the time gone: after 1.5 of 2
        // seconds it reads 1 - 0.75 = 0.25.
        const float left = game.ui.Find(banner + "/LifeTime/Fill").GetComponent<Engine::UI::Image>()->FillAmount();
        EXPECT_NEAR(left, c.shown, 0.05f) << c.name << ": the time gone while hidden counts";
        game.ui.Step(Frames(2.2 - c.showAt));
        EXPECT_FALSE(game.Shown(banner)) << c.name << ": gone once its two seconds are over";
    }
}

// Both buttons lead to the same reward and differ in the price. With 7 gems at the start, buying
// leaves 0 and watching leaves all 7.
TEST(RewardedOffers, TheBannerPaidWithGemsOrWatchedGrantsTheOfferAndGoes) {
    struct Case {
        const char* button;
        int gemsAfter;
        const char* reported;
    };
    for (const Case& c : {Case{"BuyButton", 0, "reward_name=multiply_loot, reward_getting_type=gems"},
                          Case{"WatchButton", 7, "reward_name=multiply_loot, reward_getting_type=adv"}}) {
        OfferGame game(Offers({FreeGems(5)}, 1, {}, 1), VideoEndsByItself(0.5));
        game.ui.Step(2);
        auto* controller = game.meta->RewardedAdsController();
        ASSERT_TRUE(controller && controller->MultiplyLootRewardedAd());
        Gameplay::Characters::LootUploadInfo upload;
        upload.Loot = Model::Loot(40, 0, 0, 0);
        upload.BackpackFill = 1;
        game.meta->Character()->OnLootUploaded().Invoke(upload);
        game.Player().SetHardMoney(7);
        game.ui.Step(2);
        ASSERT_TRUE(game.Shown(kOffers + "MultiplyLootBanner")) << c.button;
        Engine::Log::Capture log;
        game.ui.Click(kOffers + "MultiplyLootBanner/" + c.button);
        // Covers the 30 steps of the video with 10 to spare, and stays well inside the banner's
        // two seconds, so a banner that is gone went because of the button and not because its
        // time was up.
        game.ui.Step(40);
        EXPECT_EQ(game.Player().HardMoney(), c.gemsAfter) << c.button;
        EXPECT_DOUBLE_EQ(game.Player().Resources().Dollars, 80) << c.button << ": the upload once more";
        EXPECT_EQ(log.Count(Engine::Log::Level::Info, c.reported), 1) << c.button;
        EXPECT_FALSE(game.Shown(kOffers + "MultiplyLootBanner")) << c.button;
    }
}

TEST(RewardedOffers, AButtonsBarEmptiesTowardItsEndAndAReturnToTheGameScreenStartsBare) {
    OfferGame game(Offers({}, 1, {Damage(3)}, 1));
    game.ui.Step(30);
    const std::string bar = Slot("SpecsPoint", 0) + "/Bar/Fill";
    auto fill = [&] { return game.ui.Find(bar).GetComponent<Engine::UI::Image>()->FillAmount(); };
    const float first = fill();
    EXPECT_GT(first, 0.9f);
    game.ui.Step(600);  // 10 of its 100 seconds
    // 600 steps are 10 seconds, a tenth of the button's 100, so the bar must have dropped by 0.1.
    EXPECT_NEAR(fill(), first - 0.1f, 0.01f);

    game.meta->OpenShop(false);
    game.ui.Step(2);
    game.meta->ShowGameScreen();
    // A single step, shorter than the scheduler's refresh period of 0.1 s; a longer wait could
    // give it time to show an offer here again.
    game.ui.Step(1);
    EXPECT_FALSE(game.Shown(kOffers + "SpecsPoint")) << "hidden until the scheduler shows an offer there again";
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
