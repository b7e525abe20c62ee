#pragma once
// What the avatar carries between the zones and the main building: a loot and a weight in
// whole units, limited by the backpack size statistic. It remembers its content at the last
// clearing, so that a revival on the spot can give the pre-death content back.
#include <cstdint>
#include <memory>

#include "engine/scene/Event.h"
#include "model/Loot.h"
#include "model/Records.h"

namespace Tessaloom::Gorvex::Model {
class PlayerStats;
}

namespace Tessaloom::Gorvex::Gameplay::Characters {

class Backpack {
public:
    // Follows `playerStats`' backpack size; the statistics may go first (the listener then
    // stays behind harmlessly).
    Backpack(Model::PlayerStats& playerStats, const Model::BackpackDTO& backpackData);
    ~Backpack();
    Backpack(const Backpack&) = delete;
    Backpack& operator=(const Backpack&) = delete;

    std::int32_t MaxWeight() const { return maxWeight; }
    const Model::Loot& Loot() const { return loot; }
    std::int32_t Weight() const { return weight; }
    bool WasFilledByReward() const { return wasFilledByReward; }
    std::int32_t RemainingWeight() const { return maxWeight - weight; }
    // The part of the loot that did not come in as the loot of blocks and monsters, which
    // the weight does not bound: what the load repaired at the next start may keep beyond
    // what its weight can carry.
    const Model::Loot& Granted() const { return granted; }
    Model::BackpackDTO SaveData() const { return Model::BackpackDTO(loot, weight, granted); }

    // Raised after every change of content or capacity.
    Engine::Event<Backpack&>& ContentUpdated() { return contentUpdated; }

    // Raises ArgumentException, changing nothing, when `weight` exceeds the remaining weight.
    void AddResources(const Model::Loot& lootToAdd, std::int32_t weightToAdd, bool filledByReward);
    // AddResources of loot that no block or monster gives (the debug options' amounts).
    void AddGrantedResources(const Model::Loot& lootToAdd, std::int32_t weightToAdd);
    void Clear();
    // The content, then the backpack is cleared.
    Model::Loot UploadLoot();
    // The content of the last clearing, as far as it fits now (a share of each amount when only
    // part of its weight does); never raises.
    void RestoreCleansedBackpack();

private:
    void OnBackpackSizeChanged(std::int32_t size);
    void Add(const Model::Loot& lootToAdd, std::int32_t weightToAdd, bool filledByReward, const Model::Loot& grantedPart);

    Model::PlayerStats& stats;
    std::int32_t maxWeight = 0;
    Model::Loot loot;
    std::int32_t weight = 0;
    bool wasFilledByReward = false;
    Model::Loot granted;
    Model::Loot lootBeforeClear;
    std::int32_t weightBeforeClear = 0;
    Model::Loot grantedBeforeClear;
    Engine::Event<Backpack&> contentUpdated;
    // The statistics outlive the backpack.
    Engine::Subscription backpackSizeChanged;
};

// The payload of the avatar's upload event.
struct LootUploadInfo {
    Model::Loot Loot;
    float BackpackFill = 0;  // uploaded weight / capacity at that moment
    bool WasFilledByReward = false;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
