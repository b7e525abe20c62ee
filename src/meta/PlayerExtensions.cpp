#include "meta/PlayerExtensions.h"

#include "ui/debug/SROptions.h"

namespace Tessaloom::Gorvex::Meta {

float PlayerExtensions::UploadBackpackMultiplexer() { return Utils::SROptions::Current().UploadBackpackMultiplexer(); }

void PlayerExtensions::AddResources(Model::IPlayerResources& player, const Model::Loot& loot) {
    player.SetResources(player.Resources() + loot * UploadBackpackMultiplexer());
    Utils::SROptions::Current().SetTotalResources(player.TotalResources());
}

}  // namespace Tessaloom::Gorvex::Meta
