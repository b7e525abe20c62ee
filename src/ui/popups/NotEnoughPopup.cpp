/*
 * Offers one store product and follows it through two events. Setup fills in the picture and gem
 * amount, then either shows the price at once or shows the loader and waits for the product's
 * Initialized event. The buy button only starts the purchase; PurchaseComplete is what closes the
 * popup.
 */
#include "ui/popups/NotEnoughPopup.h"

#include "analytics/Analytics.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/purchasing/ShopProducts.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Popups {

void NotEnoughPopup::Awake() {
    BasePopup::Awake();
    if (parts.buyButton) AddOnEnableSubscription(*parts.buyButton, [this] { BuyButtonOnClick(); });
}

// May be called again with another product. The old subscriptions go first: a product that is
// already valid takes the branch that never assigns initialized, so an earlier product's event
// would otherwise stay connected.
void NotEnoughPopup::Setup(Meta::Purchasing::IapShopProduct& offered) {
    Unsubscribe();
    product = &offered;
    if (parts.productPicture) parts.productPicture->SetSprite(offered.Info().Picture());
    if (parts.gemsAmountLabel)
        parts.gemsAmountLabel->SetText(Utils::Extensions::DoubleExtensions::ToStringShort(static_cast<double>(offered.Info().GemsAmount())));
    // The product outlives any one showing; the subscriptions end with the popup.
    if (offered.IsValid()) {
        SetupRealPriceLabel();
    } else {
        if (parts.realPriceRoot) parts.realPriceRoot->SetActive(false);
        if (parts.loader) parts.loader->SetActive(true);
        if (parts.buyButton) parts.buyButton->SetInteractable(false);
        initialized = offered.Initialized().Subscribe([this] { ProductOnInitialized(); });
    }
    // Needed in both branches, since a product still loading here can be bought later in the same
    // showing.
    purchaseComplete = offered.PurchaseComplete().Subscribe([this] { ProductOnPurchaseComplete(); });
}

void NotEnoughPopup::SetupRealPriceLabel() {
    if (parts.realPriceRoot) parts.realPriceRoot->SetActive(true);
    if (parts.loader) parts.loader->SetActive(false);
    if (parts.buyButton) parts.buyButton->SetInteractable(true);
    if (parts.realPriceLabel && product) parts.realPriceLabel->SetText(product->LocalizedPrice());
}

void NotEnoughPopup::BuyButtonOnClick() {
    if (product) product->Purchase();
}

void NotEnoughPopup::ProductOnInitialized() { SetupRealPriceLabel(); }

// Reports the purchase first, then closes, which also drops both subscriptions.
void NotEnoughPopup::ProductOnPurchaseComplete() {
    if (product) AnalyticsSystems::Analytics::ReportPopupMissingGemsBuy(product->Info().AnalyticsProductName());
    ClosePopup();
}

void NotEnoughPopup::ClosePopup() {
    BasePopup::ClosePopup();
    Unsubscribe();
}

void NotEnoughPopup::Unsubscribe() {
    initialized.Reset();
    purchaseComplete.Reset();
}

// Leaves out BasePopup::ClosePopup on purpose: the flag set in OnEnable is cleared and the object
// destroyed in one call.
void BlockUIPopup::ClosePopup() {
    SetIsShowed(false);
    scene().Destroy(sceneObject());
}

}  // namespace Tessaloom::Gorvex::UI::Popups
