#pragma once
// The A/B test group a player belongs to. Stored with the player, so the numbers are fixed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessaloom::Gorvex::AnalyticsSystems {

enum class AbTestGroup : std::int32_t {
    None = 0,
    Control = 1,
    A = 2,
    B = 3,
    C = 4,
};

// The member's name ("None", "Control", "A", "B", "C"); a value outside the
// enumeration gives its number as text.
std::string ToString(AbTestGroup group);

// Parses a member name (case-sensitive) or the number of a member; nullopt otherwise.
std::optional<AbTestGroup> TryParseAbTestGroup(std::string_view text);

// The group a remote configuration value assigns: None for an empty value, the value that
// means no test, or anything that names no group; otherwise the group it names.
AbTestGroup RemoteAbTestGroup(std::string_view value, std::string_view defaultValue);

}  // namespace Tessaloom::Gorvex::AnalyticsSystems
