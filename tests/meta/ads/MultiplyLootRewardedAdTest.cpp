// The multiply-loot offer through real uploads of the avatar's backpack: which uploads count,
// how many it takes, and what the reward adds.
#include <gtest/gtest.h>

#include <set>

#include "meta/ads/OffersFixture.h"

namespace GORVEX_TEST_FILE {

namespace {

using namespace TestSupport::Offers;
using Tessaloom::Gorvex::Model::Loot;
using Tessaloom::Gorvex::Model::ResourceType;
using Tessaloom::Gorvex::Model::RewardType;
using TestSupport::OffersWorld;

// Each test gets a new world with no placement offers, so only the multiply-loot offer can
// propose. The world's default tutorial step of 10 is past the gate of 5, so the offer listens
// from the first upload on.
class MultiplyLootTest : public ::testing::Test {
protected:
    OffersWorld w{Schedule({})};

    // Uploads a backpack filled to `weight` of 40 and lets a proposal's delay pass.
    void Upload(int weight, bool filledByReward = false) {
        w.Carry(weight, filledByReward);
        w.Avatar().UploadBackpack();
        // The delay of 500 ms is 30 frames; the 31st makes sure a due proposal has been recorded
        // before the next upload.
        w.world.Frames(31);
    }
};

TEST_F(MultiplyLootTest, TheFirstQualifyingUploadProposesAfterTheDelay) {
    w.Carry(40);
    w.Avatar().UploadBackpack();
    const double uploaded = w.Now();
    // 29 frames are about 0.483 s, just under the delay, and the two after them bring it to about
    // 0.517 s.
    w.world.Frames(29);
    EXPECT_TRUE(w.lootProposals.empty());
    w.world.Frames(2);
    ASSERT_EQ(w.lootProposals.size(), 1u);
    EXPECT_NEAR(w.lootProposals[0] - uploaded, 0.5, 1.0 / 60 + 1e-6);
    // 40 units at 10 dollars each make 400.
    EXPECT_EQ(w.controller->MultiplyLootRewardedAd()->Reward(), Loot(ResourceType::Dollars, 400));
}

TEST_F(MultiplyLootTest, LaterProposalsTakeTwoToFourQualifyingUploads) {
    Upload(40);
    ASSERT_EQ(w.lootProposals.size(), 1u);
    std::set<int> gaps;
    for (int proposal = 0; proposal < 20; ++proposal) {
        int uploads = 0;
        const std::size_t before = w.lootProposals.size();
        // The limit of 10 uploads ends the loop if no proposal comes; the gap check below then
        // fails instead of the test hanging.
        while (w.lootProposals.size() == before && uploads < 10) {
            // A small upload between the counted ones neither counts nor replaces the loot.
            Upload(4);
            // The threshold is half of 40, so a weight of exactly 20 already counts. The weight
            // grows with each round to show which upload the reward comes from: after three rounds
            // the last weight is 22 and the reward 220 dollars.
            Upload(20 + uploads);
            ++uploads;
        }
        EXPECT_EQ(w.controller->MultiplyLootRewardedAd()->Reward(), Loot(ResourceType::Dollars, (20 + uploads - 1) * 10.0));
        gaps.insert(uploads);
    }
    for (int gap : gaps) {
        EXPECT_GE(gap, 2);
        EXPECT_LE(gap, 4);
    }
    EXPECT_GE(gaps.size(), 2u);  // drawn anew each time
}

TEST_F(MultiplyLootTest, AnUploadOfARewardFilledBackpackProposesAtOnce) {
    Upload(40);
    ASSERT_EQ(w.lootProposals.size(), 1u);
    // At least two more normal uploads are needed now, so a proposal after a single one can only
    // be due to the reward flag.
    ASSERT_GE(w.controller->MultiplyLootRewardedAd()->AttemptsToShow(), 2);
    Upload(40, true);
    EXPECT_EQ(w.lootProposals.size(), 2u);
    // Below the threshold even a reward-filled backpack does not count.
    Upload(10, true);
    EXPECT_EQ(w.lootProposals.size(), 2u);
    // The proposal set the count back to zero and the small upload did not raise it.
    EXPECT_EQ(w.controller->MultiplyLootRewardedAd()->Attempts(), 0);
}

TEST_F(MultiplyLootTest, TheRewardAddsTheUploadOnceMoreAndGemsPayTheirPrice) {
    struct Case {
        RewardType type;
        int gemsLeft;
    };
    // The player starts with 50 gems: a watched video costs nothing, while paying takes the price
    // of 10 and leaves 40.
    for (const Case c : {Case{RewardType::Adv, 50}, Case{RewardType::Gems, 40}}) {
        OffersWorld world{Schedule({})};
        world.Avatar().Backpack().AddResources(Loot(100, 20, 0, 0), 40, false);
        world.Avatar().UploadBackpack();
        world.world.Frames(31);
        ASSERT_EQ(world.lootProposals.size(), 1u);
        auto& offer = *world.controller->MultiplyLootRewardedAd();
        EXPECT_EQ(offer.HardCost(), 10);
        // Taken after the upload has been credited, so the difference below is the reward alone.
        const Loot before = world.player->Resources();
        const int effects = world.Avatar().EffectUploadBackpack().plays;
        offer.ApplyRewardCallback(c.type);
        const Loot added = world.player->Resources() - before;
        EXPECT_EQ(added.Dollars, 100);
        EXPECT_EQ(added.Meat, 20);
        EXPECT_EQ(added.Coins, 0);
        EXPECT_EQ(world.player->HardMoney(), c.gemsLeft);
        EXPECT_EQ(world.Avatar().EffectUploadBackpack().plays, effects + 1);
    }
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
