#pragma once
// The shop: resource packs for gems, gem packs for real money and power-ups for gems, in
// one scrolling column, with the player's stock, the daily gift and a close button. The
// cards are built afresh from the shop model at every showing.
#include <string>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "widgets/BaseView.h"
#include "ui/components/ads/ModelLifetime.h"

namespace Engine {
class SceneObject;
}
namespace Engine::UI {
class Button;
class RectTransform;
class ScrollRect;
}  // namespace Engine::UI
namespace Tessaloom::Gorvex::Configuration {
class FormulasConfig;
class IconsConfig;
class ShopConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Serialization {
class SaveManager;
}
namespace Tessaloom::Gorvex::Meta {
class IMeta;
class PriceManager;
namespace Purchasing {
class Shop;
}
}  // namespace Tessaloom::Gorvex::Meta
namespace Tessaloom::Gorvex::UI::Components {
class CharacterResourcesView;
class DailyGiftRewardedIconView;
}  // namespace Tessaloom::Gorvex::UI::Components

namespace Tessaloom::Gorvex::UI::Screens {

class ShopScreen final : public Common::BaseScreen {
public:
    struct Parts {
        Engine::UI::Button* giftButton = nullptr;
        Engine::UI::Button* closeButton = nullptr;
        // The card templates, built under their group's root.
        std::string resourcesProductView;
        std::string gemsProductView;
        std::string powerUpProductView;
        Engine::UI::RectTransform* softProductsRoot = nullptr;
        Engine::UI::RectTransform* hardProductsRoot = nullptr;
        Engine::UI::RectTransform* powerUpProductsRoot = nullptr;
        Components::CharacterResourcesView* characterResourcesView = nullptr;
        Components::DailyGiftRewardedIconView* dailyGiftRewardedIconView = nullptr;
        Engine::UI::ScrollRect* productsScrollRect = nullptr;
        Engine::UI::RectTransform* productsContentRectTransform = nullptr;
        // Scroll targets: their top comes to the top of the list.
        Engine::UI::RectTransform* rootGemsProducts = nullptr;
        Engine::UI::RectTransform* rootFirstProducts = nullptr;
    };
    explicit ShopScreen(const Parts& parts) : parts(parts) {}

    void Awake() override;
    void OnDisable() override;

    // Everything given must outlive the screen's showing.
    void Setup(Meta::IMeta& meta, Model::Player& player, const Configuration::FormulasConfig& formulasConfig,
               Serialization::SaveManager& saveManager, const Meta::PriceManager& priceManager,
               const Configuration::ShopConfig& config, const Configuration::IconsConfig& iconsConfig,
               Meta::Purchasing::Shop& shop, bool isSectionGems);

    void SnapToGemsProducts();
    void SnapToFirstProducts();

private:
    void SnapTo(Engine::UI::RectTransform& target);
    // Every child of the root goes; then one card per product, in the model's order.
    template <class Build>
    void RebuildGroup(Engine::UI::RectTransform* root, const std::string& templateName, std::size_t count, Build build);
    void UpdateResources();
    void Unsubscribe();
    void CloseButtonOnClick();
    void GiftButtonOnClick();

    Parts parts;
    Meta::IMeta* meta = nullptr;
    Components::ModelLifetime model;
    Model::Player* player = nullptr;
    const Configuration::IconsConfig* iconsConfig = nullptr;
    Serialization::SaveManager* saveManager = nullptr;
    const Meta::PriceManager* priceManager = nullptr;
    Engine::Subscription resourcesChanged, hardMoneyChanged;
};

}  // namespace Tessaloom::Gorvex::UI::Screens
