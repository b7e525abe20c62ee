// A mine's document, with the old calendar instant it may still carry.
#include "DocumentFuzz.h"
#include "model/Records.h"

using Tessaloom::Gorvex::Model::MineBuildingDTO;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::FuzzDocument<MineBuildingDTO>(FuzzSupport::Text(data, size), "AutoMineBuildingA", [](MineBuildingDTO& m) {
        if (m.Level() < 1) FuzzSupport::Violated("level");
        if (!std::isfinite(m.ResourceResetTime())) FuzzSupport::Violated("resourcesResetTime");
        if (m.ResourceResetTimeBinary() != 0) FuzzSupport::Violated("the old instant is converted once");
    });
    return 0;
}
