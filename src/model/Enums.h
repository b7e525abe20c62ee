#pragma once
// The shared enumerations. Their numbers are stored in save documents and never change.
#include <cstdint>
#include <string>

namespace Tessaloom::Gorvex::Model {

enum class ResourceType : std::uint8_t {
    Dollars = 0,
    Coins = 1,
    Meat = 2,
    Gems = 3,
};

enum class RewardType : std::uint8_t {
    Adv = 0,   // paid by watching a rewarded video
    Gems = 1,  // paid with gems
};

enum class SpecType : std::int32_t {
    MaxHp = 0,
    Damage = 1,
    MovementSpeed = 2,
    AttackRechargeTime = 3,
    CritChance = 4,
    SplashChance = 5,
    BackpackSize = 6,
    Weapon = 7,
    Armor = 8,
    MoneyMineSpeed = 9,
    MoneyMineCapacity = 10,
    MeatMineSpeed = 11,
    MeatMineCapacity = 12,
};

enum class PowerUpType : std::int32_t {
    DollarsMining = 0,
    CoinsMining = 1,
    MeatMining = 2,
    GemsMining = 3,
    BlocksAttack = 4,
    EnemiesAttack = 5,
};

// Member names ("MaxHp", "Gems"...). A value outside the enumeration gives its number,
// so a log line about a bad value still shows what it was.
std::string ToString(ResourceType value);
std::string ToString(RewardType value);
std::string ToString(SpecType value);
std::string ToString(PowerUpType value);

struct PowerUpTypeExtensions {
    // The power-up's name in analytics events ("dollars_extra"...); any other value raises
    // ArgumentOutOfRangeException with parameter name "type".
    static std::string ToAnalyticsString(PowerUpType type);
};

}  // namespace Tessaloom::Gorvex::Model
