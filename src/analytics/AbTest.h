#pragma once
// Applies the player's A/B test group: every affected computation asks it for the value to
// use instead of its default. Only groups A, B and C change anything.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "analytics/AbTestData.h"
#include "analytics/AbTestGroup.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Model {
class Player;
}

namespace Tessaloom::Gorvex::AnalyticsSystems {

class AbTest {
public:
    // A later entry for the same group replaces an earlier one. The player may be given here
    // already, so that a stored group C rewards by recent loot before the remote value arrives;
    // it must outlive this object (or be replaced through Setup).
    AbTest(AnalyticsSystems::AbTestGroup testGroup, const std::vector<AbTestData>& tests,
           const Model::Player* player = nullptr);

    // Switches to a group and attaches the player.
    void Setup(AnalyticsSystems::AbTestGroup testGroup, const Model::Player* player);

    AnalyticsSystems::AbTestGroup TestGroup() const { return testGroup; }

    std::int32_t GetPowerUpPriceInMarket(std::int32_t defaultPrice) const;
    float GetRewardedAdDelay(float defaultDelay) const;
    double GetRewardedAdReward(double defaultValue, std::optional<Model::ResourceType> resourceType) const;
    float GetBannerRewardMultiplier(float defaultMultiplier) const;
    float GetBannerLifeTime(float defaultTime) const;
    Model::Loot GetGatesUnlockPrice(const Model::Loot& defaultPrice) const;

private:
    // The active group's data; none when the group is not A, B or C or has no data (the group
    // then keeps the defaults, like None).
    const AbTestData* Active() const;

    AnalyticsSystems::AbTestGroup testGroup;
    std::map<AnalyticsSystems::AbTestGroup, AbTestData> tests;
    const Model::Player* player;
};

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
