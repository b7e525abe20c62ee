/*
 * One routine wakes the sleeping zones: Set queues an instant, and once a frame Ring takes out the
 * alarms that have come due, earliest first, and calls their zones.
 */
#include "gameplay/world/RespawnAlarms.h"

#include <algorithm>

#include "gameplay/world/SpawnZone.h"
#include "model/GameTime.h"

namespace Tessaloom::Gorvex::Gameplay::Spawners {

RespawnAlarms::RespawnAlarms(Engine::Scene& scene) : scene(scene) { ringing = scene.StartRoutine(Ring()); }

void RespawnAlarms::Register(SpawnZone& zone) {
    if (!ringing.IsRunning()) ringing = scene.StartRoutine(Ring());
    if (std::find(zones.begin(), zones.end(), &zone) == zones.end()) zones.emplace_back(&zone);
}

void RespawnAlarms::Set(float at, SpawnZone& zone, std::uint64_t ticket) { alarms.push({at, &zone, ticket}); }

Engine::Routine RespawnAlarms::Ring() {
    while (true) {
        const float now = GameTime::RealTime();
        // A clock set back may bring waits beyond their delay, which the zones cut.
        if (now < lastNow) {
            std::erase_if(zones, [](const Engine::Ref<SpawnZone>& zone) { return !zone; });
            for (const Engine::Ref<SpawnZone>& zone : zones) zone->ClockSetBack();
        }
        // lastNow starts at minus infinity, so the first frame never counts as a clock set back.
        lastNow = now;
        // Written as a negation so that an instant that is not a number rings instead of blocking
        // the queue.
        while (!alarms.empty() && !(alarms.top().at > now)) {
            const Alarm alarm = alarms.top();
            alarms.pop();
            if (SpawnZone* zone = alarm.zone.Get()) zone->AlarmRang(alarm.ticket);
        }
        co_await Engine::WaitForNextFrame();
    }
}

}  // namespace Tessaloom::Gorvex::Gameplay::Spawners
