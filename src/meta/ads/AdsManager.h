#pragma once
// The game's one wrapper over the rewarded video service: it keeps a rewarded video loaded
// (retrying failed loads with a growing wait), shows it on request and reports how it ended
// through OnRewardedVideo. For one completed video the reward (Watched) is reported before
// the close (Canceled).
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "meta/ads/AdsTypes.h"

namespace Services {
class RewardedVideoService;
}

namespace Tessaloom::Gorvex::Meta::AdControllers {

class AdsManager final : public Engine::Component {
public:
    // The ad unit ids of both platforms, set in the scene.
    struct AdUnitIds {
        std::string bannerAdUnitIdIos;
        std::string interstitialAdUnitIdIos;
        std::string rewardedAdUnitIdIos;
        std::string bannerAdUnitIdAndroid;
        std::string interstitialAdUnitIdAndroid;
        std::string rewardedAdUnitIdAndroid;
    };

    // Longest wait between load retries: 2^6 seconds.
    static constexpr std::int32_t kMaxRetryExponent = 6;

    explicit AdsManager(AdUnitIds ids = {});

    // The live instance, or nullptr.
    static AdsManager* Instance() { return instance.Get(); }

    // The video service; set before the scene starts (it must outlive the manager).
    void SetService(Services::RewardedVideoService* value);
    Services::RewardedVideoService* Service() const { return service.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The service has initialised: takes the Android ids and asks for the first video.
    void OnAdsSdkInitialized();
    // Shows the loaded video; without one, asks for one and reports NotAvailable.
    void ShowRewarded();
    bool IsRewardedReady() const;

    // How a video ended; listeners subscribe right before ShowRewarded and remove themselves.
    Engine::Event<AdsStatus>& OnRewardedVideo() { return onRewardedVideo; }

    bool InterIsDisabled() const { return interIsDisabled; }
    const std::string& BannerAdUnitID() const { return bannerAdUnitID; }
    const std::string& InterstitialAdUnitID() const { return interstitialAdUnitID; }
    const std::string& RewardedAdUnitID() const { return rewardedAdUnitID; }
    std::int32_t RewardRetryAttempt() const { return rewardRetryAttempt; }
    std::int32_t InterRetryAttempt() const { return interRetryAttempt; }
    // Seconds before the next load after `attempt` consecutive failures: 2, 4, ... 64.
    static double RetryDelaySeconds(std::int32_t attempt);

private:
    void SubscribeToServiceEvents();
    void LoadRewardedAd();
    Engine::Routine RetryLoadAfter(double seconds);
    void OnRewardedAdLoaded(const std::string& adUnitId);
    void OnRewardedAdLoadFailed(const std::string& adUnitId);
    void OnRewardedAdReceivedReward(const std::string& adUnitId);
    void OnRewardedAdClosed(const std::string& adUnitId);
    void OnRewardedAdExpired(const std::string& adUnitId);
    void OnRewardedAdLeavingApplication(const std::string& adUnitId);

    static inline Engine::Ref<AdsManager> instance;

    AdUnitIds ids;
    std::string bannerAdUnitID;
    std::string interstitialAdUnitID;
    std::string rewardedAdUnitID;
    std::int32_t interRetryAttempt = 0;
    std::int32_t rewardRetryAttempt = 0;
    bool interIsDisabled = false;
    bool subscribed = false;
    Engine::Ref<Services::RewardedVideoService> service;
    Engine::RoutineHandle retryRoutine;
    Engine::Event<AdsStatus> onRewardedVideo;
};

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
