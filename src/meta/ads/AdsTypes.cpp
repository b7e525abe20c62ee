/*
 * Gives the ad enumerations readable names through plain switches, with the number as the
 * fallback.
 */
#include "meta/ads/AdsTypes.h"

namespace Tessaloom::Gorvex::Meta::AdControllers {

std::string ToString(RewardedAdsPlacement value) {
    switch (value) {
        case RewardedAdsPlacement::ResourcesPoint: return "ResourcesPoint";
        case RewardedAdsPlacement::SpecsPoint: return "SpecsPoint";
    }
    // Reached by a value without a case, such as 7 cast to the enumeration, which gives "7". The
    // fixed underlying type makes such a cast well defined.
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string ToString(AdsStatus value) {
    switch (value) {
        case AdsStatus::NotAvailable: return "NotAvailable";
        case AdsStatus::Available: return "Available";
        case AdsStatus::Started: return "Started";
        case AdsStatus::FailedToStart: return "FailedToStart";
        case AdsStatus::Canceled: return "Canceled";
        case AdsStatus::Clicked: return "Clicked";
        case AdsStatus::Watched: return "Watched";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace Tessaloom::Gorvex::Meta::AdControllers
