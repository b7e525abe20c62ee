/*
 * Declares blocks that are set up from content, hit until their hp is gone, and then kept for
 * respawning rather than removed. Setup has to come first, since most accessors read through the
 * pointers it stores. A break is announced through OnDestroyed, and AnimateSpawn brings the model
 * back. HiddenBlock overrides the steps of that cycle to add its second model and its shards.
 */
#pragma once
// Minable objects of block zones (ore, chests, pouches), their visual models, and the
// hidden variant that shows a neutral model among scattered shards until its first hit.
#include <cstdint>
#include <limits>
#include <vector>

#include "config/AssetNames.h"
#include "config/BlocksConfig.h"
#include "engine/scene/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "gameplay/common/DamageableMapObject.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

// The visual model of a block kind; carries the kind's destruction effect.
class SkinBlock final : public Engine::Component {
public:
    explicit SkinBlock(Configuration::EffectName effectDestruction = {})
        : effectDestruction(std::move(effectDestruction)) {}
    const Configuration::EffectName& EffectDestruction() const { return effectDestruction; }

private:
    Configuration::EffectName effectDestruction;
};

// Common part of plain and hidden blocks. It does not remove itself from the scene: its owner
// decides what follows a break.
class Block : public Common::DamageableMapObject, public Common::ILootObject {
public:
    using DamageableMapObject::DamageableMapObject;

    Common::MapObjectKind Kind() const override { return Common::MapObjectKind::Block; }

    // --- IDamageableObject
    void Hit(float damage) override;
    std::int32_t Priority() const override { return 2; }
    void AttackStarted() override;
    void AttackEnded() override;
    // The limit itself is enough: at weight 3 a param of 3 passes and 2.9 does not.
    bool IsSuitableForAttack(float param) override { return param >= static_cast<float>(Weight()); }
    // Observers are not kept; whoever needs to know of a break uses OnDestroyed.
    void AddObserver(Common::IDamageableObject&) override {}
    void RemoveObserver(Common::IDamageableObject&) override {}

    // --- ILootObject
    Model::Loot Loot() const override { return blockInfo->Loot(); }
    std::int32_t Weight() const override { return blockInfo->Weight(); }

    const std::string& InfoId() const override { return blockInfo->Id(); }
    float RespawnDelay() const { return blockInfo->RespawnDelay(); }
    // Dereferences the stored pointer, so it is valid only after Setup; the same holds for Config,
    // Loot, Weight and InfoId.
    const Configuration::BlockInfo& BlockInfo() const { return *blockInfo; }
    const Configuration::BlocksConfig& Config() const { return *config; }
    // The model's position, or the block's own when there is no model.
    Engine::Vector3 PositionDestructionVfx() const;
    Engine::SceneObject* Skin() const { return skin.Get(); }

    // Both must outlive the block (the content owns them).
    virtual void Setup(const Configuration::BlockInfo& blockInfo, const Configuration::BlocksConfig& blocksConfig);
    // Grows the model from nothing to its natural scale.
    virtual void AnimateSpawn();
    virtual void PlayHitEffect();
    // Plays the break and raises OnDestroyed; the object stays in the scene.
    virtual void Destroy();
    void RestoreHp() override;
    void UpdateHealthBar() override;
    void OnDisable() override;

    // Raised from inside Destroy, and HiddenBlock still works on itself afterwards, so a listener
    // must not free the block.
    Engine::Event<Block&>& OnDestroyed() { return onDestroyed; }
    bool IsSpawnAnimating() const { return skinScaleAnimationTweener.IsActive(); }

protected:
    // Replaces the current model by a new one of the template.
    void CreateSkin(const Configuration::TemplateName& templateName);

    // Not owned, and null until Setup.
    const Configuration::BlockInfo* blockInfo = nullptr;
    const Configuration::BlocksConfig* config = nullptr;
    Engine::Ref<Engine::SceneObject> skin;

private:
    // Infinity marks a scale not measured yet, as no real model has it.
    static constexpr float kUnmeasured = -std::numeric_limits<float>::infinity();
    Engine::Vector3 defaultSkinScale{kUnmeasured, kUnmeasured, kUnmeasured};
    Engine::TweenHandle skinScaleAnimationTweener;
    Engine::Event<Block&> onDestroyed;
};

// A shard and the scale it was made with, which is needed to grow it back after a fade to zero.
struct ShardData {
    Engine::Ref<Engine::SceneObject> Shard;
    Engine::Vector3 DefaultScale{1, 1, 1};
};

// Shows its hidden skin until a hit it survives, and again each time it is switched on or
// respawns.
class HiddenBlock final : public Block {
public:
    using Block::Block;

    void Setup(const Configuration::BlockInfo& blockInfo, const Configuration::BlocksConfig& blocksConfig) override;
    void PlayHitEffect() override;
    void SetActive(bool isActive) override;
    void AnimateSpawn() override;
    void Destroy() override;

    bool IsHidden() const { return isHidden; }
    const std::vector<ShardData>& Shards() const { return shards; }

private:
    bool Watched() const;
    void SetGeneralSkin();
    void SetHiddenSkin();
    void SpawnShards();
    void PlaceShardsAndShowThem();
    void HideShards();

    // True from the start, so the first Setup picks the hidden skin.
    bool isHidden = true;
    std::vector<ShardData> shards;
    // Starting either fade kills both handles, so at most one of the two runs.
    Engine::SequenceHandle shardsFadeIn;
    Engine::SequenceHandle shardsFadeOut;
    // True until shards have been placed once; that placement is not animated.
    bool first = true;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
