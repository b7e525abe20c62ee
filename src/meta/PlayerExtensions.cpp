/*
 * Scales loot by the current upload multiplier on its way into the wallet, then passes on the
 * lifetime totals, read after the addition so that they include it.
 */
#include "meta/PlayerExtensions.h"

#include "meta/DebugOptionValues.h"

namespace Tessaloom::Gorvex::Meta {

float PlayerExtensions::UploadBackpackMultiplexer() {
    return Utils::DebugOptionValues::Current().UploadBackpackMultiplexer();
}

void PlayerExtensions::AddResources(Model::IPlayerResources& player, const Model::Loot& loot) {
    player.SetResources(player.Resources() + loot * UploadBackpackMultiplexer());
    Utils::DebugOptionValues::Current().SetTotalResources(player.TotalResources());
}

}  // namespace Tessaloom::Gorvex::Meta
