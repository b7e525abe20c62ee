#pragma once
// The shop's products: gem packs for real money, resource packs and power-ups for gems.
#include <cstdint>
#include <string>

#include "config/ProductInfos.h"
#include "engine/scene/Event.h"
#include "model/Enums.h"

namespace Engine {
class Scene;
}
namespace Tessaloom::Gorvex::Configuration {
class FormulasConfig;
}
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
class Player;
}  // namespace Tessaloom::Gorvex::Model
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}

namespace Tessaloom::Gorvex::Meta {
class PriceManager;
}

namespace Tessaloom::Gorvex::Meta::Purchasing {

class Shop;

// A product the shop screen shows as a card.
class IShopProduct {
public:
    virtual ~IShopProduct() = default;
    virtual const Configuration::IProductInfo& Info() const = 0;
    virtual double ProductAmount() const = 0;
    virtual double FreeProduct() const = 0;
    virtual void Purchase() = 0;
};

// A gem pack sold through the platform store. Invalid, without a price, until the store
// knows it.
class IapShopProduct final : public IShopProduct {
public:
    // The purchase blocker stays up at most this long.
    static constexpr double kPurchaseBlockerMs = 15000;

    // The scene runs the blocker's delay; all three outlive the product.
    IapShopProduct(Engine::Scene& scene, const Configuration::IapProductInfo& info,
                   Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager);

    const Configuration::IapProductInfo& Info() const override { return info; }
    double ProductAmount() const override { return info.GemsAmount(); }
    double FreeProduct() const override { return info.FreeProduct(); }
    const std::string& LocalizedPrice() const { return localizedPrice; }
    void SetLocalizedPrice(std::string value) { localizedPrice = std::move(value); }
    bool IsValid() const { return isValid; }
    void SetIsValid(bool value) { isValid = value; }
    Engine::Event<>& Initialized() { return initialized; }
    Engine::Event<>& PurchaseComplete() { return purchaseComplete; }

    // The store has priced the product.
    void Initialize(std::string localizedPriceText);
    // Starts the store purchase and blocks the interface until it ends, 15 s at most.
    void Purchase() override;
    // The store delivered the purchase: the gems are granted (the free part is only shown).
    void CompletePurchase();
    void OnPurchaseFailed();

private:
    Engine::Scene& scene;
    const Configuration::IapProductInfo& info;
    Model::IPlayerResources& playerResources;
    Serialization::SaveManager& saveManager;
    std::string localizedPrice;
    bool isValid = false;
    Engine::Event<> initialized;
    Engine::Event<> purchaseComplete;
};

// A resource pack: gems for resources at the current rate.
class InGameShopProduct final : public IShopProduct {
public:
    InGameShopProduct(Shop& shop, const Configuration::InGameProductInfo& info,
                      Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager,
                      const PriceManager& priceManager);

    const Configuration::InGameProductInfo& Info() const override { return info; }
    // Follows the rate, so it is computed on every read.
    double ProductAmount() const override;
    // Shown on the card only; the purchase grants ProductAmount.
    double FreeProduct() const override { return ProductAmount() * info.FreeProductPercent(); }
    void Purchase() override;

private:
    Shop& shop;
    const Configuration::InGameProductInfo& info;
    Model::IPlayerResources& playerResources;
    Serialization::SaveManager& saveManager;
    const PriceManager& priceManager;
};

// A power-up bought again and again for gems, each time one level higher.
class PowerUpShopProduct final {
public:
    PowerUpShopProduct(Shop& shop, const Configuration::InGameUpgradableProductInfo& info,
                       Model::IPlayerResources& playerResources, Serialization::SaveManager& saveManager);

    const Configuration::InGameUpgradableProductInfo& Info() const { return info; }
    // The maximum level is the card's business: it disables its button there.
    void Purchase(Model::Player& player, const Configuration::FormulasConfig& formulasConfig);
    void PowerUpResourcesMining(Model::ResourceType resourceType, Model::Player& player,
                                const Configuration::FormulasConfig& formulasConfig);
    void PowerUpPlayerBlockAttack(Model::Player& player, const Configuration::FormulasConfig& formulasConfig);
    void PowerUpPlayerEnemyAttack(Model::Player& player, const Configuration::FormulasConfig& formulasConfig);
    // Takes the gems and saves, or offers a gem pack and returns false.
    bool BuyPowerUp(std::int32_t cost);

private:
    Shop& shop;
    const Configuration::InGameUpgradableProductInfo& info;
    Model::IPlayerResources& playerResources;
    Serialization::SaveManager& saveManager;
};

}  // namespace Tessaloom::Gorvex::Meta::Purchasing
