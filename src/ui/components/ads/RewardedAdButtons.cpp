/*
 * Runs two timed offers: a button that passes its click to a callback, and a banner that grants
 * its reward after a video or for gems. Both measure time on the scene's clock and turn what is
 * left into steps of a progress bar. When time runs out the banner hides itself, while the
 * button's countdown just ends and leaves the button as it is. The button also bounces for as long
 * as it is enabled.
 */
#include "ui/components/ads/RewardedAdButtons.h"

#include "analytics/AbTest.h"
#include "config/FloatText.h"
#include "engine/scene/Scene.h"
#include "gameplay/common/SoundManager.h"
#include "meta/ads/MultiplyLootRewardedAd.h"
#include "meta/purchasing/Shop.h"
#include "model/IPlayerResources.h"
#include "widgets/TextFormat.h"

namespace Tessaloom::Gorvex::UI::Components {

using Meta::AdControllers::RewardedAdsPlacement;

namespace {
// May be null, so callers check it before playing anything.
Gameplay::Common::SoundManager* Sound() { return Gameplay::Common::SoundManager::Instance(); }
}  // namespace

// --- the offer button

RewardedAdButtonView::RewardedAdButtonView(const Parts& p)
    : rewardedButton(p.rewardedButton), rewardedButtonIcon(p.rewardedButtonIcon), rewardedTextInfo(p.rewardedTextInfo),
      progressBarRewardedIcon(p.progressBarRewardedIcon), bounceScale(p.bounceScale), bounceCurve(p.bounceCurve),
      bounceTime(p.bounceTime), bouncePause(p.bouncePause) {
    // The listed transforms must not be null here. Their scene objects are what is stored, and
    // OnEnable tests each again before using it.
    for (Engine::Transform* t : p.bouncedTransforms) bouncedTransforms.emplace_back(&t->sceneObject());
}

// The callback and placement are read at the click, so a later Setup changes what the button does
// without subscribing again.
void RewardedAdButtonView::Awake() {
    if (rewardedButton)
        AddOnEnableSubscription(*rewardedButton, [this] {
            if (onClickRewardedButton) onClickRewardedButton(placement, *this);
        });
}

// hideTime is a moment on the scene's clock, not a duration: at 100 seconds, a hideTime of 130
// gives a countdown of 30.
void RewardedAdButtonView::Setup(const std::string& sprite, const std::string& text, float hideTime,
                                 RewardedAdsPlacement placementValue, ClickCallback onClickCallback) {
    if (rewardedButtonIcon) rewardedButtonIcon->SetSprite(sprite);
    if (rewardedTextInfo) rewardedTextInfo->SetText(text);
    onClickRewardedButton = std::move(onClickCallback);
    placement = placementValue;
    // Routines do not start on a hidden object. The sprite, text and callback are already set by
    // this point.
    if (!sceneObject().ActiveInHierarchy()) return;
    const double now = scene().GetTime().TimeSinceStart();
    // Otherwise the earlier countdown would keep writing to the same bar.
    countdown.Stop();
    countdown = StartRoutine(Countdown(now, hideTime - now, hideTime));
}

Engine::Routine RewardedAdButtonView::Countdown(double start, double total, double hideTime) {
    while (scene().GetTime().TimeSinceStart() < hideTime) {
        const double elapsed = scene().GetTime().TimeSinceStart() - start;
        // With a total of 30 and 10 seconds gone, two thirds of kBarSteps are shown, rounded down.
        if (progressBarRewardedIcon && total > 0)
            progressBarRewardedIcon->Setup(static_cast<int>((total - elapsed) * kBarSteps / total), kBarSteps);
        co_await Engine::WaitForNextFrame();
    }
}

void RewardedAdButtonView::OnEnable() {
    BaseView::OnEnable();
    for (auto& object : bouncedTransforms) {
        if (!object) continue;
        Engine::Transform& t = object->transform();
        Engine::TweenManager& tweens = scene().Tweens();
        Engine::Tweener& punch = tweens.PunchScale(t, {bounceScale, bounceScale, bounceScale}, bounceTime, 0, 1);
        // A curve without keys leaves the tween its default ease.
        if (!bounceCurve.Keys().empty()) punch.SetEase(bounceCurve);
        // However the punch ends, the button is left at its own size.
        auto reset = [target = object] {
            if (target) target->transform().SetLocalScale({1, 1, 1});
        };
        punch.OnComplete(reset).OnKill(reset);
        Engine::Sequence& sequence = tweens.CreateSequence();
        // The pause comes first, so the object rests before its first punch; -1 repeats the pair
        // until it is killed.
        sequence.AppendInterval(bouncePause).Append(punch).SetLoops(-1);
        bounceSequences.emplace_back(sequence);
    }
}

void RewardedAdButtonView::OnDisable() {
    BaseView::OnDisable();
    // Each enable builds new endless sequences, so the old ones must go here or they would pile up
    // on the same objects.
    for (auto& sequence : bounceSequences) sequence.Kill();
    bounceSequences.clear();
}

// --- the multiply-loot banner

void RewardedAdBannerView::Awake() {
    if (parts.watchButton) AddOnEnableSubscription(*parts.watchButton, [this] { WatchButtonOnClick(); });
    if (parts.buyButton) AddOnEnableSubscription(*parts.buyButton, [this] { BuyButtonOnClick(); });
    if (parts.closeButton) AddOnEnableSubscription(*parts.closeButton, [this] { CloseButtonOnClick(); });
}

// Here the time is a duration, counted from this call, and calling again restarts it. The ad,
// resources and shop are kept by address and must outlive their use. The banner is not activated
// here, but a lifetime of zero or less hides it at once.
void RewardedAdBannerView::Setup(Meta::AdControllers::MultiplyLootRewardedAd& ad, Model::IPlayerResources& resources,
                                 float lifeTimeValue, const Meta::Purchasing::Shop& shopValue,
                                 const AnalyticsSystems::AbTest& abTest) {
    multiplyLootRewardedAd = &ad;
    shop = &shopValue;
    playerResources = &resources;
    if (parts.rewardHeader)
        parts.rewardHeader->SetText(
            Common::FormatText("X{0} your loot", {Configuration::ShortestText(abTest.GetBannerRewardMultiplier(2))}));
    if (parts.priceGemsText) parts.priceGemsText->SetText(std::to_string(ad.HardCost()));
    shownAt = scene().GetTime().TimeSinceStart();
    lifeTime = lifeTimeValue;
    ShowTimeLeft();
}

void RewardedAdBannerView::Update() { ShowTimeLeft(); }

void RewardedAdBannerView::ShowTimeLeft() {
    constexpr int kSteps = RewardedAdButtonView::kBarSteps;
    const double elapsed = scene().GetTime().TimeSinceStart() - shownAt;
    // Past this test lifeTime is above zero, which the division below relies on. With 20 seconds
    // of life and 5 gone, the bar shows three quarters of its steps.
    if (!(elapsed < lifeTime)) {
        sceneObject().SetActive(false);
        return;
    }
    if (parts.progressBarTimeOut)
        parts.progressBarTimeOut->Setup(static_cast<int>((lifeTime - elapsed) / lifeTime * kSteps), kSteps);
}

void RewardedAdBannerView::WatchButtonOnClick() {
    // The callback can arrive after the banner is destroyed, hence the Ref in place of a plain
    // this. A banner that merely timed out during the video still exists, so the reward is applied
    // all the same.
    video.Show([self = Engine::Ref<RewardedAdBannerView>(this)] {
        if (!self || !self->multiplyLootRewardedAd) return;
        self->multiplyLootRewardedAd->ApplyRewardCallback(Model::RewardType::Adv);
        if (auto* sound = Sound()) sound->PlayGettingResources();
        self->sceneObject().SetActive(false);
    });
}

void RewardedAdBannerView::BuyButtonOnClick() {
    if (!multiplyLootRewardedAd || !playerResources || !shop) return;
    const std::int32_t price = multiplyLootRewardedAd->HardCost();
    // Holding exactly the price is enough. With less, the shop's offer opens and the banner stays
    // up with its time still running.
    if (playerResources->HardMoney() < price) {
        shop->ShowLackingGemsOffer(price);
        return;
    }
    if (auto* sound = Sound()) sound->PlayGettingResources();
    // This method only compares the balance and takes no gems itself; the reward type tells the ad
    // which path was used.
    multiplyLootRewardedAd->ApplyRewardCallback(Model::RewardType::Gems);
    sceneObject().SetActive(false);
}

// Closing applies no reward.
void RewardedAdBannerView::CloseButtonOnClick() {
    if (auto* sound = Sound()) sound->PlayButtonClick();
    sceneObject().SetActive(false);
}

}  // namespace Tessaloom::Gorvex::UI::Components
