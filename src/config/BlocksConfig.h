/*
 * Holds block settings as two value classes: one record shared by all blocks and one per kind of
 * block. A caller fills a plain Fields struct and moves it into the class; from then on const
 * accessors only read it, so a change means assigning a whole new object. Accessors for names,
 * vectors and loot return references into the object and must not outlive it.
 */
#pragma once
// Blocks: the shared block settings and one record per kind of block.
#include <cstdint>
#include <string>
#include <vector>

#include "config/AssetNames.h"
#include "model/Loot.h"

namespace Tessaloom::Gorvex::Configuration {

// Explicit values keep each number fixed if the list is reordered. A new enumerator also needs a
// case in ToString, or it prints as its number.
enum class BlockType : std::int32_t {
    None = 0,
    Chest = 1,
    Ore = 2,
    Pouch = 3,
};

std::string ToString(BlockType type);

class BlocksConfig {
public:
    struct Fields {
        TemplateName blockPrefab;
        TemplateName hiddenBlockPrefab;
        EffectName changeSkinEffect;
        TemplateName blocksZoneView;
        float hideResourcesDelay = 0;
        float generationCellSize = 0;
        float skinScaleAnimationDuration = 0;
    };

    BlocksConfig() = default;
    // Takes the struct by value and moves it on, so passing a temporary copies no strings.
    explicit BlocksConfig(Fields fields) : fields(std::move(fields)) {}

    const TemplateName& BlockPrefab() const { return fields.blockPrefab; }
    const TemplateName& HiddenBlockPrefab() const { return fields.hiddenBlockPrefab; }
    const EffectName& ChangeSkinEffect() const { return fields.changeSkinEffect; }
    const TemplateName& BlocksZoneView() const { return fields.blocksZoneView; }
    float HideResourcesDelay() const { return fields.hideResourcesDelay; }
    float GenerationCellSize() const { return fields.generationCellSize; }
    float AnimationSkinScaleDuration() const { return fields.skinScaleAnimationDuration; }

private:
    Fields fields;
};

class BlockInfo {
public:
    struct Fields {
        std::string id;
        std::int32_t healthPoints = 0;
        std::int32_t weight = 0;
        float respawnDelay = 0;
        BlockType type = BlockType::None;
        TemplateName skin;
        TemplateName hiddenSkin;  // empty: the kind is never hidden
        Model::Loot loot;
        std::vector<TemplateName> shardsPrefabs;
        float shardsZoneMinRadius = 0;
        float shardsZoneMaxRadius = 0;
        std::int32_t shardsCount = 0;
        // The only number here with a nonzero default: a record that leaves it out still gets a
        // fade of 1.
        float shardsFadeDuration = 1;
    };

    BlockInfo() = default;
    explicit BlockInfo(Fields fields) : fields(std::move(fields)) {}

    const std::string& Id() const { return fields.id; }
    std::int32_t HealthPoints() const { return fields.healthPoints; }
    std::int32_t Weight() const { return fields.weight; }
    float RespawnDelay() const { return fields.respawnDelay; }
    BlockType Type() const { return fields.type; }
    const TemplateName& Skin() const { return fields.skin; }
    const TemplateName& HiddenSkin() const { return fields.hiddenSkin; }
    // Shares its name with the type, so inside this class the type has to be written Model::Loot.
    const Model::Loot& Loot() const { return fields.loot; }
    const std::vector<TemplateName>& ShardsPrefabs() const { return fields.shardsPrefabs; }
    float ShardsZoneMinRadius() const { return fields.shardsZoneMinRadius; }
    float ShardsZoneMaxRadius() const { return fields.shardsZoneMaxRadius; }
    std::int32_t ShardsCount() const { return fields.shardsCount; }
    float ShardsFadeDuration() const { return fields.shardsFadeDuration; }

private:
    Fields fields;
};

}  // namespace Tessaloom::Gorvex::Configuration
