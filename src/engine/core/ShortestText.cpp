#include "engine/core/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Engine {

namespace {

template <class T>
T ReadBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

}  // namespace

// std::to_chars's shortest form: the fewest significant digits that read back to the value,
// written plain or with an exponent, whichever is shorter (plain on a tie).
template <class T>
std::string PortableShortestText(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buffer[64];
    int digits = 1;
    for (; digits < kMaxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (ReadBack<T>(buffer) == value) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    // buffer: [-]d[.ddd]e±xx
    const std::string text(buffer);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') mantissa += text[i];
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    const auto count = static_cast<int>(mantissa.size());

    std::string scientific = mantissa.substr(0, 1);
    if (count > 1) scientific += "." + mantissa.substr(1);
    const int magnitude = std::abs(exponent);
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    std::string plain;
    if (exponent >= 0) {
        // A whole number wider than its digits: of the texts of that length, to_chars writes
        // the one closest to the value, its exact digits.
        if (count <= exponent + 1) {
            char whole[400];  // the largest double has 309 digits
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            plain = whole;
        } else plain = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                     mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return (negative ? "-" : "") + (plain.size() <= scientific.size() ? plain : scientific);
}

template std::string PortableShortestText<float>(float);
template std::string PortableShortestText<double>(double);

namespace {

// The standard library's own where it has floating-point to_chars (the browser build's
// libc++ has not).
template <class T>
std::string Shortest(T value) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
#else
    return PortableShortestText(value);
#endif
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

}  // namespace Engine
