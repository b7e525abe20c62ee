#include "gameplay/characters/Backpack.h"

#include "engine/core/Exceptions.h"
#include "model/PlayerStats.h"

namespace Tessaloom::Gorvex::Gameplay::Characters {

Backpack::Backpack(Model::PlayerStats& playerStats, const Model::BackpackDTO& backpackData)
    : stats(playerStats),
      maxWeight(playerStats.BackpackSize()),
      loot(backpackData.Loot()),
      weight(backpackData.Weight()),
      granted(backpackData.Granted().value_or(Model::Loot())) {
    backpackSizeChanged = stats.BackpackSizeChanged().Subscribe([this](std::int32_t size) { OnBackpackSizeChanged(size); });
}

Backpack::~Backpack() = default;

void Backpack::OnBackpackSizeChanged(std::int32_t size) {
    maxWeight = size;
    contentUpdated.Invoke(*this);
}

void Backpack::AddResources(const Model::Loot& lootToAdd, std::int32_t weightToAdd, bool filledByReward) {
    // A rewarded fill's amount follows prices and the player's past uploads, not its weight.
    Add(lootToAdd, weightToAdd, filledByReward, filledByReward ? lootToAdd : Model::Loot());
}

void Backpack::AddGrantedResources(const Model::Loot& lootToAdd, std::int32_t weightToAdd) {
    Add(lootToAdd, weightToAdd, false, lootToAdd);
}

void Backpack::Add(const Model::Loot& lootToAdd, std::int32_t weightToAdd, bool filledByReward,
                   const Model::Loot& grantedPart) {
    if (weightToAdd > RemainingWeight())
        throw Engine::ArgumentException(
            "<color=magenta>Weight must be lees that the Remaining weight of this backpack</color>");
    loot = loot + lootToAdd;
    weight += weightToAdd;
    granted = granted + grantedPart;
    wasFilledByReward = filledByReward;
    contentUpdated.Invoke(*this);
}

void Backpack::Clear() {
    weightBeforeClear = weight;
    lootBeforeClear = loot;
    grantedBeforeClear = granted;
    weight = 0;
    loot = Model::Loot();
    granted = Model::Loot();
    contentUpdated.Invoke(*this);
    // After the event: its listeners still see the flag of the content just cleared.
    wasFilledByReward = false;
}

Model::Loot Backpack::UploadLoot() {
    Model::Loot content = loot;
    Clear();
    return content;
}

// The content given back keeps its account of what was granted.
void Backpack::RestoreCleansedBackpack() { Add(lootBeforeClear, weightBeforeClear, false, grantedBeforeClear); }

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
