#pragma once
// The economy: turns upgrade levels into values and prices, prices the shop's power-ups and
// applies their bonuses. A process-wide service with no instances; the game controller
// configures it once at start, before the player is loaded.
//
// Every curve is single precision: a level is converted to float first, the power is taken
// with the single-precision power function and then multiplied, with no fused multiply-add.
#include <cstdint>
#include <functional>
#include <map>

#include "config/FormulasConfig.h"
#include "config/SpecsConfig.h"
#include "model/Enums.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {
class AbTest;
}

namespace Tessaloom::Gorvex::Configuration {

class Formulas {
public:
    using ValueCurve = std::function<float(int)>;
    using ViewMapping = std::function<float(float)>;
    using PriceCurve = std::function<Model::Loot(int)>;

    Formulas() = delete;

    // Copies both assets. A specLevelsPerBuildingLevel below 1 raises
    // ArgumentOutOfRangeException ("specsConfig"), since the level blocks divide by it.
    static void Setup(const FormulasConfig& config, const SpecsConfig& specsConfig);
    // The A/B test that adjusts power-up prices; the caller keeps it alive while it is set.
    // Without one (or with nullptr) power-up prices are the formula's own.
    static void Setup(const AnalyticsSystems::AbTest* abTest);

    static const FormulasConfig& Config();
    static const SpecsConfig& GetSpecsConfig();

    // An upgradable statistic's value at `level` with the bonus of every completed block of levels that lies
    // below the building's level.
    static float SpecValue(Model::SpecType type, int level, int buildingLevel);
    // SpecValue as the player sees it (percent, attacks per minute, ...).
    static float SpecViewValue(Model::SpecType type, int level, int buildingLevel);
    // What a stored statistic gains when its upgrade goes from newLevel - 1 to newLevel.
    static float SpecValueDelta(Model::SpecType type, int newLevel);
    // What a stored statistic gains when its building goes from buildingLevel - 1 to buildingLevel.
    static float SpecValueIncreaseFromBuilding(Model::SpecType type, int buildingLevel);
    // The price of raising the upgrade to `level` in a building of `buildingLevel`.
    static Model::Loot SpecPrice(Model::SpecType type, int level, int buildingLevel);

    // Gem price of the next purchase of a power-up bought `level` times so far.
    static std::int32_t DollarsPowerUpPrice(int level);
    static std::int32_t MeatPowerUpPrice(int level);
    static std::int32_t CoinsPowerUpPrice(int level);
    static std::int32_t GemsPowerUpPrice(int level);
    static std::int32_t AttackEnemyPowerUpPrice(int level);
    static std::int32_t AttackBlockPowerUpPrice(int level);
    // The same, chosen by type.
    static std::int32_t PowerUpPrice(Model::PowerUpType type, int level);

    static Model::Loot PowerUpLoot(const Model::Loot& loot, float dollarsPwUp, float meatPwUp, float coinsPwUp,
                                   float gemsPwUp);
    static float PowerUpAttack(float damage, float powerUp);

    // Base value curves.
    static float HealthValue(int level);
    static float DamageValue(int level);
    static float MovementSpeedValue(int level);
    static float AttackRechargeTimeValue(int level);
    static float BackpackSizeValue(int level);
    static float CritChanceValue(int level);
    static float SplashChanceValue(int level);
    static float WeaponValue(int level);
    static float ArmorValue(int level);
    static float MoneyMineCapacityValue(int level);
    static float MoneyMineSpeedValue(int level);
    static float MeatMineCapacityValue(int level);
    static float MeatMineSpeedValue(int level);

    // Base price curves.
    static Model::Loot HealthPrice(int level);
    static Model::Loot DamagePrice(int level);
    static Model::Loot MovementSpeedPrice(int level);
    static Model::Loot AttackRechargeTimePrice(int level);
    static Model::Loot BackpackSizePrice(int level);
    static Model::Loot CritChancePrice(int level);
    static Model::Loot SplashChancePrice(int level);
    static Model::Loot WeaponPrice(int level);
    static Model::Loot ArmorPrice(int level);
    static Model::Loot MoneyMineSpeedPrice(int level);
    static Model::Loot MoneyMineCapacityPrice(int level);
    static Model::Loot MeatMineSpeedPrice(int level);
    static Model::Loot MeatMineCapacityPrice(int level);

    static float X100ViewMapping(float value);
    static float AttackRechargeTimeViewMapping(float value);

    // Curve shapes.
    static float BkPowerX(float b, float k, int x);
    static float BkPowerXButFirst0Second3(float b, float k, int x);
    // b + k·l·(l−1)/2, truncated toward zero (saturating at the 32-bit limits).
    static std::int32_t BPlusKInProgression(float b, float k, int l);
    static double XPlusXMultiplyByK(double x, float k);

    // The tables, built on first use; every SpecType has an entry except in SpecValueViewMapping.
    static const std::map<Model::SpecType, ValueCurve>& SpecValueFormulas();
    static const std::map<Model::SpecType, ViewMapping>& SpecValueViewMapping();
    static const std::map<Model::SpecType, PriceCurve>& SpecPriceFormulas();
    // Filled by Setup: buildingLevelUpIncrease for every upgrade type but MovementSpeed, which gets 0.
    static const std::map<Model::SpecType, float>& SpecValueIncreasePercentFromBuilding();
};

}  // namespace Tessaloom::Gorvex::Configuration
