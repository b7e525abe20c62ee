/*
 * Fills the shop's cards from their products and passes presses on the buy button to the purchase.
 * The base card hooks up the button once, and the subclasses decide what a press does. Pack cards
 * share one Setup for amounts, pictures and badges, after which the resource and gem cards add
 * their own price; a gem card may first have to wait for the store. A power-up card works
 * differently: it keeps the player and the formulas, and redraws itself from them after each
 * purchase. For every card Setup comes first, since a press without a product does nothing.
 */
#include "ui/components/shop/ShopProductViews.h"

#include <cmath>
#include <string>

#include "analytics/Analytics.h"
#include "config/Formulas.h"
#include "config/FormulasConfig.h"
#include "config/IconsConfig.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/purchasing/ShopProducts.h"
#include "model/Player.h"
#include "widgets/TextFormat.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Components::Shop {

using Utils::Extensions::DoubleExtensions;

// BuyButtonOnClick is virtual, so this single hookup reaches the subclass's own version. A
// subclass that overrides Awake has to call this one or its button stays dead.
void ShopProductView::Awake() {
    AddOnEnableSubscription(*buyButton, [this] { BuyButtonOnClick(); });
}

// --- packs priced in gems or in money

HardPriceProductView::HardPriceProductView(const Parts& p)
    : ShopProductView(*p.buyButton, *p.buyPriceLabel), parts(p) {}

// Fills only what both kinds of pack share. The price label and the button's state are left to the
// subclasses, which call this first. Labels and icons may be absent, but the buy button and its
// price label may not: the constructor dereferences them.
void HardPriceProductView::Setup(Meta::Purchasing::IShopProduct& shopProduct,
                                 const Configuration::IconsConfig& /*iconsConfig*/) {
    product = &shopProduct;
    if (parts.productAmountLabel)
        parts.productAmountLabel->SetText(DoubleExtensions::ToStringShort(shopProduct.ProductAmount()));
    const double freeProduct = shopProduct.FreeProduct();
    if (parts.productFreeAmountLabel)
        parts.productFreeAmountLabel->SetText(DoubleExtensions::ToStringShort(std::ceil(freeProduct)));
    // Tests the exact amount, not the rounded one. A free part of 0.2 is rounded up to 1 for the
    // label and the block is shown; only 0 hides it.
    if (parts.productFreeAmountRoot) parts.productFreeAmountRoot->SetActive(freeProduct != 0);
    const Configuration::IProductInfo& info = shopProduct.Info();
    if (parts.productPicture) parts.productPicture->SetSprite(info.Picture());
    if (parts.bestValueIcon) parts.bestValueIcon->SetActive(info.BestValue());
    if (parts.mostPopularIcon) parts.mostPopularIcon->SetActive(info.MostPopular());
}

void HardPriceProductView::BuyButtonOnClick() {
    if (product) product->Purchase();
}

void HardPriceProductView::ProductOnPurchaseComplete() {
    if (product) AnalyticsSystems::Analytics::ReportShopGemsPackBuy(product->Info().AnalyticsProductName());
}

void ResourcesProductView::Setup(Meta::Purchasing::IShopProduct& shopProduct,
                                 const Configuration::IconsConfig& iconsConfig) {
    HardPriceProductView::Setup(shopProduct, iconsConfig);
    auto* inGame = dynamic_cast<Meta::Purchasing::InGameShopProduct*>(&shopProduct);
    // For any other kind of product the card keeps the price text and button state it had.
    if (!inGame) return;
    buyButton->SetInteractable(true);
    buyPriceLabel->SetText(std::to_string(inGame->Info().Cost()));
}

// --- gem packs

void GemsProductView::Setup(Meta::Purchasing::IShopProduct& shopProduct,
                            const Configuration::IconsConfig& iconsConfig) {
    HardPriceProductView::Setup(shopProduct, iconsConfig);
    // Must come before the new product is stored: Unsubscribe clears iapShopProduct when the model
    // is gone. It also ends the subscriptions to the previous product, which could otherwise still
    // change this card.
    Unsubscribe();
    iapShopProduct = dynamic_cast<Meta::Purchasing::IapShopProduct*>(&shopProduct);
    if (!iapShopProduct) return;
    if (parts.productIcon) parts.productIcon->SetSprite(iapShopProduct->Info().Picture());
    // A pack the store has already priced is shown at once. Otherwise the price is hidden, the
    // loader shown and the button locked until Initialized fires.
    if (iapShopProduct->IsValid()) {
        SetupRealPriceLabel();
        return;
    }
    buyPriceLabel->sceneObject().SetActive(false);
    if (loader) loader->SetActive(true);
    buyButton->SetInteractable(false);
    // The product outlives the card: the subscription ends with it.
    initialized = iapShopProduct->Initialized().Subscribe([this] { SetupRealPriceLabel(); });
}

// Undoes the waiting state. It runs straight from Setup or later from the Initialized event, and
// reads the localized price only now, when the store has supplied it.
void GemsProductView::SetupRealPriceLabel() {
    buyPriceLabel->sceneObject().SetActive(true);
    if (loader) loader->SetActive(false);
    buyButton->SetInteractable(true);
    if (iapShopProduct) buyPriceLabel->SetText(iapShopProduct->LocalizedPrice());
}

void GemsProductView::BuyButtonOnClick() {
    if (!iapShopProduct) return;
    // Subscribed before the purchase starts, so a completion that arrives during the call is still
    // caught.
    purchaseComplete = iapShopProduct->PurchaseComplete().Subscribe([this] { ProductOnPurchaseComplete(); });
    HardPriceProductView::BuyButtonOnClick();
}

void GemsProductView::ProductOnPurchaseComplete() {
    // Dropped first, so one press reports at most one completed purchase.
    purchaseComplete.Reset();
    HardPriceProductView::ProductOnPurchaseComplete();
}

void GemsProductView::OnDisable() {
    HardPriceProductView::OnDisable();
    Unsubscribe();
}

void GemsProductView::OnDestroy() { Unsubscribe(); }

// Called from Setup, OnDisable and OnDestroy, possibly several times in a row, which does no harm.
// While the model is alive the product pointer is kept and only the subscriptions end.
void GemsProductView::Unsubscribe() {
    if (!model.Alive()) iapShopProduct = nullptr;  // gone with the shop
    initialized.Reset();
    purchaseComplete.Reset();
}

// --- power-ups

PowerUpProductView::PowerUpProductView(const Parts& p) : ShopProductView(*p.buyButton, *p.buyPriceLabel), parts(p) {}

// The header and icon do not change with the level and are set once here; everything that does
// change is left to UpdateView. The icons config is used only during this call, while the product,
// player and formulas are kept.
void PowerUpProductView::Setup(Meta::Purchasing::PowerUpShopProduct& shopProduct, Model::Player& playerValue,
                               const Configuration::IconsConfig& iconsConfig,
                               const Configuration::FormulasConfig& formulas) {
    product = &shopProduct;
    player = &playerValue;
    formulasConfig = &formulas;
    if (parts.headerLabel) parts.headerLabel->SetText(shopProduct.Info().HeaderText());
    if (parts.powerUpIcon) parts.powerUpIcon->SetSprite(iconsConfig.GetPowerUpIcon(shopProduct.Info().ProductType()).value_or(""));
    UpdateView();
}

void PowerUpProductView::UpdateView() {
    if (!product || !player || !formulasConfig) return;
    using Configuration::Formulas;
    const Model::PlayerStats& stats = player->PlayerStats();
    std::int32_t level = 0, price = 0;
    float bonus = 0, increment = 0;
    // Each case gathers the same four values: the level bought in the shop, the price at that
    // level, the bonus now and the bonus per level. They must all belong to the same power-up, so
    // a new type needs a complete case of its own.
    switch (product->Info().ProductType()) {
        case Model::PowerUpType::DollarsMining:
            level = player->DollarsMiningPowerUpLevelFromShop();
            // The price formula takes the level already owned: at level 3 it is asked for 3, and
            // the card shows that price next to the bonus for level 4.
            price = Formulas::DollarsPowerUpPrice(level);
            bonus = stats.DollarsMiningPowerUpBonus();
            increment = formulasConfig->DollarsMiningPowerUpK();
            break;
        case Model::PowerUpType::CoinsMining:
            level = player->CoinsMiningPowerUpLevelFromShop();
            price = Formulas::CoinsPowerUpPrice(level);
            bonus = stats.CoinsMiningPowerUpBonus();
            increment = formulasConfig->CoinsMiningPowerUpK();
            break;
        case Model::PowerUpType::MeatMining:
            level = player->MeatMiningPowerUpLevelFromShop();
            price = Formulas::MeatPowerUpPrice(level);
            bonus = stats.MeatMiningPowerUpBonus();
            increment = formulasConfig->MeatMiningPowerUpK();
            break;
        case Model::PowerUpType::GemsMining:
            level = player->GemsMiningPowerUpLevelFromShop();
            price = Formulas::GemsPowerUpPrice(level);
            bonus = stats.GemsMiningPowerUpBonus();
            increment = formulasConfig->GemsMiningPowerUpK();
            break;
        case Model::PowerUpType::BlocksAttack:
            level = player->AttackBlockPowerUpLevelFromShop();
            price = Formulas::AttackBlockPowerUpPrice(level);
            bonus = stats.BlockPowerUpDamageBonus();
            increment = formulasConfig->AttackBlockPowerUpK();
            break;
        case Model::PowerUpType::EnemiesAttack:
            level = player->AttackEnemyPowerUpLevelFromShop();
            price = Formulas::AttackEnemyPowerUpPrice(level);
            bonus = stats.EnemyPowerUpDamageBonus();
            increment = formulasConfig->AttackEnemyPowerUpK();
            break;
        // Thrown before UpdateElements, so the level, bonus and price on the card stay as they
        // were.
        default:
            throw Engine::ArgumentOutOfRangeException(
                "productType", "The shop shows no power-up " + Model::ToString(product->Info().ProductType()) + ".");
    }
    UpdateElements(level, static_cast<std::int32_t>(product->Info().MAXLevel()), price, bonus, increment);
}

// Reads `product` without a check; UpdateView, its caller, has made sure it is set.
void PowerUpProductView::UpdateElements(std::int32_t lvl, std::int32_t maxLvl, std::int32_t price, float bonus,
                                        float powerUp) {
    const std::string maxLevel = std::to_string(product->Info().MAXLevel());
    if (parts.levelValueLabel) parts.levelValueLabel->SetText(Common::FormatText("{0}/{1}", {std::to_string(lvl), maxLevel}));
    // Truncated, so that 0.149 reads 14%, never more than the player has.
    const float bonusPercent = bonus * 100.0f;
    if (parts.currentBonusLabel)
        parts.currentBonusLabel->SetText(
            Common::FormatText("{0}%", {std::to_string(static_cast<std::int32_t>(bonusPercent))}));

    // With a maximum of 10, level 9 is still open and level 10 is not. A closed card locks its
    // button, hides the next bonus and the cost icon, and shows "MAX" in the disabled color.
    const bool open = lvl < maxLvl;
    buyButton->SetInteractable(open);
    if (parts.nextBonusRoot) parts.nextBonusRoot->SetActive(open);
    if (parts.costIconObject) parts.costIconObject->SetActive(open);
    buyPriceLabel->SetColor(open ? parts.enabledTextColor : parts.disabledTextColor);
    if (!open) {
        buyPriceLabel->SetText("MAX");
        return;
    }
    buyPriceLabel->SetText(std::to_string(price));
    // Single precision in this order, as the bonus itself is computed.
    const float next = static_cast<float>(lvl + 1) * powerUp * 100.0f;
    // The whole bonus at the next level, not the current bonus plus one step. At level 2 with 0.05
    // per level it is 3 * 0.05 * 100, shown as "Next 15%". Unlike the current bonus it is rounded
    // to the nearest whole number, and in the default rounding mode a half goes to the even one:
    // 12.5 becomes 12.
    const auto nextPercent = static_cast<long long>(std::nearbyint(next));
    if (parts.nextBonusLabel) parts.nextBonusLabel->SetText(Common::FormatText("Next {0}%", {std::to_string(nextPercent)}));
}

void PowerUpProductView::BuyButtonOnClick() {
    if (!product || !player || !formulasConfig) return;
    product->Purchase(*player, *formulasConfig);
    // Redrawn whatever the purchase did. The values are read from the player again, so a purchase
    // that changed nothing draws the same level and price.
    UpdateView();
}

}  // namespace Tessaloom::Gorvex::UI::Components::Shop
