/*
 * Routes a purchase from the shop to the store and its delivery back to the right pack. Initialize
 * sends the pack ids to the store, and OnInitialized brings back the controller and extensions
 * that later purchases and restores go through. Each delivery enters ProcessPurchase, which
 * verifies the receipt, completes the matching pack and then reports the sale. The static
 * purchaseCalled flag ties the two halves together: PurchaseProduct and RemoveAds set it, and
 * ProcessPurchase reads it to decide on reporting and clears it on every path.
 */
#include "publisher/PurchaseController.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/JsonText.h"
#include "meta/purchasing/ShopProducts.h"
#include "services/RevenueServices.h"
#include "services/store/InAppStore.h"
#include "services/store/ReceiptSignature.h"

namespace Pellory::Internal {

using Tessaloom::Gorvex::Meta::Purchasing::IapShopProduct;

namespace {

// A receipt's JSON, or a discarded value when it is none (or too deep, or out of range).
nlohmann::json ReadJson(std::string_view text) {
    // The parser's problem is dropped here. A discarded value is not an object, so the callers'
    // single is_object test catches broken text and JSON of another kind alike.
    Engine::JsonProblem problem;
    std::optional<nlohmann::json> json = Engine::ReadJsonText(text, problem);
    return json ? std::move(*json) : nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace

PurchaseController::PurchaseController(Services::ServiceSettings settings) : settings(std::move(settings)) {}

// Must come before Initialize, which is where the store is asked to start; a store set later waits
// for another Initialize call.
void PurchaseController::SetStore(Services::InAppStore* value) { store = value; }

void PurchaseController::Awake() {
    // The shop finds the live controller through its own interface, exactly when Instance()
    // would find it.
    Tessaloom::Gorvex::Meta::Purchasing::IStorePurchases::SetSource(
        []() -> Tessaloom::Gorvex::Meta::Purchasing::IStorePurchases* { return Instance(); });
    // A second controller removes itself and returns before the assignment, so the first one stays
    // registered. The source set above looks Instance() up on each call, so it still leads to the
    // first.
    if (instance && instance.Get() != this) {
        scene().Destroy(*this);
        return;
    }
    instance = this;
}

void PurchaseController::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here; without the comparison it would unregister
    // the live controller.
    if (instance.Get() == this) instance.Reset();
}

void PurchaseController::Initialize(std::vector<IapShopProduct*> products) {
    // Filled before the store is started, because OnInitialized looks packs up in this list and
    // would find none if the answer came during the call.
    shopProducts = std::move(products);
    Services::StoreConfiguration configuration;
    // Gems can be bought again and again.
    for (IapShopProduct* product : shopProducts)
        configuration.AddProduct(product->Info().ProductId(), Services::ProductType::Consumable);
    if (store) store->Initialize(*this, configuration);
}

void PurchaseController::OnInitialized(Services::IStoreController& controller, Services::IExtensionProvider& extensions) {
    // Both are kept as plain pointers and not owned: they must stay alive for as long as purchases
    // or restores can be started.
    storeController = &controller;
    extensionsController = &extensions;
    for (const Services::StoreProduct& storeProduct : controller.Products()) {
        // A pack the store cannot sell is skipped and so never receives a price from here.
        if (!storeProduct.availableToPurchase) continue;
        if (IapShopProduct* product = FindProduct(storeProduct.definition.id))
            product->Initialize(storeProduct.metadata.localizedPriceString);
    }
}

// Only logs. When no earlier start succeeded, storeController stays null and IsInitialized() stays
// false.
void PurchaseController::OnInitializeFailed(Services::InitializationFailureReason error) {
    Engine::Log::Error("Store initialization failed! Error: " + std::string(Services::ToString(error)));
}

void PurchaseController::PurchaseProduct(IapShopProduct& shopProduct) {
    // Refused before the flag is set, so an invalid pack does not make an unrelated delivery count
    // as started in this run.
    if (!shopProduct.IsValid()) {
        Engine::Log::Info("Trying to purchase invalid product " + shopProduct.Info().ProductId());
        return;
    }
    // Set before the store is called: a delivery arriving within InitiatePurchase would otherwise
    // be granted but not reported.
    purchaseCalled = true;
    if (storeController) storeController->InitiatePurchase(shopProduct.Info().ProductId());
}

void PurchaseController::RemoveAds() {
    purchaseCalled = true;
    if (storeController) storeController->InitiatePurchase(RemoveAdsProductId);
}

void PurchaseController::RestorePurchase() {
    if (!extensionsController) return;
    // The callback captures nothing, so it does not depend on this controller still existing when
    // the store answers.
    extensionsController->AppleExtensions().RestoreTransactions([](bool result) {
        if (result) Engine::Log::Info("RestoreTransactions success");
    });
}

// Unpacks JSON nested as text: the outer object's Payload is a string that holds a second object,
// whose json member is again a string. Missing json or signature members still decode, as empty
// strings, and are left to VerifyReceipt. On false the outputs may be partly filled.
bool PurchaseController::DecodeReceipt(std::string_view text, Receipt& receipt, PayloadAndroid& payload) {
    const auto readString = [](const nlohmann::json& object, const char* key, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return true;  // absent members stay empty
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    const nlohmann::json outer = ReadJson(text);
    if (!outer.is_object()) return false;
    if (!readString(outer, "Store", receipt.Store) || !readString(outer, "TransactionID", receipt.TransactionID) ||
        !readString(outer, "Payload", receipt.Payload))
        return false;
    const nlohmann::json inner = ReadJson(receipt.Payload);
    if (!inner.is_object()) return false;
    return readString(inner, "json", payload.json) && readString(inner, "signature", payload.signature);
}

std::string PurchaseController::VerifyReceipt(const Services::StoreProduct& product, PayloadAndroid& payload) const {
    Receipt receipt;
    if (!DecodeReceipt(product.receipt, receipt, payload)) return "the receipt does not decode";
    // The signature covers the json text exactly as received, so that text must not be parsed and
    // written out again before this check.
    if (!Services::VerifyReceiptSignature(settings.receiptKey, payload.json, payload.signature))
        return "its signature does not match the receipt key";
    // A genuine receipt of a cheaper pack must not buy this one.
    const nlohmann::json data = ReadJson(payload.json);
    if (!data.is_object()) return "its purchase data does not decode";
    // The id comes from the signed text, not from the outer receipt, which no signature covers. A
    // signed productId of "gems_1" delivered as "gems_9" is turned down here.
    const auto id = data.find("productId");
    if (id == data.end() || !id->is_string() || id->get<std::string>() != product.definition.id)
        return "it is the receipt of another product";
    return {};
}

Services::PurchaseProcessingResult PurchaseController::ProcessPurchase(const Services::PurchaseEventArgs& e) {
    Engine::Log::Info("ProcessPurchase called");
    const Services::StoreProduct& purchased = e.purchasedProduct;
    const std::string& id = purchased.definition.id;
    // Null when no pack has this id; both the failure path and the grant below depend on that.
    IapShopProduct* product = FindProduct(id);

    PayloadAndroid payload;
    if (const std::string why = VerifyReceipt(purchased, payload); !why.empty()) {
        // Cleared on failure too, so that a later delivery is not reported in place of this one.
        purchaseCalled = false;
        // A product we do not sell never will be: answered as processed, so that the store
        // does not deliver it again. Any other purchase is confirmed only once it is granted:
        // a receipt that fails verification (a receipt key set up wrongly, a store's hiccup)
        // stays pending and is delivered again at the next start, rather than a paid
        // purchase being lost for good.
        if (!product) {
            Engine::Log::Error("The receipt of " + purchased.transactionID + " for " + id + " failed verification (" +
                               why + "); no product has that id, nothing is granted.");
            return Services::PurchaseProcessingResult::Complete;
        }
        Engine::Log::Error("The receipt of " + purchased.transactionID + " for " + id + " failed verification (" + why +
                           "); nothing is granted, and it stays pending until the next start.");
        product->OnPurchaseFailed();
        return Services::PurchaseProcessingResult::Pending;
    }

    // Reached only with a verified receipt. The grant comes before Complete is returned, since
    // that answer tells the store not to deliver the purchase again.
    if (product) product->CompletePurchase();
    else Engine::Log::Info("Product with id " + id + " not found");

    // A delivery that no call in this run started, such as one left pending earlier, is granted
    // above but not reported.
    if (purchaseCalled) {
        Services::BusinessEvent revenue;
        revenue.itemType = std::string(Services::ToString(purchased.definition.type));
        revenue.itemId = id;
        revenue.currency = purchased.metadata.isoCurrencyCode;
        // Whole cents from the decimal itself: 19.99 as a double times 100 is 1998.99...
        revenue.amountInCents = purchased.metadata.localizedPrice.TruncatedHundredths();
        revenue.cartType = "shop";
        revenue.receipt = payload.json;
        revenue.signature = payload.signature;
        NotifyAttribution(e);
        Services::RevenueAnalytics::BusinessEventGooglePlay(std::move(revenue));
    }
    purchaseCalled = false;
    return Services::PurchaseProcessingResult::Complete;
}

void PurchaseController::NotifyAttribution(const Services::PurchaseEventArgs& e) {
    const Services::StoreProduct& product = e.purchasedProduct;
    // Attribution takes the price in whole currency units as a double, 19.99 for example, where
    // the revenue event carries 1999 cents.
    const double unitPrice = product.metadata.localizedPrice.ToDouble();
    const nlohmann::json receipt = ReadJson(product.receipt);
    if (!receipt.is_object()) return;
    const auto payloadText = receipt.find("Payload");
    if (payloadText == receipt.end() || !payloadText->is_string()) return;
    const nlohmann::json payload = ReadJson(payloadText->get<std::string>());
    if (!payload.is_object()) return;
    // A missing or non-string member is reported as an empty string rather than stopping the
    // report.
    const auto member = [&](const char* key) {
        const auto it = payload.find(key);
        return it != payload.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    CompletedAndroidPurchase(product.definition.id, product.metadata.isoCurrencyCode, 1, unitPrice, member("json"),
                             member("signature"));
}

void PurchaseController::CompletedAndroidPurchase(std::string_view productId, std::string_view currencyCode,
                                                  int quantity, double unitPrice, std::string_view receipt,
                                                  std::string_view signature) {
    // The braces fill AttributionTransaction by position, so reordering its fields would silently
    // mix up the strings. The empty fifth value is transactionId, which this form does not take.
    Services::Attribution::GetInstance(settings.attributionKey)
        .ReportTransaction({std::string(productId), std::string(currencyCode), quantity, unitPrice, {},
                            std::string(receipt), std::string(signature)});
}

void PurchaseController::CompletedIosPurchase(std::string_view productId, std::string_view currencyCode,
                                              int quantity, double unitPrice, std::string_view transactionId,
                                              std::string_view receipt) {
    // Here transactionId is filled and the last value, signature, stays empty.
    Services::Attribution::GetInstance(settings.attributionKey)
        .ReportTransaction({std::string(productId), std::string(currencyCode), quantity, unitPrice,
                            std::string(transactionId), std::string(receipt), {}});
}

// Purchases the store itself reports as failed end here; those with a bad receipt end in
// ProcessPurchase. Both tell the pack through its own OnPurchaseFailed.
void PurchaseController::OnPurchaseFailed(const Services::StoreProduct& failed, Services::PurchaseFailureReason reason) {
    Engine::Log::Info(failed.transactionID + " failed because of " + std::string(Services::ToString(reason)));
    if (IapShopProduct* product = FindProduct(failed.definition.id)) product->OnPurchaseFailed();
    else Engine::Log::Info("Product with id " + failed.definition.id + " not found");
}

// The first pack with the id wins if two share it. Before Initialize the list is empty and the
// result is null.
IapShopProduct* PurchaseController::FindProduct(std::string_view productId) const {
    for (IapShopProduct* product : shopProducts)
        if (product->Info().ProductId() == productId) return product;
    return nullptr;
}

}  // namespace Pellory::Internal
