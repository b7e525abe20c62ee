#pragma once
// The publisher's play-time and ad-impression trackers: totals kept in the preference
// store, the analytics profile's play time and ad densities, and one-time achievement
// events for the analytics and attribution services.
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "publisher/SaveableVariable.h"

namespace Engine {
class IPreferenceStore;
}

namespace Pellory::Internal {

class PlaytimeAchivements final : public Engine::Component {
public:
    static constexpr const char* kPlayTimeKey = "playTimeSeconds";
    static constexpr const char* kFlagPrefix = "playTimeAchivements_";
    static constexpr std::array<int, 5> kMinutes{40, 80, 150, 250, 400};
    static constexpr int kPeriodicSeconds = 1500;
    static constexpr int kPeriodicUntilSeconds = 6000;

    explicit PlaytimeAchivements(Engine::IPreferenceStore& store);

    void Update() override;
    // Seconds of play over all runs.
    int PlayTimeSeconds() const { return playTime.Value(); }

private:
    void OnSecond(int seconds);
    void OnMinute(int minutes);

    Engine::IPreferenceStore& store;
    SaveableVariable<int> playTime;
    double pending = 0;
};

class ImpressionAchivements final : public Engine::Component {
public:
    enum class AdFormat { Rewarded, Interstitial };
    static constexpr const char* kFlagPrefix = "impressionAchivement_";

    explicit ImpressionAchivements(Engine::IPreferenceStore& store);

    // One impression of the ad service with its revenue in US dollars.
    void OnImpression(AdFormat format, double revenue);

    // Impressions over all runs, for the profile's densities.
    int RewardedImpressions() const;
    int InterImpressions() const;

private:
    void Achieve(int index, const char* eventName);

    Engine::IPreferenceStore& store;
};

}  // namespace Pellory::Internal
