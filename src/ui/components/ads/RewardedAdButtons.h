#pragma once
// An offer's button on the game screen (an icon, a short text, a bar that empties toward the
// moment the button goes away, and a bounce now and then), and the banner that offers to
// multiply the loot just unloaded (watch, pay gems, or close; a bar for its life time).
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Curve.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/ads/AdsTypes.h"
#include "widgets/BaseView.h"
#include "widgets/Widgets.h"
#include "ui/components/ads/RewardedVideoListener.h"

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
class MultiplyLootRewardedAd;
}

namespace Tessaloom::Gorvex::UI::Components {

class RewardedAdButtonView final : public Common::BaseView {
public:
    using ClickCallback = std::function<void(Meta::AdControllers::RewardedAdsPlacement, RewardedAdButtonView&)>;
    // The bar counts in millionths.
    static constexpr int kBarSteps = 1000000;

    struct Parts {
        Engine::UI::Button* rewardedButton = nullptr;
        Engine::UI::Image* rewardedButtonIcon = nullptr;
        Engine::UI::Text* rewardedTextInfo = nullptr;
        ProgressBarView* progressBarRewardedIcon = nullptr;
        std::vector<Engine::Transform*> bouncedTransforms;
        float bounceScale = 0.15f;
        Engine::AnimationCurve bounceCurve;
        float bounceTime = 0.5f;
        float bouncePause = 2;
    };
    explicit RewardedAdButtonView(const Parts& parts);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // `hideTime` is the engine time at which the button goes away.
    void Setup(const std::string& sprite, const std::string& text, float hideTime,
               Meta::AdControllers::RewardedAdsPlacement placement, ClickCallback onClickCallback);
    Meta::AdControllers::RewardedAdsPlacement Placement() const { return placement; }

private:
    Engine::Routine Countdown(double start, double total, double hideTime);

    Engine::Ref<Engine::UI::Button> rewardedButton;
    Engine::Ref<Engine::UI::Image> rewardedButtonIcon;
    Engine::Ref<Engine::UI::Text> rewardedTextInfo;
    Engine::Ref<ProgressBarView> progressBarRewardedIcon;
    std::vector<Engine::Ref<Engine::SceneObject>> bouncedTransforms;
    float bounceScale;
    Engine::AnimationCurve bounceCurve;
    float bounceTime;
    float bouncePause;
    ClickCallback onClickRewardedButton;
    std::vector<Engine::SequenceHandle> bounceSequences;
    Meta::AdControllers::RewardedAdsPlacement placement = Meta::AdControllers::RewardedAdsPlacement::ResourcesPoint;
    Engine::RoutineHandle countdown;
};

class RewardedAdBannerView final : public Common::BaseView {
public:
    struct Parts {
        Engine::UI::Button* watchButton = nullptr;
        Engine::UI::Button* buyButton = nullptr;
        Engine::UI::Button* closeButton = nullptr;
        Engine::UI::Text* priceGemsText = nullptr;
        ProgressBarView* progressBarTimeOut = nullptr;
        Engine::UI::Text* rewardHeader = nullptr;
    };
    explicit RewardedAdBannerView(const Parts& parts) : parts(parts) {}

    void Awake() override;
    void Update() override;

    // Everything given must outlive the banner's showing. It shows for `lifeTime` seconds of the
    // game clock and then hides itself.
    void Setup(Meta::AdControllers::MultiplyLootRewardedAd& multiplyLootRewardedAd,
               Model::IPlayerResources& playerResources, float lifeTime, const Meta::Purchasing::Shop& shop,
               const AnalyticsSystems::AbTest& abTest);

private:
    // Drawn from the game clock each frame the banner is shown, not by a routine: the interface
    // may be hidden meanwhile (the tutorial's camera tour hides it all), and a routine is neither
    // started nor kept on a hidden object. Back in view it shows the time left, or hides.
    void ShowTimeLeft();
    void WatchButtonOnClick();
    void BuyButtonOnClick();
    void CloseButtonOnClick();

    Parts parts;
    Model::IPlayerResources* playerResources = nullptr;
    Meta::AdControllers::MultiplyLootRewardedAd* multiplyLootRewardedAd = nullptr;
    const Meta::Purchasing::Shop* shop = nullptr;
    RewardedVideoListener video{"RewardedBanner : {0}"};
    double shownAt = 0;
    float lifeTime = 0;
};

}  // namespace Tessaloom::Gorvex::UI::Components
