#pragma once
// Numbers from the command line, read whole and checked against their range, so that a value
// the game cannot run (not a number, beyond 64 bits, a run without end) is refused with a
// short line instead of being wrapped, saturated or taken as a default.
#include <cstdint>
#include <optional>
#include <string>

namespace Gorvex::App {

// A range bound in short form: 1000000000 is "1e9", 0.0001 is "0.0001".
std::string ShortNumber(double value);

// The whole number `text` within [min, max], or the reason it is refused (naming the option).
std::optional<std::string> ReadWholeNumber(const std::string& option, const std::string& text, std::int64_t min,
                                           std::int64_t max, std::int64_t& value);
std::optional<std::string> ReadUnsigned(const std::string& option, const std::string& text, std::uint64_t& value);
// A finite number within [min, max] (both included).
std::optional<std::string> ReadNumber(const std::string& option, const std::string& text, double min, double max,
                                      double& value);

}  // namespace Gorvex::App
