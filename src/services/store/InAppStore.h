#pragma once
// The in-app store on a desktop: it knows the game's gem packs, initialises after a short
// delay with localized prices, and asks the player through its own confirm sheet, drawn on
// a canvas above every screen and popup of the game. A confirmed purchase is delivered with
// a signed receipt; a cancelled or declined one is reported with its reason. Purchases not
// acknowledged as complete are delivered again at the next initialisation.
//
// The receipt: {"Store":"GooglePlay","TransactionID":id,"Payload":text}, where the payload
// text is {"json":purchase data,"signature":HMAC-SHA256 of it in hex}.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "services/ServiceSettings.h"
#include "services/store/StoreTypes.h"

namespace Engine::UI {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace Engine::UI

namespace Services {

class InAppStore final : public Engine::Component,
                         public IStoreController,
                         public IExtensionProvider,
                         public IAppleExtensions {
public:
    // Above the game's canvases, whose popups and blocker it must not hide behind.
    static constexpr int kSheetSortingOrder = 1000;

    struct CatalogueEntry {
        CatalogueEntry(std::string productId, StoreDecimal price, std::string title = {})
            : productId(std::move(productId)), price(price), title(std::move(title)) {}
        std::string productId;
        StoreDecimal price;
        std::string title;  // what the confirm sheet names; the id where there is none
    };

    InAppStore(ServiceSettings settings, std::vector<CatalogueEntry> catalogue);

    void Awake() override;
    void LateUpdate() override;

    // Answers the listener after the configured delay; the listener must outlive the store.
    void Initialize(IStoreListener& listener, const StoreConfiguration& configuration);

    // --- IStoreController
    const std::vector<StoreProduct>& Products() const override { return products; }
    void InitiatePurchase(std::string_view productId) override;
    // --- IExtensionProvider
    IAppleExtensions& AppleExtensions() override { return *this; }
    // --- IAppleExtensions: nothing to restore for consumables.
    void RestoreTransactions(std::function<void(bool)> callback) override;

    // A purchase made on another run and not yet acknowledged, delivered at initialisation.
    void AddUnfinishedPurchase(std::string_view productId);
    // The confirm sheet's buttons, also what its Buy and Cancel buttons call.
    void ConfirmPurchase();
    void CancelPurchase();
    bool IsSheetShown() const;

    // A receipt the store would sign for a purchase of the product, for checks of the
    // game's verification.
    std::string MakeReceipt(std::string_view productId, std::string_view transactionId) const;

private:
    Engine::Routine InitializeAfterDelay(IStoreListener* listener, StoreConfiguration configuration);
    void BuildSheet();
    // Narrows the sheet's panel to the screen of a narrow phone (down to what its two
    // buttons need), so that it never runs past the sides.
    void FitSheet();
    void Deliver(std::size_t productIndex, std::string transactionId);
    StoreProduct* FindProduct(std::string_view productId);
    std::string NextTransactionId();

    ServiceSettings settings;
    std::vector<CatalogueEntry> catalogue;
    std::vector<StoreProduct> products;
    std::vector<std::pair<std::string, std::string>> unfinished;  // product id, transaction id
    IStoreListener* listener = nullptr;
    bool initialized = false;
    int transactionCounter = 0;
    std::string sheetProductId;
    Engine::Ref<Engine::SceneObject> sheet;
    Engine::Ref<Engine::UI::Text> sheetTitle, sheetPrice;
    Engine::Ref<Engine::UI::RectTransform> sheetPanel;
    Engine::Ref<Engine::UI::Canvas> sheetCanvas;
};

}  // namespace Services
