#include "ui/components/ads/IconViews.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "model/Records.h"
#include "model/GameTime.h"
#include "utils/SceneExtensions.h"

namespace Tessaloom::Gorvex::UI::Components {

void BonusIconView::Setup(std::int32_t timeoutActive) {
    sceneObject().SetActive(true);
    startTime = scene().GetTime().TimeSinceStart();
    fillRoutine.Stop();
    fillRoutine = StartRoutine(Fill(timeoutActive));
}

Engine::Routine BonusIconView::Fill(std::int32_t timeoutActive) {
    const double end = startTime + timeoutActive;
    while (scene().GetTime().TimeSinceStart() < end) {
        const auto filled = static_cast<float>((scene().GetTime().TimeSinceStart() - startTime) / timeoutActive);
        iconFill->SetFillAmount(filled);
        iconEmpty->SetFillAmount(1 - filled);
        co_await Engine::WaitForNextFrame();
    }
    // Deactivating stops this routine; nothing may follow it.
    sceneObject().SetActive(false);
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
            if (!isShowTrigger) SetIsShowTrigger(true);
            if (giftIconTransform && scene().GetTime().TimeSinceStart() >= nextTimeToBounce) {
                co_await Utils::Extensions::SceneExtensions::Bounce(giftIconTransform->transform(), bounceCurve);
                nextTimeToBounce = scene().GetTime().TimeSinceStart() + bouncePeriod;
            }
        } else if (isShowTrigger) {
            SetIsShowTrigger(false);
        }
        co_await Engine::WaitForNextFrame();
    }
}

}  // namespace Tessaloom::Gorvex::UI::Components
