#pragma once
// The base of the map's spawn zones: it takes broken objects out of play, gives them back
// after their respawn time but only while the avatar is outside, keeps the avatar's
// presence from its own trigger volume, and saves its content under its id.
//
// Respawn routine, every frame while the zone is active:
//   avatar inside            -> refresh the view, wait a frame, nothing respawns
//   avatar outside           -> walk the waiting list from the last entry; each due object
//                               goes to a free cell, back into play, then wait 0.5 s
//   after the walk           -> refresh the view, wait a frame, start again
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "gameplay/common/DamageableMapObject.h"
#include "gameplay/common/ObjectsSpawner.h"

namespace Engine {
class Collider;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

struct SpawnerZoneSaveData;

class SpawnZone : public Engine::Component {
public:
    // An object out of play and the game real time at which it may come back.
    struct DestroyedObject {
        float time = 0;
        Engine::Ref<Common::DamageableMapObject> object;
        // Its respawn delay; a wait longer than this by more than kClockSlack (the device
        // clock was set back) is cut to it. 0: never cut.
        float delay = 0;
    };

    // Seconds between two respawns.
    static constexpr float kRespawnInterval = 0.5f;
    // How far past its delay a wait may lie before it is taken for a clock set back.
    static constexpr float kClockSlack = 3600;

    explicit SpawnZone(std::string id) : id(std::move(id)) {}

    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }
    bool PlayerIsInside() const { return playerIsInside; }
    Engine::Collider* TriggerCollider() const { return triggerCollider.Get(); }
    const std::vector<DestroyedObject>& DestroyedObjects() const { return destroyedObjects; }
    const std::optional<Spawners::SpawnInfo>& GetSpawnInfo() const { return spawnInfo; }

    void OnEnable() override;

    virtual void AddObjectToActiveObjects(Common::DamageableMapObject& obj, bool isPlayAnimationSpawn);
    virtual std::vector<std::string> GetExcludedIds() const { return {}; }
    virtual void UpdateUi() {}

    // Moves the object to a random free cell and sets its cell id; false when every cell
    // is taken (the object keeps waiting).
    bool SpawnDestroyedObject(Common::DamageableMapObject& obj, const std::vector<std::string>& excludedIds);

protected:
    // Writes the document: the objects in play, then the waiting ones.
    void Save(const std::vector<Common::DamageableMapObject*>& objects) const;
    // A box (size) or sphere (radius) trigger with a kinematic rigid body, when the zone
    // has no trigger volume yet.
    void AddBoxTrigger(const Engine::Vector3& size);
    void AddSphereTrigger(float radius);
    // Real time in seconds since the game's first start: respawns count while the game is closed.
    static float Now();
    static bool IsPlayer(const Engine::Collider& other);
    // After a saved document is restored: the waiting objects whose time has passed come
    // back at once without animation (unless the avatar is inside); the others stay off.
    void RestoreWaitingObjects();
    // Cuts every wait that lies more than kClockSlack past its object's delay to that delay.
    void KeepWaitsWithinDelays();
    // Fits a stored zone to its grid (see DocumentRepair::RepairZoneCells), logging each repair.
    void RepairSavedCells(SpawnerZoneSaveData& data, const SpawnInfo& grid) const;

    std::string id;
    bool playerIsInside = false;
    Engine::Ref<Engine::Collider> triggerCollider;
    std::vector<DestroyedObject> destroyedObjects;
    std::optional<Spawners::SpawnInfo> spawnInfo;

private:
    Engine::Routine RespawnRoutine();
    bool FindTrigger();

    bool warnedFull = false;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
