/*
 * Keeps the player's wallet in step with the lifetime totals. Gems are held as a double and read
 * as a whole number through a saturating conversion. The two wallet setters store first and then
 * raise only their own event, so a listener already reads the new balance.
 */
#include "model/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/FaultReport.h"
#include "utils/StackTrace.h"

namespace Tessaloom::Gorvex::Model {

namespace {
constexpr std::int32_t kNewPlayerObsoleteHardMoney = 50;
}

std::int32_t TruncateToInt32(double value) {
    // NaN and the limits are handled before the cast, which is undefined for a value that does not
    // fit: 2.9 gives 2, 3e9 gives 2147483647.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

Player::Player() = default;

Player::Player(const Model::PlayerStats& stats) : playerStats(stats), hardMoney(kNewPlayerObsoleteHardMoney) {}

void Player::SetResources(const Loot& value) {
    // The totals need the old wallet, so they are updated before it is overwritten: 10 coins
    // becoming 25 adds 15, 10 becoming 4 adds nothing.
    if (value.Coins > resources.Coins) totalResources.Coins += value.Coins - resources.Coins;
    if (value.Dollars > resources.Dollars) totalResources.Dollars += value.Dollars - resources.Dollars;
    if (value.Meat > resources.Meat) totalResources.Meat += value.Meat - resources.Meat;
    // Gems are not counted: their total is the lifetime of bought gems.
    resources = value;
    resourcesChanged.Invoke(value);
}

std::int32_t Player::HardMoney() const { return TruncateToInt32(resources.Gems); }

void Player::SetHardMoney(std::int32_t value) {
    if (value < 0) {
        ReportFault("Hard money negative safe checks", "Hard money is negative: " + std::to_string(value),
                    Utils::CurrentStackTrace());
        value = 0;
    }
    resources.Gems = value;
    hardMoneyChanged.Invoke(value);
}

std::int32_t Player::BoughtHardMoney() const { return TruncateToInt32(totalResources.Gems); }

void Player::CheckObsoleteHardMoney() {
    if (hardMoney <= 0 && boughtHardMoney <= 0) return;
    // Saturating: a balance beyond 32 bits would be taken for damage at the next load.
    resources.Gems = std::min(resources.Gems + hardMoney, 2147483647.0);
    totalResources.Gems = std::min(totalResources.Gems + boughtHardMoney, 2147483647.0);
    // Clearing both fields keeps a second call from adding the same gems again.
    hardMoney = 0;
    boughtHardMoney = 0;
}

}  // namespace Tessaloom::Gorvex::Model
