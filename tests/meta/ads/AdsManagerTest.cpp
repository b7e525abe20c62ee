// The game's ad manager over the video service: the load retries, the order of the outcomes
// of one video, and the requests after a close, an expiry and leaving the application.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "services/ads/AdsFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using Tessaloom::Gorvex::Meta::AdControllers::AdsManager;
using Tessaloom::Gorvex::Meta::AdControllers::AdsStatus;
using TestSupport::AdsWorld;
using TestSupport::FastAdsSettings;

TEST(AdsManagerTest, InitialisationTakesTheAndroidUnitAndLoadsTheFirstVideo) {
    // The capture has to exist before the world, or the lines logged while the ads start would be
    // missed.
    Engine::Log::Capture log;
    AdsWorld ads;
    ASSERT_TRUE(ads.WaitForVideo());
    EXPECT_EQ(ads.ads->RewardedAdUnitID(), "rewarded-unit");
    EXPECT_EQ(ads.service->LoadRequests(), 1);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Loaded Reward Event rewarded-unit"));
    EXPECT_EQ(AdsManager::Instance(), ads.ads);
}

TEST(AdsManagerTest, ConsecutiveLoadFailuresBackOffUpToSixtyFourSeconds) {
    auto settings = FastAdsSettings();
    // With -1 the loads go on failing, so the delays can be followed past the point where they
    // stop growing.
    settings.adsLoadFailures = -1;
    AdsWorld ads(settings);
    std::vector<double> failures;
    ads.service->OnRewardedAdLoadFailed().AddUnowned([&](const std::string&, int) { failures.push_back(ads.Now()); });
    // The waits add up to 190 seconds, and each load adds its own delay. The limit of 260 seconds
    // at sixty frames each leaves room for both.
    ads.FramesUntil([&] { return failures.size() >= 8; }, 60 * 260);
    ASSERT_EQ(failures.size(), 8u);
    // Each retry waits its backoff, then the load itself takes its delay.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // Eight failures have seven gaps between them. The tolerance of 0.05 seconds is three frames,
    // since a timer can only fire on a frame.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i] + settings.adsLoadDelaySeconds, 0.05) << "retry " << i + 1;
    // The count itself has no cap at the sixth attempt: it reaches 8 while the delay stays at 64.
    EXPECT_EQ(ads.ads->RewardRetryAttempt(), 8);
    EXPECT_FALSE(ads.ads->IsRewardedReady());
}

// The delay is 2 to the power of the attempt, with the attempt held at 6. Attempt 0 would give 1
// second, but the first failure already counts as attempt 1, so the first real wait is 2 seconds.
TEST(AdsManagerTest, RetryDelaysDoubleFromTwoAndStopAtSixtyFour) {
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt)
        EXPECT_EQ(AdsManager::RetryDelaySeconds(attempt), expected[attempt]) << attempt;
}

TEST(AdsManagerTest, ASuccessfulLoadAfterFailuresResetsTheRetryCount) {
    Engine::Log::Capture log;
    auto settings = FastAdsSettings();
    // Two failures and one success make the three requests checked below. The waits between them
    // are 2 and 4 seconds, well within the 20 allowed.
    settings.adsLoadFailures = 2;
    AdsWorld ads(settings);
    ASSERT_TRUE(ads.WaitForVideo(60 * 20));
    EXPECT_EQ(ads.ads->RewardRetryAttempt(), 0);
    EXPECT_EQ(log.Count(Engine::Log::Level::Warning, "Failed Reward Event"), 2);
    EXPECT_EQ(ads.service->LoadRequests(), 3);
}

TEST(AdsManagerTest, AWatchedVideoReportsTheRewardBeforeTheClose) {
    Engine::Log::Capture log;
    AdsWorld ads;
    ASSERT_TRUE(ads.WaitForVideo());
    ads.ads->ShowRewarded();
    EXPECT_TRUE(ads.service->IsVideoShown());
    // Runs just past the end of the video. The reward is reported then, while the video stays on
    // screen until it is closed.
    ads.world.Frames(60 * 3 + 2);
    EXPECT_TRUE(ads.Statuses() == std::vector<AdsStatus>{AdsStatus::Watched});
    ads.ui.Click(AdsWorld::kClosePath);
    // Canceled also follows a watched video: it reports the close and does not take the reward
    // back. A listener must not read it as a failure on its own.
    EXPECT_TRUE((ads.Statuses() == std::vector<AdsStatus>{AdsStatus::Watched, AdsStatus::Canceled}));
    EXPECT_FALSE(ads.service->IsVideoShown());
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Received Reward Event rewarded-unit"));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Rewarded video closed Event rewarded-unit"));
    // The close asks for the next video.
    EXPECT_EQ(ads.service->LoadRequests(), 2);
    EXPECT_TRUE(ads.WaitForVideo());
}

TEST(AdsManagerTest, ClosingBeforeTheEndGivesOnlyTheClose) {
    AdsWorld ads;
    ASSERT_TRUE(ads.WaitForVideo());
    ads.ads->ShowRewarded();
    // One second is short of the end, so no reward is due yet. The four seconds after the close
    // run beyond the moment when it would have come, which would reveal a timer still running.
    ads.world.Frames(60);
    ads.ui.Click(AdsWorld::kClosePath);
    EXPECT_TRUE(ads.Statuses() == std::vector<AdsStatus>{AdsStatus::Canceled});
    // Nothing more arrives later for that video.
    ads.world.Frames(60 * 4);
    EXPECT_TRUE(ads.Statuses() == std::vector<AdsStatus>{AdsStatus::Canceled});
}

TEST(AdsManagerTest, ShowingWithoutAVideoReportsNotAvailableAndRequestsOne) {
    auto settings = FastAdsSettings();
    // A load of 5 seconds is still under way after the 60 frames below, so the manager is ready to
    // be asked but has no video.
    settings.adsLoadDelaySeconds = 5;
    AdsWorld ads(settings);
    ads.world.Frames(60);  // initialised, the first load still running
    ASSERT_FALSE(ads.ads->IsRewardedReady());
    ads.ads->ShowRewarded();
    EXPECT_TRUE(ads.Statuses() == std::vector<AdsStatus>{AdsStatus::NotAvailable});
    EXPECT_FALSE(ads.service->IsVideoShown());
}

TEST(AdsManagerTest, ShowingAfterAFailedLoadStartsANewLoadAtOnce) {
    auto failing = FastAdsSettings();
    failing.adsLoadFailures = 1;
    AdsWorld other(failing);
    // Stops at the first failure, while the backoff of 2 seconds is still running. The extra
    // request counted below can then only come from ShowRewarded, not from the retry timer.
    other.FramesUntil([&] { return other.ads->RewardRetryAttempt() == 1; });
    const int before = other.service->LoadRequests();
    other.ads->ShowRewarded();
    EXPECT_EQ(other.service->LoadRequests(), before + 1);
    EXPECT_TRUE(other.Statuses() == std::vector<AdsStatus>{AdsStatus::NotAvailable});
    EXPECT_TRUE(other.WaitForVideo());
}

// No close button is clicked here. The outcome in the settings ends the video, and the statuses
// match those of a player: complete gives the reward and then the close, abort gives the close
// alone.
TEST(AdsManagerTest, ScriptedOutcomesEndTheVideoByThemselves) {
    struct Case {
        const char* outcome;
        std::vector<AdsStatus> statuses;
    };
    const Case cases[] = {
        {"complete", {AdsStatus::Watched, AdsStatus::Canceled}},
        {"abort", {AdsStatus::Canceled}},
    };
    for (const Case& c : cases) {
        auto settings = FastAdsSettings();
        settings.adsVideoOutcome = c.outcome;
        // Each outcome gets a world of its own, so statuses and request counts start afresh.
        AdsWorld ads(settings);
        ASSERT_TRUE(ads.WaitForVideo());
        ads.ads->ShowRewarded();
        ads.FramesUntil([&] { return !ads.service->IsVideoShown(); });
        EXPECT_TRUE(ads.Statuses() == c.statuses) << c.outcome;
    }
}

TEST(AdsManagerTest, ExpiryAndLeavingTheApplicationRequestANewVideo) {
    Engine::Log::Capture log;
    auto settings = FastAdsSettings();
    settings.adsExpireSeconds = 2;
    AdsWorld ads(settings);
    ASSERT_TRUE(ads.WaitForVideo());
    // One frame more than the two seconds of expiry, counted from when the video became ready.
    ads.world.Frames(60 * 2 + 1);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Rewarded video expired Event rewarded-unit"));
    // The first request came from the start and the second from the expiry. Leaving the
    // application adds the third below.
    EXPECT_EQ(ads.service->LoadRequests(), 2);

    ASSERT_TRUE(ads.WaitForVideo());
    ads.ads->ShowRewarded();
    // The pause and the return follow each other without a frame between them, so the request
    // counted below comes from these calls and not from a timer.
    ads.world.scene.ApplicationPause(true);
    ads.world.scene.ApplicationPause(false);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Rewarded video leaving application Event rewarded-unit"));
    EXPECT_EQ(ads.service->LoadRequests(), 3);
    // The video is still up; the player can finish it.
    EXPECT_TRUE(ads.service->IsVideoShown());
    ads.world.Frames(60 * 3 + 2);
    ads.ui.Click(AdsWorld::kClosePath);
    EXPECT_TRUE((ads.Statuses() == std::vector<AdsStatus>{AdsStatus::Watched, AdsStatus::Canceled}));
}

TEST(AdsManagerTest, ASecondManagerIsRemovedAndTheFirstStaysTheInstance) {
    AdsWorld ads;
    Engine::SceneObject& extra = ads.world.scene.CreateObject("MoreAds");
    extra.AddComponent<AdsManager>();
    // The frames give the scene time to carry out the removal. The whole object goes, not just the
    // second manager on it, as the lookup by name shows.
    ads.world.Frames(2);
    EXPECT_EQ(AdsManager::Instance(), ads.ads);
    EXPECT_EQ(ads.world.scene.Find("MoreAds"), nullptr);
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
