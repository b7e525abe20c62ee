#include "ui/components/ads/IconViews.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "utils/SceneExtensions.h"

namespace Tessaloom::Gorvex::UI::Components {

void BonusIconView::Setup(std::int32_t timeoutActive) {
    startTime = scene().GetTime().TimeSinceStart();
    timeout = timeoutActive;
    sceneObject().SetActive(true);
    ShowElapsed();
}

void BonusIconView::Update() { ShowElapsed(); }

// Drawn from the game clock each frame the icon is shown, not by a routine: the interface may be
// hidden while the booster runs (the tutorial's camera tour hides it all), and a routine is
// neither started nor kept on a hidden object. Back in view, the icon shows the time left, or
// hides if the booster ended meanwhile.
void BonusIconView::ShowElapsed() {
    const double elapsed = scene().GetTime().TimeSinceStart() - startTime;
    if (!(elapsed < timeout)) {
        sceneObject().SetActive(false);
        return;
    }
    const auto filled = static_cast<float>(elapsed / timeout);
    iconFill->SetFillAmount(filled);
    iconEmpty->SetFillAmount(1 - filled);
}

DailyGiftRewardedIconView::DailyGiftRewardedIconView(Engine::SceneObject& trigger, Engine::Transform& giftIcon,
                                                     Engine::AnimationCurve curve, float period)
    : triggerIconRoot(&trigger), giftIconTransform(&giftIcon.sceneObject()), bounceCurve(std::move(curve)),
      bouncePeriod(period) {}

void DailyGiftRewardedIconView::Setup(const Model::GiftRewardedDTO& data) {
    giftRewardedData = &data;
    SetIsShowTrigger(false);
    // One watcher per view, however often the shop is set up.
    watchRoutine.Stop();
    watchRoutine = StartRoutine(Watch());
}

void DailyGiftRewardedIconView::SetIsShowTrigger(bool value) {
    isShowTrigger = value;
    if (triggerIconRoot) triggerIconRoot->SetActive(value);
}

Engine::Routine DailyGiftRewardedIconView::Watch() {
    while (true) {
        if (giftRewardedData && Gameplay::GameTime::RealTime() > giftRewardedData->TimeOpen()) {
            // The flag limits SetActive to real changes instead of a call each frame.
            if (!isShowTrigger) SetIsShowTrigger(true);
            if (giftIconTransform && scene().GetTime().TimeSinceStart() >= nextTimeToBounce) {
                co_await Utils::Extensions::SceneExtensions::Bounce(giftIconTransform->transform(), bounceCurve);
                // Read after the bounce is over, so the period is a pause between bounces: one
                // ending at 12 with a period of 3 allows the next at 15.
                nextTimeToBounce = scene().GetTime().TimeSinceStart() + bouncePeriod;
            }
        } else if (isShowTrigger) {
            SetIsShowTrigger(false);
        }
        co_await Engine::WaitForNextFrame();
    }
}

}  // namespace Tessaloom::Gorvex::UI::Components
