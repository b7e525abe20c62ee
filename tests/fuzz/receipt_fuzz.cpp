// Store receipts as the purchase controller receives them, and the store's price texts. The
// first byte picks the form: the input as the whole receipt, or the input as the purchase
// data inside a receipt properly signed with our key (so that decoding gets past the
// signature); the rest is also read as a price.
#include <string>

#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "publisher/PurchaseController.h"
#include "services/store/ReceiptSignature.h"
#include "services/store/StoreTypes.h"
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kKey = "fuzz-receipt-key";

struct Store {
    Engine::Scene scene;
    Pellory::Internal::PurchaseController* controller = nullptr;
    Store() {
        Services::ServiceSettings settings;
        settings.receiptKey = kKey;
        controller = &scene.CreateObject("Purchasing").AddComponent<Pellory::Internal::PurchaseController>(settings);
    }
};

void FuzzPrice(std::string_view text) {
    const auto price = Services::StoreDecimal::Parse(text);
    if (!price) return;
    (void)price->ToDouble();
    (void)price->TruncatedHundredths();
    const auto again = Services::StoreDecimal::Parse(price->ToString());
    if (!again || again->units != price->units || again->scale != price->scale)
        FuzzSupport::Violated("a price reads back differently from its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::QuietLog();
    static Store store;
    if (size == 0) return 0;
    const std::string_view body = FuzzSupport::Text(data + 1, size - 1);
    Services::StoreProduct product;
    product.definition.id = "gems_1";
    product.availableToPurchase = true;
    product.transactionID = "GPA.fuzz";
    if (data[0] & 1) {
        const nlohmann::ordered_json payload = {{"json", body}, {"signature", Services::SignReceiptData(kKey, body)}};
        const nlohmann::ordered_json receipt = {
            {"Store", "GooglePlay"}, {"TransactionID", "GPA.fuzz"},
            {"Payload", payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)}};
        product.receipt = receipt.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else {
        product.receipt = std::string(body);
    }
    // The controller sells nothing here: a delivery of a product it does not sell is answered
    // as processed, whatever its receipt.
    if (store.controller->ProcessPurchase({product}) != Services::PurchaseProcessingResult::Complete)
        FuzzSupport::Violated("every delivery is answered as processed");
    FuzzPrice(body);
    return 0;
}
