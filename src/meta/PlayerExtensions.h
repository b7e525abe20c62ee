#pragma once
#include "model/IPlayerResources.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Meta {

struct PlayerExtensions {
    // The one way loot and rewards enter the wallet: the loot, times the upload multiplier,
    // is added to the player's resources (which keeps the lifetime totals).
    static void AddResources(Model::IPlayerResources& player, const Model::Loot& loot);
    // Multiplies every upload; 1 unless a developer option changes it.
    static float UploadBackpackMultiplexer();
};

}  // namespace Tessaloom::Gorvex::Meta
