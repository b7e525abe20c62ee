/*
 * Connects the offer scheduler to the buttons, popup, icons and banner on the game screen. Setup
 * stores its collaborators, hides the optional parts, subscribes to the scheduler once and then
 * builds the button slots. A shown offer is put into a slot, and a press finds that offer again
 * through its button, opens the popup and hands it a callback. When the popup calls back, the
 * reward is applied first, then the booster icon starts, then the slot is freed. The slot lists
 * are the shared state: the show, hide, press and free steps look an offer or a button up in them.
 */
#include "ui/components/ads/RewardedAdsView.h"

#include "analytics/AbTest.h"
#include "config/RewardedAdsConfig.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/SoundManager.h"
#include "meta/ads/RewardedAd.h"
#include "meta/ads/RewardedAdsController.h"
#include "model/IPlayerResources.h"
#include "ui/common/ScreenController.h"
#include "ui/components/ads/IconViews.h"
#include "ui/components/ads/RewardedAdButtons.h"
#include "ui/popups/RewardedPopup.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::UI::Components {

using namespace Meta::AdControllers;

namespace {
// Runs before the slot map is touched. Without it, indexing the map with an unknown placement
// would silently add an empty list for it, and offers sent there would vanish without an error.
void CheckPlacement(RewardedAdsPlacement placement) {
    if (placement != RewardedAdsPlacement::ResourcesPoint && placement != RewardedAdsPlacement::SpecsPoint)
        throw Engine::ArgumentOutOfRangeException("placement", "No rewarded offer placement " + ToString(placement) + ".");
}
// Scene parts are optional in Parts, so a missing one is skipped here rather than checked at each
// call.
void SetActive(Engine::SceneObject* object, bool value) {
    if (object) object->SetActive(value);
}
}  // namespace

RewardedAdsView::RewardedAdsView(const Parts& p) : parts(p) {
    // Indexing creates the two entries, still empty. Slots() is const and reads with at(), which
    // throws on a missing key, so both must exist even before Setup.
    displayedRewardedAds[RewardedAdsPlacement::ResourcesPoint];
    displayedRewardedAds[RewardedAdsPlacement::SpecsPoint];
}

void RewardedAdsView::Setup(RewardedAdsController& controller, const Configuration::RewardedAdsConfig& configValue,
                            const Configuration::PriceConfig& priceConfigValue, Model::IPlayerResources& resources,
                            const Meta::Purchasing::Shop& shopValue, const AnalyticsSystems::AbTest& abTestValue) {
    // Stored on every call, ahead of the early return below, so a repeated Setup with the same
    // scheduler still switches to the new resources, shop, config and test.
    priceConfig = &priceConfigValue;
    shop = &shopValue;
    config = &configValue;
    playerResources = &resources;
    abTest = &abTestValue;

    // Every showing starts bare: buttons come back with the scheduler's next offers.
    if (parts.speedBonusIcon) parts.speedBonusIcon->sceneObject().SetActive(false);
    if (parts.damageBonusIcon) parts.damageBonusIcon->sceneObject().SetActive(false);
    SetActive(parts.rewardedResourcesButtonRoot, false);
    SetActive(parts.rewardedSpecsButtonRoot, false);
    SetActive(parts.multiplyLootBannerRoot, false);
    // The same scheduler is already listened to. Subscribing again would run each handler twice,
    // and one shown offer would then take two slots.
    if (rewardedAdsController == &controller) return;

    rewardedAdsController = &controller;
    // The scheduler may outlive the view: its listeners end with the view.
    controller.HideRewardedProposal().Add(
        *this, [this](IRewardedAd& ad, RewardedAdsPlacement placement) { HideRewardedProposal(ad, placement); });
    controller.ShowRewardedProposal().Add(
        *this, [this](IRewardedAd& ad, RewardedAdsPlacement placement) { ShowRewardedProposal(ad, placement); });
    controller.ShowMultiplyLootRewardedAdProposal().Add(
        *this, [this](MultiplyLootRewardedAd& ad) { RewardedAdsControllerOnShowMultiplyLootRewardedAdProposal(ad); });
    BuildSlots();
}

void RewardedAdsView::BuildSlots() {
    // Built once: the slot counts are fixed at the first setup.
    if (!PlacementSlots(RewardedAdsPlacement::ResourcesPoint).empty() || !parts.rewardedAdButtonView) return;
    // Returns null when there is no root, no template or no button component on the copy. The
    // callers then add no slot, so a placement can end up with fewer slots than configured.
    auto copyUnder = [this](Engine::SceneObject* root) -> RewardedAdButtonView* {
        if (!root || parts.rewardedAdButtonTemplate.empty()) return nullptr;
        Engine::SceneObject& copy = scene().Instantiate(parts.rewardedAdButtonTemplate, &root->transform());
        return copy.GetComponent<RewardedAdButtonView>();
    };
    // Both references stay good while the lists grow, since a std::map does not move its entries.
    auto& resources = PlacementSlots(RewardedAdsPlacement::ResourcesPoint);
    auto& specs = PlacementSlots(RewardedAdsPlacement::SpecsPoint);
    // The ready-made button is the first resources slot and the specs column gets its first one by
    // copying, which is why both loops below count from 1. An amount of 3 adds copies for i = 1
    // and 2, three slots in all; an amount of 0 still leaves the first slot.
    resources.push_back({nullptr, Engine::Ref<RewardedAdButtonView>(parts.rewardedAdButtonView)});
    if (auto* first = copyUnder(parts.rewardedSpecsButtonRoot)) specs.push_back({nullptr, Engine::Ref<RewardedAdButtonView>(first)});
    for (std::uint32_t i = 1; i < config->RewardedAdResourcesElementsAmount(); ++i)
        if (auto* slot = copyUnder(parts.rewardedResourcesButtonRoot)) resources.push_back({nullptr, Engine::Ref<RewardedAdButtonView>(slot)});
    for (std::uint32_t i = 1; i < config->RewardedAdSpecsElementsAmount(); ++i)
        if (auto* slot = copyUnder(parts.rewardedSpecsButtonRoot)) specs.push_back({nullptr, Engine::Ref<RewardedAdButtonView>(slot)});
    for (auto& [placement, slots] : displayedRewardedAds)
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i].ButtonView) continue;
            // Named by place, so that each button has a path of its own.
            slots[i].ButtonView->sceneObject().SetName("Slot" + std::to_string(i));
            slots[i].ButtonView->sceneObject().SetActive(false);
        }
}

std::vector<RewardedAdsView::RewardedAdData>& RewardedAdsView::PlacementSlots(RewardedAdsPlacement placement) {
    CheckPlacement(placement);
    return displayedRewardedAds[placement];
}

const std::vector<RewardedAdsView::RewardedAdData>& RewardedAdsView::Slots(RewardedAdsPlacement placement) const {
    CheckPlacement(placement);
    return displayedRewardedAds.at(placement);
}

// Anything other than ResourcesPoint falls through to the specs root, so the placement must have
// been checked already; ShowRewardedProposal does that by calling PlacementSlots first.
Engine::SceneObject* RewardedAdsView::PlacementRoot(RewardedAdsPlacement placement) const {
    return placement == RewardedAdsPlacement::ResourcesPoint ? parts.rewardedResourcesButtonRoot
                                                             : parts.rewardedSpecsButtonRoot;
}

void RewardedAdsView::ShowRewardedProposal(IRewardedAd& rewardedAd, RewardedAdsPlacement placement) {
    auto& slots = PlacementSlots(placement);
    SetActive(PlacementRoot(placement), true);
    for (RewardedAdData& slot : slots) {
        // A slot is passed over when it holds an offer or its button is gone. With slots 0 and 1
        // taken the offer goes to slot 2; once slot 0 is freed, the next offer goes there, so the
        // order on screen need not be the order of arrival.
        if (slot.Ad || !slot.ButtonView) continue;
        // Activated before its Setup: the button counts down in a routine, and a routine is not
        // started on a hidden object.
        slot.ButtonView->sceneObject().SetActive(true);
        slot.Ad = &rewardedAd;
        // The button keeps this callback, so it holds a checked reference instead of `this`; a
        // press after the view is gone does nothing.
        Engine::Ref<RewardedAdsView> self(this);
        slot.ButtonView->Setup(rewardedAd.ButtonIcon(), rewardedAd.Info(), rewardedAd.HideIconAtTime(), placement,
                               [self](RewardedAdsPlacement p, RewardedAdButtonView& button) {
                                   if (self) self->OnClickRewardedButton(p, button);
                               });
        return;
    }
    // No free slot: the offer stays displayed in the scheduler without a button.
}

// Offers are matched by identity. One that never got a slot, or whose slot was already freed after
// its reward, matches nothing and the call has no effect.
void RewardedAdsView::HideRewardedProposal(IRewardedAd& rewardedAd, RewardedAdsPlacement placement) {
    for (RewardedAdData& slot : PlacementSlots(placement)) {
        if (slot.Ad != &rewardedAd) continue;
        if (slot.ButtonView) slot.ButtonView->sceneObject().SetActive(false);
        slot.Ad = nullptr;
        return;
    }
}

// Looks for the button, not the offer, because the reward callback knows which button was pressed.
// The button may have been destroyed by then, in which case a null arrives and can match a slot
// whose own button is gone; hence the check before hiding.
void RewardedAdsView::FreeSlot(RewardedAdsPlacement placement, const RewardedAdButtonView* button) {
    for (RewardedAdData& slot : PlacementSlots(placement)) {
        if (slot.ButtonView.Get() != button) continue;
        slot.Ad = nullptr;
        if (slot.ButtonView) slot.ButtonView->sceneObject().SetActive(false);
        return;
    }
}

// The offer is read from the slot at the moment of the press, so a button whose slot has been
// emptied opens nothing.
void RewardedAdsView::OnClickRewardedButton(RewardedAdsPlacement placement, RewardedAdButtonView& button) {
    IRewardedAd* offer = nullptr;
    for (RewardedAdData& slot : PlacementSlots(placement))
        if (slot.ButtonView.Get() == &button) offer = slot.Ad;
    if (!offer) return;
    auto* screens = Common::ScreenController::Instance();
    // Checked before OnOfferOpened, so an offer is not told that it was opened when no popup can
    // be shown.
    if (!screens || !playerResources || !shop) return;
    offer->OnOfferOpened();
    auto& popup = screens->ShowPopup<Popups::RewardedPopup>();
    popup.SetModelLifetime(model);
    if (auto* sound = Gameplay::Common::SoundManager::Instance()) sound->PlayButtonClick();

    Engine::Ref<RewardedAdsView> self(this);
    Engine::Ref<RewardedAdButtonView> pressed(&button);
    // Runs later, when the popup grants the reward. The view and the button are checked
    // references, but the offer is a plain pointer and must still exist then. The reward does not
    // depend on the view: if the view is gone, the player still gets it and only the icon and slot
    // steps are skipped.
    auto reward = [self, offer, placement, pressed](Model::RewardType rewardType) {
        offer->ApplyRewardCallback(rewardType);
        if (!self) return;
        self->ShowIcon(*offer);
        self->FreeSlot(placement, pressed.Get());
    };
    // The kind of offer decides what the popup displays: the fill offers pass their current
    // resource value, the boosters the fixed text "X2". A new kind needs a branch here and one in
    // ShowIcon.
    if (auto* fill = dynamic_cast<FillBackpackRewardedAd*>(offer))
        popup.Setup(reward, *offer, fill->CurrentResourceValue(), *playerResources, *shop);
    else if (auto* gems = dynamic_cast<FillBackpackGemsRewardedAd*>(offer))
        popup.Setup(reward, *offer, gems->CurrentResourceValue(), *playerResources, *shop);
    else if (dynamic_cast<SpeedBoosterRewardedAd*>(offer) || dynamic_cast<DamageBoosterRewardedAd*>(offer))
        popup.Setup(reward, *offer, std::string("X2"), *playerResources, *shop);
    // Any other kind: the popup stays as its template shows it.
}

// Only the two boosters have an icon, started with the booster's own time-out. The fill offers
// pass through without one, and any other kind throws, which in the reward callback happens before
// the slot is freed.
void RewardedAdsView::ShowIcon(IRewardedAd& rewardedAd) {
    if (auto* speed = dynamic_cast<SpeedBoosterRewardedAd*>(&rewardedAd)) {
        if (parts.speedBonusIcon) parts.speedBonusIcon->Setup(speed->TimeOut());
    } else if (auto* damage = dynamic_cast<DamageBoosterRewardedAd*>(&rewardedAd)) {
        if (parts.damageBonusIcon) parts.damageBonusIcon->Setup(damage->TimeOut());
    } else if (!dynamic_cast<FillBackpackRewardedAd*>(&rewardedAd) &&
               !dynamic_cast<FillBackpackGemsRewardedAd*>(&rewardedAd)) {
        // typeid on the reference gives the object's actual class, so the message names the
        // concrete offer and not the interface.
        throw Engine::ArgumentException(Utils::ShortTypeName(typeid(rewardedAd)) + " type not supported");
    }
}

void RewardedAdsView::RewardedAdsControllerOnShowMultiplyLootRewardedAdProposal(MultiplyLootRewardedAd& ad) {
    // The handler is public and can be called ahead of Setup; it then returns before the banner's
    // root is made visible.
    if (!config || !abTest || !playerResources || !shop) return;
    SetActive(parts.multiplyLootBannerRoot, true);
    const float hideAfter = config->MultiplyLootRewardedAdConfig().HideBannerAfterSec();
    // The configured seconds are only an input: the banner stays for whatever time the test
    // returns for them.
    const float lifeTime = abTest->GetBannerLifeTime(hideAfter);
    if (parts.multiplyLootBanner) parts.multiplyLootBanner->Setup(ad, *playerResources, lifeTime, *shop, *abTest);
}

}  // namespace Tessaloom::Gorvex::UI::Components
