/*
 * Turns option text into numbers and refuses what does not fit. A reader parses the whole text,
 * checks it, and then either stores the number and returns nullopt or returns one line naming the
 * option, the text and the accepted range. The output parameter is written only on success, so a
 * refused option leaves the caller's value as it was.
 */
#include "app/NumberOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Gorvex::App {

// Starts from %.6g, so long values are rounded to six significant digits: 9223372036854775807
// prints as 9.22337e+18 and is returned as 9.22337e18.
std::string ShortNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    std::string text = buffer;
    // "1e+09" reads better as "1e9".
    if (const auto e = text.find("e+"); e != std::string::npos) {
        std::string exponent = text.substr(e + 2);
        while (exponent.size() > 1 && exponent.front() == '0') exponent.erase(0, 1);
        text = text.substr(0, e) + "e" + exponent;
    }
    return text;
}

namespace {

std::string Shown(const std::string& text) { return text.size() > 24 ? text.substr(0, 21) + "..." : text; }

}  // namespace

std::optional<std::string> ReadWholeNumber(const std::string& option, const std::string& text, std::int64_t min,
                                           std::int64_t max, std::int64_t& value) {
    const std::string range = "a whole number from " + ShortNumber(static_cast<double>(min)) + " to " +
                              ShortNumber(static_cast<double>(max));
    std::int64_t parsed = 0;
    // from_chars takes no leading space or plus sign and reports overflow in ec; the end check
    // refuses trailing text, so 12x fails although 12 was read.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size() || parsed < min || parsed > max)
        return option + ": " + Shown(text) + " is not " + range;
    value = parsed;
    return std::nullopt;
}

std::optional<std::string> ReadUnsigned(const std::string& option, const std::string& text, std::uint64_t& value) {
    std::uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size())
        return option + ": " + Shown(text) + " is not a whole number from 0 to 2^64-1";
    value = parsed;
    return std::nullopt;
}

std::optional<std::string> ReadNumber(const std::string& option, const std::string& text, double min, double max,
                                      double& value) {
    const std::string range = "a number from " + ShortNumber(min) + " to " + ShortNumber(max);
    char* end = nullptr;
    // strtod also accepts inf and nan and returns infinity for 1e999, which isfinite refuses
    // below. Empty text skips the call and is refused before the null end is compared.
    const double parsed = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(parsed) || parsed < min || parsed > max)
        return option + ": " + Shown(text) + " is not " + range;
    value = parsed;
    return std::nullopt;
}

}  // namespace Gorvex::App
