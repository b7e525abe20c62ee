/*
 * Calls std::to_chars at the argument's own width, so 0.1f prints as 0.1 and not as its double
 * value's longer digits; failure gives empty text.
 */
#include "config/FloatText.h"

#include <charconv>

namespace Tessaloom::Gorvex::Configuration {

namespace {
template <class T>
std::string Shortest(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

}  // namespace Tessaloom::Gorvex::Configuration
