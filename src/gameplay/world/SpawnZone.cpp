#include "gameplay/world/SpawnZone.h"

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/RigidBody.h"
#include "engine/Scene.h"
#include "gameplay/world/SpawnerZoneSaveData.h"
#include "model/DocumentRepair.h"
#include "persistence/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

float SpawnZone::Now() { return GameTime::RealTime(); }

bool SpawnZone::IsPlayer(const Engine::Collider& other) { return other.sceneObject().CompareTag("Player"); }

void SpawnZone::OnEnable() { StartRoutine(RespawnRoutine()); }

void SpawnZone::AddObjectToActiveObjects(Common::DamageableMapObject&, bool) {}

Engine::Routine SpawnZone::RespawnRoutine() {
    while (true) {
        while (playerIsInside) {
            KeepWaitsWithinDelays();
            UpdateUi();
            co_await Engine::WaitForNextFrame();
        }
        KeepWaitsWithinDelays();
        for (auto i = static_cast<std::ptrdiff_t>(destroyedObjects.size()) - 1; i >= 0; --i) {
            if (playerIsInside || destroyedObjects.empty()) break;
            // Entries may have gone during the wait; start from the end again then.
            if (i >= static_cast<std::ptrdiff_t>(destroyedObjects.size()))
                i = static_cast<std::ptrdiff_t>(destroyedObjects.size()) - 1;
            const DestroyedObject entry = destroyedObjects[static_cast<std::size_t>(i)];
            if (!entry.object) {
                destroyedObjects.erase(destroyedObjects.begin() + i);
                continue;
            }
            if (entry.time > Now()) continue;
            Common::DamageableMapObject& obj = *entry.object;
            if (!SpawnDestroyedObject(obj, GetExcludedIds())) continue;
            obj.SetActive(true);
            destroyedObjects.erase(destroyedObjects.begin() + i);
            AddObjectToActiveObjects(obj, true);
            UpdateUi();
            co_await Engine::WaitForSeconds(kRespawnInterval);
            KeepWaitsWithinDelays();
        }
        UpdateUi();
        co_await Engine::WaitForNextFrame();
    }
}

void SpawnZone::RepairSavedCells(SpawnerZoneSaveData& data, const SpawnInfo& grid) const {
    std::vector<std::string> cellIds;
    for (const SpawnerCell& cell : ObjectsSpawner::SetupCells(grid)) cellIds.push_back(cell.Id());
    Model::DocumentRepair::Repairs repairs;
    Model::DocumentRepair::RepairZoneCells(data, cellIds, repairs);
    for (const std::string& repair : repairs) Model::Persistence::LogRepair(id, repair);
    if (!repairs.empty()) Model::Persistence::SaveObj(data, id);
}

void SpawnZone::KeepWaitsWithinDelays() {
    const float now = Now();
    for (DestroyedObject& waiting : destroyedObjects)
        if (waiting.delay > 0 && waiting.time > now + waiting.delay + kClockSlack) waiting.time = now + waiting.delay;
}

void SpawnZone::RestoreWaitingObjects() {
    KeepWaitsWithinDelays();
    if (!playerIsInside) {
        const float now = Now();
        for (auto i = static_cast<std::ptrdiff_t>(destroyedObjects.size()) - 1; i >= 0; --i) {
            const DestroyedObject entry = destroyedObjects[static_cast<std::size_t>(i)];
            if (!(entry.time < now)) continue;
            if (!SpawnDestroyedObject(*entry.object, GetExcludedIds())) continue;
            destroyedObjects.erase(destroyedObjects.begin() + i);
            AddObjectToActiveObjects(*entry.object, false);
        }
    }
    for (const DestroyedObject& waiting : destroyedObjects) waiting.object->SetActive(false);
}

bool SpawnZone::SpawnDestroyedObject(Common::DamageableMapObject& obj, const std::vector<std::string>& excludedIds) {
    if (!spawnInfo) return false;
    if (ObjectsSpawner::PutInAvailableRandomPosition(obj, obj.transform(), *spawnInfo, excludedIds,
                                                     scene().GetRandom()))
        return true;
    // More objects than cells: the object waits for a cell to free up.
    if (!warnedFull) {
        warnedFull = true;
        Engine::Log::Warning("Zone " + id + " has no free cell for a respawning object; it waits for one");
    }
    return false;
}

void SpawnZone::Save(const std::vector<Common::DamageableMapObject*>& objects) const {
    SpawnerZoneSaveData data;
    for (const Common::DamageableMapObject* o : objects) data.objects.push_back({o->InfoId(), o->Id(), 0});
    for (const DestroyedObject& waiting : destroyedObjects)
        if (waiting.object) data.objects.push_back({waiting.object->InfoId(), "", waiting.time});
    Model::Persistence::SaveObj(data, id);
}

bool SpawnZone::FindTrigger() {
    if (triggerCollider) return true;
    for (Engine::Collider* c : sceneObject().GetComponents<Engine::Collider>())
        if (c->IsTrigger()) {
            triggerCollider = c;
            return true;
        }
    return false;
}

void SpawnZone::AddBoxTrigger(const Engine::Vector3& size) {
    if (FindTrigger()) return;
    auto& box = sceneObject().AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    if (!sceneObject().GetComponent<Engine::RigidBody>())
        sceneObject().AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    triggerCollider = &box;
}

void SpawnZone::AddSphereTrigger(float radius) {
    if (FindTrigger()) return;
    auto& sphere = sceneObject().AddComponent<Engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    if (!sceneObject().GetComponent<Engine::RigidBody>())
        sceneObject().AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    triggerCollider = &sphere;
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
