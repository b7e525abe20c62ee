#pragma once
// A single block outside any zone grid (the tutorial's blocks).
#include "config/AssetNames.h"
#include "engine/core/Math.h"

namespace Engine {
class Transform;
}
namespace Tessaloom::Gorvex::Configuration {
class BlockInfo;
class BlocksConfig;
}  // namespace Tessaloom::Gorvex::Configuration
namespace Tessaloom::Gorvex::Gameplay::Spawners {
class Block;
}

namespace Tessaloom::Gorvex::Gameplay::Common {

struct EnvironmentUtils {
    // Creates the template at the position with no rotation under mapTransform, with the
    // cell id "-1_-1" (no cell), and sets it up. The template must carry a Block
    // (ArgumentException otherwise).
    static Spawners::Block& SpawnBlock(const Configuration::BlocksConfig& config,
                                       const Configuration::TemplateName& blockPrefab,
                                       const Configuration::BlockInfo& blockInfo, const Engine::Vector3& position,
                                       Engine::Transform& mapTransform);
};

}  // namespace Tessaloom::Gorvex::Gameplay::Common
