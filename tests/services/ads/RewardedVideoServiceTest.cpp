// The rewarded video stand-in as the player sees it: the overlay above the game, its
// countdown and its close button.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "services/ads/AdsFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using TestSupport::AdsWorld;

// Follows the countdown frame by frame. One frame after the start 2.98 s remain and the text says
// 3, so seconds are rounded up. After 121 frames 1 - 1/60 s remain, shown as 1; after 181 frames
// the 3 s have passed and the remainder stops at 0 instead of going negative.
TEST(RewardedVideoServiceTest, TheOverlayCountsDownThenOffersTheReward) {
    AdsWorld ads;
    ASSERT_TRUE(ads.WaitForVideo());
    EXPECT_THROW(ads.ui.Find(AdsWorld::kClosePath), Engine::ArgumentException);  // hidden until shown
    ads.ads->ShowRewarded();
    ads.world.Frames(1);
    EXPECT_EQ(ads.ui.TextOf("Ads/RewardedVideo/Screen/Countdown"), "Reward in 3 s");
    ads.world.Frames(60 * 2);
    EXPECT_EQ(ads.ui.TextOf("Ads/RewardedVideo/Screen/Countdown"), "Reward in 1 s");
    EXPECT_NEAR(ads.service->RemainingSeconds(), 1 - 1.0 / 60, 1e-6);
    ads.world.Frames(60);
    EXPECT_EQ(ads.ui.TextOf("Ads/RewardedVideo/Screen/Countdown"), "Reward granted");
    EXPECT_EQ(ads.service->RemainingSeconds(), 0);
    ads.ui.Click(AdsWorld::kClosePath);
    EXPECT_THROW(ads.ui.Find(AdsWorld::kClosePath), Engine::ArgumentException);
}

TEST(RewardedVideoServiceTest, TheOverlayIsAboveTheStoreSheet) {
    AdsWorld ads;
    ASSERT_TRUE(ads.WaitForVideo());
    ads.ads->ShowRewarded();
    auto* canvas = ads.ui.Find("Ads/RewardedVideo").GetComponent<Engine::UI::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The comparison is strict: an equal sorting order would not pass.
    EXPECT_GT(canvas->SortingOrder(), 1000);
}

// The world is built without starting the SDK, so the first request arrives too early and is not
// counted. Of the two requests after initialisation only the first counts, because the second
// comes while that load is still running.
TEST(RewardedVideoServiceTest, NothingLoadsBeforeInitialisationAndOneVideoAtATime) {
    AdsWorld ads(TestSupport::FastAdsSettings(), false);
    ads.service->LoadRewardedAd("rewarded-unit");
    EXPECT_EQ(ads.service->LoadRequests(), 0);
    ads.service->InitializeSdk();
    ads.FramesUntil([&] { return ads.service->IsInitialized(); });
    ads.service->LoadRewardedAd("rewarded-unit");
    ads.service->LoadRewardedAd("rewarded-unit");  // one in flight already
    EXPECT_EQ(ads.service->LoadRequests(), 1);
    ads.FramesUntil([&] { return ads.service->IsRewardedAdReady("rewarded-unit"); });
    EXPECT_FALSE(ads.service->IsRewardedAdReady("other-unit"));
    // A video is ready at this point, but for another unit, so asking for this one must show
    // nothing.
    ads.service->ShowRewardedAd("other-unit");
    EXPECT_FALSE(ads.service->IsVideoShown());
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
