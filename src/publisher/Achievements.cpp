/*
 * Counts play time frame by frame and ad impressions call by call, and sends an event when a total
 * first reaches a threshold. Play time flows from Update through OnSecond to OnMinute; impressions
 * enter at OnImpression and go out through Achieve. The two trackers meet only in the preference
 * store, where OnMinute reads the impression counts that OnImpression writes under the same
 * literal keys. One flag key per threshold, tested by its presence alone, keeps an event from
 * going out again in a later run.
 */
#include "publisher/Achievements.h"

#include "analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "services/tracking/Tracking.h"

namespace Pellory::Internal {
namespace {

using Tessaloom::Gorvex::AnalyticsSystems::Analytics;

// Parallel to kMinutes in the header: entry i names the event for kMinutes[i], so both lists need
// the same length and order.
constexpr const char* kPlayTimeEvents[] = {"PlayTime_40", "PlayTime_80", "PlayTime_150", "PlayTime_250",
                                           "PlayTime_400"};
// Covers only the first three thresholds; OnMinute checks the size before indexing, so 250 and 400
// minutes send no attribution event.
constexpr const char* kPlayTimeAttributionEvents[] = {"playtime_40", "playtime_80", "playtime_150"};

// Each threshold list pairs by position with the event list after it. The position also numbers
// the stored flag, counted on through the three pairs: impression counts take 0 to 5, revenues 6
// to 13 and eCPMs 14 to 21. An entry inserted before the very end would shift the later ones onto
// flags already stored for other events.
constexpr int kImpressionCounts[] = {10, 25, 45, 100, 200, 500};
constexpr const char* kImpressionEvents[] = {"ad_impressions_10",  "ad_impressions_25",  "ad_impressions_45",
                                             "ad_impressions_100", "ad_impressions_200", "ad_impressions_500"};
constexpr double kRevenues[] = {0.5, 1, 2, 4, 6, 8, 10, 15};
constexpr const char* kRevenueEvents[] = {"ad_revenue_05_usd", "ad_revenue_1_usd", "ad_revenue_2_usd",
                                          "ad_revenue_4_usd",  "ad_revenue_6_usd", "ad_revenue_8_usd",
                                          "ad_revenue_10_usd", "ad_revenue_15_usd"};
constexpr double kEcpms[] = {5, 15, 25, 35, 45, 65, 85, 100};
constexpr const char* kEcpmEvents[] = {"ecpm_5_usd",  "ecpm_15_usd", "ecpm_25_usd", "ecpm_35_usd",
                                       "ecpm_45_usd", "ecpm_65_usd", "ecpm_85_usd", "ecpm_100_usd"};

bool Flag(const Engine::IPreferenceStore& store, const std::string& key) { return store.HasKey(key); }

// A missing key reads as 0, and so does text that does not start with a number, since atof reports
// no error.
double Number(const Engine::IPreferenceStore& store, const char* key) {
    auto text = store.Get(key);
    return text ? std::atof(text->c_str()) : 0.0;
}

}  // namespace

PlaytimeAchivements::PlaytimeAchivements(Engine::IPreferenceStore& store)
    : store(store), playTime(store, kPlayTimeKey, 0) {}

void PlaytimeAchivements::Update() {
    pending += scene().GetTime().DeltaTime();
    // Whole seconds only, so the store is written once a second rather than every frame.
    while (pending >= 1.0) {
        // A long frame may hold several seconds: 2.5 pending runs the loop twice and leaves 0.5.
        // Each second passes through OnSecond by itself, so no multiple of 60 is jumped over.
        pending -= 1.0;
        playTime = playTime.Value() + 1;
        OnSecond(playTime.Value());
    }
}

void PlaytimeAchivements::OnSecond(int seconds) {
    if (seconds % 60 == 0) OnMinute(seconds / 60);
    // Reports at 1500, 3000, 4500 and 6000 seconds, as 25, 50, 75 and 100 minutes. It needs no
    // flag because the stored total only counts upwards.
    if (seconds % kPeriodicSeconds == 0 && seconds <= kPeriodicUntilSeconds)
        Analytics::ReportPublisherEvent("PlayTime:" + std::to_string(seconds / 60) + "minutes");
}

void PlaytimeAchivements::OnMinute(int minutes) {
    Engine::Log::Info("Play time: " + std::to_string(minutes) + " minutes");
    Analytics::UpdatePublisherProfile("PlayTime", minutes);
    const double rewarded = Number(store, "userRewardedImpressions");
    const double inter = Number(store, "userInterImpressions");
    if (rewarded > 0 || inter > 0) {
        // Impressions per minute of play over all runs: 12 rewarded ones in 30 minutes give 0.4.
        Analytics::UpdatePublisherProfile("Rewarded Density", rewarded / minutes);
        Analytics::UpdatePublisherProfile("Inter Density", inter / minutes);
    }
    for (std::size_t i = 0; i < kMinutes.size(); ++i) {
        const std::string flag = kFlagPrefix + std::to_string(i);
        // The total has to exceed the threshold: at minute 40 entry 0 is skipped, at minute 41 its
        // event goes out. Every entry is tested each minute, so one call can unlock several.
        if (minutes <= kMinutes[i] || Flag(store, flag)) continue;
        store.Set(flag, "1");
        Analytics::ReportPublisherEvent(kPlayTimeEvents[i]);
        Engine::Log::Warning(std::string("Achivement unlocked and send: ") + kPlayTimeEvents[i]);
        if (i < std::size(kPlayTimeAttributionEvents)) Services::AttributionSession::TrackEvent(kPlayTimeAttributionEvents[i]);
    }
}

ImpressionAchivements::ImpressionAchivements(Engine::IPreferenceStore& store) : store(store) {}

int ImpressionAchivements::RewardedImpressions() const { return static_cast<int>(Number(store, "userRewardedImpressions")); }
int ImpressionAchivements::InterImpressions() const { return static_cast<int>(Number(store, "userInterImpressions")); }

void ImpressionAchivements::Achieve(int index, const char* eventName) {
    const std::string flag = kFlagPrefix + std::to_string(index);
    if (Flag(store, flag)) return;
    // The flag is set before the event is sent, which favours losing an event over sending it
    // twice.
    store.Set(flag, "1");
    Analytics::ReportPublisherEvent(eventName);
    Services::AttributionSession::TrackEvent(eventName);
}

void ImpressionAchivements::OnImpression(AdFormat format, double revenue) {
    const bool rewarded = format == AdFormat::Rewarded;
    const char* impressionsKey = rewarded ? "userRewardedImpressions" : "userInterImpressions";
    const char* revenueKey = rewarded ? "userRewardedAdRevenue" : "userInterAdRevenue";
    const char* ecpmKey = rewarded ? "userRewardedECPM" : "userInterECPM";
    const double impressions = Number(store, impressionsKey) + 1;
    // A zero or negative revenue leaves the sum as it was, while the impression still counts and
    // lowers the eCPM.
    const double total = Number(store, revenueKey) + (revenue > 0 ? revenue : 0);
    // Revenue per thousand impressions: 0.02 dollars over 4 impressions is 5. The count already
    // includes this impression.
    const double ecpm = total / impressions * 1000;
    store.Set(impressionsKey, std::to_string(static_cast<long long>(impressions)));
    store.Set(revenueKey, std::to_string(total));
    store.Set(ecpmKey, std::to_string(ecpm));
    if (revenue > 0) Services::SocialAnalytics::LogEvent("Ad Revenue", "AdRevenue", revenue);

    // Counts and revenue over both formats; the eCPM levels over them too.
    const double allImpressions = Number(store, "userRewardedImpressions") + Number(store, "userInterImpressions");
    // Read back after the writes above, so the sums include the current impression.
    const double allRevenue = Number(store, "userRewardedAdRevenue") + Number(store, "userInterAdRevenue");
    const double allEcpm = allImpressions > 0 ? allRevenue / allImpressions * 1000 : 0;
    int index = 0;
    for (std::size_t i = 0; i < std::size(kImpressionCounts); ++i, ++index)
        if (allImpressions >= kImpressionCounts[i]) Achieve(index, kImpressionEvents[i]);
    for (std::size_t i = 0; i < std::size(kRevenues); ++i, ++index)
        if (allRevenue >= kRevenues[i]) Achieve(index, kRevenueEvents[i]);
    // An average can start high: 0.05 dollars on the very first impression is an eCPM of 50 and
    // unlocks the levels 5 to 45 at once. They stay unlocked when the average falls later.
    for (std::size_t i = 0; i < std::size(kEcpms); ++i, ++index)
        if (allRevenue > 0 && allEcpm >= kEcpms[i]) Achieve(index, kEcpmEvents[i]);
}

}  // namespace Pellory::Internal
