/*
 * Takes a block from its setup through hits and breaking to its regrowth. Setup fills the hit
 * points and makes the model, Hit plays the effect and, once hp is used up, calls Destroy, which
 * raises the event a zone listens to. The block object itself stays, so AnimateSpawn can grow it
 * back later. HiddenBlock follows the same path but swaps between two models and scatters shards
 * round itself. Calls go through virtual methods, so the base's Hit and Destroy reach the hidden
 * variant's effects and shards.
 */
#include "gameplay/world/Block.h"

#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/graphics/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gameplay/buildings/HealthBarView.h"
#include "gameplay/buildings/ResourcesView.h"
#include "gameplay/common/Effects.h"
#include "gameplay/common/SoundManager.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

namespace {
Common::SoundManager* Sound() { return Common::SoundManager::Instance(); }

// A model or shard of a template; an empty object stands in for a template the content lacks.
Engine::SceneObject& CreateModel(Engine::Scene& scene, const Configuration::TemplateName& name,
                                 Engine::Transform& parent) {
    // HasTemplate is asked first, so a name the content lacks never reaches Instantiate and
    // callers can rely on getting an object.
    if (scene.HasTemplate(name)) return scene.Instantiate(name, &parent);
    return scene.CreateObject(name.empty() ? "Model" : name, &parent);
}
}  // namespace

// --- Block

void Block::Setup(const Configuration::BlockInfo& info, const Configuration::BlocksConfig& blocksConfig) {
    // Only the addresses are kept. They are set before anything else because later calls such as
    // RestoreHp and AnimateSpawn read through them without a null check.
    blockInfo = &info;
    config = &blocksConfig;
    hp = static_cast<float>(info.HealthPoints());
    if (healthBar) healthBar->SetValue(hp, static_cast<float>(info.HealthPoints()));
    CreateSkin(info.Skin());
}

void Block::CreateSkin(const Configuration::TemplateName& templateName) {
    if (skin) {
        // Switched off before Destroy, so the old model is out of sight at once and is not drawn
        // together with the new one.
        skin->SetActive(false);
        scene().Destroy(*skin);
    }
    // Without a skinRoot the model hangs directly under the block.
    Engine::Transform& root = skinRoot ? skinRoot->transform() : transform();
    skin = &CreateModel(scene(), templateName, root);
}

Engine::Vector3 Block::PositionDestructionVfx() const {
    return skin ? skin->transform().Position() : transform().Position();
}

void Block::Hit(float damage) {
    // Broken already: a second break would enter the zone's respawn list twice.
    if (hp <= 0) return;
    // The base goes first: PlayHitEffect and the test below both read the hp that is left after
    // this hit.
    DamageableMapObject::Hit(damage);
    PlayHitEffect();
    if (hp <= 0) Destroy();
}

void Block::PlayHitEffect() {
    // Plain blocks all sound like ore, whatever their kind.
    if (auto* sound = Sound()) sound->PlayHitOreBlock();
    Common::SpawnEffect(scene(), hitEffect, transform().Position());
}

void Block::Destroy() {
    if (statusBarGo) statusBarGo->SetActive(false);
    if (skin)
        if (auto* look = skin->GetComponent<SkinBlock>())
            Common::SpawnEffect(scene(), look->EffectDestruction(), PositionDestructionVfx());
    if (auto* sound = Sound()) sound->PlayBlockDestruction();
    // Comes last, when the effects have been placed: a listener may switch the block off, as
    // BlocksZone does.
    onDestroyed.Invoke(*this);
}

void Block::AttackStarted() {
    // Runs before resourcesView is tested, so that a view set up by it gets the loot too.
    EnsureStatusBar();
    if (resourcesView) resourcesView->Setup(blockInfo->Loot());
    DamageableMapObject::AttackStarted();
}

void Block::AttackEnded() { HideResources(config->HideResourcesDelay()); }

// Changes the number only; the bar shows it after UpdateHealthBar.
void Block::RestoreHp() { hp = static_cast<float>(blockInfo->HealthPoints()); }

void Block::UpdateHealthBar() {
    if (healthBar) healthBar->SetValue(hp, static_cast<float>(blockInfo->HealthPoints()));
}

void Block::AnimateSpawn() {
    if (!skin) return;
    Engine::Transform& model = skin->transform();
    // The natural scale is measured once, before the model is first shrunk. Measured again on a
    // later spawn, it could be 0 or whatever scale an interrupted growth had reached, and the
    // block would stay that small.
    if (std::isinf(defaultSkinScale.x) && std::isinf(defaultSkinScale.y) && std::isinf(defaultSkinScale.z))
        defaultSkinScale = model.LocalScale();
    model.SetLocalScale({0, 0, 0});
    // Ends a growth still running, so that two tweens do not write the scale of one model.
    skinScaleAnimationTweener.Kill();
    skinScaleAnimationTweener = scene().Tweens().Scale(model, defaultSkinScale, config->AnimationSkinScaleDuration());
}

void Block::OnDisable() {
    // Switched off mid-growth: the model stays at the scale it reached.
    skinScaleAnimationTweener.Kill();
}

// --- HiddenBlock

void HiddenBlock::Setup(const Configuration::BlockInfo& info, const Configuration::BlocksConfig& blocksConfig) {
    blockInfo = &info;
    config = &blocksConfig;
    hp = static_cast<float>(info.HealthPoints());
    if (healthBar) healthBar->SetValue(hp, static_cast<float>(info.HealthPoints()));
    // On a first setup the shards are placed from inside this call, at full size and without a
    // fade.
    SpawnShards();
    CreateSkin(isHidden ? info.HiddenSkin() : info.Skin());
}

void HiddenBlock::PlayHitEffect() {
    // hp is already reduced here. With 10 of 30 left the neutral model gives way to the real one;
    // at 0 the block is breaking, so it keeps the model it has and shows the plain hit effect.
    if (isHidden && hp > 0) SetGeneralSkin();
    else Common::SpawnEffect(scene(), hitEffect, transform().Position());
    Common::SoundManager* sound = Sound();
    // The sound is tested inside each case rather than round the switch, so an unsupported type
    // throws even when there is no sound manager.
    switch (blockInfo->Type()) {
        case Configuration::BlockType::Chest:
            if (sound) sound->PlayChestHit();
            break;
        case Configuration::BlockType::Ore:
            if (sound) sound->PlayHitOreBlock();
            break;
        case Configuration::BlockType::Pouch:
            if (sound) sound->PlayHitPouchBlock();
            break;
        default:
            throw Engine::NotSupportedException("Block " + blockInfo->Id() + " of type " +
                                                Configuration::ToString(blockInfo->Type()) +
                                                " cannot be hidden: give it a type or no hidden skin");
    }
}

void HiddenBlock::SetActive(bool isActive) {
    Block::SetActive(isActive);
    if (!isActive) {
        HideShards();
        return;
    }
    // Switching on always starts the block hidden again, even if it was uncovered before it was
    // switched off.
    SetHiddenSkin();
    PlaceShardsAndShowThem();
}

void HiddenBlock::AnimateSpawn() {
    // Must come before the base call, which shrinks and grows whatever model is current; the other
    // way round the growing model would be replaced at once.
    SetHiddenSkin();
    Block::AnimateSpawn();
    PlaceShardsAndShowThem();
}

void HiddenBlock::Destroy() {
    Block::Destroy();
    // A listener that switched the block off has already started this fade; HideShards then kills
    // that one and starts afresh from the scale reached.
    HideShards();
}

void HiddenBlock::SetGeneralSkin() {
    CreateSkin(blockInfo->Skin());
    // Read after CreateSkin, so skin is the new model and the effect appears where that one
    // stands.
    Common::SpawnEffect(scene(), config->ChangeSkinEffect(), skin->transform().Position());
    isHidden = false;
}

void HiddenBlock::SetHiddenSkin() {
    CreateSkin(blockInfo->HiddenSkin());
    isHidden = true;
}

bool HiddenBlock::Watched() const {
    const auto* world = scene().FindService<Engine::RenderWorld>();
    // A scene without a RenderWorld counts as watched.
    return !world || world->Presented();
}

void HiddenBlock::SpawnShards() {
    // Shards are made once per block; later calls reuse them.
    if (!shards.empty()) return;
    // Shards only show: a run nobody watches makes none, and a watched one makes them at
    // their first placement. They draw from the effects' generator, so the play is the same.
    if (!Watched()) return;
    const auto& templates = blockInfo->ShardsPrefabs();
    for (std::int32_t i = 0; i < blockInfo->ShardsCount() && !templates.empty(); ++i) {
        const int pick = scene().EffectsRandom().Range(0, static_cast<int>(templates.size()));
        Engine::SceneObject& shard = CreateModel(scene(), templates[static_cast<std::size_t>(pick)], transform());
        // The scale is noted before any fade touches it, since it is the size each fade-in returns
        // to.
        shards.push_back({&shard, shard.transform().LocalScale()});
    }
    // This and PlaceShardsAndShowThem call each other, but only in one direction at a time: that
    // one calls here when there are no shards, this one calls back when there are some.
    if (!shards.empty()) PlaceShardsAndShowThem();
}

void HiddenBlock::PlaceShardsAndShowThem() {
    if (shards.empty()) {
        SpawnShards();
        return;
    }
    // The first placement keeps the shards at their natural scale; only later ones, after
    // HideShards has shrunk them, need to grow.
    const bool animate = !first;
    first = false;
    Engine::Sequence* fadeIn = nullptr;
    if (animate) {
        shardsFadeOut.Kill();
        shardsFadeIn.Kill();
        fadeIn = &scene().Tweens().CreateSequence();
        shardsFadeIn = *fadeIn;
    }
    Engine::Random& random = scene().EffectsRandom();
    for (ShardData& shard : shards) {
        if (!shard.Shard) continue;
        const float r = random.Range(blockInfo->ShardsZoneMinRadius(), blockInfo->ShardsZoneMaxRadius());
        const auto yaw = static_cast<float>(random.Range(0, 360));
        Engine::Transform& t = shard.Shard->transform();
        const Engine::Quaternion turn = Engine::Euler(0, yaw, 0);
        // The point lies r away from the block at the angle yaw: with r = 2, yaw 0 gives (-2, 0,
        // 0) and yaw 180 gives (2, 0, 0). The same turn is given to the shard, so it keeps its
        // side towards the block.
        t.SetLocalPosition(turn * Engine::Vector3(-1, 0, 0) * r);
        t.SetLocalRotation(turn);
        // Inserted at 0, so the shards grow together rather than one after another.
        if (fadeIn) fadeIn->Insert(0, scene().Tweens().Scale(t, shard.DefaultScale, blockInfo->ShardsFadeDuration()));
    }
}

// Shrinks the shards to nothing but keeps them for the next placement. Both fades are killed
// first, so that growing and shrinking never run on the same shard.
void HiddenBlock::HideShards() {
    shardsFadeIn.Kill();
    shardsFadeOut.Kill();
    if (shards.empty()) return;
    Engine::Sequence& fadeOut = scene().Tweens().CreateSequence();
    shardsFadeOut = fadeOut;
    for (ShardData& shard : shards)
        if (shard.Shard)
            fadeOut.Insert(0, scene().Tweens().Scale(shard.Shard->transform(), Engine::Vector3(0, 0, 0),
                                                     blockInfo->ShardsFadeDuration()));
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
