#pragma once
// Puts the level into a scene: the templates of blocks, monsters and their visuals, the
// walkable ground of the monsters' agents, the block and monster zones, and the sound
// manager with its synthesised clips. The zones are built but not set up: whoever owns them
// (the map) sets each one up with the player's state.
#include <vector>

#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Configuration {
class GameConfig;
}
namespace Tessaloom::Gorvex::Model {
class Player;
}
namespace Tessaloom::Gorvex::Gameplay::Common {
class SoundManager;
}
namespace Tessaloom::Gorvex::Gameplay::Spawners {
class BlocksZone;
class MonstersZone;
}  // namespace Tessaloom::Gorvex::Gameplay::Spawners

namespace Tessaloom::Gorvex::Content {

struct ConfigAssets;
struct Level;

struct WorldObjects {
    std::vector<Gameplay::Spawners::BlocksZone*> blocksZones;
    std::vector<Gameplay::Spawners::MonstersZone*> monstersZones;
};

// The sound manager with one clip per sound, made at start-up.
Gameplay::Common::SoundManager& BuildSoundManager(Engine::Scene& scene);

// The assets (and the level they hold) must outlive the scene. The animator controllers go into
// the scene's AnimatorLibrary, where the avatar and the map find theirs: build the world first.
WorldObjects BuildWorld(Engine::Scene& scene, const ConfigAssets& assets);

// Sets every zone up as the map does at start: the player's saved active zones hold the
// avatar. The configuration and the player must outlive the scene.
void SetupWorld(const WorldObjects& world, const Configuration::GameConfig& config, Model::Player& player);

}  // namespace Tessaloom::Gorvex::Content
