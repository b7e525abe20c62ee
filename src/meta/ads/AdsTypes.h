#pragma once
// Where rewarded offers appear on the game screen, and how a rewarded video ended.
#include <cstdint>
#include <string>

namespace Tessaloom::Gorvex::Meta::AdControllers {

enum class RewardedAdsPlacement : std::int32_t {
    ResourcesPoint = 0,  // near the resource counters
    SpecsPoint = 1,      // near the avatar's statistics
};

enum class AdsStatus : std::int32_t {
    NotAvailable = 0,
    Available = 1,
    Started = 2,
    FailedToStart = 3,
    Canceled = 4,
    Clicked = 5,
    Watched = 6,
};

// Member names ("ResourcesPoint", "Watched"); a value outside the enumeration gives its number.
std::string ToString(RewardedAdsPlacement value);
std::string ToString(AdsStatus value);

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
