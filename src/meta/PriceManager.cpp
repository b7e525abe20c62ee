/*
 * Converts gems into dollars, meat or coins. The average cost of the next upgrades comes from a
 * callback, so a map or another source can supply it, and one gem's share of that average is
 * compared with the configured floor rate.
 */
#include "meta/PriceManager.h"

#include <cmath>

#include "gameplay/buildings/Map.h"

namespace Tessaloom::Gorvex::Meta {

PriceManager::PriceManager(const Configuration::PriceConfig& config, const Gameplay::Buildings::Map& map)
    : PriceManager(config, [&map] { return map.GetBuildingsAverageSpecsCost(); }) {}

PriceManager::PriceManager(const Configuration::PriceConfig& config, AverageSpecsCostSource averageSpecsCost)
    : config(config), averageSpecsCost(std::move(averageSpecsCost)) {}

double PriceManager::GetValueResourcePerGems(Model::ResourceType resourceType, std::int32_t gems) const {
    const Model::Loot average = averageSpecsCost();
    double a = 0;
    float floorRate = 0;
    switch (resourceType) {
        case Model::ResourceType::Dollars:
            a = average.Dollars;
            floorRate = config.DefaultDollarsForGem();
            break;
        case Model::ResourceType::Meat:
            a = average.Meat;
            floorRate = config.DefaultMeatForGem();
            break;
        case Model::ResourceType::Coins:
            a = average.Coins;
            floorRate = config.DefaultCoinsForGem();
            break;
        default:
            return 0;
    }
    const float rate = config.OneGemForResource();
    // The bracket is single precision, as the rates are tuned against it: 0.1f is a hair
    // above 0.1, so 1000 dollars at 0.1 make 101 after rounding up.
    if (a != 0 && !(a * static_cast<double>(rate) < static_cast<double>(floorRate))) {
        // With an average of 2000 dollars, a rate of 0.25 and a floor of 200, a gem is worth 500,
        // so 3 gems give 1500.
        const float bracket = rate * static_cast<float>(gems);
        return std::ceil(a * static_cast<double>(bracket));
    }
    // Taken for a zero average or a share under the floor: 500 at 0.25 is 125, below 200, so 3
    // gems give 600.
    const float value = floorRate * static_cast<float>(gems);
    return std::ceil(static_cast<double>(value));
}

}  // namespace Tessaloom::Gorvex::Meta
