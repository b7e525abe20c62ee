/*
 * Stores gem-related rates and prices as plain numbers and returns them unchanged; no conversion
 * or price calculation happens here. The values are set once through Fields and then read through
 * getters. Rates are floats, while amounts and prices in gems are whole numbers.
 */
#pragma once
// Gem exchange rates and the gem prices of rewarded offers.
#include <cstdint>

namespace Tessaloom::Gorvex::Configuration {

class PriceConfig {
public:
    struct Fields {
        // The rates default to zero, so code that divides by one has to be sure the data was
        // loaded first.
        float oneGemForResource = 0;
        float defaultDollarsForGem = 0;
        float defaultMeatForGem = 0;
        float defaultCoinsForGem = 0;
        std::int32_t dailyGiftBonusResourcesInGems = 0;
        std::int32_t fillBackpackResourcesInGems = 0;
        std::int32_t gemsForRewardedSpeed = 0;
        std::int32_t gemsForRewardedAttack = 0;
        std::int32_t gemsForRewardedRevive = 0;
        std::int32_t gemsForRewardedFillBackpack = 0;
        std::int32_t gemsForRewardedDoubleBackpack = 0;
        // Kept for the data's sake; power-up prices come from the formulas.
        std::int32_t gemsForDollarsPowerUpMining = 0;
        // Coins come before meat in this group, unlike in the rates above, which matters when
        // Fields is initialised by position.
        std::int32_t gemsForCoinsPowerUpMining = 0;
        std::int32_t gemsForMeatPowerUpMining = 0;
        std::int32_t gemsForGemsPowerUpMining = 0;
        std::int32_t gemsForPowerUpAttackEnemies = 0;
        std::int32_t gemsForPowerUpAttackBlocks = 0;
    };

    PriceConfig() = default;
    // Copies the numbers without checking them, so a negative price would be kept.
    explicit PriceConfig(const Fields& fields) : fields(fields) {}

    float OneGemForResource() const { return fields.oneGemForResource; }
    float DefaultDollarsForGem() const { return fields.defaultDollarsForGem; }
    float DefaultMeatForGem() const { return fields.defaultMeatForGem; }
    float DefaultCoinsForGem() const { return fields.defaultCoinsForGem; }
    std::int32_t DailyGiftBonusResourcesInGems() const { return fields.dailyGiftBonusResourcesInGems; }
    std::int32_t FillBackpackResourcesInGems() const { return fields.fillBackpackResourcesInGems; }
    std::int32_t GemsForRewardedSpeed() const { return fields.gemsForRewardedSpeed; }
    std::int32_t GemsForRewardedAttack() const { return fields.gemsForRewardedAttack; }
    std::int32_t GemsForRewardedRevive() const { return fields.gemsForRewardedRevive; }
    std::int32_t GemsForRewardedFillBackpack() const { return fields.gemsForRewardedFillBackpack; }
    std::int32_t GemsForRewardedDoubleBackpack() const { return fields.gemsForRewardedDoubleBackpack; }
    // This getter and the five after it return the stored numbers, not the price of the next
    // purchase. That price depends on how often the power-up was bought and comes from
    // Formulas::PowerUpPrice, so changing these values does not change it.
    std::int32_t GemsForDollarsPowerUpMining() const { return fields.gemsForDollarsPowerUpMining; }
    std::int32_t GemsForCoinsPowerUpMining() const { return fields.gemsForCoinsPowerUpMining; }
    std::int32_t GemsForMeatPowerUpMining() const { return fields.gemsForMeatPowerUpMining; }
    std::int32_t GemsForGemsPowerUpMining() const { return fields.gemsForGemsPowerUpMining; }
    std::int32_t GemsForPowerUpAttackEnemies() const { return fields.gemsForPowerUpAttackEnemies; }
    std::int32_t GemsForPowerUpAttackBlocks() const { return fields.gemsForPowerUpAttackBlocks; }

private:
    // No method modifies it; only assigning a whole PriceConfig does.
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
