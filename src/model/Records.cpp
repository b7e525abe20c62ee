/*
 * Fills the records whose starting values come from the game clock or a spec list, and turns a
 * mine's old calendar instant into game real time.
 */
#include "model/Records.h"

#include "model/GameTime.h"

namespace Tessaloom::Gorvex::Model {

namespace {
constexpr float kSecondsPerDay = 86400;
}

GiftRewardedDTO::GiftRewardedDTO() : timeOpen(Gameplay::GameTime::RealTime() - kSecondsPerDay) {}

ActiveBuildingDTO::ActiveBuildingDTO(bool isBuilt, const std::vector<SpecInfo>& specInfos) : isBuilt(isBuilt), level(1) {
    specs.reserve(specInfos.size());
    for (const SpecInfo& info : specInfos) specs.emplace_back(info.Type());
}

float MineBuildingDTO::ResourceResetTime() {
    // Zero means that no instant is left to convert.
    if (resourceResetTimeBinary == 0) return resourcesResetTime;
    if (auto instant = Gameplay::DecodeDate(resourceResetTimeBinary)) {
        const Engine::DateTime now = Gameplay::GameTime::Now();
        // With real time at 5000 and an instant one hour ago, elapsed is 3600 and the reset time
        // becomes 1400.
        const double elapsed = static_cast<double>(now.LocalTicks() - instant->LocalTicks()) /
                               static_cast<double>(Engine::kTicksPerSecond);
        resourcesResetTime = static_cast<float>(Gameplay::GameTime::RealTime() - elapsed);
    }
    // An instant that does not decode keeps the stored real time rather than failing the building.
    resourceResetTimeBinary = 0;
    return resourcesResetTime;
}

}  // namespace Tessaloom::Gorvex::Model
