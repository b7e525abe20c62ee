/*
 * Runs one rewarded video request at a time: Show stores the callback and subscribes, and the
 * outcome handler either keeps waiting, gives up or grants.
 */
#include "ui/components/ads/RewardedVideoListener.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "meta/ads/AdsManager.h"
#include "widgets/TextFormat.h"

namespace Tessaloom::Gorvex::UI::Components {

using Meta::AdControllers::AdsManager;
using Meta::AdControllers::AdsStatus;

void RewardedVideoListener::Show(std::function<void()> watched) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    Stop();
    onWatched = std::move(watched);
    // Subscribed before the video is requested, so an outcome reported during ShowRewarded itself
    // is not missed.
    rewardedVideo = ads->OnRewardedVideo().Subscribe([this](AdsStatus status) { OnRewardedVideo(status); });
    ads->ShowRewarded();
}

void RewardedVideoListener::Stop() {
    rewardedVideo.Reset();
}

void RewardedVideoListener::OnRewardedVideo(AdsStatus status) {
    Engine::Log::Info(Common::FormatText(prefix, {Meta::AdControllers::ToString(status)}));
    switch (status) {
        case AdsStatus::NotAvailable:
        case AdsStatus::FailedToStart:
        case AdsStatus::Canceled:
            Stop();
            return;
        case AdsStatus::Available:
        case AdsStatus::Started:
        case AdsStatus::Clicked:
            return;
        case AdsStatus::Watched: {
            // Stopped first, so that a grant that fails leaves nothing listening.
            auto grant = std::move(onWatched);
            Stop();
            // The callback was moved to a local and the subscription dropped, so it may call Show
            // again without its new request being undone here.
            if (grant) grant();
            return;
        }
    }
    // Each case above returns, so only a value outside the known statuses gets here.
    throw Engine::ArgumentOutOfRangeException("adsStatus", "Unknown rewarded video status " +
                                                                Meta::AdControllers::ToString(status));
}

}  // namespace Tessaloom::Gorvex::UI::Components
