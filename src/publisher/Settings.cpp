/*
 * Fills the static switches from stored text, or stores first-run defaults.
 */
#include "publisher/Settings.h"

#include <cstdlib>

#include "engine/storage/PreferenceStore.h"
#include "publisher/LocalDate.h"

namespace Pellory::Internal {

void Settings::Load(Engine::IPreferenceStore& store, const Engine::DateTime& now) {
    loaded = true;
    // One key alone counts as a first run: a lone "sound" of "0" is overwritten with "1".
    if (store.HasKey(VIBRO_KEY) && store.HasKey(SOUND_KEY)) {
        vibrationIsActive = std::atoi(store.Get(VIBRO_KEY).value_or("0").c_str()) != 0;
        soundIsActive = std::atoi(store.Get(SOUND_KEY).value_or("0").c_str()) != 0;
        isFirstRun = false;
        return;
    }
    vibrationIsActive = soundIsActive = isFirstRun = true;
    store.Set(VIBRO_KEY, "1");
    store.Set(SOUND_KEY, "1");
    store.Set(START_GAME_STAMP, ShortDateString(now));
}

}  // namespace Pellory::Internal
