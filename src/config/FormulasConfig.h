/*
 * Holds the numeric coefficients that the value, price and power-up formulas read, as a flat set
 * of floats behind read-only getters. One macro list drives the whole class: it is expanded once
 * to declare the members of Fields and once more to define the matching getters, so the two cannot
 * drift apart. A Fields is filled first and handed to the constructor, and from then on the values
 * are read through the getters. The rule in each row has no effect on either expansion here; it
 * matters only to code that expands the list with a macro that uses it.
 */
#pragma once
// Coefficients of every economy curve. In each pair B is the base and K the growth.
// The field list is kept once, here, so the content loader reads exactly these fields.

namespace Tessaloom::Gorvex::Configuration {

// X(field, Property, rule): rule is what the content loader checks for the value.
//   Finite: any finite number; NonNegative: >= 0; Positive: > 0.
#define GORVEX_FORMULAS_CONFIG_FIELDS(X)                                                   \
    X(healthB, HealthB, Positive)                                                          \
    X(healthK, HealthK, Positive)                                                          \
    X(damageB, DamageB, Positive)                                                          \
    X(damageK, DamageK, Positive)                                                          \
    X(movementSpeedB, MovementSpeedB, Positive)                                            \
    X(movementSpeedK, MovementSpeedK, Finite)                                              \
    X(attackSpeedB, AttackSpeedB, Positive)                                                \
    X(attackSpeedK, AttackSpeedK, Finite)                                                  \
    X(backpackSizeB, BackpackSizeB, Positive)                                              \
    X(backpackSizeK, BackpackSizeK, Finite)                                                \
    X(critChanceB, CritChanceB, NonNegative)                                               \
    X(critChanceK, CritChanceK, Finite)                                                    \
    X(splashChanceB, SplashChanceB, NonNegative)                                           \
    X(splashChanceK, SplashChanceK, Finite)                                                \
    X(healthPriceDollarsB, HealthPriceDollarsB, NonNegative)                               \
    X(healthPriceDollarsK, HealthPriceDollarsK, Positive)                                  \
    X(healthPriceMeatB, HealthPriceMeatB, NonNegative)                                     \
    X(healthPriceMeatK, HealthPriceMeatK, Positive)                                        \
    X(damagePriceDollarsB, DamagePriceDollarsB, NonNegative)                               \
    X(damagePriceDollarsK, DamagePriceDollarsK, Positive)                                  \
    X(damagePriceMeatB, DamagePriceMeatB, NonNegative)                                     \
    X(damagePriceMeatK, DamagePriceMeatK, Positive)                                        \
    X(movementSpeedPriceDollarsB, MovementSpeedPriceDollarsB, NonNegative)                 \
    X(movementSpeedPriceDollarsK, MovementSpeedPriceDollarsK, Positive)                    \
    X(movementSpeedPriceMeatB, MovementSpeedPriceMeatB, NonNegative)                       \
    X(movementSpeedPriceMeatK, MovementSpeedPriceMeatK, Positive)                          \
    X(attackSpeedPriceDollarsB, AttackSpeedPriceDollarsB, NonNegative)                     \
    X(attackSpeedPriceDollarsK, AttackSpeedPriceDollarsK, Positive)                        \
    X(attackSpeedPriceMeatB, AttackSpeedPriceMeatB, NonNegative)                           \
    X(attackSpeedPriceMeatK, AttackSpeedPriceMeatK, Positive)                              \
    X(backpackSizePriceDollarsB, BackpackSizePriceDollarsB, NonNegative)                   \
    X(backpackSizePriceDollarsK, BackpackSizePriceDollarsK, Positive)                      \
    X(backpackSizePriceMeatB, BackpackSizePriceMeatB, NonNegative)                         \
    X(backpackSizePriceMeatK, BackpackSizePriceMeatK, Positive)                            \
    X(critChancePriceDollarsB, CritChancePriceDollarsB, NonNegative)                       \
    X(critChancePriceDollarsK, CritChancePriceDollarsK, Positive)                          \
    X(critChancePriceMeatB, CritChancePriceMeatB, NonNegative)                             \
    X(critChancePriceMeatK, CritChancePriceMeatK, Positive)                                \
    X(splashChancePriceDollarsB, SplashChancePriceDollarsB, NonNegative)                   \
    X(splashChancePriceDollarsK, SplashChancePriceDollarsK, Positive)                      \
    X(splashChancePriceMeatB, SplashChancePriceMeatB, NonNegative)                         \
    X(splashChancePriceMeatK, SplashChancePriceMeatK, Positive)                            \
    X(armorB, ArmorB, NonNegative)                                                         \
    X(armorK, ArmorK, Positive)                                                            \
    X(weaponB, WeaponB, NonNegative)                                                       \
    X(weaponK, WeaponK, Positive)                                                          \
    X(armorPriceCoinsB, ArmorPriceCoinsB, NonNegative)                                     \
    X(armorPriceCoinsK, ArmorPriceCoinsK, Positive)                                        \
    X(weaponPriceCoinsB, WeaponPriceCoinsB, NonNegative)                                   \
    X(weaponPriceCoinsK, WeaponPriceCoinsK, Positive)                                      \
    X(dollarMineSpeedB, DollarMineSpeedB, NonNegative)                                     \
    X(dollarMineSpeedK, DollarMineSpeedK, Positive)                                        \
    X(dollarMineStorageB, DollarMineStorageB, NonNegative)                                 \
    X(dollarMineStorageK, DollarMineStorageK, Positive)                                    \
    X(meatMineSpeedB, MeatMineSpeedB, NonNegative)                                         \
    X(meatMineSpeedK, MeatMineSpeedK, Positive)                                            \
    X(meatMineStorageB, MeatMineStorageB, NonNegative)                                     \
    X(meatMineStorageK, MeatMineStorageK, Positive)                                        \
    X(dollarMineSpeedPriceDollarsB, DollarMineSpeedPriceDollarsB, NonNegative)             \
    X(dollarMineSpeedPriceDollarsK, DollarMineSpeedPriceDollarsK, Positive)                \
    X(dollarMineSpeedPriceMeatB, DollarMineSpeedPriceMeatB, NonNegative)                   \
    X(dollarMineSpeedPriceMeatK, DollarMineSpeedPriceMeatK, Positive)                      \
    X(dollarMineStoragePriceDollarsB, DollarMineStoragePriceDollarsB, NonNegative)         \
    X(dollarMineStoragePriceDollarsK, DollarMineStoragePriceDollarsK, Positive)            \
    X(dollarMineStoragePriceMeatB, DollarMineStoragePriceMeatB, NonNegative)               \
    X(dollarMineStoragePriceMeatK, DollarMineStoragePriceMeatK, Positive)                  \
    X(meatMineSpeedPriceDollarsB, MeatMineSpeedPriceDollarsB, NonNegative)                 \
    X(meatMineSpeedPriceDollarsK, MeatMineSpeedPriceDollarsK, Positive)                    \
    X(meatMineSpeedPriceMeatB, MeatMineSpeedPriceMeatB, NonNegative)                       \
    X(meatMineSpeedPriceMeatK, MeatMineSpeedPriceMeatK, Positive)                          \
    X(meatMineStoragePriceDollarsB, MeatMineStoragePriceDollarsB, NonNegative)             \
    X(meatMineStoragePriceDollarsK, MeatMineStoragePriceDollarsK, Positive)                \
    X(meatMineStoragePriceMeatB, MeatMineStoragePriceMeatB, NonNegative)                   \
    X(meatMineStoragePriceMeatK, MeatMineStoragePriceMeatK, Positive)                      \
    X(dollarsMiningPowerUpK, DollarsMiningPowerUpK, NonNegative)                           \
    X(meatMiningPowerUpK, MeatMiningPowerUpK, NonNegative)                                 \
    X(coinsMiningPowerUpK, CoinsMiningPowerUpK, NonNegative)                               \
    X(gemsMiningPowerUpK, GemsMiningPowerUpK, NonNegative)                                 \
    X(attackEnemyPowerUpK, AttackEnemyPowerUpK, NonNegative)                               \
    X(attackBlockPowerUpK, AttackBlockPowerUpK, NonNegative)                               \
    X(dollarsPriceMiningPowerUpB, DollarsPriceMiningPowerUpB, NonNegative)                 \
    X(meatPriceMiningPowerUpB, MeatPriceMiningPowerUpB, NonNegative)                       \
    X(coinsPriceMiningPowerUpB, CoinsPriceMiningPowerUpB, NonNegative)                     \
    X(gemsPriceMiningPowerUpB, GemsPriceMiningPowerUpB, NonNegative)                       \
    X(attackEnemyPricePowerUpB, AttackEnemyPricePowerUpB, NonNegative)                     \
    X(attackBlockPricePowerUpB, AttackBlockPricePowerUpB, NonNegative)                     \
    X(dollarsPriceMiningPowerUpK, DollarsPriceMiningPowerUpK, NonNegative)                 \
    X(meatPriceMiningPowerUpK, MeatPriceMiningPowerUpK, NonNegative)                       \
    X(coinsPriceMiningPowerUpK, CoinsPriceMiningPowerUpK, NonNegative)                     \
    X(gemsPriceMiningPowerUpK, GemsPriceMiningPowerUpK, NonNegative)                       \
    X(attackEnemyPricePowerUpK, AttackEnemyPricePowerUpK, NonNegative)                     \
    X(attackBlockPricePowerUpK, AttackBlockPricePowerUpK, NonNegative)

// To add a coefficient, add one row to the list: the member and its getter both follow from it,
// with nothing else to edit in the class. A K whose rule is Finite, such as movementSpeedK,
// attackSpeedK or critChanceK, may be zero or negative, so code that uses one must not count on it
// being above zero.
class FormulasConfig {
public:
    // The values as set in the data; the asset itself is read-only once made.
    struct Fields {
// Turns a row into a data member: X(healthB, HealthB, Positive) becomes float healthB = 0.
// Property and rule go unused, but the macro must still accept them because the list passes three
// arguments for each row. Without the zero initialiser, a Fields declared as a plain local
// variable would hold indeterminate values.
#define GORVEX_X(field, Property, rule) float field = 0;
        // Members are declared in row order, and positional initialisation of Fields follows that
        // same order. Moving or inserting a row therefore shifts what such an initialiser means,
        // while access by name is unaffected.
        GORVEX_FORMULAS_CONFIG_FIELDS(GORVEX_X)
#undef GORVEX_X
    };

    // Every coefficient is zero here, which the rows marked Positive do not allow, healthB for
    // one. A default object is a placeholder to be assigned over, not a usable set of curves.
    FormulasConfig() = default;
    // Copies the whole set and checks nothing: a healthK of -1 would be stored and returned as it
    // is, so the rules have to be applied to the Fields before this call. Being explicit, it keeps
    // a bare Fields from turning into a FormulasConfig unnoticed in a function call.
    explicit FormulasConfig(const Fields& fields) : fields(fields) {}

// The same rows now become getters: X(healthB, HealthB, Positive) gives float HealthB() const {
// return fields.healthB; }. The preprocessor replaces whole words only, so field is substituted
// while fields still names the private member. The name GORVEX_X can take this second meaning
// because it was undefined after the first use; two different definitions in force at once would
// be an error.
#define GORVEX_X(field, Property, rule) \
    float Property() const { return fields.field; }
    // Expanded in the public section, so each row yields a public getter and no setter. GORVEX_X
    // is undefined again afterwards, which leaves the name free for files that include this
    // header, while the list macro itself stays defined for them to expand.
    GORVEX_FORMULAS_CONFIG_FIELDS(GORVEX_X)
#undef GORVEX_X

    const Fields& GetFields() const { return fields; }

private:
    // No method writes to this, so single values cannot change after construction; assigning
    // another FormulasConfig replaces them all at once. GetFields returns a reference to this
    // member, which is valid only as long as the object lives.
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
