// An upgrade building's document.
#include "DocumentFuzz.h"
#include "model/Records.h"

using Tessaloom::Gorvex::Model::ActiveBuildingDTO;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::FuzzDocument<ActiveBuildingDTO>(FuzzSupport::Text(data, size), "ShopB", [](const ActiveBuildingDTO& b) {
        if (b.Level() < 1) FuzzSupport::Violated("level");
        for (const auto& spec : b.Specs()) {
            // The type is compared as a number because a cast enum can hold a value outside its
            // enumerators. Accepted types run from 0 to 12, and a spec may be at level 0 although
            // the building itself starts at 1.
            const auto type = static_cast<std::int32_t>(spec.Type());
            if (type < 0 || type > 12 || spec.Level() < 0) FuzzSupport::Violated("upgrade");
        }
    });
    return 0;
}
