#pragma once
// How every offer view reacts to the outcome of a rewarded video it asked for:
//
//   status                                | reaction
//   NotAvailable, FailedToStart, Canceled | stop listening; nothing is granted; the view stays
//   Available, Started, Clicked           | ignored; keep listening
//   Watched                               | stop listening, then grant (the view's own steps)
//   any other value                       | ArgumentOutOfRangeException "adsStatus"
//
// Each outcome is logged first, after the view's prefix ("RewardedPopup : Watched").
#include <functional>
#include <string>

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "meta/ads/AdsTypes.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {
class AdsManager;
}

namespace Tessaloom::Gorvex::UI::Components {

class RewardedVideoListener {
public:
    // `prefix` holds "{0}" where the status name goes.
    explicit RewardedVideoListener(std::string prefix) : prefix(std::move(prefix)) {}
    ~RewardedVideoListener() { Stop(); }
    RewardedVideoListener(const RewardedVideoListener&) = delete;
    RewardedVideoListener& operator=(const RewardedVideoListener&) = delete;

    // Listens, then asks the ad manager for a video; `onWatched` runs once it was watched.
    // Without an ad manager nothing happens.
    void Show(std::function<void()> onWatched);
    void Stop();
    bool IsListening() const { return rewardedVideo.Active(); }

    // The reaction to one outcome; public for the views' tests.
    void OnRewardedVideo(Meta::AdControllers::AdsStatus status);

private:
    std::string prefix;
    std::function<void()> onWatched;
    Engine::Subscription rewardedVideo;
};

}  // namespace Tessaloom::Gorvex::UI::Components
