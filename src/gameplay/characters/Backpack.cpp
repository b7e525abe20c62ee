#include "gameplay/characters/Backpack.h"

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

void Backpack::RestoreCleansedBackpack() { AddResources(lootBeforeClear, weightBeforeClear, false); }

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
