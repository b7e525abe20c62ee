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
// A frame in which none of that would change anything is skipped: the routine sleeps until
// the next respawn time or change of the view comes near (RespawnAlarms), the zone's content
// or the avatar's presence changes (WakeRespawnRoutine), or the clock is set back. Far
// zones thus cost nothing per frame.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "gameplay/common/DamageableMapObject.h"
#include "gameplay/common/ObjectsSpawner.h"

namespace Engine {
class Collider;
}

namespace Tessaloom::Gorvex::Gameplay::Spawners {

struct SpawnerZoneSaveData;
class RespawnAlarms;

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

    // From RespawnAlarms: the instant a sleeping routine asked for, or a clock set back.
    void AlarmRang(std::uint64_t ticket);
    void ClockSetBack();
    // The respawn routine skips frames until something can happen (for tests).
    bool RespawnRoutineSleeps() const { return sleeping; }

    // Moves the object to a random free cell and sets its cell id; false when every cell
    // is taken (the object keeps waiting).
    bool SpawnDestroyedObject(Common::DamageableMapObject& obj, const std::vector<std::string>& excludedIds);

protected:
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    // UpdateUi when it would show something new, else only the instants below.
    virtual void RefreshUi() { UpdateUi(); }
    // A sleeping respawn routine looks again at once (in this frame when the scheduler has
    // not passed it yet): call after changing the waiting list or PlayerIsInside.
    void WakeRespawnRoutine();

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
    // When the view may next show something new, as UpdateUi and RefreshUi leave it: the
    // real time its text may change at, and the game time its own countdown ticks at.
    float uiChangeRealTime = kNever;
    double uiTickGameTime = kNever;

private:
    Engine::Routine RespawnRoutine();
    // After a frame's wait: when nothing is due, the game seconds to sleep for (the alarm
    // set); nullopt when the routine has work in this frame.
    std::optional<double> FallAsleep();
    bool FindTrigger();

    bool warnedFull = false;
    Engine::RoutineHandle respawnRoutine;
    RespawnAlarms* alarms = nullptr;
    bool sleeping = false;
    // WakeRespawnRoutine since the routine's last look: it takes another before sleeping.
    bool changed = false;
    std::uint64_t sleepTicket = 0;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
