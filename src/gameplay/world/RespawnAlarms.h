#pragma once
// Wake-ups at instants of the game's real time for the spawn zones' sleeping respawn
// routines. Reading the real time costs more than anything else an idle zone would do in a
// frame, so it is read here once a frame for all of them.
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

class SpawnZone;

class RespawnAlarms final : public Engine::SceneService {
public:
    static constexpr float kNever = std::numeric_limits<float>::infinity();

    // Starts the routine that rings the alarms. A zone makes this before it starts its own
    // routine, so a frame's alarms ring before the zones resume in that frame.
    explicit RespawnAlarms(Engine::Scene& scene);

    // The zone hears about a clock set back (ClockSetBack) from now on. Restarts the ringing
    // when the scene's routines were stopped (a cleared scene built again).
    void Register(SpawnZone& zone);
    // Rings once, in the first frame whose real time is at least `at`: the zone hears
    // AlarmRang(ticket), and ignores the tickets of its earlier sleeps.
    void Set(float at, SpawnZone& zone, std::uint64_t ticket);
    std::size_t Pending() const { return alarms.size(); }

private:
    struct Alarm {
        float at;
        Engine::Ref<SpawnZone> zone;
        std::uint64_t ticket;
        bool operator>(const Alarm& other) const { return at > other.at; }
    };
    Engine::Routine Ring();

    std::priority_queue<Alarm, std::vector<Alarm>, std::greater<>> alarms;
    Engine::Scene& scene;
    Engine::RoutineHandle ringing;
    std::vector<Engine::Ref<SpawnZone>> zones;
    float lastNow = -kNever;
};

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
