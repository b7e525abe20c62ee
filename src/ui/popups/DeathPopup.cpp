/*
 * Offers three ways back after death and makes sure that each ends in ClosePopup. Setup hides the
 * free button and sets the time at which Update reveals it. The video and gem routes share Revive,
 * which reports, revives and then saves; the free route goes straight to the revive manager.
 * ClosePopup detaches the buttons, stops the video and hands control back through the closing
 * callback.
 */
#include "ui/popups/DeathPopup.h"

#include "analytics/Analytics.h"
#include "config/PriceConfig.h"
#include "ui/popups/ICharacterReviveManager.h"
#include "engine/scene/Scene.h"
#include "gameplay/buildings/Map.h"
#include "gameplay/common/SoundManager.h"
#include "meta/purchasing/Shop.h"
#include "model/IPlayerResources.h"
#include "persistence/SaveManager.h"

namespace Tessaloom::Gorvex::UI::Popups {

void DeathPopup::Setup(std::function<void()> closing, Meta::ICharacterReviveManager& reviveManager,
                       Model::IPlayerResources& resources, Serialization::SaveManager& saves,
                       const Configuration::PriceConfig& prices, const Gameplay::Buildings::Map* mapValue,
                       const Meta::Purchasing::Shop& shopValue) {
    closingCallback = std::move(closing);
    characterReviveManager = &reviveManager;
    playerResources = &resources;
    saveManager = &saves;
    priceConfig = &prices;
    map = mapValue;
    shop = &shopValue;
    if (parts.hardPriceTagText) parts.hardPriceTagText->SetText(std::to_string(prices.GemsForRewardedRevive()));
    if (parts.reviveOnBaseButtonRoot) parts.reviveOnBaseButtonRoot->SetActive(false);
    // Timed on the game clock rather than by a routine: the popup may open on a hidden
    // interface (the tutorial's camera tour hides it all), where no routine starts or lasts.
    showButtonToBaseAt = scene().GetTime().TimeSinceStart() + parts.delayBeforeShowButtonToBase;
}

void DeathPopup::Update() {
    // With a delay of 3 and a Setup at second 120, the button appears in the first Update at
    // second 123 or later. Clearing the time afterwards makes this happen once per Setup.
    if (!showButtonToBaseAt || scene().GetTime().TimeSinceStart() < *showButtonToBaseAt) return;
    showButtonToBaseAt.reset();
    if (parts.reviveOnBaseButtonRoot) parts.reviveOnBaseButtonRoot->SetActive(true);
}

void DeathPopup::OnEnable() {
    BasePopup::OnEnable();
    AttachListeners();
}

// OnDisable does nothing, so the listeners survive a disable and are dropped on the next enable or
// in ClosePopup.
void DeathPopup::AttachListeners() {
    DetachListeners();  // a re-enable must not attach them twice
    if (parts.reviveAdButton) adClicked = parts.reviveAdButton->OnClick().Subscribe([this] { ReviveByAdOnClicked(); });
    if (parts.reviveHardButton)
        hardClicked = parts.reviveHardButton->OnClick().Subscribe([this] { ReviveByHardOnClicked(); });
    if (parts.reviveOnBaseButton)
        baseClicked = parts.reviveOnBaseButton->OnClick().Subscribe([this] { ReviveOnBaseOnClicked(); });
}

void DeathPopup::DetachListeners() {
    adClicked.Reset();
    hardClicked.Reset();
    baseClicked.Reset();
}

void DeathPopup::ReviveByAdOnClicked() {
    // The video ends long after this call returns, so the callback holds a Ref and checks that the
    // popup still exists.
    video.Show([self = Engine::Ref<DeathPopup>(this)] {
        // Revived some other way meanwhile: the video gives nothing more.
        if (!self || !self->IsShowed()) return;
        self->Revive(Model::RewardType::Adv);
        if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayGettingResources();
        self->ClosePopup();
    });
}

void DeathPopup::ReviveByHardOnClicked() {
    if (!playerResources || !priceConfig || !shop) return;
    const std::int32_t price = priceConfig->GemsForRewardedRevive();
    // Exactly the price is enough. With 20 gems against a price of 25 the offer appears, nothing
    // is spent and this popup stays open.
    if (playerResources->HardMoney() < price) {
        shop->ShowLackingGemsOffer(price);
        return;
    }
    // The gems are taken before Revive because Revive saves the player, and that save has to
    // include the payment.
    playerResources->SetHardMoney(playerResources->HardMoney() - price);
    Revive(Model::RewardType::Gems);
    ClosePopup();
}

void DeathPopup::Revive(Model::RewardType rewardType) {
    AnalyticsSystems::Analytics::ReportVideoRewardGet(parts.analyticsRewardedName, rewardType);
    if (characterReviveManager) characterReviveManager->ReviveOnLastPositionByRewarded(rewardType);
    if (saveManager) saveManager->SavePlayer();
}

void DeathPopup::ReviveOnBaseOnClicked() {
    if (!characterReviveManager) return;
    // Both the map and a main building on it are needed before its location may be asked for.
    const Engine::Vector3 base =
        map && map->GetMainBuilding() ? map->MainBuildingLocation() : Engine::Vector3{0, 0, 0};
    characterReviveManager->ReviveOnBase(base);
    ClosePopup();
}

void DeathPopup::ClosePopup() {
    BasePopup::ClosePopup();
    DetachListeners();
    video.Stop();
    // The callback is moved to a local first, so it may set up this popup again without replacing
    // the function that is still running.
    if (auto callback = std::move(closingCallback)) callback();
}

}  // namespace Tessaloom::Gorvex::UI::Popups
