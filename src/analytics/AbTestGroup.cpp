/*
 * Maps a remote configuration string to a test group, testing for the no-test value before it
 * tries to parse.
 */
#include "analytics/AbTestGroup.h"

namespace Tessaloom::Gorvex::AnalyticsSystems {

AbTestGroup RemoteAbTestGroup(std::string_view value, std::string_view defaultValue) {
    if (value.empty() || value == defaultValue) return AbTestGroup::None;
    return TryParseAbTestGroup(value).value_or(AbTestGroup::None);
}

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
