/*
 * Fills a scene with what a level needs and later hands the zones the player's state. BuildWorld
 * installs the animators and pose rigs first, since registering a model looks up its rig, then
 * registers the templates, lays the ground with its walls and navigation mesh, and creates the
 * zones. The zones it returns go to SetupWorld, which marks those the player has active.
 * BuildSoundManager stands apart from this: it collects its clips in one list, so that the audio
 * system can prepare them together.
 */
#include "content/WorldBuilder.h"

#include <algorithm>

#include "config/GameConfig.h"
#include "content/GameConfigLoader.h"
#include "content/Level.h"
#include "content/LevelLoader.h"
#include "content/PoseLoader.h"
#include "content/WorldTemplates.h"
#include "engine/audio/Audio.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "gameplay/common/Obstacles.h"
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

// The stock clips are made only when a device will play them: side by side on other
// threads once one is open, else never (a headless run or a silent window hears none).
Engine::AudioClipPtr Clip(std::vector<Engine::AudioClipPtr>& all, const char* preset, int variation = 0) {
    // The clip goes both to the caller and into the shared list that BuildSoundManager passes to
    // the audio system. One made around this function would be missing from that list.
    all.push_back(Engine::ClipSynth::PresetLater(preset, variation));
    return all.back();
}

std::vector<Engine::AudioClipPtr> Variations(std::vector<Engine::AudioClipPtr>& all, const char* preset, int count) {
    std::vector<Engine::AudioClipPtr> clips;
    // The index is the variation, so a count of 4 asks for variations 0 to 3 of the same preset.
    for (int i = 0; i < count; ++i) clips.push_back(Clip(all, preset, i));
    return clips;
}

// A flat patch just above the ground that shows where a zone lies, on a darker border a
// little wider than itself (the plane primitive is 10 units wide, the cylinder 1).
void GroundPatch(Engine::Scene& scene, Engine::SceneObject& zone, Engine::MeshKind mesh, const Engine::Color& color,
                 const Engine::Vector3& scale) {
    constexpr float kBorder = 0.35f;  // world units
    // Turns the border's width from world units into the scale of the mesh. Both sides count: a
    // plane at scale 2 is 20 units wide and gets 0.7 / 10 = 0.07 more, so its border is 20.7 wide;
    // a cylinder at scale 12 becomes 12.7.
    const float unit = mesh == Engine::MeshKind::Plane ? 10.0f : 1.0f;
    Engine::SceneObject& border = scene.CreateObject("GroundBorder", &zone.transform());
    // Half as high as the patch, so that the two surfaces do not coincide and flicker, and the
    // patch covers all of the border but its rim.
    border.transform().SetLocalPosition({0, 0.005f, 0});
    border.transform().SetLocalScale({scale.x + 2 * kBorder / unit, scale.y, scale.z + 2 * kBorder / unit});
    border.AddComponent<Engine::MeshRenderer>(mesh, Engine::Color(color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a));
    Engine::SceneObject& patch = scene.CreateObject("Ground", &zone.transform());
    patch.transform().SetLocalPosition({0, 0.01f, 0});
    patch.transform().SetLocalScale(scale);
    patch.AddComponent<Engine::MeshRenderer>(mesh, color);
}

// A solid box standing on the ground between two points, seen and felt.
void BuildWall(Engine::Scene& scene, Engine::SceneObject& parent, const LevelWall& wall, Engine::NavMeshSource& source) {
    Engine::Vector3 d = wall.to - wall.from;
    // Only the ground plan counts: the heights of the end points are dropped, and the box always
    // stands on y = 0 with its centre at half its height.
    d.y = 0;
    const float length = glm::length(d);
    // The box is long along its z axis, so the yaw is measured from z towards x. A wall from (0,
    // 0, 0) to (10, 0, 0) has length 10 and yaw 90, which turns its long side onto the x axis.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const Engine::Vector3 centre = (wall.from + wall.to) * 0.5f;
    Engine::SceneObject& o = scene.CreateObject("Wall", &parent.transform());
    o.SetLayer(scene.LayerFromName(Gameplay::Common::kObstacleLayer));
    o.transform().SetPosition({centre.x, wall.height * 0.5f, centre.z});
    o.transform().SetRotation(Engine::Euler(0, yaw, 0));
    o.transform().SetLocalScale({wall.thickness, wall.height, length});
    o.AddComponent<Engine::MeshRenderer>(Engine::MeshKind::Cube, wall.color);
    o.AddComponent<Engine::BoxCollider>();  // solid: the unit cube, scaled with the object
    // The same centre, size and yaw as the visible box, so that agents walk around exactly what is
    // seen. A change to the transform above has to be made here too.
    source.AddObstacle({{centre.x, wall.height * 0.5f, centre.z}, {wall.thickness, wall.height, length}, yaw});
}

// Builds the walls and the navigation mesh together, because each wall is also an obstacle in the
// mesh's source.
void BuildGround(Engine::Scene& scene, const Level& level) {
    auto& crowd = scene.Service<Engine::NavigationCrowd>();
    // A scene that already has a mesh keeps it, and gets no second set of walls either.
    if (crowd.Mesh()) return;
    Engine::NavMeshSource source;
    source.AddRectangle(level.groundMin, level.groundMax);
    // The rim just outside the ground, then the level's own walls.
    Engine::SceneObject& walls = scene.CreateObject("Walls");
    constexpr float kRimThickness = 1.0f, kRimHeight = 0.8f;
    // The centre lines of the rim lie half a thickness outside the ground, so its inner faces meet
    // the ground's edge. With the ground ending at 20, the line runs at 20.5 and the wall fills 20
    // to 21.
    const Engine::Vector2 lo = level.groundMin - Engine::Vector2(kRimThickness * 0.5f),
                          hi = level.groundMax + Engine::Vector2(kRimThickness * 0.5f);
    // The ground's two-dimensional y is the world's z. The corners go round in order, so each one
    // and the next span a side, and the modulo joins the last to the first.
    const Engine::Vector3 corners[4] = {{lo.x, 0, lo.y}, {hi.x, 0, lo.y}, {hi.x, 0, hi.y}, {lo.x, 0, hi.y}};
    for (int i = 0; i < 4; ++i) {
        LevelWall rim{corners[i], corners[(i + 1) % 4], kRimThickness, kRimHeight, level.rimColor};
        // Long enough to close the corners.
        const Engine::Vector3 along = glm::normalize(rim.to - rim.from) * (kRimThickness * 0.5f);
        // Half a thickness at each end: with the ground from -20 to 20, a side runs from -20.5 to
        // 20.5 and grows from 41 to 42 units, out to the rim's outer edge at 21.
        rim.from -= along;
        rim.to += along;
        BuildWall(scene, walls, rim, source);
    }
    for (const LevelWall& wall : level.walls) BuildWall(scene, walls, wall, source);
    Engine::NavMeshBuildSettings settings;
    settings.cellSize = 0.4f;  // open ground: coarse cells walk the same
    settings.cellHeight = 0.2f;
    // Built ahead with the content when it ships one that matches: voxelising the ground
    // with its walls was most of a start's work.
    const std::uint64_t key = Engine::NavMesh::Key(source, settings);
    // Stays null when the level ships no cache or the cache does not fit the key, and only the
    // second case is worth a warning. The key is taken from the finished source, so every obstacle
    // has to be added before it.
    std::shared_ptr<Engine::NavMesh> mesh;
    if (!level.navMeshCache.empty()) {
        mesh = Engine::NavMesh::FromCache(level.navMeshCache, key, settings);
        if (!mesh)
            Engine::Log::Warning(std::string(kNavMeshFile) +
                                 " does not match the level; the navigation mesh is built instead (write it anew: "
                                 "GORVEX_WRITE_NAVMESH=1 ctest -R WorldGame.TheShippedNavigationMeshIsTheLevels)");
    }
    // The mesh is built on the spot when the cache gave none, so a stale cache costs time at the
    // start but does not stop the level.
    crowd.SetMesh(mesh ? mesh : Engine::NavMesh::Build(source, settings));
}

}  // namespace

// Every clip is made through Clip or Variations with the same list, whose order is the order of
// preparation.
SoundManager& BuildSoundManager(Engine::Scene& scene) {
    std::vector<Engine::AudioClipPtr> all;
    SoundManager::Clips c;
    // The longest first, so that it is made soonest.
    c.backgroundMusicClip = Clip(all, "music_loop");
    c.prefabSoundSource.volume = 0.8f;
    c.musicVolume = 0.25f;
    c.walkingClips = Variations(all, "footstep", 4);
    c.hitOreBlocksClip = Variations(all, "pick_hit", 3);
    c.hitPouchBlocksClip = Variations(all, "pouch_hit", 3);
    c.chestHitClips = Variations(all, "chest_hit", 3);
    c.playerGettingDamageClips = Variations(all, "player_hurt", 3);
    c.blockDestructionClip = Clip(all, "block_break");
    c.hitMonsterClip = Clip(all, "monster_hit");
    c.gettingResourcesClip = Clip(all, "resources_collect");
    c.minerDeathClip = Clip(all, "death");
    c.buttonClickClip = Clip(all, "button_click");
    c.gatesOpenClip = Clip(all, "gate_open");
    c.bonusAppearanceClip = Clip(all, "bonus_appear");
    c.cameraToBuildingMoveClip = Clip(all, "whoosh");
    c.openDailyRewardClip = Clip(all, "daily_reward");
    c.speedAndDamageEffectsClip = Clip(all, "power_up");
    c.revivingEffectClip = Clip(all, "revive");
    c.updatingBuildingClip = Clip(all, "level_up");
    c.updatingSpecClip = Clip(all, "upgrade");
    // Comes after the last clip has been added, as the list is handed over once.
    scene.Service<Engine::AudioSystem>().PrepareWhenAudible(all);
    return scene.CreateObject("SoundManager").AddComponent<SoundManager>(std::move(c));
}

WorldObjects BuildWorld(Engine::Scene& scene, const ConfigAssets& assets) {
    WorldObjects world;
    // The builders take their animators' controllers from the scene; a monster skin plays its kind's.
    AnimatorLibrary& animators = InstallAnimators(scene, assets.animators);
    // Models find their controller by their own name when a copy is made, so the kind's controller
    // is added again under the name of its skin. A kind without a controller is passed over.
    for (const auto& [kind, info] : assets.enemyInfos)
        if (auto it = assets.animators.find(kind); it != assets.animators.end()) animators.Add(info->Skin(), it->second);
    // Has to come before the models are registered: RegisterModel looks up the rig at once and,
    // finding none, may settle on drawing the model as a single object.
    InstallPoseRigs(scene, assets.poses);
    // Without a level or a game configuration the result holds no zones, but the animators and
    // rigs are already in the scene.
    if (!assets.level || !assets.gameConfig) return world;
    const Level& level = *assets.level;
    const auto& blocks = assets.gameConfig->BlocksConfig();
    const auto& monsters = assets.gameConfig->MonstersConfig();

    for (const ModelVisual& model : level.models) RegisterModel(scene, model);
    for (const EffectVisual& effect : level.effects) RegisterEffect(scene, effect);
    // The flag picks the component: the first template makes plain blocks, the second hidden ones.
    // Both share the level's hit effect.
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
        // Bare pointers into the assets, like the monsters' enemy info below; the zones rely on
        // the assets staying alive.
        for (const LevelBlockKind& k : z.kinds) s.spawnObjects.push_back({k.blockInfo.get(), k.weight});
        Engine::SceneObject& o = scene.CreateObject(z.id, &root.transform());
        o.transform().SetPosition(z.position);
        world.blocksZones.push_back(&o.AddComponent<BlocksZone>(std::move(s)));
        // The patch is one cell wider than the zone, half a cell on each side, and is divided by
        // the plane's 10 units: 12 cells of 1.5 give (18 + 1.5) / 10 = 1.95, a patch 19.5 units
        // wide.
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
        // The cylinder is 1 unit wide at scale 1, so the diameter serves as the scale undivided: 8
        // cells of 1.5 make 12.
        const float diameter = monsters.GenerationCellSize() * static_cast<float>(z.zoneDiameterInCells);
        if (z.groundColor)
            GroundPatch(scene, o, Engine::MeshKind::Cylinder, *z.groundColor, {diameter, 0.005f, diameter});
    }
    return world;
}

// Takes the zones BuildWorld returned and compares ids with the player's saved ones. One block
// zone id can be active at a time, while the monster zones come as a list that may name several. A
// saved id that matches no zone is passed over without an error, and zones not named are still set
// up, as inactive.
void SetupWorld(const WorldObjects& world, const Configuration::GameConfig& config, Model::Player& player) {
    for (BlocksZone* zone : world.blocksZones)
        zone->SetupZone(config.BlocksConfig(), zone->Id() == player.ActiveBlocksZoneId(), &player.PlayerStats(), {});
    const auto& active = player.ActiveMonsterZonesIds();
    for (MonstersZone* zone : world.monstersZones)
        zone->SetupZone(config.MonstersConfig(), std::find(active.begin(), active.end(), zone->Id()) != active.end(),
                        {});
}

}  // namespace Tessaloom::Gorvex::Content
