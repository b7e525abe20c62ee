// The rewarded offers and videos in a game built as the application builds it, with the
// bundled configuration: the video service starts with the game controller, and the
// controller steps the offer scheduler every frame.
#include <gtest/gtest.h>

#include "content/GameConfigLoader.h"
#include "content/Game.h"
#include "controller/Meta.h"
#include "engine/storage/PreferenceStore.h"
#include "meta/ads/AdsManager.h"
#include "meta/ads/RewardedAdsController.h"
#include "services/ads/RewardedVideoService.h"
#include "support/GameFixtures.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace Tessaloom::Gorvex;
using Meta::AdControllers::AdsManager;
using Meta::AdControllers::AdsStatus;
using Meta::AdControllers::RewardedAdsPlacement;

TEST(GameAdsTest, TheGameLoadsAVideoAndShowsOffersOnceTheTutorialIsFarEnough) {
    const auto loaded = Content::LoadGameConfig(GORVEX_SOURCE_DATA_DIR);
    ASSERT_TRUE(loaded.Ok());
    const auto& config = loaded.assets->gameConfig->RewardedAdsConfig();
    TestSupport::ClockedScene world;
    Controller::GameContext context(std::make_unique<Engine::MemoryPreferenceStore>(), loaded.assets->gameConfig);
    Services::ServiceSettings settings;
    settings.adsVideoOutcome = "complete";
    context.SetServiceSettings(settings);
    Meta::Meta& meta = Controller::BuildGame(world.scene, context);
    world.Frames(1);

    ASSERT_NE(AdsManager::Instance(), nullptr);
    ASSERT_NE(meta.RewardedAdsController(), nullptr);
    EXPECT_FALSE(meta.RewardedAdsController()->IsInitialized());  // a new player is at step 0
    world.Frames(60 * 2);
    ASSERT_TRUE(AdsManager::Instance()->IsRewardedReady());
    std::vector<AdsStatus> statuses;
    AdsManager::Instance()->OnRewardedVideo().AddUnowned([&](AdsStatus status) { statuses.push_back(status); });
    AdsManager::Instance()->ShowRewarded();
    world.Frames(60 * 6);
    EXPECT_TRUE((statuses == std::vector<AdsStatus>{AdsStatus::Watched, AdsStatus::Canceled}));

    int shown[2] = {0, 0};
    meta.RewardedAdsController()->ShowRewardedProposal().AddUnowned(
        [&](Meta::AdControllers::IRewardedAd&, RewardedAdsPlacement placement) { ++shown[static_cast<int>(placement)]; });
    meta.SetCurrentTutorialStep(config.InitializedAfterTutorialStep());
    const float longestCooldown = 180;
    const int frames = static_cast<int>((config.DelayBeforeInitialized() + longestCooldown + 2) * 60);
    world.Frames(frames);
    EXPECT_TRUE(meta.RewardedAdsController()->IsInitialized());
    EXPECT_EQ(shown[0], 1);  // one slot
    EXPECT_EQ(shown[1], 2);  // two slots
    world.scene.Clear();
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
