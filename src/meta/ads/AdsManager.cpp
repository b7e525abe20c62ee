/*
 * Turns the video service's events into load requests and AdsStatus reports. Start subscribes the
 * handlers, and OnAdsSdkInitialized sets the ad unit id that loading and showing use, so it has to
 * run before either can work. From then on a close, an expiry or leaving the application asks for
 * the next video at once, while a failed load goes through a delayed retry.
 */
#include "meta/ads/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "services/ads/RewardedVideoService.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

AdsManager::AdsManager(AdUnitIds ids) : ids(std::move(ids)) {}

void AdsManager::SetService(Services::RewardedVideoService* value) {
    service = value;
    // Set after the start, the events are subscribed here instead.
    if (subscribed) {
        subscribed = false;
        SubscribeToServiceEvents();
    }
}

void AdsManager::Awake() {
    // The search may return another manager than this one; Start compares the two and settles
    // which stays.
    if (!instance) instance = scene().FindComponent<AdsManager>();
}

void AdsManager::Start() {
    if (!instance) instance = this;
    // One manager serves the game: a second one goes away, the instance stays.
    if (instance.Get() != this) {
        Engine::Log::Warning("There is another AdsManager in the scene; this one is removed.");
        scene().Destroy(sceneObject());
        // Returning before the subscription keeps the removed manager from handling the service's
        // events a second time.
        return;
    }
    SubscribeToServiceEvents();
}

void AdsManager::OnDestroy() {
    // Only the registered manager clears the reference, so the end of a duplicate leaves the live
    // instance in place.
    if (instance.Get() == this) instance.Reset();
    retryRoutine.Stop();
}

void AdsManager::SubscribeToServiceEvents() {
    subscribed = true;
    Services::RewardedVideoService* sdk = service.Get();
    if (!sdk) return;
    // The service may outlive the manager: the listeners end with it.
    auto call = [this](auto member) {
        // The handlers take only the ad unit id; the generic trailing parameters accept whatever
        // else an event passes, so one adapter fits events with different signatures.
        return [this, member](const std::string& adUnitId, auto&&...) { (this->*member)(adUnitId); };
    };
    sdk->OnRewardedAdLoaded().Add(*this, call(&AdsManager::OnRewardedAdLoaded));
    sdk->OnRewardedAdLoadFailed().Add(*this, call(&AdsManager::OnRewardedAdLoadFailed));
    sdk->OnRewardedAdReceivedReward().Add(*this, call(&AdsManager::OnRewardedAdReceivedReward));
    sdk->OnRewardedAdClosed().Add(*this, call(&AdsManager::OnRewardedAdClosed));
    sdk->OnRewardedAdExpired().Add(*this, call(&AdsManager::OnRewardedAdExpired));
    sdk->OnRewardedAdLeavingApplication().Add(*this, call(&AdsManager::OnRewardedAdLeavingApplication));
}

void AdsManager::OnAdsSdkInitialized() {
    Engine::Log::Info("AdsManager: ad service initialized, setting up the ad units");
    bannerAdUnitID = ids.bannerAdUnitIdAndroid;
    interstitialAdUnitID = ids.interstitialAdUnitIdAndroid;
    rewardedAdUnitID = ids.rewardedAdUnitIdAndroid;
    LoadRewardedAd();
    Engine::Log::Info("AdsManager: ad units set up, first rewarded video requested");
}

bool AdsManager::IsRewardedReady() const {
    const Services::RewardedVideoService* sdk = service.Get();
    return sdk && sdk->IsRewardedAdReady(rewardedAdUnitID);
}

void AdsManager::ShowRewarded() {
    if (IsRewardedReady()) {
        service->ShowRewardedAd(rewardedAdUnitID);
        return;
    }
    LoadRewardedAd();
    // The request is not kept for the video now loading: the listener is told at once and has to
    // ask again.
    onRewardedVideo.Invoke(AdsStatus::NotAvailable);
}

void AdsManager::LoadRewardedAd() {
    // A request while a retry waits replaces the wait.
    retryRoutine.Stop();
    if (Services::RewardedVideoService* sdk = service.Get()) sdk->LoadRewardedAd(rewardedAdUnitID);
}

double AdsManager::RetryDelaySeconds(std::int32_t attempt) {
    // The exponent is held within 0 to 6: attempt 1 waits 2 s, attempt 5 waits 32 s, and attempt 6
    // and later wait 64 s.
    return std::pow(2.0, std::min(kMaxRetryExponent, std::max(0, attempt)));
}

Engine::Routine AdsManager::RetryLoadAfter(double seconds) {
    co_await Engine::WaitForSeconds(seconds);
    // Asks the service directly, because LoadRewardedAd would stop retryRoutine, the very routine
    // running here.
    if (Services::RewardedVideoService* sdk = service.Get()) sdk->LoadRewardedAd(rewardedAdUnitID);
}

void AdsManager::OnRewardedAdLoaded(const std::string& adUnitId) {
    Engine::Log::Info("Loaded Reward Event " + adUnitId);
    // A success ends the run of failures, so the next failure waits 2 s again.
    rewardRetryAttempt = 0;
}

void AdsManager::OnRewardedAdLoadFailed(const std::string& /*adUnitId*/) {
    Engine::Log::Warning("Failed Reward Event");
    ++rewardRetryAttempt;
    retryRoutine.Stop();
    retryRoutine = StartRoutine(RetryLoadAfter(RetryDelaySeconds(rewardRetryAttempt)));
}

void AdsManager::OnRewardedAdReceivedReward(const std::string& adUnitId) {
    Engine::Log::Info("Received Reward Event " + adUnitId);
    onRewardedVideo.Invoke(AdsStatus::Watched);
}

void AdsManager::OnRewardedAdClosed(const std::string& adUnitId) {
    Engine::Log::Info("Rewarded video closed Event " + adUnitId);
    // The next load is requested before the listeners hear of the close.
    LoadRewardedAd();
    onRewardedVideo.Invoke(AdsStatus::Canceled);
}

void AdsManager::OnRewardedAdExpired(const std::string& adUnitId) {
    Engine::Log::Info("Rewarded video expired Event " + adUnitId);
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdLeavingApplication(const std::string& adUnitId) {
    Engine::Log::Info("Rewarded video leaving application Event " + adUnitId);
    LoadRewardedAd();
}

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
