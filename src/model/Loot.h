#pragma once
// Four resource amounts, in the field order dollars, meat, coins, gems (every four-amount
// argument list and every stored document uses this order, not the ResourceType numbering).
#include <iosfwd>
#include <string>

#include "model/Enums.h"

namespace Tessaloom::Gorvex::Model {

struct Loot {
    double Dollars = 0;
    double Meat = 0;
    double Coins = 0;
    double Gems = 0;

    Loot() = default;
    Loot(double dollars, double meat, double coins, double gems)
        : Dollars(dollars), Meat(meat), Coins(coins), Gems(gems) {}
    // Only the amount of `resourceType` is set; another type value raises NotSupportedException.
    Loot(ResourceType resourceType, double value);

    // "Loot: 1.5K Dollars, 3 Meat, 0 Coins, 2 Gems" in the compact number format.
    std::string ToString() const;
};

inline Loot operator+(const Loot& a, const Loot& b) {
    return {a.Dollars + b.Dollars, a.Meat + b.Meat, a.Coins + b.Coins, a.Gems + b.Gems};
}
inline Loot operator-(const Loot& a, const Loot& b) {
    return {a.Dollars - b.Dollars, a.Meat - b.Meat, a.Coins - b.Coins, a.Gems - b.Gems};
}
// Multipliers are floats, widened to double before the product.
inline Loot operator*(const Loot& a, float f) {
    const double d = f;
    return {a.Dollars * d, a.Meat * d, a.Coins * d, a.Gems * d};
}
inline Loot operator/(const Loot& a, float f) {
    const double d = f;
    return {a.Dollars / d, a.Meat / d, a.Coins / d, a.Gems / d};
}

// Comparisons hold only if they hold for all four amounts: `a >= b` means a covers b in every
// resource, and `a < b` and `a >= b` may both be false.
inline bool operator<(const Loot& a, const Loot& b) {
    return a.Dollars < b.Dollars && a.Meat < b.Meat && a.Coins < b.Coins && a.Gems < b.Gems;
}
inline bool operator>(const Loot& a, const Loot& b) {
    return a.Dollars > b.Dollars && a.Meat > b.Meat && a.Coins > b.Coins && a.Gems > b.Gems;
}
inline bool operator<=(const Loot& a, const Loot& b) {
    return a.Dollars <= b.Dollars && a.Meat <= b.Meat && a.Coins <= b.Coins && a.Gems <= b.Gems;
}
inline bool operator>=(const Loot& a, const Loot& b) {
    return a.Dollars >= b.Dollars && a.Meat >= b.Meat && a.Coins >= b.Coins && a.Gems >= b.Gems;
}
inline bool operator==(const Loot& a, const Loot& b) {
    return a.Dollars == b.Dollars && a.Meat == b.Meat && a.Coins == b.Coins && a.Gems == b.Gems;
}
inline bool operator!=(const Loot& a, const Loot& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Loot& loot);

struct LootExtensions {
    // A type value outside the enumeration raises ArgumentOutOfRangeException ("resourceType").
    static bool ContainsResource(const Loot& loot, ResourceType resourceType);
    static double GetResource(const Loot& loot, ResourceType resourceType);
    // Ties go to the first of Gems, Coins, Meat, Dollars.
    static void GetMaxResource(const Loot& loot, ResourceType& resourceType, double& amount);
    // True, with `amount` = a, when a is not below b, c and d.
    static bool TryGetMaxResource(double a, double b, double c, double d, double& amount);
};

}  // namespace Tessaloom::Gorvex::Model
