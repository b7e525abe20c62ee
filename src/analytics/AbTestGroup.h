#pragma once
// How analytics assigns a player's A/B test group. The group itself is stored with the
// player (model/AbTestGroup.h); its names are brought in here for the analytics code.
#include <string_view>

#include "model/AbTestGroup.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

using Model::AbTestGroup;
using Model::ToString;
using Model::TryParseAbTestGroup;

// The group a remote configuration value assigns: None for an empty value, the value that
// means no test, or anything that names no group; otherwise the group it names.
AbTestGroup RemoteAbTestGroup(std::string_view value, std::string_view defaultValue);

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
