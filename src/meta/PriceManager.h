#pragma once
// How much of a resource a number of gems is worth: a fixed fraction of what the next spec
// upgrades on the map cost on average, never below a configured floor per resource.
#include <cstdint>
#include <functional>

#include "config/PriceConfig.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Gameplay::Buildings {
class Map;
}

namespace Tessaloom::Gorvex::Meta {

class PriceManager {
public:
    // The average price of the next spec upgrades, asked anew on every conversion.
    using AverageSpecsCostSource = std::function<Model::Loot()>;

    // Both must outlive the manager.
    PriceManager(const Configuration::PriceConfig& config, const Gameplay::Buildings::Map& map);
    PriceManager(const Configuration::PriceConfig& config, AverageSpecsCostSource averageSpecsCost);

    const Configuration::PriceConfig& PriceConfig() const { return config; }
    Model::Loot GetBuildingsAverageSpecsCost() const { return averageSpecsCost(); }
    float Gem2Resources() const { return config.OneGemForResource(); }
    // Whole units, rounded up; gems never convert into gems (0).
    double GetValueResourcePerGems(Model::ResourceType resourceType, std::int32_t gems) const;

private:
    const Configuration::PriceConfig& config;
    AverageSpecsCostSource averageSpecsCost;
};

}  // namespace Tessaloom::Gorvex::Meta
