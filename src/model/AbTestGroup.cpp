/*
 * Converts A/B test groups to text and back through one table of names, so both directions agree
 * for the members.
 */
#include "model/AbTestGroup.h"

#include <array>
#include <charconv>
#include <utility>

namespace Tessaloom::Gorvex::Model {

namespace {
// A new group needs an entry here, or it is written as a number and no longer parsed.
constexpr std::array<std::pair<AbTestGroup, std::string_view>, 5> kNames{{
    {AbTestGroup::None, "None"},
    {AbTestGroup::Control, "Control"},
    {AbTestGroup::A, "A"},
    {AbTestGroup::B, "B"},
    {AbTestGroup::C, "C"},
}};
}  // namespace

std::string ToString(AbTestGroup group) {
    for (const auto& [value, name] : kNames) {
        if (value == group) return std::string(name);
    }
    return std::to_string(static_cast<std::int32_t>(group));
}

std::optional<AbTestGroup> TryParseAbTestGroup(std::string_view text) {
    for (const auto& [value, name] : kNames) {
        if (name == text) return value;
    }
    // The number must fill the whole text and belong to a member: "2" gives A, while "2x", "7" and
    // an empty text give nullopt.
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    for (const auto& [value, name] : kNames) {
        if (static_cast<std::int32_t>(value) == number) return value;
    }
    return std::nullopt;
}

}  // namespace Tessaloom::Gorvex::Model
