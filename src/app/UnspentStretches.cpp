/*
 * Measures how long each resource sits idle, from one Second call per game second. Second keeps
 * the start of a running stretch in since, with -1 for none, and folds finished ones into longest.
 * Longest counts those still running without changing either.
 */
#include "app/UnspentStretches.h"

#include <algorithm>

namespace Gorvex::App {

void UnspentStretches::Second(double t, const Tessaloom::Gorvex::Model::Loot& wallet, const std::vector<SimUse>& uses,
                              const std::array<bool, kResources>& spent) {
    const double held[kResources] = {wallet.Dollars, wallet.Meat, wallet.Coins};
    for (int r = 0; r < kResources; ++r) {
        bool ready = false;
        for (const SimUse& use : uses) {
            const double price[kResources] = {use.price.Dollars, use.price.Meat, use.price.Coins};
            if (use.open && price[r] > 0 && held[r] >= price[r]) {
                ready = true;
                break;
            }
        }
        // A stretch begun at 10 and ended at 25 counts 15; if enough is left after spending, since
        // becomes 25 below.
        if (since[r] >= 0 && (spent[r] || !ready)) {
            longest[r] = std::max(longest[r], t - since[r]);
            since[r] = -1;
        }
        // Spent and still enough for another open use: a new stretch starts at once.
        if (since[r] < 0 && ready) since[r] = t;
    }
}

std::array<double, UnspentStretches::kResources> UnspentStretches::Longest(double end) const {
    std::array<double, kResources> out = longest;
    for (int r = 0; r < kResources; ++r)
        if (since[r] >= 0) out[r] = std::max(out[r], end - since[r]);
    return out;
}

}  // namespace Gorvex::App
