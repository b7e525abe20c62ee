/*
 * A read-only carrier for one group's multipliers. The caller fills a Fields by member name, the
 * explicit constructor copies it, and the getters read that private copy, so later changes to the
 * caller's Fields have no effect here.
 */
#pragma once
// The values one A/B test group uses instead of the defaults.
#include "analytics/AbTestGroup.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

class AbTestData {
public:
    // A multiplier left out stays 0, not the neutral 1, and a default-built object has the group
    // None, so set each value the group relies on.
    struct Fields {
        AnalyticsSystems::AbTestGroup abTestGroup = AnalyticsSystems::AbTestGroup::None;
        float powerUpPriceMultiplier = 0;
        float adsButtonsDelayMultiplier = 0;
        float adsRewardMultiplier = 0;
        float bannerRewardMultiplier = 0;
        float bannerRewardTimerMultiplier = 0;
        float gatesUnlockPriceMultiplier = 0;
    };

    AbTestData() = default;
    explicit AbTestData(const Fields& fields) : fields(fields) {}

    AnalyticsSystems::AbTestGroup AbTestGroup() const { return fields.abTestGroup; }
    float PowerUpPriceMultiplier() const { return fields.powerUpPriceMultiplier; }
    float AdsButtonsDelayMultiplier() const { return fields.adsButtonsDelayMultiplier; }
    float AdsRewardMultiplier() const { return fields.adsRewardMultiplier; }
    float BannerRewardMultiplier() const { return fields.bannerRewardMultiplier; }
    float BannerRewardTimerMultiplier() const { return fields.bannerRewardTimerMultiplier; }
    float GatesUnlockPriceMultiplier() const { return fields.gatesUnlockPriceMultiplier; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
