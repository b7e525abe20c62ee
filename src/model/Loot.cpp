/*
 * Ties each ResourceType to its amount in a loot, to build, read and rank loots, and prints them
 * as text. The switches go by member name because the fields run dollars, meat, coins, gems while
 * the enumeration numbers coins before meat.
 */
#include "model/Loot.h"

#include <ostream>

#include "engine/core/Exceptions.h"
#include "utils/DoubleExtensions.h"

namespace Tessaloom::Gorvex::Model {

using Utils::Extensions::DoubleExtensions;

Loot::Loot(ResourceType resourceType, double value) {
    switch (resourceType) {
        case ResourceType::Dollars: Dollars = value; return;
        case ResourceType::Coins: Coins = value; return;
        case ResourceType::Meat: Meat = value; return;
        case ResourceType::Gems: Gems = value; return;
    }
    throw Engine::NotSupportedException("Resource type " + Model::ToString(resourceType) + " is not supported.");
}

std::string Loot::ToString() const {
    return "Loot: " + DoubleExtensions::ToStringShort(Dollars) + " Dollars, " +
           DoubleExtensions::ToStringShort(Meat) + " Meat, " + DoubleExtensions::ToStringShort(Coins) +
           " Coins, " + DoubleExtensions::ToStringShort(Gems) + " Gems";
}

std::ostream& operator<<(std::ostream& out, const Loot& loot) {
    return out << "Loot(" << loot.Dollars << ", " << loot.Meat << ", " << loot.Coins << ", " << loot.Gems << ")";
}

bool LootExtensions::ContainsResource(const Loot& loot, ResourceType resourceType) {
    // An amount of 0, a negative one and NaN all count as not contained.
    return GetResource(loot, resourceType) > 0;
}

double LootExtensions::GetResource(const Loot& loot, ResourceType resourceType) {
    switch (resourceType) {
        case ResourceType::Dollars: return loot.Dollars;
        case ResourceType::Coins: return loot.Coins;
        case ResourceType::Meat: return loot.Meat;
        case ResourceType::Gems: return loot.Gems;
    }
    throw Engine::ArgumentOutOfRangeException(
        "resourceType", "Resource type " + Model::ToString(resourceType) + " is out of range.");
}

// Tests each resource against the other three in the order of preference for ties. With 5 gems, 5
// coins, 2 meat and 0 dollars the first test already holds and gives gems with 5; an empty loot
// gives gems with 0.
void LootExtensions::GetMaxResource(const Loot& loot, ResourceType& resourceType, double& amount) {
    if (TryGetMaxResource(loot.Gems, loot.Coins, loot.Meat, loot.Dollars, amount)) {
        resourceType = ResourceType::Gems;
    } else if (TryGetMaxResource(loot.Coins, loot.Gems, loot.Meat, loot.Dollars, amount)) {
        resourceType = ResourceType::Coins;
    } else if (TryGetMaxResource(loot.Meat, loot.Gems, loot.Coins, loot.Dollars, amount)) {
        resourceType = ResourceType::Meat;
    } else {
        // Dollars need no test, being the largest once the others have failed. A NaN in any amount
        // also ends here, because it makes a comparison in each test false.
        resourceType = ResourceType::Dollars;
        amount = loot.Dollars;
    }
}

// On false `amount` stays untouched, so the caller can pass the same variable to one test after
// another.
bool LootExtensions::TryGetMaxResource(double a, double b, double c, double d, double& amount) {
    if (a >= b && a >= c && a >= d) {
        amount = a;
        return true;
    }
    return false;
}

}  // namespace Tessaloom::Gorvex::Model
