/*
 * Plays a rewarded video as timed steps: a request starts a routine, the routine waits in game
 * time, then it changes the state and raises an event. Guards fix the order: initialisation must
 * finish before a load is accepted, and a load must succeed before a video can be shown. One slot,
 * loadedUnitId, holds the ready video, and loadNumber tells an expiry wait whether it is still the
 * same one. The close button and the scripted endings all meet in FinishVideo.
 */
#include "services/ads/RewardedVideoService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Services {

using Engine::UI::RectTransform;

RewardedVideoService::RewardedVideoService(ServiceSettings settings) : settings(std::move(settings)) {}

void RewardedVideoService::Awake() { BuildOverlay(); }

void RewardedVideoService::BuildOverlay() {
    Engine::Scene& s = scene();
    Engine::SceneObject& root = s.CreateObject("RewardedVideo", &transform());
    root.AddComponent<Engine::UI::Canvas>().SetSortingOrder(kOverlaySortingOrder);
    RectTransform& rect = Engine::UI::RectOf(root);
    // The "video" covers the whole screen and takes every touch while it plays.
    RectTransform& screen = Engine::UI::CreateUiObject(s, "Screen", &rect.transform());
    screen.Stretch();
    screen.sceneObject().AddComponent<Engine::UI::Image>("", Engine::Color{0.04f, 0.04f, 0.06f, 1});
    auto label = [&](const char* name, const char* text, Engine::Vector2 position, float size) -> Engine::UI::Text& {
        RectTransform& rt = Engine::UI::CreateUiObject(s, name, &screen.transform(), {720, size * 1.4f});
        rt.SetAnchoredPosition(position);
        auto& t = rt.sceneObject().AddComponent<Engine::UI::Text>(text, size, Engine::Color{0.95f, 0.95f, 0.95f, 1});
        t.SetAlignment(Engine::UI::Alignment::MiddleCenter);
        t.SetRaycastTarget(false);
        return t;
    };
    label("Title", "Rewarded video", {0, 80}, 44);
    countdownText = &label("Countdown", "", {0, 0}, 34);
    RectTransform& close = Engine::UI::CreateUiObject(s, "Close", &screen.transform(), {240, 72});
    close.SetAnchoredPosition({0, -120});
    close.sceneObject().AddComponent<Engine::UI::Image>("button", Engine::Color{0.6f, 0.6f, 0.64f, 1});
    close.sceneObject().AddComponent<Engine::UI::Button>().OnClick().Add(*this, [this] { CloseVideo(); });
    RectTransform& closeLabel = Engine::UI::CreateUiObject(s, "Label", &close.transform());
    closeLabel.Stretch();
    auto& caption = closeLabel.sceneObject().AddComponent<Engine::UI::Text>("Close", 30);
    caption.SetAlignment(Engine::UI::Alignment::MiddleCenter);
    caption.SetRaycastTarget(false);
    closeText = &caption;
    root.SetActive(false);
    overlay = &root;
}

void RewardedVideoService::InitializeSdk() {
    if (initializing || initialized) return;
    initializing = true;
    StartRoutine(InitializeAfterDelay());
}

Engine::Routine RewardedVideoService::InitializeAfterDelay() {
    co_await Engine::WaitForSeconds(settings.adsInitializeDelaySeconds);
    // Both flags change before the event, so a handler can ask for a load at once; LoadRewardedAd
    // refuses while initialized is false.
    initializing = false;
    initialized = true;
    onSdkInitialized.Invoke();
}

void RewardedVideoService::LoadRewardedAd(const std::string& adUnitId) {
    if (!initialized || loading || adUnitId.empty()) return;
    // A different unit gets past this test, and when its load succeeds it takes the slot from the
    // unit that was ready.
    if (loadedUnitId == adUnitId) return;  // one is ready already
    loading = true;
    ++loadRequests;
    StartRoutine(LoadAfterDelay(adUnitId));
}

// Counts the scripted failures, so it is called once for each finished load. With adsLoadFailures
// at 2, the first two loads raise failedLoads to 1 and 2 and fail, and the third succeeds; a
// negative setting fails without counting.
bool RewardedVideoService::LoadFails() {
    if (settings.adsLoadFailures < 0) return true;
    if (failedLoads < settings.adsLoadFailures) {
        ++failedLoads;
        return true;
    }
    return false;
}

// The id is taken by value because the routine resumes after the caller has returned, when a
// reference could be left dangling.
Engine::Routine RewardedVideoService::LoadAfterDelay(std::string adUnitId) {
    co_await Engine::WaitForSeconds(settings.adsLoadDelaySeconds);
    loading = false;
    if (LoadFails()) {
        onLoadFailed.Invoke(adUnitId, kNoFillErrorCode);
        co_return;
    }
    loadedUnitId = adUnitId;
    const std::int64_t number = ++loadNumber;
    if (settings.adsExpireSeconds > 0) StartRoutine(ExpireAfter(adUnitId, number));
    onLoaded.Invoke(adUnitId);
}

// The load number catches a reload of the same unit: showing load 1 makes the number 2 and the
// next load makes it 3, so the wait for load 1 leaves the new video alone.
Engine::Routine RewardedVideoService::ExpireAfter(std::string adUnitId, std::int64_t number) {
    co_await Engine::WaitForSeconds(settings.adsExpireSeconds);
    // Only the video this wait was started for, if it is still waiting to be shown.
    if (loadNumber != number || loadedUnitId != adUnitId) co_return;
    // Emptied before the event, or a handler asking for the same unit again would be turned away
    // as already loaded.
    loadedUnitId.clear();
    onExpired.Invoke(adUnitId);
}

bool RewardedVideoService::IsRewardedAdReady(const std::string& adUnitId) const {
    return !adUnitId.empty() && loadedUnitId == adUnitId;
}

void RewardedVideoService::ShowRewardedAd(const std::string& adUnitId) {
    if (showing || !IsRewardedAdReady(adUnitId)) return;
    // Freeing the slot here lets the next video load while this one plays.
    loadedUnitId.clear();
    ++loadNumber;  // the shown video no longer expires
    showing = true;
    rewarded = false;
    showingUnitId = adUnitId;
    videoEndsAt = scene().GetTime().TimeSinceStart() + std::max(0.0, settings.adsVideoSeconds);
    if (overlay) overlay->SetActive(true);
    if (closeText) closeText->SetText("Close");
    RefreshCountdown();
    playRoutine = StartRoutine(PlayVideo());
}

double RewardedVideoService::RemainingSeconds() const {
    if (!showing || rewarded) return 0;
    return std::max(0.0, videoEndsAt - scene().GetTime().TimeSinceStart());
}

void RewardedVideoService::RefreshCountdown() {
    if (!countdownText) return;
    if (rewarded) {
        countdownText->SetText("Reward granted");
        return;
    }
    // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when the time is over.
    const int seconds = static_cast<int>(std::ceil(RemainingSeconds()));
    countdownText->SetText("Reward in " + std::to_string(seconds) + " s");
}

Engine::Routine RewardedVideoService::PlayVideo() {
    const bool aborts = settings.adsVideoOutcome == "abort";
    const double abortAt = scene().GetTime().TimeSinceStart() + std::max(0.0, settings.adsVideoSeconds) / 2;
    while (showing && !rewarded) {
        const double now = scene().GetTime().TimeSinceStart();
        // Tested before the normal end, so a long frame that passes both times still aborts
        // without a reward.
        if (aborts && now >= abortAt) {
            FinishVideo(false);
            co_return;
        }
        if (now >= videoEndsAt) {
            rewarded = true;
            RefreshCountdown();
            onReceivedReward.Invoke(showingUnitId);
            break;
        }
        RefreshCountdown();
        co_await Engine::WaitForNextFrame();
    }
    // The reward handler may have closed the video already, so showing is tested again.
    if (showing && settings.adsVideoOutcome == "complete") FinishVideo(rewarded);
}

void RewardedVideoService::CloseVideo() {
    if (!showing) return;
    FinishVideo(rewarded);
}

// Settles a reward that is due but not yet reported before it resets the state. If the video ends
// at 5.0 and the button is handled at 5.01, before PlayVideo runs, rewarded is still false and the
// time check grants it; a scripted abort is excluded.
void RewardedVideoService::FinishVideo(bool withReward) {
    // Closing in the very frame the countdown ends still earns the reward, and reports it first.
    if (!withReward && !rewarded && scene().GetTime().TimeSinceStart() >= videoEndsAt &&
        settings.adsVideoOutcome != "abort") {
        rewarded = true;
        onReceivedReward.Invoke(showingUnitId);
    }
    // The id is moved out and showing cleared before onClosed, so a handler may show another video
    // without its state being wiped afterwards.
    const std::string unitId = std::exchange(showingUnitId, {});
    showing = false;
    if (playRoutine) playRoutine.Stop();
    if (overlay) overlay->SetActive(false);
    onClosed.Invoke(unitId);
}

void RewardedVideoService::OnApplicationPause(bool paused) {
    if (!paused || !showing) return;
    // The player left from the video; it stays up for when they come back.
    onLeavingApplication.Invoke(showingUnitId);
}

}  // namespace Services
