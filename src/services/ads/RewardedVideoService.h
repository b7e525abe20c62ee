#pragma once
// The rewarded video service on a desktop. It initialises after a short delay, loads a video
// after a short delay of game time, and shows it as a full-screen overlay above every screen,
// popup and store sheet: a countdown, then the reward, and a close button throughout (closing
// before the end gives nothing). The reward is always reported before the close. A loaded
// video can expire; leaving the application while a video is up is reported too. The
// settings script failed loads and videos that end early or complete on their own.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "services/ServiceSettings.h"

namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Services {

class RewardedVideoService final : public Engine::Component {
public:
    // Above the store's confirm sheet and everything of the game.
    static constexpr int kOverlaySortingOrder = 1100;
    // The error code of a scripted load failure (the usual services' "no fill").
    static constexpr int kNoFillErrorCode = 204;

    explicit RewardedVideoService(ServiceSettings settings);

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    // --- initialisation: reported once, after the configured delay
    void InitializeSdk();
    bool IsInitialized() const { return initialized; }
    Engine::Event<>& OnSdkInitialized() { return onSdkInitialized; }

    // --- rewarded videos, one ad unit at a time. A request while one is loading is ignored.
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    // Shows the loaded video of the unit; without one nothing happens (callers check first).
    void ShowRewardedAd(const std::string& adUnitId);

    Engine::Event<const std::string&>& OnRewardedAdLoaded() { return onLoaded; }
    Engine::Event<const std::string&, int>& OnRewardedAdLoadFailed() { return onLoadFailed; }
    Engine::Event<const std::string&>& OnRewardedAdReceivedReward() { return onReceivedReward; }
    Engine::Event<const std::string&>& OnRewardedAdClosed() { return onClosed; }
    Engine::Event<const std::string&>& OnRewardedAdExpired() { return onExpired; }
    Engine::Event<const std::string&>& OnRewardedAdLeavingApplication() { return onLeavingApplication; }

    // --- the overlay
    bool IsVideoShown() const { return showing; }
    // Seconds of the video left; 0 once its reward is granted.
    double RemainingSeconds() const;
    // The close button: ends the video, rewarded only if it played to the end.
    void CloseVideo();

    // Loads asked for since creation (ignored requests not counted), for checks.
    int LoadRequests() const { return loadRequests; }
    const ServiceSettings& Settings() const { return settings; }

private:
    Engine::Routine InitializeAfterDelay();
    Engine::Routine LoadAfterDelay(std::string adUnitId);
    Engine::Routine PlayVideo();
    Engine::Routine ExpireAfter(std::string adUnitId, std::int64_t loadNumber);
    void BuildOverlay();
    void RefreshCountdown();
    void FinishVideo(bool rewarded);
    bool LoadFails();

    ServiceSettings settings;
    bool initializing = false;
    bool initialized = false;
    bool loading = false;
    std::string loadedUnitId;  // empty: nothing loaded
    std::int64_t loadNumber = 0;
    int loadRequests = 0;
    int failedLoads = 0;
    bool showing = false;
    bool rewarded = false;
    std::string showingUnitId;
    double videoEndsAt = 0;
    Engine::RoutineHandle playRoutine;
    Engine::Ref<Engine::SceneObject> overlay;
    Engine::Ref<Engine::UI::Text> countdownText;
    Engine::Ref<Engine::UI::Text> closeText;
    Engine::Event<> onSdkInitialized;
    Engine::Event<const std::string&> onLoaded;
    Engine::Event<const std::string&, int> onLoadFailed;
    Engine::Event<const std::string&> onReceivedReward;
    Engine::Event<const std::string&> onClosed;
    Engine::Event<const std::string&> onExpired;
    Engine::Event<const std::string&> onLeavingApplication;
};

}  // namespace Services
