#pragma once
// The popups of a purchase that the shop opens: the offer of a gem pack when a gem price
// cannot be paid, and the blocker shown while a store purchase runs. The screen controller
// shows them; without a live one, nothing is shown.
namespace Tessaloom::Gorvex::Meta::Purchasing {

class IapShopProduct;

class IPurchasePopups {
public:
    // The live screen controller's, or nullptr.
    static IPurchasePopups* Current() { return source ? source() : nullptr; }
    // Where Current finds it; the screen controller sets this before it is first live.
    static void SetSource(IPurchasePopups* (*value)()) { source = value; }

    virtual void ShowNotEnoughPopup(IapShopProduct& product) = 0;
    virtual void ShowPurchaseBlocker() = 0;
    // Closes the oldest open blocker; none open, nothing happens.
    virtual void ClosePurchaseBlocker() = 0;

protected:
    ~IPurchasePopups() = default;

private:
    static inline IPurchasePopups* (*source)() = nullptr;
};

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
