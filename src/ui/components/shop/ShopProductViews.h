#pragma once
// The shop screen's product cards: resource packs and gem packs (a price, an amount, a free
// part and the "best value" and "most popular" badges) and power-ups (a level, the bonus now
// and after the next level, and a price until the last level, "MAX" there). A card lives for
// one showing of the shop; its buy button works while it is enabled.
#include <cstdint>

#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "widgets/BaseView.h"
#include "ui/components/ads/ModelLifetime.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Configuration {
class FormulasConfig;
class IconsConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Meta::Purchasing {
class IShopProduct;
class IapShopProduct;
class PowerUpShopProduct;
}  // namespace Tessaloom::Gorvex::Meta::Purchasing

namespace Tessaloom::Gorvex::UI::Components::Shop {

class ShopProductView : public Common::BaseView {
public:
    ShopProductView(Engine::UI::Button& buyButton, Engine::UI::Text& buyPriceLabel)
        : buyButton(&buyButton), buyPriceLabel(&buyPriceLabel) {}

    void Awake() override;

    virtual void BuyButtonOnClick() {}
    virtual void ProductOnPurchaseComplete() {}

    Engine::UI::Button& BuyButton() const { return *buyButton; }
    Engine::UI::Text& BuyPriceLabel() const { return *buyPriceLabel; }

protected:
    Engine::Ref<Engine::UI::Button> buyButton;
    Engine::Ref<Engine::UI::Text> buyPriceLabel;
};

class HardPriceProductView : public ShopProductView {
public:
    struct Parts {
        Engine::UI::Button* buyButton = nullptr;
        Engine::UI::Text* buyPriceLabel = nullptr;
        Engine::UI::Text* productAmountLabel = nullptr;
        Engine::UI::Text* productFreeAmountLabel = nullptr;
        Engine::SceneObject* productFreeAmountRoot = nullptr;
        Engine::SceneObject* bestValueIcon = nullptr;
        Engine::SceneObject* mostPopularIcon = nullptr;
        Engine::UI::Image* productIcon = nullptr;     // what the price is paid in
        Engine::UI::Image* productPicture = nullptr;  // what the pack looks like
    };
    explicit HardPriceProductView(const Parts& parts);

    // The product must outlive the card.
    virtual void Setup(Meta::Purchasing::IShopProduct& product, const Configuration::IconsConfig& iconsConfig);
    void BuyButtonOnClick() override;
    void ProductOnPurchaseComplete() override;

    Meta::Purchasing::IShopProduct* Product() const { return product; }

protected:
    Parts parts;
    Meta::Purchasing::IShopProduct* product = nullptr;
};

// A pack of one resource, bought with gems.
class ResourcesProductView final : public HardPriceProductView {
public:
    using HardPriceProductView::HardPriceProductView;
    void Setup(Meta::Purchasing::IShopProduct& product, const Configuration::IconsConfig& iconsConfig) override;
};

// A pack of gems, bought through the store. It waits with a loader until the store has
// priced the pack.
class GemsProductView final : public HardPriceProductView {
public:
    GemsProductView(const Parts& parts, Engine::SceneObject& loader)
        : HardPriceProductView(parts), loader(&loader) {}

    void Setup(Meta::Purchasing::IShopProduct& product, const Configuration::IconsConfig& iconsConfig) override;
    void BuyButtonOnClick() override;
    void ProductOnPurchaseComplete() override;
    void OnDisable() override;
    void OnDestroy() override;
    // What tells whether the product still exists as the card goes.
    void SetModelLifetime(ModelLifetime value) { model = value; }

private:
    void SetupRealPriceLabel();
    void Unsubscribe();

    ModelLifetime model;

    Engine::Ref<Engine::SceneObject> loader;
    Meta::Purchasing::IapShopProduct* iapShopProduct = nullptr;
    Engine::Subscription initialized, purchaseComplete;
};

// A power-up bought level by level; the card is disabled at the last level.
class PowerUpProductView final : public ShopProductView {
public:
    struct Parts {
        Engine::UI::Button* buyButton = nullptr;
        Engine::UI::Text* buyPriceLabel = nullptr;
        Engine::UI::Text* headerLabel = nullptr;
        Engine::UI::Text* currentBonusLabel = nullptr;
        Engine::UI::Text* nextBonusLabel = nullptr;
        Engine::UI::Text* levelValueLabel = nullptr;
        Engine::UI::Image* powerUpIcon = nullptr;
        Engine::SceneObject* nextBonusRoot = nullptr;
        Engine::SceneObject* costIconObject = nullptr;
        Engine::Color enabledTextColor = Engine::Color::White();
        Engine::Color disabledTextColor{0.6f, 0.6f, 0.6f, 1};
    };
    explicit PowerUpProductView(const Parts& parts);

    // Everything given must outlive the card.
    void Setup(Meta::Purchasing::PowerUpShopProduct& product, Model::Player& player,
               const Configuration::IconsConfig& iconsConfig, const Configuration::FormulasConfig& formulasConfig);
    void UpdateView();
    void BuyButtonOnClick() override;

private:
    void UpdateElements(std::int32_t lvl, std::int32_t maxLvl, std::int32_t price, float bonus, float powerUp);

    Parts parts;
    Meta::Purchasing::PowerUpShopProduct* product = nullptr;
    Model::Player* player = nullptr;
    const Configuration::FormulasConfig* formulasConfig = nullptr;
};

}  // namespace Tessaloom::Gorvex::UI::Components::Shop
