#pragma once
// The rewarded offers on the game screen: a column of button slots per placement, the two
// booster icons and the multiply-loot banner. It follows the offer scheduler's events: an
// offer shown takes the placement's first free slot (none free: no button), an offer hidden
// frees its slot, and a press opens the offer's popup.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "meta/ads/AdsTypes.h"
#include "widgets/BaseView.h"
#include "ui/components/ads/ModelLifetime.h"

namespace Tessaloom::Gorvex::Configuration {
class PriceConfig;
class RewardedAdsConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Model {
class IPlayerResources;
}
namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}
namespace Tessaloom::Gorvex::Meta::Purchasing {
class Shop;
}
namespace Tessaloom::Gorvex::Meta::AdControllers {
class IRewardedAd;
class MultiplyLootRewardedAd;
class RewardedAdsController;
}  // namespace Tessaloom::Gorvex::Meta::AdControllers

namespace Tessaloom::Gorvex::UI::Components {

class BonusIconView;
class RewardedAdBannerView;
class RewardedAdButtonView;

class RewardedAdsView final : public Common::BaseView {
public:
    struct Parts {
        RewardedAdButtonView* rewardedAdButtonView = nullptr;  // also the first resources slot
        std::string rewardedAdButtonTemplate;                  // where the other slots come from
        Engine::SceneObject* rewardedResourcesButtonRoot = nullptr;
        Engine::SceneObject* rewardedSpecsButtonRoot = nullptr;
        RewardedAdBannerView* multiplyLootBanner = nullptr;
        Engine::SceneObject* multiplyLootBannerRoot = nullptr;
        BonusIconView* speedBonusIcon = nullptr;
        BonusIconView* damageBonusIcon = nullptr;
    };
    // A button slot: free while it holds no offer.
    struct RewardedAdData {
        Meta::AdControllers::IRewardedAd* Ad = nullptr;
        Engine::Ref<RewardedAdButtonView> ButtonView;
    };

    explicit RewardedAdsView(const Parts& parts);

    // Everything given must outlive the view; the scheduler is listened to from the first
    // call with it on.
    void Setup(Meta::AdControllers::RewardedAdsController& rewardedAdsController,
               const Configuration::RewardedAdsConfig& config, const Configuration::PriceConfig& priceConfig,
               Model::IPlayerResources& playerResources, const Meta::Purchasing::Shop& shop,
               const AnalyticsSystems::AbTest& abTest);

    void ShowRewardedProposal(Meta::AdControllers::IRewardedAd& rewardedAd,
                              Meta::AdControllers::RewardedAdsPlacement placement);
    void HideRewardedProposal(Meta::AdControllers::IRewardedAd& rewardedAd,
                              Meta::AdControllers::RewardedAdsPlacement placement);
    void RewardedAdsControllerOnShowMultiplyLootRewardedAdProposal(
        Meta::AdControllers::MultiplyLootRewardedAd& multiplyLootRewardedAd);
    void OnClickRewardedButton(Meta::AdControllers::RewardedAdsPlacement placement, RewardedAdButtonView& button);

    const std::vector<RewardedAdData>& Slots(Meta::AdControllers::RewardedAdsPlacement placement) const;
    // What tells whether the offers still exist; handed on to the offers' popups.
    void SetModelLifetime(ModelLifetime value) { model = value; }

private:
    void ShowIcon(Meta::AdControllers::IRewardedAd& rewardedAd);
    std::vector<RewardedAdData>& PlacementSlots(Meta::AdControllers::RewardedAdsPlacement placement);
    Engine::SceneObject* PlacementRoot(Meta::AdControllers::RewardedAdsPlacement placement) const;
    void BuildSlots();
    void FreeSlot(Meta::AdControllers::RewardedAdsPlacement placement, const RewardedAdButtonView* button);

    Parts parts;
    std::map<Meta::AdControllers::RewardedAdsPlacement, std::vector<RewardedAdData>> displayedRewardedAds;
    Meta::AdControllers::RewardedAdsController* rewardedAdsController = nullptr;
    const Configuration::RewardedAdsConfig* config = nullptr;
    Model::IPlayerResources* playerResources = nullptr;
    const Configuration::PriceConfig* priceConfig = nullptr;
    const Meta::Purchasing::Shop* shop = nullptr;
    const AnalyticsSystems::AbTest* abTest = nullptr;
    ModelLifetime model;
};

}  // namespace Tessaloom::Gorvex::UI::Components
