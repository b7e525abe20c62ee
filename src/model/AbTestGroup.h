#pragma once
// The A/B test group a player belongs to: a stored record of the player, so the numbers are
// fixed. Analytics assigns it and reads it (analytics/AbTestGroup.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tessaloom::Gorvex::Model {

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

}  // namespace Tessaloom::Gorvex::Model
