#pragma once
// The game clock: play time accumulated over all launches, and the game's start date from
// which real time (daily gifts, mine resets, respawns) is measured.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/Clock.h"


namespace Engine {
class Scene;
}

namespace Tessaloom::Gorvex::Serialization {
struct JsonAccess;
}
namespace Tessaloom::Gorvex::Model {
struct DocumentRepair;
}

namespace Tessaloom::Gorvex::Gameplay {

// The stored game clock ("GameTime").
class GameTimeData {
public:
    // Play time 0 and the device's current local date as the start date.
    GameTimeData();
    GameTimeData(float time, std::string startGameTimeString);

    float Time() const { return time; }
    const std::string& StartGameTimeString() const { return startGameTimeString; }

private:
    friend struct Serialization::JsonAccess;
    friend struct Model::DocumentRepair;
    float time = 0;
    std::string startGameTimeString;
};

// The 64-bit ticks encoding of dates: the low 62 bits count 100 ns ticks since 0001-01-01,
// the top two give the kind. A local date is stored as its UTC ticks with the top bit set
// (so the number is negative) and read back in the device's time zone.
std::int64_t EncodeLocalDate(const Engine::DateTime& date);
// Nullopt for a number that is no valid date of any kind.
std::optional<Engine::DateTime> DecodeDate(std::int64_t binary);

class GameTime {
public:
    GameTime() = delete;

    // Play time over all launches: the stored time plus the engine time of this launch.
    static float Time();
    // Seconds from the start date to the device's current local date and time.
    static float RealTime();
    static Engine::DateTime StartDate();

    static void Setup(const GameTimeData& savedTime);
    // Decodes the stored start date; an empty or unreadable text, or a date in the future,
    // gives the current date and time instead.
    static void SetupStartDate(std::string_view dateString);
    static GameTimeData GetCurrentGameTimeData();

    // The device's current local date and time.
    static Engine::DateTime Now();

    // The scene whose clock and engine time the game clock reads. Until one is attached it
    // reads the system clock and an engine time of 0. Detach forgets the scene if it is the
    // one attached (the scene calls it as it goes away).
    static void Attach(const Engine::Scene& scene);
    static void Detach(const Engine::Scene& scene);
};

}  // namespace Tessaloom::Gorvex::Gameplay
