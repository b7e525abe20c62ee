#include "content/WorldBuilder.h"

#include <algorithm>
#include <future>

#include "config/GameConfig.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "content/PoseLoader.h"
#include "content/WorldTemplates.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationCrowd.h"
#include "gameplay/common/SoundManager.h"
#include "gameplay/world/BlocksZone.h"
#include "gameplay/world/MonstersZone.h"
#include "model/Player.h"

namespace Tessaloom::Gorvex::Content {

namespace {

using Gameplay::Common::SoundManager;
using Gameplay::Spawners::BlocksZone;
using Gameplay::Spawners::MonstersZone;

// The stock clips are rendered at start-up, side by side: together they would cost it the
// sum of their times (tens of milliseconds), this way about the longest one's. A build
// without threads (the browser's, whose std::async would wait for ever) renders each when it
// is first asked for.
using PendingClip = std::future<Engine::AudioClipPtr>;
#if defined(GORVEX_NO_THREADS) && GORVEX_NO_THREADS
constexpr std::launch kClipLaunch = std::launch::deferred;
#else
constexpr std::launch kClipLaunch = std::launch::async;
#endif

PendingClip Render(const char* preset, int variation = 0) {
    return std::async(kClipLaunch, [preset, variation] { return Engine::ClipSynth::Preset(preset, variation); });
}

std::vector<PendingClip> RenderVariations(const char* preset, int count) {
    std::vector<PendingClip> clips;
    for (int i = 0; i < count; ++i) clips.push_back(Render(preset, i));
    return clips;
}

std::vector<Engine::AudioClipPtr> Take(std::vector<PendingClip>& pending) {
    std::vector<Engine::AudioClipPtr> clips;
    for (PendingClip& clip : pending) clips.push_back(clip.get());
    return clips;
}

// A flat patch just above the ground that shows where a zone lies, on a darker border a
// little wider than itself (the plane primitive is 10 units wide, the cylinder 1).
void GroundPatch(Engine::Scene& scene, Engine::SceneObject& zone, Engine::MeshKind mesh, const Engine::Color& color,
                 const Engine::Vector3& scale) {
    constexpr float kBorder = 0.35f;  // world units
    const float unit = mesh == Engine::MeshKind::Plane ? 10.0f : 1.0f;
    Engine::SceneObject& border = scene.CreateObject("GroundBorder", &zone.transform());
    border.transform().SetLocalPosition({0, 0.005f, 0});
    border.transform().SetLocalScale({scale.x + 2 * kBorder / unit, scale.y, scale.z + 2 * kBorder / unit});
    border.AddComponent<Engine::MeshRenderer>(mesh, Engine::Color(color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a));
    Engine::SceneObject& patch = scene.CreateObject("Ground", &zone.transform());
    patch.transform().SetLocalPosition({0, 0.01f, 0});
    patch.transform().SetLocalScale(scale);
    patch.AddComponent<Engine::MeshRenderer>(mesh, color);
}

void BuildGround(Engine::Scene& scene, const Level& level) {
    auto& crowd = scene.Service<Engine::NavigationCrowd>();
    if (crowd.Mesh()) return;
    Engine::NavMeshSource source;
    source.AddRectangle(level.groundMin, level.groundMax);
    Engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.4f;  // open ground: coarse voxels build fast and walk the same
    settings.cellHeight = 0.2f;
    crowd.SetMesh(Engine::NavMesh::Build(source, settings));
}

}  // namespace

SoundManager& BuildSoundManager(Engine::Scene& scene) {
    // The longest first, so that it starts soonest.
    PendingClip music = Render("music_loop");
    std::vector<PendingClip> walking = RenderVariations("footstep", 4), oreHits = RenderVariations("pick_hit", 3),
                             pouchHits = RenderVariations("pouch_hit", 3), chestHits = RenderVariations("chest_hit", 3),
                             hurts = RenderVariations("player_hurt", 3);
    PendingClip blockBreak = Render("block_break"), monsterHit = Render("monster_hit"),
                resources = Render("resources_collect"), death = Render("death"), click = Render("button_click"),
                gateOpen = Render("gate_open"), bonus = Render("bonus_appear"), whoosh = Render("whoosh"),
                dailyReward = Render("daily_reward"), powerUp = Render("power_up"), revive = Render("revive"),
                levelUp = Render("level_up"), upgrade = Render("upgrade");
    SoundManager::Clips c;
    c.prefabSoundSource.volume = 0.8f;
    c.musicVolume = 0.25f;
    c.walkingClips = Take(walking);
    c.hitOreBlocksClip = Take(oreHits);
    c.hitPouchBlocksClip = Take(pouchHits);
    c.chestHitClips = Take(chestHits);
    c.playerGettingDamageClips = Take(hurts);
    c.blockDestructionClip = blockBreak.get();
    c.hitMonsterClip = monsterHit.get();
    c.gettingResourcesClip = resources.get();
    c.minerDeathClip = death.get();
    c.buttonClickClip = click.get();
    c.gatesOpenClip = gateOpen.get();
    c.bonusAppearanceClip = bonus.get();
    c.cameraToBuildingMoveClip = whoosh.get();
    c.openDailyRewardClip = dailyReward.get();
    c.speedAndDamageEffectsClip = powerUp.get();
    c.revivingEffectClip = revive.get();
    c.backgroundMusicClip = music.get();
    c.updatingBuildingClip = levelUp.get();
    c.updatingSpecClip = upgrade.get();
    return scene.CreateObject("SoundManager").AddComponent<SoundManager>(std::move(c));
}

WorldObjects BuildWorld(Engine::Scene& scene, const ConfigAssets& assets) {
    WorldObjects world;
    // The builders take their animators' controllers from the scene; a monster skin plays its kind's.
    AnimatorLibrary& animators = InstallAnimators(scene, assets.animators);
    for (const auto& [kind, info] : assets.enemyInfos)
        if (auto it = assets.animators.find(kind); it != assets.animators.end()) animators.Add(info->Skin(), it->second);
    InstallPoseRigs(scene, assets.poses);
    if (!assets.level || !assets.gameConfig) return world;
    const Level& level = *assets.level;
    const auto& blocks = assets.gameConfig->BlocksConfig();
    const auto& monsters = assets.gameConfig->MonstersConfig();

    for (const ModelVisual& model : level.models) RegisterModel(scene, model);
    for (const EffectVisual& effect : level.effects) RegisterEffect(scene, effect);
    RegisterBlockTemplate(scene, blocks.BlockPrefab(), false, level.blockHitEffect);
    RegisterBlockTemplate(scene, blocks.HiddenBlockPrefab(), true, level.blockHitEffect);
    RegisterEnemyTemplate(scene, monsters.EnemyPrefab(), level.monsterHitEffect);
    BuildGround(scene, level);

    Engine::SceneObject& root = scene.CreateObject("World");
    for (const LevelBlocksZone& z : level.blocksZones) {
        BlocksZone::Settings s;
        s.id = z.id;
        s.zoneWidthInCells = z.zoneWidthInCells;
        s.zoneHeightInCells = z.zoneHeightInCells;
        s.weightOfVoid = z.weightOfVoid;
        for (const LevelBlockKind& k : z.kinds) s.spawnObjects.push_back({k.blockInfo.get(), k.weight});
        Engine::SceneObject& o = scene.CreateObject(z.id, &root.transform());
        o.transform().SetPosition(z.position);
        world.blocksZones.push_back(&o.AddComponent<BlocksZone>(std::move(s)));
        const float cell = blocks.GenerationCellSize();
        if (z.groundColor)
            GroundPatch(scene, o, Engine::MeshKind::Plane, *z.groundColor,
                        {(z.zoneWidthInCells * cell + cell) / 10, 1, (z.zoneHeightInCells * cell + cell) / 10});
    }
    for (const LevelMonstersZone& z : level.monstersZones) {
        MonstersZone::Settings s;
        s.id = z.id;
        s.enemyInfo = z.enemyInfo.get();
        s.monstersAmount = z.monstersAmount;
        s.respawnDelay = z.respawnDelay;
        s.zoneDiameterInCells = z.zoneDiameterInCells;
        s.safeZoneRadiusMultiplier = z.safeZoneRadiusMultiplier;
        Engine::SceneObject& o = scene.CreateObject(z.id, &root.transform());
        o.transform().SetPosition(z.position);
        world.monstersZones.push_back(&o.AddComponent<MonstersZone>(std::move(s)));
        const float diameter = monsters.GenerationCellSize() * static_cast<float>(z.zoneDiameterInCells);
        if (z.groundColor)
            GroundPatch(scene, o, Engine::MeshKind::Cylinder, *z.groundColor, {diameter, 0.005f, diameter});
    }
    return world;
}

void SetupWorld(const WorldObjects& world, const Configuration::GameConfig& config, Model::Player& player) {
    for (BlocksZone* zone : world.blocksZones)
        zone->SetupZone(config.BlocksConfig(), zone->Id() == player.ActiveBlocksZoneId(), &player.PlayerStats(), {});
    const auto& active = player.ActiveMonsterZonesIds();
    for (MonstersZone* zone : world.monstersZones)
        zone->SetupZone(config.MonstersConfig(), std::find(active.begin(), active.end(), zone->Id()) != active.end(),
                        {});
}

}  // namespace Tessaloom::Gorvex::Content
