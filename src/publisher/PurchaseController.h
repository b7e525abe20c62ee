#pragma once
// The one bridge between the game and the in-app store: it registers the gem packs, hands
// the store's prices to them, starts purchases and routes the store's answers to the right
// pack. Every delivery's receipt is verified before anything is granted; purchases started
// in this run are also reported to attribution and as revenue. It grants nothing itself.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "meta/purchasing/IStorePurchases.h"
#include "services/ServiceSettings.h"
#include "services/store/StoreTypes.h"

namespace Services {
class InAppStore;
}
namespace Pellory::Internal {

class PurchaseController final : public Engine::Component,
                                 public Services::IStoreListener,
                                 public Tessaloom::Gorvex::Meta::Purchasing::IStorePurchases {
public:
    static constexpr const char* Version = "1.8.0";
    static constexpr const char* RemoveAdsProductId = "removeads_id";

    // The keys come from deployment settings and are never logged.
    explicit PurchaseController(Services::ServiceSettings settings);

    static PurchaseController* Instance() { return instance.Get(); }
    // Whether a purchase was started in this run and not processed yet.
    static bool PurchaseCalled() { return purchaseCalled; }

    // The store to initialise with; without one nothing is ever priced or bought.
    void SetStore(Services::InAppStore* value);

    void Awake() override;
    void OnDestroy() override;

    // Registers every pack as consumable; the packs must outlive the controller's use.
    void Initialize(std::vector<Tessaloom::Gorvex::Meta::Purchasing::IapShopProduct*> shopProducts) override;
    void PurchaseProduct(Tessaloom::Gorvex::Meta::Purchasing::IapShopProduct& shopProduct) override;
    void RemoveAds();
    void RestorePurchase();
    void CompletedAndroidPurchase(std::string_view productId, std::string_view currencyCode, int quantity,
                                  double unitPrice, std::string_view receipt, std::string_view signature);
    void CompletedIosPurchase(std::string_view productId, std::string_view currencyCode, int quantity,
                              double unitPrice, std::string_view transactionId, std::string_view receipt);

    // --- the store's listener
    void OnInitializeFailed(Services::InitializationFailureReason error) override;
    Services::PurchaseProcessingResult ProcessPurchase(const Services::PurchaseEventArgs& e) override;
    void OnPurchaseFailed(const Services::StoreProduct& product, Services::PurchaseFailureReason reason) override;
    void OnInitialized(Services::IStoreController& controller, Services::IExtensionProvider& extensions) override;

    bool IsInitialized() const { return storeController != nullptr; }

private:
    struct Receipt {
        std::string Store, TransactionID, Payload;
    };
    struct PayloadAndroid {
        std::string json, signature;
    };
    // Both records of a receipt, or false when it does not decode.
    static bool DecodeReceipt(std::string_view text, Receipt& receipt, PayloadAndroid& payload);
    // Empty for a receipt signed with our key, for the product that was delivered; else why not.
    std::string VerifyReceipt(const Services::StoreProduct& product, PayloadAndroid& payload) const;
    void NotifyAttribution(const Services::PurchaseEventArgs& e);
    Tessaloom::Gorvex::Meta::Purchasing::IapShopProduct* FindProduct(std::string_view productId) const;

    static inline Engine::Ref<PurchaseController> instance;
    static inline bool purchaseCalled = false;

    Services::ServiceSettings settings;
    Engine::Ref<Services::InAppStore> store;
    std::vector<Tessaloom::Gorvex::Meta::Purchasing::IapShopProduct*> shopProducts;
    Services::IStoreController* storeController = nullptr;
    Services::IExtensionProvider* extensionsController = nullptr;
};

}  // namespace Pellory::Internal
