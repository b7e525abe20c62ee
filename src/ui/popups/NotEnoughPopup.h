#pragma once
// The offer of a gem pack for real money when a gem price cannot be paid. Until the store
// has priced the pack it shows a loader and cannot be bought; it closes once the pack is
// bought (a failed purchase leaves it open).
#include "engine/scene/Event.h"
#include "ui/common/BasePopup.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Meta::Purchasing {
class IapShopProduct;
}

namespace Tessaloom::Gorvex::UI::Popups {

class NotEnoughPopup final : public Common::BasePopup {
public:
    struct Parts {
        Engine::UI::Image* productPicture = nullptr;
        Engine::UI::Text* gemsAmountLabel = nullptr;
        Engine::UI::Text* realPriceLabel = nullptr;
        Engine::SceneObject* realPriceRoot = nullptr;
        Engine::SceneObject* loader = nullptr;
        Engine::UI::Button* buyButton = nullptr;
    };
    explicit NotEnoughPopup(Parts parts) : parts(parts) {}

    void Awake() override;
    // The product must outlive the popup's showing.
    void Setup(Meta::Purchasing::IapShopProduct& product);
    void ClosePopup() override;

private:
    void SetupRealPriceLabel();
    void BuyButtonOnClick();
    void ProductOnInitialized();
    void ProductOnPurchaseComplete();
    void Unsubscribe();

    Parts parts;
    Meta::Purchasing::IapShopProduct* product = nullptr;
    Engine::Subscription initialized, purchaseComplete;
};

// Covers the screen while a store purchase runs, so that nothing can be pressed; no
// animation, no close buttons, gone at once when closed.
class BlockUIPopup final : public Common::BasePopup {
public:
    void OnEnable() override { SetIsShowed(true); }
    void Show() override {}
    void ClosePopup() override;
};

}  // namespace Tessaloom::Gorvex::UI::Popups
