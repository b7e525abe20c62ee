// The store purchase controller against the store stand-in: pricing, deliveries, failures,
// revenue reports and receipt verification.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "meta/ShopFixture.h"
#include "model/Player.h"
#include "publisher/PurchaseController.h"
#include "services/RevenueServices.h"
#include "services/store/InAppStore.h"
#include "services/store/ReceiptSignature.h"

namespace GORVEX_TEST_FILE {

using namespace Tessaloom::Gorvex;
using Pellory::Internal::PurchaseController;
using Services::InAppStore;

namespace {

// The store signs with this key and the controller verifies with it, both taking it from Defaults;
// a case that wants a refusal gives one side another key.
constexpr const char* kReceiptKey = "test-receipt-key";
// Attribution instances are looked up by key, so Attributed sees the controller's reports only
// while the settings carry this same key.
constexpr const char* kAttributionKey = "TESTATTRIBUTIONKEY00000000000000";

// The parse result is dereferenced unchecked, so pass only well-formed prices; text such as
// "1.2.3" yields no value to dereference.
Services::StoreDecimal Price(const char* text) { return *Services::StoreDecimal::Parse(text); }

// A shop whose scene holds a store and a purchase controller wired together. The packs decide what
// the shop sells and the catalogue what the store knows, so a case can make the two disagree. Once
// constructed, the store has had its frames to initialise and the report lists start empty.
struct PurchaseWorld {
    explicit PurchaseWorld(std::vector<int> packs, std::vector<InAppStore::CatalogueEntry> catalogue,
                           Services::ServiceSettings settings = Defaults())
        : shop(ShopTest::Catalogue(packs), {}, [&](Engine::Scene& scene) {
              auto& object = scene.CreateObject("Purchasing");
              // This runs while the shop member is being constructed, and keeps pointers to
              // components that belong to the shop's scene.
              store = &object.AddComponent<InAppStore>(settings, std::move(catalogue));
              controller = &object.AddComponent<PurchaseController>(settings);
              controller->SetStore(store);
          }) {
        // Reports pile up in static lists, so those of an earlier case would upset the exact
        // counts below.
        Services::RevenueAnalytics::ClearReported();
        Services::Attribution::GetInstance(kAttributionKey).ClearReported();
        shop.world.Frames(60);  // the store's initialisation delay
    }
    ~PurchaseWorld() { Services::RevenueAnalytics::ClearReported(); }
    static Services::ServiceSettings Defaults() {
        Services::ServiceSettings s;
        s.receiptKey = kReceiptKey;
        s.attributionKey = kAttributionKey;
        // Must stay below the time covered by the constructor's 60 frames, or cases would start
        // before the packs have their prices.
        s.storeInitializeDelaySeconds = 0.5;
        return s;
    }
    // The index counts from 0 but the product ids from 1: Pack(0) is gems_1. The index is not
    // checked.
    Meta::Purchasing::IapShopProduct& Pack(int i) { return *shop.shop->IapShopProducts()[i]; }
    const std::vector<Services::AttributionTransaction>& Attributed() {
        return Services::Attribution::GetInstance(kAttributionKey).Reported();
    }

    // Both pointers must stay declared before shop. Members are initialised in order, and the
    // shop's constructor fills these two through the lambda; declared after it, they would be set
    // back to null.
    InAppStore* store = nullptr;
    PurchaseController* controller = nullptr;
    ShopTest::ShopWorld shop;
};

TEST(PurchaseController, PricesOnlyTheProductsTheStoreKnows) {
    // The shop sells two packs but the catalogue lists only gems_1, so gems_2 never gets a price.
    PurchaseWorld w({100, 500}, {{"gems_1", Price("0.99")}});
    EXPECT_TRUE(w.Pack(0).IsValid());
    EXPECT_EQ(w.Pack(0).LocalizedPrice(), "0.99 USD");
    EXPECT_FALSE(w.Pack(1).IsValid());
    Engine::Log::Capture log;
    w.Pack(1).Purchase();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Trying to purchase invalid product gems_2"));
    // The refusal comes before the store is asked: no purchase sheet opens.
    EXPECT_FALSE(w.store->IsSheetShown());
}

TEST(PurchaseController, FailedInitialisationLeavesEveryPackInvalid) {
    auto settings = PurchaseWorld::Defaults();
    settings.storeFailsToInitialize = true;
    // Opened before the world, because initialisation already fails inside the world's
    // constructor.
    Engine::Log::Capture log;
    PurchaseWorld w({100}, {{"gems_1", Price("0.99")}}, settings);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Store initialization failed! Error: PurchasingUnavailable"));
    EXPECT_FALSE(w.Pack(0).IsValid());
}

TEST(PurchaseController, PurchaseStartedHereIsGrantedAndReportedInWholeCents) {
    struct Case {
        const char* price;
        std::int64_t cents;
        double unitPrice;
    };
    // The prices include ones that binary arithmetic gets wrong when truncated: as doubles, 19.99
    // * 100 is just under 1999 and 0.29 * 100 just under 29, which would report 1998 and 28 cents.
    for (const Case& c : {Case{"0.99", 99, 0.99}, Case{"19.99", 1999, 19.99}, Case{"0.29", 29, 0.29}, Case{"4.99", 499, 4.99}}) {
        SCOPED_TRACE(c.price);
        PurchaseWorld w({100}, {{"gems_1", Price(c.price)}});
        w.Pack(0).Purchase();
        ASSERT_TRUE(w.store->IsSheetShown());
        // Purchase only opens the sheet. The delivery, with its grant and its reports, happens
        // within this call, so no frames are needed before the checks.
        w.store->ConfirmPurchase();
        EXPECT_EQ(w.shop.player->HardMoney(), 100);
        // The flag marks a purchase started in this session; it is cleared on delivery, so a later
        // delivery does not count as started here.
        EXPECT_FALSE(PurchaseController::PurchaseCalled());
        // An assertion that ends the case, since the next line reads element 0.
        ASSERT_EQ(Services::RevenueAnalytics::Reported().size(), 1u);
        const auto& revenue = Services::RevenueAnalytics::Reported()[0];
        EXPECT_EQ(revenue.amountInCents, c.cents);
        EXPECT_EQ(revenue.currency, "USD");
        EXPECT_EQ(revenue.itemType, "Consumable");
        EXPECT_EQ(revenue.cartType, "shop");
        EXPECT_FALSE(revenue.signature.empty());
        ASSERT_EQ(w.Attributed().size(), 1u);
        EXPECT_EQ(w.Attributed()[0].quantity, 1);
        EXPECT_DOUBLE_EQ(w.Attributed()[0].unitPrice, c.unitPrice);
        EXPECT_TRUE(w.Attributed()[0].transactionId.empty());
    }
}

TEST(PurchaseController, DeliveryAtLaunchIsGrantedButNotReported) {
    PurchaseWorld w({100}, {{"gems_1", Price("0.99")}});
    // Stands for a purchase paid for earlier but never finished. Purchase is not called in this
    // case, which is why the gems are granted without a revenue report.
    w.store->AddUnfinishedPurchase("gems_1");
    // The next initialisation delivers it again.
    w.controller->Initialize({&w.Pack(0)});
    w.shop.world.Frames(60);
    EXPECT_EQ(w.shop.player->HardMoney(), 100);
    EXPECT_TRUE(Services::RevenueAnalytics::Reported().empty());
    EXPECT_TRUE(w.Attributed().empty());
}

TEST(PurchaseController, FailureKeepsPurchaseCalledSoTheNextDeliveryIsReported) {
    PurchaseWorld w({100}, {{"gems_1", Price("0.99")}});
    Engine::Log::Capture log;
    w.Pack(0).Purchase();
    w.store->CancelPurchase();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, " failed because of UserCancelled"));
    // Cancelling does not clear the flag. The delivery below arrives just as in the launch case
    // above, yet it is reported, because the flag is still set.
    EXPECT_TRUE(PurchaseController::PurchaseCalled());
    EXPECT_EQ(w.shop.player->HardMoney(), 0);
    w.store->AddUnfinishedPurchase("gems_1");
    w.controller->Initialize({&w.Pack(0)});
    w.shop.world.Frames(60);
    EXPECT_EQ(Services::RevenueAnalytics::Reported().size(), 1u);
    // The reported delivery uses the flag up, so it covers one delivery and not all that follow.
    EXPECT_FALSE(PurchaseController::PurchaseCalled());
}

TEST(PurchaseController, DuplicateIdsReachOnlyTheFirstProduct) {
    PurchaseWorld w({100}, {{"gems_1", Price("0.99")}});
    // A second pack under the first one's id.
    Configuration::IapProductInfo::Fields f;
    f.productId = "gems_1";
    f.gemsAmount = 300;
    const Configuration::IapProductInfo twin(f);
    // Pays into the same player as the first pack, so a grant from the twin would show up in the
    // balance.
    Meta::Purchasing::IapShopProduct duplicate(w.shop.world.scene, twin, *w.shop.player, *w.shop.saves);
    w.controller->Initialize({&w.Pack(0), &duplicate});
    w.shop.world.Frames(60);
    // The price goes to the first product with the id; the second stays without one and cannot be
    // bought.
    EXPECT_FALSE(duplicate.IsValid());
    w.Pack(0).Purchase();
    w.store->ConfirmPurchase();
    // 100 is the first pack alone: a grant from the twin would give 300, and one from both 400.
    EXPECT_EQ(w.shop.player->HardMoney(), 100);
}

TEST(PurchaseController, AReceiptThatFailsVerificationGrantsNothingReportsNothingAndStaysPending) {
    // A store whose key is not ours signs receipts the game must refuse (as it would with a
    // receipt key set up wrongly): the purchase is not consumed, and comes back next start.
    auto forger = PurchaseWorld::Defaults();
    // Only the second store signs with this key; the controller was built with kReceiptKey and
    // keeps verifying with it.
    forger.receiptKey = "someone-else";
    PurchaseWorld w({100}, {{"gems_1", Price("0.99")}});
    InAppStore& store = w.shop.world.scene.CreateObject("Forger").AddComponent<InAppStore>(
        forger, std::vector<InAppStore::CatalogueEntry>{{"gems_1", Price("0.99")}});
    // The store is exchanged before Initialize, so that products are requested from, and
    // deliveries come from, the new one.
    w.controller->SetStore(&store);
    w.controller->Initialize({&w.Pack(0)});
    w.shop.world.Frames(60);
    Engine::Log::Capture log;
    w.Pack(0).Purchase();
    store.ConfirmPurchase();
    EXPECT_EQ(w.shop.player->HardMoney(), 0);
    EXPECT_EQ(w.shop.player->PurchasesCount(), 0);
    EXPECT_TRUE(Services::RevenueAnalytics::Reported().empty());
    EXPECT_TRUE(w.Attributed().empty());
    // Unlike a cancelled purchase, a refused receipt clears the flag.
    EXPECT_FALSE(PurchaseController::PurchaseCalled());
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "failed verification (its signature does not match the receipt key)"), 1);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "stays pending until the next start"), 1);

    // The next start: delivered again, refused again, still not consumed.
    w.controller->Initialize({&w.Pack(0)});
    w.shop.world.Frames(60);
    // The same capture is still running, so the second refusal brings the total to 2.
    EXPECT_EQ(log.Count(Engine::Log::Level::Error, "stays pending until the next start"), 2);
    EXPECT_EQ(w.shop.player->HardMoney(), 0);
}

TEST(PurchaseController, AReceiptOfAnotherPackOrUndecodableStaysPendingAndOneOfAProductWeDoNotSellIsConfirmed) {
    PurchaseWorld w({100, 1000}, {{"gems_1", Price("0.99")}, {"gems_2", Price("9.99")}});
    struct Case {
        const char* name;
        std::string productId;
        std::string receipt;
        Services::PurchaseProcessingResult answer;
    };
    // The first receipt is properly made by the store, so only its product, gems_1 against the
    // delivered gems_2, speaks against it. The last case reuses the unreadable receipt but is
    // answered Complete: that the shop does not sell the id decides it, whatever the receipt
    // holds. Pending would bring such a purchase back at every start.
    const std::vector<Case> cases{
        {"another pack's receipt", "gems_2", w.store->MakeReceipt("gems_1", "GPA.9"), Services::PurchaseProcessingResult::Pending},
        {"no JSON", "gems_2", "not json", Services::PurchaseProcessingResult::Pending},
        {"a payload of the wrong type", "gems_2", R"({"Store":"GooglePlay","Payload":7})",
         Services::PurchaseProcessingResult::Pending},
        {"a product we do not sell", "gems_9", "not json", Services::PurchaseProcessingResult::Complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services::StoreProduct delivered;
        delivered.definition.id = c.productId;
        delivered.availableToPurchase = true;
        delivered.receipt = c.receipt;
        // Called directly and not through the store, which lets the case pair any product id with
        // any receipt.
        EXPECT_EQ(w.controller->ProcessPurchase({delivered}), c.answer);
    }
    // Complete for the unsold product means only that the purchase is closed; it grants nothing
    // either.
    EXPECT_EQ(w.shop.player->HardMoney(), 0);
}

TEST(ReceiptSignature, MatchesTheHmacSha256ReferenceVector) {
    // RFC 4231, test case 2.
    EXPECT_EQ(Services::SignReceiptData("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(Services::VerifyReceiptSignature("k", "data", Services::SignReceiptData("k", "data")));
    // One character added to the signed data is enough for the signature to fail.
    EXPECT_FALSE(Services::VerifyReceiptSignature("k", "data!", Services::SignReceiptData("k", "data")));
    EXPECT_FALSE(Services::VerifyReceiptSignature("", "data", Services::SignReceiptData("", "data")));
}

TEST(StoreDecimal, ParsesAndTruncatesToHundredthsWithoutBinaryRounding) {
    struct Case {
        const char* text;
        std::int64_t hundredths;
        const char* shown;
    };
    // Digits past the hundredths are cut, not rounded: 0.299 gives 29 and not 30. The shown text
    // keeps the digits as given, so 3 counts as 300 hundredths but is still written as 3.
    for (const Case& c : {Case{"19.99", 1999, "19.99"}, Case{"0.29", 29, "0.29"}, Case{"4.99", 499, "4.99"},
                          Case{"3", 300, "3"}, Case{"0.299", 29, "0.299"}, Case{"0.05", 5, "0.05"}}) {
        const auto value = Services::StoreDecimal::Parse(c.text);
        // Ends the case when parsing fails, because the following lines dereference the value.
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->TruncatedHundredths(), c.hundredths) << c.text;
        EXPECT_EQ(value->ToString(), c.shown);
    }
    EXPECT_FALSE(Services::StoreDecimal::Parse("1.2.3"));
    EXPECT_FALSE(Services::StoreDecimal::Parse(""));
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
