#include "gameplay/characters/Backpack.h"

#include <algorithm>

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

void Backpack::RestoreCleansedBackpack() {
    // Since the clearing a rewarded fill may have been granted (a video that ended after the
    // death), or the capacity may be smaller: what was held comes back as far as it fits, each
    // amount by the share of the weight that fits, and never as an overfill. The content keeps
    // its account of what was granted, by the same share.
    const std::int32_t room = std::max(RemainingWeight(), 0);
    if (weightBeforeClear <= room) {
        Add(lootBeforeClear, weightBeforeClear, false, grantedBeforeClear);
        return;
    }
    if (room == 0) return;
    const double share = static_cast<double>(room) / weightBeforeClear;
    const auto part = [share](const Model::Loot& l) {
        return Model::Loot(l.Dollars * share, l.Meat * share, l.Coins * share, l.Gems * share);
    };
    Add(part(lootBeforeClear), room, false, part(grantedBeforeClear));
}

}  // namespace Tessaloom::Gorvex::Gameplay::Characters
