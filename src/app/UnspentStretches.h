#pragma once
// How long each resource lies unspent while a use of it is open: a stretch starts in the first
// second the wallet holds a resource's share of the price of an open purchase, and ends when
// that resource is next spent or no open purchase is in its reach any more (the last one
// bought, capped or locked). `gorvex sim` reports the longest stretch of dollars, meat and
// coins; time when no use is open (every level at its building's cap) is not counted.
#include <array>
#include <vector>

#include "model/Loot.h"

namespace Gorvex::App {

// A purchase of the map in one second: its price and whether the player could make it now
// were the wallet full (in reach, unlocked, not at its cap; a closed gate in reach is open).
struct SimUse {
    Tessaloom::Gorvex::Model::Loot price;
    bool open = true;
};

class UnspentStretches {
public:
    static constexpr int kResources = 3;  // dollars, meat, coins

    // The state at the end of game second `t`: the wallet, every purchase of the map, and which
    // resources were spent during that second.
    void Second(double t, const Tessaloom::Gorvex::Model::Loot& wallet, const std::vector<SimUse>& uses,
                const std::array<bool, kResources>& spent);
    // The longest stretch of each resource, a stretch still running ending at `end`; 0 for a
    // resource that never lay unspent with a use of it open.
    std::array<double, kResources> Longest(double end) const;

private:
    std::array<double, kResources> since{-1, -1, -1}, longest{};
};

}  // namespace Gorvex::App
