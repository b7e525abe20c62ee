/*
 * Fills the shop from its three product lists, keeps the player's stock on display and scrolls to
 * the section asked for. Setup stores what it is given, subscribes to the player's two change
 * events, rebuilds the three groups of cards and only then scrolls. The subscriptions last until
 * the screen is disabled, so a later showing needs a new Setup to follow the player again. The
 * close button hands control back to the game controller, and the gift button opens the daily gift
 * popup with the objects Setup stored.
 */
#include "ui/screens/ShopScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "config/ShopConfig.h"
#include "ui/screens/IMeta.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "gameplay/common/SoundManager.h"
#include "meta/PriceManager.h"
#include "meta/purchasing/Shop.h"
#include "model/Player.h"
#include "ui/common/ScreenController.h"
#include "gameplay/views/ResourceViews.h"
#include "ui/components/ads/IconViews.h"
#include "ui/components/shop/ShopProductViews.h"
#include "ui/popups/GiftRewardedPopup.h"

namespace Tessaloom::Gorvex::UI::Screens {

namespace {
void PlayButtonClick() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();
}
}  // namespace

void ShopScreen::Awake() {
    if (parts.closeButton) AddOnEnableSubscription(*parts.closeButton, [this] { CloseButtonOnClick(); });
    if (parts.giftButton) AddOnEnableSubscription(*parts.giftButton, [this] { GiftButtonOnClick(); });
}

void ShopScreen::OnDisable() {
    BaseScreen::OnDisable();
    Unsubscribe();
}

// Called from both OnDisable and Setup. Once player is null, UpdateResources and the gift button
// do nothing, so neither reaches a player that no longer exists.
void ShopScreen::Unsubscribe() {
    // The scene is being cleared and the player went with the game controller.
    if (!model.Alive()) player = nullptr;
    resourcesChanged.Reset();
    hardMoneyChanged.Reset();
}

void ShopScreen::Setup(Meta::IMeta& metaValue, Model::Player& playerValue,
                       const Configuration::FormulasConfig& formulasConfig, Serialization::SaveManager& saves,
                       const Meta::PriceManager& prices, const Configuration::ShopConfig& /*config*/,
                       const Configuration::IconsConfig& icons, Meta::Purchasing::Shop& shop, bool isSectionGems) {
    // Must come before model and player are replaced, so that the old player is judged by the
    // lifetime of the controller it came with.
    Unsubscribe();
    meta = &metaValue;
    model = Components::ModelLifetime(&metaValue);
    player = &playerValue;
    iconsConfig = &icons;
    saveManager = &saves;
    priceManager = &prices;

    if (parts.dailyGiftRewardedIconView) parts.dailyGiftRewardedIconView->Setup(playerValue.GiftRewardedDTO());
    if (parts.characterResourcesView)
        parts.characterResourcesView->Setup(playerValue.Resources(), playerValue.HardMoney(), false);
    // The amounts carried by the events are ignored; UpdateResources reads both from the player,
    // so one handler serves either event.
    resourcesChanged = playerValue.ResourcesChanged().Subscribe([this](Model::Loot) { UpdateResources(); });
    hardMoneyChanged = playerValue.HardMoneyChanged().Subscribe([this](std::int32_t) { UpdateResources(); });

    const auto& soft = shop.InGameShopProducts();
    // The lambdas may capture by reference because RebuildGroup calls them before it returns and
    // does not keep them.
    RebuildGroup(parts.softProductsRoot, parts.resourcesProductView, soft.size(), [&](Engine::SceneObject& card, std::size_t i) {
        if (auto* view = card.GetComponent<Components::Shop::ResourcesProductView>()) view->Setup(*soft[i], icons);
    });
    const auto& hard = shop.IapShopProducts();
    RebuildGroup(parts.hardProductsRoot, parts.gemsProductView, hard.size(), [&](Engine::SceneObject& card, std::size_t i) {
        if (auto* view = card.GetComponent<Components::Shop::GemsProductView>()) {
            view->SetModelLifetime(model);
            view->Setup(*hard[i], icons);
        }
    });
    const auto& powerUps = shop.PowerUpShopProducts();
    RebuildGroup(parts.powerUpProductsRoot, parts.powerUpProductView, powerUps.size(),
                 [&](Engine::SceneObject& card, std::size_t i) {
                     if (auto* view = card.GetComponent<Components::Shop::PowerUpProductView>())
                         view->Setup(*powerUps[i], playerValue, icons, formulasConfig);
                 });

    // Has to follow the rebuilding, because the scroll position is worked out from the height of
    // the content with the new cards in it.
    if (isSectionGems) SnapToGemsProducts();
    else SnapToFirstProducts();
}

void ShopScreen::UpdateResources() {
    if (parts.characterResourcesView && player)
        parts.characterResourcesView->Setup(player->Resources(), player->HardMoney(), true);
}

// Removes every child of root, whoever put it there, then makes count new cards from the template
// and lets build fill each by its index. A null root skips the group; a count of 0 leaves it
// empty.
template <class Build>
void ShopScreen::RebuildGroup(Engine::UI::RectTransform* root, const std::string& templateName, std::size_t count,
                              Build build) {
    if (!root) return;
    // A copy: destroying detaches the children from the list being walked.
    const std::vector<Engine::Transform*> old = root->transform().Children();
    for (Engine::Transform* child : old) {
        child->sceneObject().SetActive(false);
        scene().Destroy(child->sceneObject());
    }
    for (std::size_t i = 0; i < count; ++i) {
        Engine::SceneObject& card = scene().Instantiate(templateName, &root->transform());
        // Named by place, so that each card has a path of its own.
        card.SetName("Product" + std::to_string(i));
        // The card is named and active before build sets up its view.
        card.SetActive(true);
        build(card, i);
    }
}

void ShopScreen::SnapToGemsProducts() {
    if (parts.rootGemsProducts) SnapTo(*parts.rootGemsProducts);
}

void ShopScreen::SnapToFirstProducts() {
    if (parts.rootFirstProducts) SnapTo(*parts.rootFirstProducts);
}

// Moves the content so that the target section comes into view. Without the content, the scroll or
// its viewport it leaves the position alone.
void ShopScreen::SnapTo(Engine::UI::RectTransform& target) {
    Engine::UI::RectTransform* content = parts.productsContentRectTransform;
    Engine::UI::ScrollRect* scroll = parts.productsScrollRect;
    if (!content || !scroll || !scroll->Viewport()) return;
    // The cards may have been created a moment ago; without a forced layout the rectangles read
    // below could still be those from before.
    Engine::UI::Canvas::ForceUpdateCanvases(scene());
    // The target's pivot in the content's own units, from the content's pivot.
    const Engine::UI::Rect targetRect = target.CanvasRect(), contentRect = content->CanvasRect();
    // A bottom edge at 100, a height of 200 and a pivot of 0.5 put the pivot at 200.
    const float targetPivot = targetRect.YMin() + targetRect.height * target.Pivot().y;
    const float contentPivot = contentRect.YMin() + contentRect.height * content->Pivot().y;
    const float unitsPerCanvas = Engine::UI::RectTransform::PlacementOf(content->sceneObject()).scale.y;
    // Canvas distances are divided by the content's scale: -600 at a scale of 0.5 is -1200 in
    // content units. A scale of 0 would divide by zero, so it counts as no distance.
    const float localY = unitsPerCanvas != 0 ? (targetPivot - contentPivot) / unitsPerCanvas : 0;
    // The sign is dropped, since a target below the content's pivot gives a negative value. With
    // -1200 and a target 300 high the offset is 900.
    const float offset = std::fabs(localY) - target.Size().y;
    const float viewportHeight = scroll->Viewport()->Size().y, contentHeight = content->Size().y;
    // Speed left over from a drag would otherwise carry the content away from the position set
    // next.
    scroll->StopMovement();
    // Keeps the view from running past the end of the content. With a viewport of 1000, a content
    // of 1800 and an offset of 900, 1900 is more than 1800, so the position becomes 800.
    if (viewportHeight + offset > contentHeight) content->SetAnchoredPosition({0, contentHeight - viewportHeight});
    else content->SetAnchoredPosition({0, offset});
}

void ShopScreen::CloseButtonOnClick() {
    PlayButtonClick();
    if (meta) meta->ShowGameScreen();
}

// The player is handed over twice, once for its gift record and once as the holder of the
// resources the gift is paid into.
void ShopScreen::GiftButtonOnClick() {
    PlayButtonClick();
    auto* screens = Common::ScreenController::Instance();
    if (!screens || !player || !iconsConfig || !saveManager || !priceManager) return;
    screens->ShowPopup<Popups::GiftRewardedPopup>().Setup(*iconsConfig, player->GiftRewardedDTO(), *saveManager,
                                                          *player, *priceManager);
}

}  // namespace Tessaloom::Gorvex::UI::Screens
