/*
 * Simulates buying a product from start to finish. After a delay the initialisation coroutine
 * joins the client's product ids with the catalogue and reports to the listener; InitiatePurchase
 * then opens the confirm sheet, and its buttons lead to ConfirmPurchase or CancelPurchase. Deliver
 * hands a confirmed purchase to the listener with its receipt. A non-empty sheetProductId is the
 * one mark of an open purchase, and a purchase the listener leaves pending waits in unfinished
 * until the coroutine runs again.
 */
#include "services/store/InAppStore.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/store/ReceiptSignature.h"

namespace Services {

using Engine::UI::RectTransform;

namespace {
constexpr float kSheetWidth = 560;
constexpr float kSheetTextInset = 60;
}  // namespace

InAppStore::InAppStore(ServiceSettings settings, std::vector<CatalogueEntry> catalogue)
    : settings(std::move(settings)), catalogue(std::move(catalogue)) {}

void InAppStore::Awake() { BuildSheet(); }

void InAppStore::BuildSheet() {
    Engine::Scene& s = scene();
    Engine::SceneObject& root = s.CreateObject("StoreSheet", &transform());
    Engine::UI::Canvas& canvas = root.AddComponent<Engine::UI::Canvas>();
    canvas.SetSortingOrder(kSheetSortingOrder);
    // On a dense phone the sheet grows so that its 72-unit buttons stay a fingertip (44 dp) tall.
    canvas.SetMinimumUnitDp(44.0f / 72.0f);
    RectTransform& rect = Engine::UI::RectOf(root);
    // The dimmed backdrop takes every touch while the sheet is up.
    RectTransform& backdrop = Engine::UI::CreateUiObject(s, "Backdrop", &rect.transform());
    backdrop.Stretch();
    backdrop.sceneObject().AddComponent<Engine::UI::Image>("", Engine::Color{0, 0, 0, 0.6f});
    RectTransform& panel = Engine::UI::CreateUiObject(s, "Panel", &rect.transform(), {kSheetWidth, 320});
    panel.sceneObject().AddComponent<Engine::UI::Image>("panel", Engine::Color{0.97f, 0.97f, 0.97f, 1});
    // A long name wraps onto a second line and then shrinks: it never leaves the panel.
    auto label = [&](const char* name, Engine::Vector2 position, float size, int lines) -> Engine::UI::Text& {
        // The box allows 1.3 times the font size per line: the two-line title at 34 gets 88.4
        // units, the price at 30 gets 39.
        RectTransform& rt =
            Engine::UI::CreateUiObject(s, name, &panel.transform(), {kSheetWidth - kSheetTextInset, size * 1.3f * lines});
        rt.SetAnchoredPosition(position);
        auto& text = rt.sceneObject().AddComponent<Engine::UI::Text>("", size, Engine::Color{0.1f, 0.1f, 0.12f, 1});
        text.SetAlignment(Engine::UI::Alignment::MiddleCenter);
        text.SetWrap(true);
        text.SetBestFit(true, 16);
        return text;
    };
    sheetTitle = &label("Title", {0, 78}, 34, 2);
    sheetPrice = &label("Price", {0, 8}, 30, 1);
    auto button = [&](const char* name, const char* caption, float x, Engine::Color color, auto action) {
        RectTransform& rt = Engine::UI::CreateUiObject(s, name, &panel.transform(), {220, 72});
        rt.SetAnchoredPosition({x, -90});
        rt.sceneObject().AddComponent<Engine::UI::Image>("button", color);
        rt.sceneObject().AddComponent<Engine::UI::Button>().OnClick().Add(*this, action);
        RectTransform& text = Engine::UI::CreateUiObject(s, "Label", &rt.transform());
        text.Stretch();
        auto& t = text.sceneObject().AddComponent<Engine::UI::Text>(caption, 30);
        t.SetAlignment(Engine::UI::Alignment::MiddleCenter);
        // The caption stretches over the whole button, so it is taken out of hit testing to let
        // the touch reach the button beneath.
        t.SetRaycastTarget(false);
    };
    // Centres at 120 and -120 with a width of 220 put the edges at 10 to 230 and -230 to -10.
    // Moving or widening the buttons means changing kButtonsWidth in FitSheet too.
    button("Buy", "Buy", 120, Engine::Color{0.1f, 0.45f, 0.95f, 1}, [this] { ConfirmPurchase(); });
    button("Cancel", "Cancel", -120, Engine::Color{0.6f, 0.6f, 0.64f, 1}, [this] { CancelPurchase(); });
    root.SetActive(false);
    // The methods that use these references test them first, so a purchase can also run where
    // Awake has not built the sheet.
    sheet = &root;
    sheetPanel = &panel;
    sheetCanvas = &canvas;
}

// Refits on each frame of an open purchase, so that the panel follows a canvas whose size changes
// meanwhile.
void InAppStore::LateUpdate() {
    if (IsSheetShown()) FitSheet();
}

void InAppStore::FitSheet() {
    if (!sheetPanel || !sheetCanvas) return;
    constexpr float kSideGap = 12;
    constexpr float kButtonsWidth = 460;  // two 220-unit buttons 20 apart
    const float room = sheetCanvas->Size().x - 2 * kSideGap;
    // The limits are 484 and 560. A canvas 800 wide leaves room for 776 and gets 560, one of 550
    // gets 526, and one of 500 leaves 476 and gets 484.
    const float width = std::clamp(room, kButtonsWidth + 2 * kSideGap, kSheetWidth);
    if (sheetPanel->Size().x == width) return;
    sheetPanel->SetSizeDelta({width, sheetPanel->SizeDelta().y});
    // The texts keep the inset BuildSheet gave them, and their heights, so the title still has
    // room for two lines.
    for (Engine::UI::Text* text : {sheetTitle.Get(), sheetPrice.Get()})
        if (text) text->Rect().SetSizeDelta({width - kSheetTextInset, text->Rect().SizeDelta().y});
}

void InAppStore::Initialize(IStoreListener& client, const StoreConfiguration& configuration) {
    // Stored before the delay, yet InitiatePurchase does nothing until the coroutine sets
    // initialized.
    listener = &client;
    StartRoutine(InitializeAfterDelay(&client, configuration));
}

// The configuration is taken by value so that the coroutine's frame owns a copy: the reference
// passed to Initialize may be dead when the delay ends.
Engine::Routine InAppStore::InitializeAfterDelay(IStoreListener* client, StoreConfiguration configuration) {
    co_await Engine::WaitForSeconds(settings.storeInitializeDelaySeconds);
    // A failure leaves products and unfinished untouched, so queued purchases stay queued.
    if (settings.storeFailsToInitialize) {
        client->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        co_return;
    }
    products.clear();
    // Each requested id gets a product, even one the catalogue lacks: that one keeps
    // availableToPurchase false and InitiatePurchase refuses it. Where the catalogue repeats an
    // id, the first entry wins.
    for (const ProductDefinition& definition : configuration.products) {
        StoreProduct product;
        product.definition = definition;
        for (const CatalogueEntry& entry : catalogue) {
            if (entry.productId != definition.id) continue;
            product.availableToPurchase = true;
            product.metadata.localizedTitle = entry.title.empty() ? entry.productId : entry.title;
            product.metadata.localizedPrice = entry.price;
            product.metadata.isoCurrencyCode = settings.storeCurrencyCode;
            product.metadata.localizedPriceString = entry.price.ToString() + " " + settings.storeCurrencyCode;
            break;
        }
        products.push_back(std::move(product));
    }
    // Set before the callback, so that the listener can already call InitiatePurchase from inside
    // OnInitialized.
    initialized = true;
    client->OnInitialized(*this, *this);
    // Unacknowledged purchases of earlier runs come back now.
    auto pending = std::move(unfinished);
    // A moved-from vector has unspecified contents, so it is emptied explicitly. Deliver may
    // append to unfinished again; looping over the separate pending list keeps that from
    // disturbing the loop or delivering a purchase twice in one pass.
    unfinished.clear();
    for (auto& [productId, transactionId] : pending) {
        for (std::size_t i = 0; i < products.size(); ++i)
            if (products[i].definition.id == productId) Deliver(i, transactionId);
    }
}

// The transaction id is drawn now and kept through delivery. The call must come before the
// coroutine empties the queue for that initialisation to deliver it.
void InAppStore::AddUnfinishedPurchase(std::string_view productId) {
    unfinished.emplace_back(std::string(productId), NextTransactionId());
}

// The pointer leads into products and is valid only until the next initialisation rebuilds that
// list. Null means the client did not register the id.
StoreProduct* InAppStore::FindProduct(std::string_view productId) {
    for (StoreProduct& product : products)
        if (product.definition.id == productId) return &product;
    return nullptr;
}

std::string InAppStore::NextTransactionId() {
    char id[32];
    // The counter is raised first, so the first id is GPA.0001. Four digits are a minimum: 12345
    // gives GPA.12345, and even the longest int fits the buffer.
    std::snprintf(id, sizeof id, "GPA.%04d", ++transactionCounter);
    return id;
}

// Before initialisation the call is ignored without an answer. After it, a refusal reaches the
// listener: an unregistered id is reported through a placeholder product that carries just the id,
// and an open sheet blocks a second purchase.
void InAppStore::InitiatePurchase(std::string_view productId) {
    if (!initialized || !listener) return;
    StoreProduct* product = FindProduct(productId);
    if (!product || !product->availableToPurchase) {
        StoreProduct unknown;
        unknown.definition.id = std::string(productId);
        listener->OnPurchaseFailed(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    if (!sheetProductId.empty()) {
        listener->OnPurchaseFailed(*product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    // From here the purchase counts as open, whether or not there is a sheet to show.
    sheetProductId = product->definition.id;
    if (sheetTitle) sheetTitle->SetText("Buy " + product->metadata.localizedTitle + "?");
    if (sheetPrice) sheetPrice->SetText(product->metadata.localizedPriceString);
    if (sheet) sheet->SetActive(true);
    // Fits at once instead of waiting for LateUpdate, so that the sheet does not appear at an
    // outdated width.
    FitSheet();
}

bool InAppStore::IsSheetShown() const { return !sheetProductId.empty(); }

void InAppStore::ConfirmPurchase() {
    if (sheetProductId.empty()) return;
    // The id is taken and cleared before the listener is called. A second press then finds nothing
    // to confirm, and the listener can start another purchase from its callback without being told
    // that one is pending.
    const std::string productId = std::exchange(sheetProductId, {});
    if (sheet) sheet->SetActive(false);
    StoreProduct* product = FindProduct(productId);
    if (!product) return;
    if (settings.storeDeclinesPurchases) {
        listener->OnPurchaseFailed(*product, PurchaseFailureReason::PaymentDeclined);
        return;
    }
    // The elements of products are contiguous, so the distance from data() is the index: the third
    // product gives 2. A declined purchase returns earlier and uses up no transaction id.
    Deliver(static_cast<std::size_t>(product - products.data()), NextTransactionId());
}

void InAppStore::CancelPurchase() {
    if (sheetProductId.empty()) return;
    // Closed first and reported second, for the same reason as in ConfirmPurchase.
    const std::string productId = std::exchange(sheetProductId, {});
    if (sheet) sheet->SetActive(false);
    if (StoreProduct* product = FindProduct(productId))
        listener->OnPurchaseFailed(*product, PurchaseFailureReason::UserCancelled);
}

// Builds three nested layers: the purchase data becomes text, that text and its signature become
// the payload text, and the payload goes into the receipt as a string. A reader has to parse once
// per layer. The ordered type keeps the keys in the order written here, where the default one
// would sort them.
std::string InAppStore::MakeReceipt(std::string_view productId, std::string_view transactionId) const {
    const nlohmann::ordered_json data = {{"orderId", transactionId},
                                         {"packageName", "com.tessaloom.gorvex"},
                                         {"productId", productId},
                                         {"purchaseState", 0}};
    // Serialised once, then both signed and embedded: the signature covers these exact bytes, so a
    // second dump with other spacing or key order would not match it.
    const std::string json = data.dump();
    const nlohmann::ordered_json payload = {{"json", json}, {"signature", SignReceiptData(settings.receiptKey, json)}};
    const nlohmann::ordered_json receipt = {
        {"Store", "GooglePlay"}, {"TransactionID", transactionId}, {"Payload", payload.dump()}};
    return receipt.dump();
}

// The event holds a reference to the product, so the receipt and id are written into the list
// entry itself and cleared after the listener answers. The index must lie within products, and a
// listener must be set.
void InAppStore::Deliver(std::size_t productIndex, std::string transactionId) {
    StoreProduct& product = products[productIndex];
    product.transactionID = transactionId;
    product.receipt = MakeReceipt(product.definition.id, transactionId);
    const PurchaseProcessingResult result = listener->ProcessPurchase(PurchaseEventArgs{product});
    // A pending purchase is queued under the same transaction id, so the listener can recognise it
    // when it comes back.
    if (result == PurchaseProcessingResult::Pending) unfinished.emplace_back(product.definition.id, transactionId);
    product.receipt.clear();
    product.transactionID.clear();
}

// Answers before returning, with true once an initialisation has succeeded. An empty callback is
// skipped, since calling an empty std::function throws.
void InAppStore::RestoreTransactions(std::function<void(bool)> callback) {
    if (callback) callback(initialized);
}

}  // namespace Services
