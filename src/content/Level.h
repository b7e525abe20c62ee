#pragma once
// The level as content describes it: the visuals of the world's templates, the walkable
// ground, and the block and monster zones laid out around the start.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/BlocksConfig.h"
#include "config/MonstersConfig.h"
#include "content/WorldTemplates.h"

namespace Tessaloom::Gorvex::Content {

struct LevelBlockKind {
    std::shared_ptr<const Configuration::BlockInfo> blockInfo;
    std::int32_t weight = 1;
};

struct LevelBlocksZone {
    std::string id;
    Engine::Vector3 position{0, 0, 0};
    std::int32_t zoneWidthInCells = 1;
    std::int32_t zoneHeightInCells = 1;
    std::int32_t weightOfVoid = 1;
    std::vector<LevelBlockKind> kinds;
    std::optional<Engine::Color> groundColor;  // a patch of ground marking the zone
};

struct LevelMonstersZone {
    std::string id;
    Engine::Vector3 position{0, 0, 0};
    std::shared_ptr<const Configuration::EnemyInfo> enemyInfo;
    std::uint32_t monstersAmount = 0;
    float respawnDelay = 0;
    std::int32_t zoneDiameterInCells = 1;
    float safeZoneRadiusMultiplier = 1;
    std::optional<Engine::Color> groundColor;
};

struct Level {
    std::vector<ModelVisual> models;
    std::vector<EffectVisual> effects;
    Configuration::EffectName blockHitEffect;
    Configuration::EffectName monsterHitEffect;
    // The walkable ground, a rectangle of the x-z plane.
    Engine::Vector2 groundMin{-50, -50};
    Engine::Vector2 groundMax{50, 50};
    std::vector<LevelBlocksZone> blocksZones;
    std::vector<LevelMonstersZone> monstersZones;
};

}  // namespace Tessaloom::Gorvex::Content
