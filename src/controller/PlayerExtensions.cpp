#include "controller/PlayerExtensions.h"

namespace Tessaloom::Gorvex::Meta {

float PlayerExtensions::UploadBackpackMultiplexer() {
    // The developer options panel will own this value; until it exists uploads count once.
    return 1.0f;
}

void PlayerExtensions::AddResources(Model::IPlayerResources& player, const Model::Loot& loot) {
    player.SetResources(player.Resources() + loot * UploadBackpackMultiplexer());
}

}  // namespace Tessaloom::Gorvex::Meta
