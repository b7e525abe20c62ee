/*
 * Scans the view entries in order for a spec type; the first match wins, and a missing one throws.
 */
#include "config/SpecsConfig.h"

#include "engine/core/Exceptions.h"

namespace Tessaloom::Gorvex::Configuration {

const SpecViewInfo& SpecsConfig::GetViewInfo(Model::SpecType type) const {
    for (const SpecViewInfo& info : fields.specViewInfos)
        if (info.Type() == type) return info;
    throw Engine::ArgumentException("No config for type " + Model::ToString(type));
}

}  // namespace Tessaloom::Gorvex::Configuration
