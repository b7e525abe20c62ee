#pragma once
// The store's purchase controller as the shop sees it: the shop registers its gem packs with
// it, and each pack starts its purchase there. The publisher's PurchaseController implements
// it; it is found exactly when that controller is live.
#include <vector>

namespace Tessaloom::Gorvex::Meta::Purchasing {

class IapShopProduct;

class IStorePurchases {
public:
    // The live purchase controller, or nullptr.
    static IStorePurchases* Current() { return source ? source() : nullptr; }
    // Where Current finds it; the purchase controller sets this before it is first live.
    static void SetSource(IStorePurchases* (*value)()) { source = value; }

    // Registers every pack with the store; the packs must outlive the controller's use.
    virtual void Initialize(std::vector<IapShopProduct*> shopProducts) = 0;
    virtual void PurchaseProduct(IapShopProduct& shopProduct) = 0;

protected:
    ~IStorePurchases() = default;

private:
    static inline IStorePurchases* (*source)() = nullptr;
};

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
