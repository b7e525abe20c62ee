#include "gameplay/characters/Backpack.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

Backpack::Backpack(Model::PlayerStats& playerStats, const Model::BackpackDTO& backpackData)
    : stats(playerStats),
      maxWeight(playerStats.BackpackSize()),
      loot(backpackData.Loot()),
      weight(backpackData.Weight()) {
    backpackSizeChanged = stats.BackpackSizeChanged().Subscribe([this](std::int32_t size) { OnBackpackSizeChanged(size); });
}

Backpack::~Backpack() = default;

void Backpack::OnBackpackSizeChanged(std::int32_t size) {
    maxWeight = size;
    contentUpdated.Invoke(*this);
}

void Backpack::AddResources(const Model::Loot& lootToAdd, std::int32_t weightToAdd, bool filledByReward) {
    if (weightToAdd > RemainingWeight())
        throw Engine::ArgumentException(
            "<color=magenta>Weight must be lees that the Remaining weight of this backpack</color>");
    loot = loot + lootToAdd;
    weight += weightToAdd;
    wasFilledByReward = filledByReward;
    contentUpdated.Invoke(*this);
}

void Backpack::Clear() {
    weightBeforeClear = weight;
    lootBeforeClear = loot;
    weight = 0;
    loot = Model::Loot();
    contentUpdated.Invoke(*this);
    // After the event: its listeners still see the flag of the content just cleared.
    wasFilledByReward = false;
}

Model::Loot Backpack::UploadLoot() {
    Model::Loot content = loot;
    Clear();
    return content;
}

void Backpack::RestoreCleansedBackpack() {
    // Since the clearing a rewarded fill may have been granted (a video that ended after the
    // death), or the capacity may be smaller: what was held comes back as far as it fits, each
    // amount by the share of the weight that fits, and never as an overfill.
    const std::int32_t room = std::max(RemainingWeight(), 0);
    if (weightBeforeClear <= room) {
        AddResources(lootBeforeClear, weightBeforeClear, false);
        return;
    }
    if (room == 0) return;
    const double share = static_cast<double>(room) / weightBeforeClear;
    const Model::Loot& held = lootBeforeClear;
    AddResources(Model::Loot(held.Dollars * share, held.Meat * share, held.Coins * share, held.Gems * share), room,
                 false);
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
