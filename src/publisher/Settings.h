#pragma once
// Basic player settings the publisher keeps in the preference store for every game: the
// vibration and sound switches and the date of the first run. The game's own sound setting
// is separate.
#include "engine/time/Clock.h"

namespace Engine {
class IPreferenceStore;
}

namespace Pellory::Internal {

class Settings {
public:
    static constexpr const char* VIBRO_KEY = "vibro";
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* START_GAME_STAMP = "start_game_stamp";

    // Reads both switches when both are stored; otherwise this is the first run: everything
    // is on and "vibro" = 1, "sound" = 1 and today's date are stored.
    static void Load(Engine::IPreferenceStore& store, const Engine::DateTime& now);

    static bool Loaded() { return loaded; }
    static bool VibrationIsActive() { return vibrationIsActive; }
    static bool SoundIsActive() { return soundIsActive; }
    static bool IsFirstRun() { return isFirstRun; }

private:
    static inline bool loaded = false;
    static inline bool vibrationIsActive = false;
    static inline bool soundIsActive = false;
    static inline bool isFirstRun = false;
};

}  // namespace Pellory::Internal
