/*
 * Keeps a round zone stocked with a single kind of monster, restored from the save or scattered at
 * random. A living monster is listed in enemies; a killed one moves to destroyedObjects with its
 * respawn time, and the object is kept for its return. SetupZone must come before the other work,
 * since creating, placing and saving monsters rely on the configuration, radius and spawn info it
 * prepares. The player's coming and going wakes the respawn routine and is passed on to the
 * callback.
 */
#include "gameplay/world/MonstersZone.h"

#include <algorithm>
#include <optional>

#include "engine/physics/Collider.h"
#include "engine/core/Exceptions.h"
#include "engine/scene/Scene.h"
#include "gameplay/world/Enemy.h"
#include "model/SpawnerZoneSaveData.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

// The base class is initialised before the member, so the id is read before the settings are moved
// from.
MonstersZone::MonstersZone(Settings settings) : SpawnZone(settings.id), settings(std::move(settings)) {}

Engine::Vector3 MonstersZone::Center() const {
    return settings.centerPoint ? settings.centerPoint->Position() : transform().Position();
}

void MonstersZone::SetupZone(const Configuration::MonstersConfig& monstersConfig, bool hasPlayerInZone,
                             std::function<void(const std::string&, bool)> onZoneChangedCallback) {
    config = &monstersConfig;
    playerIsInside = hasPlayerInZone;
    onZoneChanged = std::move(onZoneChangedCallback);
    // Half the diameter: 10 cells of size 2 give a radius of 10. It must be known before any
    // monster is created, because CreateEnemy derives the leash from it; a multiplier of 1.5 makes
    // that 15.
    radius = config->GenerationCellSize() * static_cast<float>(settings.zoneDiameterInCells) * 0.5f;
    AddSphereTrigger(radius);

    // Every monster of a zone is the zone's kind: the saved kind ids are not checked.
    std::optional<SpawnerZoneSaveData> saved;
    if (Model::Persistence::TryLoadObj(saved, id)) SetupSavedZone(*saved);
    else SetupZoneWithRandom();

    // The zone may go before its monsters: the listeners end with it.
    auto subscribe = [this](Enemy& enemy) { enemy.OnDestroyed().Add(*this, [this](Enemy& e) { OnEnemyDestroyed(e); }); };
    // Waiting monsters are subscribed too, because they will return to play and can die again. One
    // subscription lasts through all respawns, so AddObjectToActiveObjects adds none.
    for (Enemy* enemy : enemies) subscribe(*enemy);
    for (const DestroyedObject& waiting : destroyedObjects)
        if (auto* enemy = dynamic_cast<Enemy*>(waiting.object.Get())) subscribe(*enemy);
    WakeRespawnRoutine();
}

Enemy& MonstersZone::CreateEnemy() {
    // The position is provisional; the spawner moves the monster once it has a cell.
    Engine::SceneObject& object =
        scene().Instantiate(config->EnemyPrefab(), kNoCellPosition, Engine::IdentityRotation(), &transform());
    auto* enemy = object.GetComponent<Enemy>();
    if (!enemy) {
        // Removes the object before throwing, so a bad template leaves no stray behind in the
        // zone.
        scene().Destroy(object);
        throw Engine::ArgumentException("The monster template " + config->EnemyPrefab() + " of zone " + id +
                                        " has no Enemy");
    }
    enemy->Setup(*settings.enemyInfo, *config, Center(), radius, settings.safeZoneRadiusMultiplier * radius);
    return *enemy;
}

void MonstersZone::SetupSavedZone(const SpawnerZoneSaveData& saved) {
    SpawnerZoneSaveData data = saved;
    RepairSavedCells(data, SpawnInfo(0, config->GenerationCellSize(), Center(), radius));
    std::vector<std::pair<std::string, Engine::SceneObject*>> toPlace;
    for (const SpawnerZoneSavedObjectData& entry : data.objects) {
        Enemy& enemy = CreateEnemy();
        enemy.SetId(entry.cellID);
        // An empty cell id marks a monster that was waiting to respawn. It keeps its saved timer
        // and takes no cell.
        if (entry.cellID.empty()) {
            destroyedObjects.push_back({entry.timer, &enemy, settings.respawnDelay});
            continue;
        }
        enemies.push_back(&enemy);
        toPlace.emplace_back(entry.cellID, &enemy.sceneObject());
    }
    // Counts only the monsters to be placed: of five saved with two waiting, three.
    spawnInfo.emplace(static_cast<std::uint32_t>(toPlace.size()), config->GenerationCellSize(), Center(), radius);
    ObjectsSpawner::PutInSavedPositions(*spawnInfo, toPlace, scene().GetRandom());
    RestoreWaitingObjects();
}

void MonstersZone::SetupZoneWithRandom() {
    // With a single entry the weight of 1 decides nothing; each pick calls CreateEnemy.
    std::vector<SpawnPrefab> prefabs{[this]() -> Engine::SceneObject& { return CreateEnemy().sceneObject(); }};
    spawnInfo.emplace(std::move(prefabs), std::vector<std::int32_t>{1}, settings.monstersAmount,
                      config->GenerationCellSize(), Center(), radius);
    enemies = ObjectsSpawner::GenerateObjects<Enemy>(*spawnInfo, scene().GetRandom());
}

void MonstersZone::OnEnemyDestroyed(Enemy& enemy) {
    // The monster switches itself off after its corpse time.
    enemies.erase(std::remove(enemies.begin(), enemies.end(), &enemy), enemies.end());
    // A death at 100 with a delay of 30 is due at 130. The entry has to be in the list before the
    // routine wakes and the zone is saved, or both would miss this monster.
    destroyedObjects.push_back({Now() + settings.respawnDelay, &enemy, settings.respawnDelay});
    WakeRespawnRoutine();
    SaveZone();
}

void MonstersZone::AddObjectToActiveObjects(Common::DamageableMapObject& obj, bool) {
    if (auto* enemy = dynamic_cast<Enemy*>(&obj)) enemies.push_back(enemy);
}

std::vector<std::string> MonstersZone::GetExcludedIds() const {
    std::vector<std::string> ids;
    // Waiting monsters are left out, so their former cells are not excluded.
    for (const Enemy* e : enemies) ids.push_back(e->Id());
    return ids;
}

void MonstersZone::SaveZone() const {
    std::vector<Common::DamageableMapObject*> objects(enemies.begin(), enemies.end());
    Save(objects);
}

void MonstersZone::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Set before the wake-up, so the routine finds the new value. The callback's flag is false on
    // entering and true on leaving.
    playerIsInside = true;
    WakeRespawnRoutine();
    if (onZoneChanged) onZoneChanged(id, false);
    SaveZone();
}

void MonstersZone::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    playerIsInside = false;
    WakeRespawnRoutine();
    if (onZoneChanged) onZoneChanged(id, true);
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
