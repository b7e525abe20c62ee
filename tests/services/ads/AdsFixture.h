/*
 * Puts a rewarded video service and the ad manager on one scene object, joins the two, and gives
 * tests ways to run frames until something has happened. The manager's outcome handler appends to
 * `statuses` with the scene time, so a test can check both the order and the moment of the
 * reports. With `initialize` false the SDK is not started, and the test must do that itself.
 */
#pragma once
// The rewarded video service and the game's ad manager over it on a clocked scene with a
// 1280 x 720 screen, initialised as the game controller does at start. Records every video
// outcome the manager reports, with its game time.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/UiTestDriver.h"
#include "meta/ads/AdsManager.h"
#include "services/ads/RewardedVideoService.h"
#include "support/GameFixtures.h"

namespace TestSupport {

inline Services::ServiceSettings FastAdsSettings() {
    Services::ServiceSettings settings;
    settings.adsRewardedAdUnitId = "rewarded-unit";
    settings.adsInitializeDelaySeconds = 0.5;
    settings.adsLoadDelaySeconds = 0.5;
    settings.adsVideoSeconds = 3;
    return settings;
}

class AdsWorld {
public:
    using AdsStatus = Tessaloom::Gorvex::Meta::AdControllers::AdsStatus;
    using AdsManager = Tessaloom::Gorvex::Meta::AdControllers::AdsManager;

    static constexpr const char* kClosePath = "Ads/RewardedVideo/Screen/Close";

    explicit AdsWorld(Services::ServiceSettings settings = FastAdsSettings(), bool initialize = true) {
        world.scene.GetInput().screenWidth = 1280;
        world.scene.GetInput().screenHeight = 720;
        Engine::SceneObject& object = world.scene.CreateObject("Ads");
        service = &object.AddComponent<Services::RewardedVideoService>(settings);
        AdsManager::AdUnitIds ids;
        ids.rewardedAdUnitIdAndroid = settings.adsRewardedAdUnitId;
        ids.rewardedAdUnitIdIos = "ios-unit";
        ads = &object.AddComponent<AdsManager>(ids);
        ads->SetService(service);
        ads->OnRewardedVideo().AddUnowned([this](AdsStatus status) { statuses.emplace_back(status, Now()); });
        if (initialize) {
            // Subscribed before InitializeSdk, so the handler is in place however soon the service
            // reports. The manager is looked up at the time of the call and may be gone by then.
            service->OnSdkInitialized().AddUnowned([] {
                if (auto* manager = AdsManager::Instance()) manager->OnAdsSdkInitialized();
            });
            service->InitializeSdk();
        }
        world.Frames(1);
    }
    // `world` is declared first and so destroyed last, after `statuses`; clearing the scene here
    // removes the components while the list their handler writes to still exists.
    ~AdsWorld() { world.scene.Clear(); }

    double Now() const { return world.scene.GetTime().TimeSinceStart(); }
    // The condition is tested before each frame and once after the last: if it already holds no
    // frame runs, and the default 600 frames make 10 seconds at 1/60 s each.
    template <class F>
    bool FramesUntil(F&& condition, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            world.Frames(1);
        }
        return condition();
    }
    bool WaitForVideo(int limit = 600) {
        return FramesUntil([this] { return ads->IsRewardedReady(); }, limit);
    }
    std::vector<AdsStatus> Statuses() const {
        std::vector<AdsStatus> out;
        for (const auto& entry : statuses) out.push_back(entry.first);
        return out;
    }

    ClockedScene world;
    Engine::UI::UiTestDriver ui{world.scene};
    Services::RewardedVideoService* service = nullptr;
    AdsManager* ads = nullptr;
    std::vector<std::pair<AdsStatus, double>> statuses;
};

}  // namespace TestSupport
