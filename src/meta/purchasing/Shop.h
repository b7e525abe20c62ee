#pragma once
// The shop model: one product per configured entry, in configuration order, and the one
// path every gem price takes when the player lacks the gems.
#include <cstdint>
#include <memory>
#include <vector>

#include "config/ShopConfig.h"
#include "meta/purchasing/ShopProducts.h"

namespace Tessaloom::Gorvex::Meta::Purchasing {

class Shop {
public:
    // Hands the gem packs to the store purchase controller, when there is one. Everything
    // given must outlive the shop.
    Shop(Engine::Scene& scene, const Configuration::ShopConfig& config, Model::IPlayerResources& playerResources,
         Serialization::SaveManager& saveManager, const PriceManager& priceManager);
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    const std::vector<std::unique_ptr<IapShopProduct>>& IapShopProducts() const { return iapShopProducts; }
    const std::vector<std::unique_ptr<InGameShopProduct>>& InGameShopProducts() const { return inGameShopProducts; }
    const std::vector<std::unique_ptr<PowerUpShopProduct>>& PowerUpShopProducts() const { return powerUpShopProducts; }

    // The gem pack with the smallest surplus over the price (the first of equals); throws
    // Engine::ArgumentException "No suitable IAP for {0} gems" with the missing gems.
    IapShopProduct& FindLackingGemsOffer(std::int32_t price) const;
    // Offers that pack in the not-enough-gems popup; charges nothing.
    void ShowLackingGemsOffer(std::int32_t price) const;

private:
    Model::IPlayerResources& playerResources;
    std::vector<std::unique_ptr<IapShopProduct>> iapShopProducts;
    std::vector<std::unique_ptr<InGameShopProduct>> inGameShopProducts;
    std::vector<std::unique_ptr<PowerUpShopProduct>> powerUpShopProducts;
};

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
