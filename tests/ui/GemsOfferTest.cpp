// The not-enough-gems offer in a running game, pressed like a player would: the offer, the
// purchase blocker, the store's own confirm sheet above them, and the gems arriving.
#include <gtest/gtest.h>

#include "config/ShopConfig.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiTestDriver.h"
#include "meta/purchasing/Shop.h"
#include "model/Player.h"
#include "support/GameFixtures.h"
#include "ui/common/ScreenController.h"
#include "ui/popups/NotEnoughPopup.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;

namespace {

constexpr const char* kOffer = "Canvas/Popups/NotEnoughPopup";
constexpr const char* kBuy = "Canvas/Popups/NotEnoughPopup/Panel/BuyButton";
constexpr const char* kPrice = "Canvas/Popups/NotEnoughPopup/Panel/RealPrice/Label";
constexpr const char* kBlocker = "Canvas/Popups/BlockUIPopup";
// The store's sheet has its own root outside the game's canvas, so it isn't found under
// Canvas/Popups like the offer and the blocker.
constexpr const char* kSheetBuy = "Purchasing/StoreSheet/Panel/Buy";
constexpr const char* kSheetCancel = "Purchasing/StoreSheet/Panel/Cancel";

// Both platforms get the same price, so the expected label, 0.99 USD, doesn't depend on which one
// the test runs as.
Configuration::ShopConfig OnePack() {
    Configuration::IapProductInfo::Fields pack;
    pack.productId = "gems_100";
    pack.gemsAmount = 100;
    pack.priceAndroidUsd = 0.99;
    pack.priceIosUsd = 0.99;
    Configuration::ShopConfig::Fields f;
    f.hardMoneyProducts.emplace_back(pack);
    return Configuration::ShopConfig(std::move(f));
}

// A running game with 40 gems and a priced pack. The service settings must go into the context
// before BuildGame is called with it, and the balance is set only once the start is over.
struct OfferGame {
    OfferGame() : context(std::make_unique<Engine::MemoryPreferenceStore>(), TestSupport::MakeTestGameConfig(5000, OnePack())) {
        scene().GetInput().screenWidth = 1280;
        scene().GetInput().screenHeight = 720;
        Services::ServiceSettings settings;
        settings.receiptKey = "offer-test-key";
        // Half a second is 30 frames, so the 60 stepped below leave the store time to set its
        // price.
        settings.storeInitializeDelaySeconds = 0.5;
        context.SetServiceSettings(settings);
        meta = &Controller::BuildGame(scene(), context);
        ui.Step(60);  // the game starts and the store prices the pack
        Player().SetHardMoney(40);
    }
    // Empties the scene while the context still exists. The members are destroyed in reverse
    // order, the context before the world, so without this call the scene's objects would outlive
    // the context they were built with.
    ~OfferGame() { world.scene.Clear(); }
    Engine::Scene& scene() { return world.scene; }
    // The cast isn't checked at run time: it relies on the game having been built with a
    // Model::Player.
    Model::Player& Player() { return static_cast<Model::Player&>(*meta->Player()); }
    bool Shown(const char* path) {
        try {
            ui.Find(path);
            return true;
        } catch (const Engine::ArgumentException&) {
            return false;
        }
    }
    void OpenOffer() {
        // Asks for 100 missing gems, which the single pack of 100 covers exactly.
        meta->GetShop()->ShowLackingGemsOffer(100);
        ui.Step(30);
    }

    // The order of these members matters: ui is built from world.scene, so world has to come
    // before it.
    TestSupport::ClockedScene world;
    Controller::GameContext context;
    Meta::Meta* meta = nullptr;
    Engine::UI::UiTestDriver ui{world.scene};
};

TEST(GemsOffer, BuyingThePackThroughTheStoreSheetGrantsTheGemsAndClosesTheOffer) {
    OfferGame game;
    game.OpenOffer();
    ASSERT_TRUE(game.Shown(kOffer));
    EXPECT_EQ(game.ui.TextOf(kPrice), "0.99 USD");

    game.ui.Click(kBuy);
    // Checked with no frame stepped after the click: the blocker must be up at once, so a second
    // press can't reach the offer.
    EXPECT_TRUE(game.Shown(kBlocker));
    ASSERT_TRUE(game.Shown(kSheetBuy));
    game.ui.Click(kSheetBuy);
    game.ui.Step(30);

    // The 40 gems from the start plus the 100 of the pack. The bought counter below takes in only
    // the 100.
    EXPECT_EQ(game.Player().HardMoney(), 140);
    EXPECT_EQ(game.Player().BoughtHardMoney(), 100);
    EXPECT_TRUE(game.Player().IsPayingUser());
    EXPECT_FALSE(game.Shown(kOffer));
    EXPECT_FALSE(game.Shown(kBlocker));
    EXPECT_FALSE(game.Shown(kSheetBuy));
}

TEST(GemsOffer, CancelledPurchaseChangesNothingAndLiftsTheBlocker) {
    OfferGame game;
    game.OpenOffer();
    game.ui.Click(kBuy);
    ASSERT_TRUE(game.Shown(kSheetCancel));
    game.ui.Click(kSheetCancel);
    // Two frames are enough to lift the blocker, while the offer itself stays.
    game.ui.Step(2);

    EXPECT_EQ(game.Player().HardMoney(), 40);
    EXPECT_EQ(game.Player().PurchasesCount(), 0);
    EXPECT_FALSE(game.Shown(kBlocker));
    // A failed purchase leaves the offer open for another try.
    EXPECT_TRUE(game.Shown(kOffer));
}

TEST(GemsOffer, WhileTheStoreHasNoPriceTheOfferWaitsWithALoader) {
    OfferGame game;
    // A second pack the store stand-in has not priced yet.
    Configuration::IapProductInfo::Fields f;
    f.productId = "gems_unpriced";
    f.gemsAmount = 500;
    const Configuration::IapProductInfo info(f);
    // Built by hand and not part of OnePack(), so it has no price until the test calls Initialize.
    Meta::Purchasing::IapShopProduct pending(game.scene(), info, game.Player(), *game.meta->SaveManager());
    auto& screens = *UI::Common::ScreenController::Instance();
    screens.ShowPopup<UI::Popups::NotEnoughPopup>().Setup(pending);
    game.ui.Step(30);
    EXPECT_TRUE(game.Shown("Canvas/Popups/NotEnoughPopup/Panel/Loader"));
    EXPECT_FALSE(game.Shown("Canvas/Popups/NotEnoughPopup/Panel/RealPrice"));
    game.ui.Click(kBuy);  // not interactable: no purchase starts
    // A purchase would raise the blocker within the click itself, so no frame is needed before
    // this check.
    EXPECT_FALSE(game.Shown(kBlocker));

    // The price arrives while the popup is open, which must swap the loader for the label within a
    // frame, without a new Setup.
    pending.Initialize("4.99 USD");
    game.ui.Step(1);
    EXPECT_FALSE(game.Shown("Canvas/Popups/NotEnoughPopup/Panel/Loader"));
    EXPECT_EQ(game.ui.TextOf(kPrice), "4.99 USD");
    // The popup was set up with `pending`, a local that is destroyed before `game`. Closing it and
    // letting the close finish ends its use of the product in time.
    screens.ClosePopup<UI::Popups::NotEnoughPopup>();
    game.ui.Step(30);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
