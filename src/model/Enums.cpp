/*
 * Turns the model's enumerations into text in two ways. The ToString overloads each hand a table
 * of names to one shared lookup that uses the value's number as the index, so a table must list
 * its names in the numeric order of its enumeration. Power-ups also have analytics names, picked
 * by a switch that throws on an unknown number where the lookup would print it.
 */
#include "model/Enums.h"

#include <array>
#include <string_view>

#include "engine/core/Exceptions.h"

namespace Tessaloom::Gorvex::Model {

namespace {

template <std::size_t N, class E>
std::string NameOf(const std::array<std::string_view, N>& names, E value) {
    // Signed and wide, so a negative number fails the range check below instead of wrapping round
    // to a large index. With 13 names, 12 gives the last name and 13 gives the text "13".
    auto index = static_cast<long long>(value);
    if (index >= 0 && index < static_cast<long long>(N)) return std::string(names[static_cast<std::size_t>(index)]);
    return std::to_string(index);
}

}  // namespace

std::string ToString(ResourceType value) {
    static constexpr std::array<std::string_view, 4> names{"Dollars", "Coins", "Meat", "Gems"};
    return NameOf(names, value);
}

std::string ToString(RewardType value) {
    static constexpr std::array<std::string_view, 2> names{"Adv", "Gems"};
    return NameOf(names, value);
}

std::string ToString(SpecType value) {
    static constexpr std::array<std::string_view, 13> names{
        "MaxHp",      "Damage", "MovementSpeed", "AttackRechargeTime", "CritChance",
        "SplashChance", "BackpackSize", "Weapon", "Armor", "MoneyMineSpeed",
        "MoneyMineCapacity", "MeatMineSpeed", "MeatMineCapacity"};
    return NameOf(names, value);
}

std::string ToString(PowerUpType value) {
    static constexpr std::array<std::string_view, 6> names{
        "DollarsMining", "CoinsMining", "MeatMining", "GemsMining", "BlocksAttack", "EnemiesAttack"};
    return NameOf(names, value);
}

std::string PowerUpTypeExtensions::ToAnalyticsString(PowerUpType type) {
    switch (type) {
        case PowerUpType::DollarsMining: return "dollars_extra";
        case PowerUpType::CoinsMining: return "gold_extra";
        case PowerUpType::MeatMining: return "meat_extra";
        case PowerUpType::GemsMining: return "gems_extra";
        case PowerUpType::BlocksAttack: return "damage_blocks_extra";
        case PowerUpType::EnemiesAttack: return "damage_monsters_extra";
    }
    // Reached only by a number outside the enumeration, since each member returns above.
    throw Engine::ArgumentOutOfRangeException(
        "type", "Power-up type " + std::to_string(static_cast<int>(type)) + " is out of range.");
}

}  // namespace Tessaloom::Gorvex::Model
