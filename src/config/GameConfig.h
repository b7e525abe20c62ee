/*
 * Bundles the configuration of each area with the game-wide numbers, switches and A/B test data
 * into one value. A Fields is filled first and moved into GameConfig, which then hands out const
 * references to the larger parts and copies of the plain numbers. The references point into the
 * GameConfig itself, so it has to outlive whoever keeps one.
 */
#pragma once
// The root of the configuration: one asset per area and the game-wide settings.
#include <cstdint>
#include <string>
#include <vector>

#include "analytics/AbTestData.h"
#include "config/BlocksConfig.h"
#include "config/CharacterConfig.h"
#include "config/FormulasConfig.h"
#include "config/IconsConfig.h"
#include "config/MonstersConfig.h"
#include "config/PriceConfig.h"
#include "config/RewardedAdsConfig.h"
#include "config/ShopConfig.h"
#include "config/SpecsConfig.h"
#include "config/VFXsConfig.h"

namespace Tessaloom::Gorvex::Configuration {

class GameConfig {
public:
    struct Fields {
        // The Configuration:: prefix is needed on these members. GameConfig has methods named
        // BlocksConfig, SpecsConfig and so on, and inside the class the bare name would refer to
        // the method instead of the type.
        Configuration::BlocksConfig blocksConfig;
        Configuration::MonstersConfig monstersConfig;
        Configuration::CharacterConfig characterConfig;
        Configuration::SpecsConfig specsConfig;
        Configuration::VFXsConfig vfxsConfig;
        Configuration::FormulasConfig formulasConfig;
        Configuration::ShopConfig shopConfig;
        Configuration::RewardedAdsConfig rewardedAdsConfig;
        Configuration::IconsConfig iconsConfig;
        Configuration::PriceConfig priceConfig;
        // The numbers start at zero and the switch at false, so a setting that is never filled in
        // reads as zero or off, with nothing to show that it was missing.
        std::int32_t deadPopupDelayMs = 0;
        float radiusTriggerBuilding = 0;
        float radiusTriggerGates = 0;
        std::string abTestKey;
        std::string abTestDefaultValue;
        std::vector<AnalyticsSystems::AbTestData> abTests;
        bool enableAdaptiveResolution = false;
        std::int32_t minTargetFrameRate = 0;
        float minResolutionResize = 0;
        float resolutionResizeStep = 0;
        float startOptimizationDelay = 0;
    };

    GameConfig() = default;
    // Takes the Fields by value and moves it on, so a caller that passes a temporary or uses
    // std::move spares a copy of the strings and the test list.
    explicit GameConfig(Fields fields) : fields(std::move(fields)) {}

    // The return types carry the same prefix as the members, for the same clash of names.
    const Configuration::BlocksConfig& BlocksConfig() const { return fields.blocksConfig; }
    const Configuration::MonstersConfig& MonstersConfig() const { return fields.monstersConfig; }
    const Configuration::CharacterConfig& CharacterConfig() const { return fields.characterConfig; }
    const Configuration::SpecsConfig& SpecsConfig() const { return fields.specsConfig; }
    const Configuration::VFXsConfig& VFXsConfig() const { return fields.vfxsConfig; }
    const Configuration::FormulasConfig& FormulasConfig() const { return fields.formulasConfig; }
    const Configuration::ShopConfig& ShopConfig() const { return fields.shopConfig; }
    const Configuration::RewardedAdsConfig& RewardedAdsConfig() const { return fields.rewardedAdsConfig; }
    const Configuration::IconsConfig& IconsConfig() const { return fields.iconsConfig; }
    const Configuration::PriceConfig& PriceConfig() const { return fields.priceConfig; }
    std::int32_t DeadPopupDelayMs() const { return fields.deadPopupDelayMs; }
    float RadiusTriggerBuilding() const { return fields.radiusTriggerBuilding; }
    float RadiusTriggerGates() const { return fields.radiusTriggerGates; }
    const std::string& AbTestKey() const { return fields.abTestKey; }
    const std::string& AbTestDefaultValue() const { return fields.abTestDefaultValue; }
    const std::vector<AnalyticsSystems::AbTestData>& AbTests() const { return fields.abTests; }
    bool EnableAdaptiveResolution() const { return fields.enableAdaptiveResolution; }
    std::int32_t MINTargetFrameRate() const { return fields.minTargetFrameRate; }
    float MINResolutionResize() const { return fields.minResolutionResize; }
    float ResolutionResizeStep() const { return fields.resolutionResizeStep; }
    float StartOptimizationDelay() const { return fields.startOptimizationDelay; }

private:
    // Stored as given, with no range checks in this class: a negative minTargetFrameRate would
    // come back negative.
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
