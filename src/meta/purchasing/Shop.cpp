/*
 * Builds the products from the configuration and picks the gem pack to offer when a gem price
 * exceeds the balance. Resource packs and power-ups keep a reference to this shop, and a purchase
 * they cannot pay for comes back through ShowLackingGemsOffer, which searches the packs and hands
 * the match to the live popups.
 */
#include "meta/purchasing/Shop.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "meta/purchasing/IPurchasePopups.h"
#include "meta/purchasing/IStorePurchases.h"
#include "model/IPlayerResources.h"

namespace Tessaloom::Gorvex::Meta::Purchasing {

Shop::Shop(Engine::Scene& scene, const Configuration::ShopConfig& config, Model::IPlayerResources& playerResources,
           Serialization::SaveManager& saveManager, const PriceManager& priceManager)
    : playerResources(playerResources) {
    for (const auto& info : config.SoftMoneyProducts())
        inGameShopProducts.push_back(
            std::make_unique<InGameShopProduct>(*this, info, playerResources, saveManager, priceManager));
    for (const auto& info : config.HardMoneyProducts())
        iapShopProducts.push_back(std::make_unique<IapShopProduct>(scene, info, playerResources, saveManager));
    for (const auto& info : config.PowerUpProducts())
        powerUpShopProducts.push_back(std::make_unique<PowerUpShopProduct>(*this, info, playerResources, saveManager));
    // Runs after the loops because the store gets plain pointers to finished packs; the shop keeps
    // ownership.
    if (auto* purchases = IStorePurchases::Current()) {
        std::vector<IapShopProduct*> products;
        for (const auto& product : iapShopProducts) products.push_back(product.get());
        purchases->Initialize(std::move(products));
    }
}

IapShopProduct& Shop::FindLackingGemsOffer(std::int32_t price) const {
    const std::int64_t gems = playerResources.HardMoney();
    IapShopProduct* best = nullptr;
    std::int64_t bestSurplus = 0;
    for (const auto& product : iapShopProducts) {
        // What would be left after buying the pack and paying. With price 500 and 120 gems, packs
        // of 100, 400 and 1000 give -280, 20 and 620, so the 400 pack wins.
        const std::int64_t surplus = product->Info().GemsAmount() + gems - price;
        if (surplus < 0 || (best && surplus >= bestSurplus)) continue;
        best = product.get();
        bestSurplus = surplus;
    }
    if (!best) throw Engine::ArgumentException("No suitable IAP for " + std::to_string(price - gems) + " gems");
    return *best;
}

void Shop::ShowLackingGemsOffer(std::int32_t price) const {
    IapShopProduct& product = FindLackingGemsOffer(price);
    if (auto* popups = IPurchasePopups::Current()) popups->ShowNotEnoughPopup(product);
}

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
