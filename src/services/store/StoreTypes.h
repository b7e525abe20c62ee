#pragma once
// What the in-app purchasing service shows its client: products with store prices,
// purchases with receipts, and the listener through which it answers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Services {

enum class ProductType { Consumable, NonConsumable, Subscription };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

std::string_view ToString(ProductType value);
std::string_view ToString(InitializationFailureReason value);
std::string_view ToString(PurchaseFailureReason value);

// A price as stores give it: an exact decimal, never a binary fraction.
struct StoreDecimal {
    std::int64_t units = 0;  // the value times 10^scale
    int scale = 0;

    // "19.99", "-3", "0.5"; nothing for anything else.
    static std::optional<StoreDecimal> Parse(std::string_view text);
    std::string ToString() const;
    double ToDouble() const;
    // Hundredths, truncated toward zero: 19.99 gives 1999, 0.299 gives 29.
    std::int64_t TruncatedHundredths() const;
};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedTitle;  // the name a player reads, as the store's listing gives it
    std::string localizedPriceString;
    StoreDecimal localizedPrice;
    std::string isoCurrencyCode;
};

struct StoreProduct {
    ProductDefinition definition;
    bool availableToPurchase = false;
    ProductMetadata metadata;
    // Set while a purchase of the product is being delivered.
    std::string receipt;
    std::string transactionID;
};

// The products a client registers before the store initialises.
struct StoreConfiguration {
    std::vector<ProductDefinition> products;
    void AddProduct(std::string id, ProductType type) { products.push_back({std::move(id), type}); }
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual const std::vector<StoreProduct>& Products() const = 0;
    virtual void InitiatePurchase(std::string_view productId) = 0;
};

class IAppleExtensions {
public:
    virtual ~IAppleExtensions() = default;
    virtual void RestoreTransactions(std::function<void(bool)> callback) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    virtual IAppleExtensions& AppleExtensions() = 0;
};

struct PurchaseEventArgs {
    const StoreProduct& purchasedProduct;
};

// Called on the main thread, in this order of slots.
class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(IStoreController& controller, IExtensionProvider& extensions) = 0;
};

}  // namespace Services
