#include "gameplay/world/SpawnZone.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "gameplay/world/RespawnAlarms.h"
#include "model/SpawnerZoneSaveData.h"
#include "model/DocumentRepair.h"
#include "model/GameTime.h"
#include "persistence/Persistence.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

float SpawnZone::Now() { return GameTime::RealTime(); }

bool SpawnZone::IsPlayer(const Engine::Collider& other) { return other.sceneObject().CompareTag("Player"); }

void SpawnZone::OnEnable() {
    // The alarms' routine first: it must ring before this zone resumes in a frame.
    alarms = &scene().Service<RespawnAlarms>();
    alarms->Register(*this);
    sleeping = false;
    respawnRoutine = StartRoutine(RespawnRoutine());
}

void SpawnZone::AddObjectToActiveObjects(Common::DamageableMapObject&, bool) {}

Engine::Routine SpawnZone::RespawnRoutine() {
    while (true) {
        changed = false;
        KeepWaitsWithinDelays();
        if (!playerIsInside) {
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
        }
        RefreshUi();
        co_await Engine::WaitForNextFrame();
        if (const std::optional<double> rest = FallAsleep()) {
            co_await Engine::WaitForSeconds(*rest);
            sleeping = false;
        }
    }
}

namespace {
// How long before an instant a sleeping routine wakes to look for itself: a clock read a
// little later in the frame, or a float real time a step coarser, must not make it late.
float WakeMargin(float at) { return 0.1f + std::abs(at) * 1e-6f; }
// Whether the instant lies surely after now (never does; one that is not a number does not).
bool SurelyAhead(float at, float now) { return at == std::numeric_limits<float>::infinity() || at - WakeMargin(at) > now; }
// How long before the view's own countdown would tick the routine refreshes it.
constexpr double kTickMargin = 0.25;
constexpr double kForever = 1e18;
}  // namespace

std::optional<double> SpawnZone::FallAsleep() {
    if (changed) return std::nullopt;
    const float now = Now();
    // Outside, every waiting object comes back at its time; inside, none does. A time that
    // is not surely ahead (or not a number) is looked at in this frame.
    float wakeAt = uiChangeRealTime;
    if (!SurelyAhead(wakeAt, now)) return std::nullopt;
    if (!playerIsInside)
        for (const DestroyedObject& waiting : destroyedObjects) {
            if (!SurelyAhead(waiting.time, now)) return std::nullopt;
            wakeAt = std::min(wakeAt, waiting.time);
        }
    const double gameNow = scene().GetTime().TimeSinceStart();
    if (!(uiTickGameTime - kTickMargin > gameNow)) return std::nullopt;

    sleeping = true;
    ++sleepTicket;
    if (wakeAt != kNever) alarms->Set(wakeAt - WakeMargin(wakeAt), *this, sleepTicket);
    return uiTickGameTime == static_cast<double>(kNever) ? kForever : uiTickGameTime - kTickMargin - gameNow;
}

void SpawnZone::WakeRespawnRoutine() {
    // Also when it is not asleep: what its last look saw is out of date.
    changed = true;
    if (sleeping) respawnRoutine.Wake();
}

void SpawnZone::AlarmRang(std::uint64_t ticket) {
    if (sleeping && ticket == sleepTicket) respawnRoutine.Wake();
}

void SpawnZone::ClockSetBack() { WakeRespawnRoutine(); }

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
