/*
 * Shows one rewarded offer and grants it by video or by gems. Both Setup overloads go through
 * CommonSetup, which stores the offer, the callback and the gem price, and then choose which of
 * the two value panels is visible. Each button handler first checks that the popup is still shown,
 * then passes the way of payment to the reward callback and closes the popup. OnDisable tells the
 * offer that its popup has gone.
 */
#include "ui/popups/RewardedPopup.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/common/SoundManager.h"
#include "meta/ads/IRewardedAd.h"
#include "meta/purchasing/Shop.h"
#include "model/IPlayerResources.h"
#include "widgets/Widgets.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::UI::Popups {

void RewardedPopup::Awake() {
    BasePopup::Awake();
    if (parts.adButton) AddOnEnableSubscription(*parts.adButton, parts.adButton->Clicked(), [this] { AdButtonOnClicked(); });
    if (parts.hardBuyButton)
        AddOnEnableSubscription(*parts.hardBuyButton, parts.hardBuyButton->Clicked(), [this] { HardBuyButtonOnClicked(); });
}

// The offer is held by a plain pointer, so model is asked whether it still exists before the call.
// Without a Setup the pointer is null and nobody is told.
void RewardedPopup::OnDisable() {
    BasePopup::OnDisable();
    // The scheduler may hide the offer's button again.
    if (displayedRewardedAd && model.Alive()) displayedRewardedAd->OnOfferClosed();
}

// The gem price is read once here, so the number on the label and the one checked at the press are
// the same even if the offer's cost changes meanwhile.
void RewardedPopup::CommonSetup(RewardCallback callback, Meta::AdControllers::IRewardedAd& ad,
                                Model::IPlayerResources& resources, const Meta::Purchasing::Shop& shopValue) {
    displayedRewardedAd = &ad;
    gemsPrice = ad.HardCost();
    playerResources = &resources;
    applyRewardCallback = std::move(callback);
    shop = &shopValue;
    if (parts.description) parts.description->SetText(ad.Description());
    if (parts.icon) parts.icon->SetSprite(ad.PopupIcon());
    if (parts.textGemsPriceRewarded) parts.textGemsPriceRewarded->SetText(std::to_string(gemsPrice));
}

void RewardedPopup::Setup(RewardCallback callback, Meta::AdControllers::IRewardedAd& ad, double countLootRewarded,
                          Model::IPlayerResources& resources, const Meta::Purchasing::Shop& shopValue) {
    CommonSetup(std::move(callback), ad, resources, shopValue);
    if (parts.hardBuyButton) parts.hardBuyButton->sceneObject().SetActive(ad.HardCost() > 0);
    if (parts.iconCountLootRewarded) parts.iconCountLootRewarded->SetSprite(ad.ButtonIcon());
    if (parts.textCountLootRewarded)
        parts.textCountLootRewarded->SetText(Utils::Extensions::DoubleExtensions::ToStringShort(countLootRewarded));
    // Both overloads set both panels, so the result does not depend on how the panels stood
    // before.
    if (parts.rootValueRewarded) parts.rootValueRewarded->SetActive(false);
    if (parts.rootCountLootRewarded) parts.rootCountLootRewarded->SetActive(true);
}

void RewardedPopup::Setup(RewardCallback callback, Meta::AdControllers::IRewardedAd& ad,
                          const std::string& valueRewarded, Model::IPlayerResources& resources,
                          const Meta::Purchasing::Shop& shopValue) {
    CommonSetup(std::move(callback), ad, resources, shopValue);
    if (parts.textValueRewarded) parts.textValueRewarded->SetText(valueRewarded);
    if (parts.rootCountLootRewarded) parts.rootCountLootRewarded->SetActive(false);
    if (parts.rootValueRewarded) parts.rootValueRewarded->SetActive(true);
}

void RewardedPopup::PlayGettingResources() {
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayGettingResources();
}

void RewardedPopup::AdButtonOnClicked() {
    // Closing still animates with the buttons live: a press then must not start another video.
    if (!IsShowed() || !applyRewardCallback) return;
    // The video's callback may come after the popup is gone, so it holds a Ref and tests it
    // instead of using a bare this. PlayGettingResources can be called without an object because
    // it is static.
    video.Show([self = Engine::Ref<RewardedPopup>(this)] {
        if (!self) return;
        self->applyRewardCallback(Model::RewardType::Adv);
        PlayGettingResources();
        self->ClosePopup();
    });
}

void RewardedPopup::HardBuyButtonOnClicked() {
    // Nor pay twice.
    if (!IsShowed() || !applyRewardCallback || !playerResources || !shop) return;
    // A balance equal to the price is enough: at a price of 50, 49 gems bring up the gem offer and
    // leave this popup open, while 50 go on to the reward.
    if (playerResources->HardMoney() < gemsPrice) {
        shop->ShowLackingGemsOffer(gemsPrice);
        return;
    }
    applyRewardCallback(Model::RewardType::Gems);
    ClosePopup();
    PlayGettingResources();
}

}  // namespace Tessaloom::Gorvex::UI::Popups
