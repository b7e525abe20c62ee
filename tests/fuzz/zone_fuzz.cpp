// A spawn zone's document.
#include "DocumentFuzz.h"
#include "model/SpawnerZoneSaveData.h"

using Tessaloom::Gorvex::Gameplay::Spawners::SpawnerZoneSaveData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::FuzzDocument<SpawnerZoneSaveData>(FuzzSupport::Text(data, size), "BlocksZone_1",
                                                   [](const SpawnerZoneSaveData& zone) {
        // Runs only for a document that loaded, whose timers must all be finite; for text that
        // fails to load, FuzzDocument checks that it was kept aside.
        for (const auto& o : zone.objects)
            if (!std::isfinite(o.timer)) FuzzSupport::Violated("timer");
    });
    return 0;
}
