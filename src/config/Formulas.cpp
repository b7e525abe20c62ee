/*
 * Turns levels into stats, prices and power-up effects, using coefficients from configuration. One
 * shared State holds them: the Setup that takes both configs must run before a curve or price is
 * asked for, or Cfg() throws, while the A/B test is optional. SpecValue and SpecPrice pick a curve
 * by SpecType from a table and then add the effect of the building's level. Power-up prices take a
 * separate path through a growing progression, truncation to a whole number and the A/B test.
 */
#include "config/Formulas.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "analytics/AbTest.h"
#include "engine/core/Exceptions.h"

namespace Tessaloom::Gorvex::Configuration {

using Model::Loot;
using Model::PowerUpType;
using Model::SpecType;

namespace {

struct State {
    std::optional<FormulasConfig> config;
    SpecsConfig specsConfig;
    // Borrowed, not owned: the object must live as long as prices are asked for, or be replaced
    // through Setup. Null leaves prices as computed.
    const AnalyticsSystems::AbTest* abTest = nullptr;
    std::map<SpecType, float> increasePercent;
};

State& GetState() {
    static State state;
    return state;
}

const FormulasConfig& Cfg() {
    const State& state = GetState();
    if (!state.config) throw Engine::InvalidOperationException("Formulas are used before Setup");
    return *state.config;
}

// Throws for a type with no entry instead of inserting one as operator[] would. The result refers
// into the map, so one taken from increasePercent dies when Setup clears it.
template <class Map>
const typename Map::mapped_type& Lookup(const Map& map, SpecType type) {
    auto it = map.find(type);
    if (it == map.end())
        throw Engine::KeyNotFoundException("The given key '" + std::to_string(static_cast<int>(type)) +
                                           "' was not present in the dictionary.");
    return it->second;
}

// Setup gives a building percentage to the types listed here and no others. A type left out makes
// SpecValue throw at its second lookup, even if it has a curve.
constexpr SpecType kAllSpecs[] = {
    SpecType::MaxHp,          SpecType::Damage,           SpecType::MovementSpeed, SpecType::AttackRechargeTime,
    SpecType::CritChance,     SpecType::SplashChance,     SpecType::BackpackSize,  SpecType::Weapon,
    SpecType::Armor,          SpecType::MoneyMineSpeed,   SpecType::MoneyMineCapacity,
    SpecType::MeatMineSpeed,  SpecType::MeatMineCapacity,
};

// Dollars and meat, each computed in single precision and widened.
Loot DollarsMeat(float dollars, float meat) { return Loot(dollars, meat, 0, 0); }

std::int32_t TruncateToInt(float x) {
    // Out-of-range conversions are undefined behaviour; saturate instead (NaN gives 0).
    if (std::isnan(x)) return 0;
    // The bound is 2^31 because a float cannot hold 2147483647 exactly; >= keeps 2^31 itself out
    // of the cast.
    if (x >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// The progression counts from 1, hence level + 1: with b = 100 and k = 50, levels 0, 1, 2 and 3
// cost 100, 150, 250 and 400 before the A/B test is given the price.
std::int32_t PowerUpPriceOf(float b, float k, int level) {
    const std::int32_t price = Formulas::BPlusKInProgression(b, k, level + 1);
    const AnalyticsSystems::AbTest* abTest = GetState().abTest;
    return abTest ? abTest->GetPowerUpPriceInMarket(price) : price;
}

}  // namespace

void Formulas::Setup(const FormulasConfig& config, const SpecsConfig& specsConfig) {
    // SpecValue divides by this number, so zero must not get in. The check comes before the first
    // assignment, so a rejected config leaves the earlier state whole.
    if (specsConfig.SpecLevelsPerBuildingLevel() < 1)
        throw Engine::ArgumentOutOfRangeException("specsConfig", "specLevelsPerBuildingLevel must be at least 1");
    State& state = GetState();
    state.config = config;
    state.specsConfig = specsConfig;
    state.increasePercent.clear();
    // Movement speed gets 0, which makes its multiplier in SpecValue 1, so the building's level
    // does not raise it.
    for (SpecType type : kAllSpecs)
        state.increasePercent[type] = type == SpecType::MovementSpeed ? 0.0f : specsConfig.BuildingLevelUpIncrease();
}

void Formulas::Setup(const AnalyticsSystems::AbTest* abTest) { GetState().abTest = abTest; }

const FormulasConfig& Formulas::Config() { return Cfg(); }

const SpecsConfig& Formulas::GetSpecsConfig() {
    Cfg();
    return GetState().specsConfig;
}

// The entries are addresses of curves, not computed values, so the table is built once and still
// follows a later Setup: each curve reads the config when it is called.
const std::map<SpecType, Formulas::ValueCurve>& Formulas::SpecValueFormulas() {
    static const std::map<SpecType, ValueCurve> table{
        {SpecType::MaxHp, &HealthValue},
        {SpecType::Damage, &DamageValue},
        {SpecType::MovementSpeed, &MovementSpeedValue},
        {SpecType::AttackRechargeTime, &AttackRechargeTimeValue},
        {SpecType::CritChance, &CritChanceValue},
        {SpecType::SplashChance, &SplashChanceValue},
        {SpecType::BackpackSize, &BackpackSizeValue},
        {SpecType::Weapon, &WeaponValue},
        {SpecType::Armor, &ArmorValue},
        {SpecType::MoneyMineSpeed, &MoneyMineSpeedValue},
        {SpecType::MoneyMineCapacity, &MoneyMineCapacityValue},
        {SpecType::MeatMineSpeed, &MeatMineSpeedValue},
        {SpecType::MeatMineCapacity, &MeatMineCapacityValue},
    };
    return table;
}

const std::map<SpecType, Formulas::ViewMapping>& Formulas::SpecValueViewMapping() {
    static const std::map<SpecType, ViewMapping> table{
        {SpecType::MovementSpeed, &X100ViewMapping},
        {SpecType::AttackRechargeTime, &AttackRechargeTimeViewMapping},
        {SpecType::CritChance, &X100ViewMapping},
        {SpecType::SplashChance, &X100ViewMapping},
    };
    return table;
}

const std::map<SpecType, Formulas::PriceCurve>& Formulas::SpecPriceFormulas() {
    static const std::map<SpecType, PriceCurve> table{
        {SpecType::MaxHp, &HealthPrice},
        {SpecType::Damage, &DamagePrice},
        {SpecType::MovementSpeed, &MovementSpeedPrice},
        {SpecType::AttackRechargeTime, &AttackRechargeTimePrice},
        {SpecType::CritChance, &CritChancePrice},
        {SpecType::SplashChance, &SplashChancePrice},
        {SpecType::BackpackSize, &BackpackSizePrice},
        {SpecType::Weapon, &WeaponPrice},
        {SpecType::Armor, &ArmorPrice},
        {SpecType::MoneyMineSpeed, &MoneyMineSpeedPrice},
        {SpecType::MoneyMineCapacity, &MoneyMineCapacityPrice},
        {SpecType::MeatMineSpeed, &MeatMineSpeedPrice},
        {SpecType::MeatMineCapacity, &MeatMineCapacityPrice},
    };
    return table;
}

const std::map<SpecType, float>& Formulas::SpecValueIncreasePercentFromBuilding() {
    return GetState().increasePercent;
}

float Formulas::SpecValue(SpecType type, int level, int buildingLevel) {
    Cfg();
    const ValueCurve& f = Lookup(SpecValueFormulas(), type);
    const float r = Lookup(SpecValueIncreasePercentFromBuilding(), type);
    const int p = GetState().specsConfig.SpecLevelsPerBuildingLevel();
    float sum = 0;
    float prev = 0;
    // Both limits count: a building ahead of the spec adds nothing until the level reaches the
    // next multiple of p, and levels past the building's last cut grow by the plain curve. At
    // level 5 with p = 10 the loop is skipped.
    for (int i = 1; i < buildingLevel && i <= level / p; ++i) {
        const float v = f(i * p);
        sum = (sum + (v - prev)) * (r + 1.0f);
        prev = v;
    }
    return sum + (f(level) - prev);
}

float Formulas::SpecViewValue(SpecType type, int level, int buildingLevel) {
    const float value = SpecValue(type, level, buildingLevel);
    const auto& mappings = SpecValueViewMapping();
    auto it = mappings.find(type);
    return it == mappings.end() ? value : it->second(value);
}

// The step of the bare curve. It equals the change in SpecValue unless newLevel is a multiple of p
// at which the building's multiplier comes in.
float Formulas::SpecValueDelta(SpecType type, int newLevel) {
    const ValueCurve& f = Lookup(SpecValueFormulas(), type);
    return f(newLevel) - f(newLevel - 1);
}

// Compares both building levels at the lowest spec level where the new one counts. With the
// numbers of SpecValue's example, building level 3 looks at level 20: 46.2 - 42 = 4.2. Building
// level 1 gives 0, since neither call multiplies.
float Formulas::SpecValueIncreaseFromBuilding(SpecType type, int buildingLevel) {
    Cfg();
    const int level = GetState().specsConfig.SpecLevelsPerBuildingLevel() * (buildingLevel - 1);
    return SpecValue(type, level, buildingLevel) - SpecValue(type, level, buildingLevel - 1);
}

// The surcharge does not compound and ignores the spec's own level: at building level 3 with u =
// 0.1 the price is p(level) + 0.1 * p(10) + 0.1 * p(20). Movement speed pays it too, because u
// comes from the config and not from the percentages per type.
Loot Formulas::SpecPrice(SpecType type, int level, int buildingLevel) {
    Cfg();
    const PriceCurve& p = Lookup(SpecPriceFormulas(), type);
    const float u = GetState().specsConfig.BuildingLevelUpIncrease();
    Loot price = p(level);
    // The surcharge steps through levels 10, 20, ... whatever the levels per building level.
    for (int i = 1; i < buildingLevel; ++i) price = price + p(10 * i) * u;
    return price;
}

std::int32_t Formulas::DollarsPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().DollarsPriceMiningPowerUpB(), Cfg().DollarsPriceMiningPowerUpK(), level);
}
std::int32_t Formulas::MeatPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().MeatPriceMiningPowerUpB(), Cfg().MeatPriceMiningPowerUpK(), level);
}
std::int32_t Formulas::CoinsPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().CoinsPriceMiningPowerUpB(), Cfg().CoinsPriceMiningPowerUpK(), level);
}
std::int32_t Formulas::GemsPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().GemsPriceMiningPowerUpB(), Cfg().GemsPriceMiningPowerUpK(), level);
}
std::int32_t Formulas::AttackEnemyPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().AttackEnemyPricePowerUpB(), Cfg().AttackEnemyPricePowerUpK(), level);
}
std::int32_t Formulas::AttackBlockPowerUpPrice(int level) {
    return PowerUpPriceOf(Cfg().AttackBlockPricePowerUpB(), Cfg().AttackBlockPricePowerUpK(), level);
}

// There is no default case, so a compiler can warn about an enumerator without a price; the throw
// catches values outside the enum.
std::int32_t Formulas::PowerUpPrice(PowerUpType type, int level) {
    switch (type) {
        case PowerUpType::DollarsMining: return DollarsPowerUpPrice(level);
        case PowerUpType::CoinsMining: return CoinsPowerUpPrice(level);
        case PowerUpType::MeatMining: return MeatPowerUpPrice(level);
        case PowerUpType::GemsMining: return GemsPowerUpPrice(level);
        case PowerUpType::BlocksAttack: return AttackBlockPowerUpPrice(level);
        case PowerUpType::EnemiesAttack: return AttackEnemyPowerUpPrice(level);
    }
    throw Engine::ArgumentOutOfRangeException("type", "Unknown power-up type " + Model::ToString(type));
}

Loot Formulas::PowerUpLoot(const Loot& loot, float dollarsPwUp, float meatPwUp, float coinsPwUp, float gemsPwUp) {
    return Loot(XPlusXMultiplyByK(loot.Dollars, dollarsPwUp), XPlusXMultiplyByK(loot.Meat, meatPwUp),
                XPlusXMultiplyByK(loot.Coins, coinsPwUp), XPlusXMultiplyByK(loot.Gems, gemsPwUp));
}

float Formulas::PowerUpAttack(float damage, float powerUp) { return damage * powerUp + damage; }

float Formulas::HealthValue(int l) { return BkPowerX(Cfg().HealthB(), Cfg().HealthK(), l); }
float Formulas::DamageValue(int l) { return BkPowerX(Cfg().DamageB(), Cfg().DamageK(), l); }
float Formulas::MovementSpeedValue(int l) {
    return Cfg().MovementSpeedB() + Cfg().MovementSpeedK() * static_cast<float>(l);
}
float Formulas::AttackRechargeTimeValue(int l) {
    return 1.0f / (Cfg().AttackSpeedB() + Cfg().AttackSpeedK() * static_cast<float>(l));
}
float Formulas::BackpackSizeValue(int l) {
    return Cfg().BackpackSizeB() + Cfg().BackpackSizeK() * static_cast<float>(l);
}
float Formulas::CritChanceValue(int l) { return Cfg().CritChanceB() + Cfg().CritChanceK() * static_cast<float>(l); }
float Formulas::SplashChanceValue(int l) {
    return Cfg().SplashChanceB() + Cfg().SplashChanceK() * static_cast<float>(l);
}
float Formulas::WeaponValue(int l) { return BkPowerX(Cfg().WeaponB(), Cfg().WeaponK(), l); }
float Formulas::ArmorValue(int l) { return BkPowerX(Cfg().ArmorB(), Cfg().ArmorK(), l); }
float Formulas::MoneyMineCapacityValue(int l) {
    return BkPowerX(Cfg().DollarMineStorageB(), Cfg().DollarMineStorageK(), l);
}
float Formulas::MoneyMineSpeedValue(int l) { return BkPowerX(Cfg().DollarMineSpeedB(), Cfg().DollarMineSpeedK(), l); }
float Formulas::MeatMineCapacityValue(int l) {
    return BkPowerX(Cfg().MeatMineStorageB(), Cfg().MeatMineStorageK(), l);
}
float Formulas::MeatMineSpeedValue(int l) { return BkPowerX(Cfg().MeatMineSpeedB(), Cfg().MeatMineSpeedK(), l); }

// Here and in the next four prices meat starts by a fixed rule: none at levels 0 and 1, 3 at level
// 2, and the curve from level 3 on.
Loot Formulas::HealthPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.HealthPriceDollarsB(), c.HealthPriceDollarsK(), l),
                       BkPowerXButFirst0Second3(c.HealthPriceMeatB(), c.HealthPriceMeatK(), l));
}
Loot Formulas::DamagePrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.DamagePriceDollarsB(), c.DamagePriceDollarsK(), l),
                       BkPowerXButFirst0Second3(c.DamagePriceMeatB(), c.DamagePriceMeatK(), l));
}
Loot Formulas::MovementSpeedPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.MovementSpeedPriceDollarsB(), c.MovementSpeedPriceDollarsK(), l),
                       BkPowerXButFirst0Second3(c.MovementSpeedPriceMeatB(), c.MovementSpeedPriceMeatK(), l));
}
Loot Formulas::AttackRechargeTimePrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.AttackSpeedPriceDollarsB(), c.AttackSpeedPriceDollarsK(), l),
                       BkPowerXButFirst0Second3(c.AttackSpeedPriceMeatB(), c.AttackSpeedPriceMeatK(), l));
}
Loot Formulas::BackpackSizePrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.BackpackSizePriceDollarsB(), c.BackpackSizePriceDollarsK(), l),
                       BkPowerXButFirst0Second3(c.BackpackSizePriceMeatB(), c.BackpackSizePriceMeatK(), l));
}
// Meat follows the plain curve from level 0 here, without the fixed start used by the prices
// above.
Loot Formulas::CritChancePrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.CritChancePriceDollarsB(), c.CritChancePriceDollarsK(), l),
                       BkPowerX(c.CritChancePriceMeatB(), c.CritChancePriceMeatK(), l));
}
Loot Formulas::SplashChancePrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.SplashChancePriceDollarsB(), c.SplashChancePriceDollarsK(), l),
                       BkPowerX(c.SplashChancePriceMeatB(), c.SplashChancePriceMeatK(), l));
}
// Paid in coins alone. The exponent is shifted by 10, so level 0 already costs b * k^10: 1024 with
// b = 1 and k = 2.
Loot Formulas::WeaponPrice(int l) {
    return Loot(0, 0, BkPowerX(Cfg().WeaponPriceCoinsB(), Cfg().WeaponPriceCoinsK(), l + 10), 0);
}
Loot Formulas::ArmorPrice(int l) {
    return Loot(0, 0, BkPowerX(Cfg().ArmorPriceCoinsB(), Cfg().ArmorPriceCoinsK(), l + 10), 0);
}
Loot Formulas::MoneyMineSpeedPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.DollarMineSpeedPriceDollarsB(), c.DollarMineSpeedPriceDollarsK(), l),
                       BkPowerX(c.DollarMineSpeedPriceMeatB(), c.DollarMineSpeedPriceMeatK(), l));
}
Loot Formulas::MoneyMineCapacityPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.DollarMineStoragePriceDollarsB(), c.DollarMineStoragePriceDollarsK(), l),
                       BkPowerX(c.DollarMineStoragePriceMeatB(), c.DollarMineStoragePriceMeatK(), l));
}
Loot Formulas::MeatMineSpeedPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.MeatMineSpeedPriceDollarsB(), c.MeatMineSpeedPriceDollarsK(), l),
                       BkPowerX(c.MeatMineSpeedPriceMeatB(), c.MeatMineSpeedPriceMeatK(), l));
}
Loot Formulas::MeatMineCapacityPrice(int l) {
    const FormulasConfig& c = Cfg();
    return DollarsMeat(BkPowerX(c.MeatMineStoragePriceDollarsB(), c.MeatMineStoragePriceDollarsK(), l),
                       BkPowerX(c.MeatMineStoragePriceMeatB(), c.MeatMineStoragePriceMeatK(), l));
}

float Formulas::X100ViewMapping(float value) { return value * 100.0f; }
// A recharge time of 0.5 becomes 120, so a shorter wait is shown as a larger number.
float Formulas::AttackRechargeTimeViewMapping(float value) { return 60.0f / value; }

// Level 0 gives b itself and each further level multiplies by k: b = 10 and k = 1.5 give 10, 15
// and 22.5.
float Formulas::BkPowerX(float b, float k, int x) { return b * std::pow(k, static_cast<float>(x)); }

// The fixed values ignore b and k. From level 3 the exponent is the full level, so the curve is
// not shifted to start after them.
float Formulas::BkPowerXButFirst0Second3(float b, float k, int x) {
    if (x < 2) return 0.0f;
    if (x == 2) return 3.0f;
    return BkPowerX(b, k, x);
}

// Adds k times the sum 1 + 2 + ... + (l - 1), so each step is k larger than the one before: b =
// 100, k = 50 and l = 3 give 100 + 50 * 3 = 250. Both l = 0 and l = 1 give b, cut to a whole
// number.
std::int32_t Formulas::BPlusKInProgression(float b, float k, int l) {
    const float lf = static_cast<float>(l);
    return TruncateToInt(b + ((k * 0.5f) * lf) * (lf - 1.0f));
}

double Formulas::XPlusXMultiplyByK(double x, float k) { return x + x * static_cast<double>(k); }

}  // namespace Tessaloom::Gorvex::Configuration
