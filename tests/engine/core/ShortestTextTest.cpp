// The printf-based shortest text (the browser build's) against the standard library's
// to_chars, which the desktop build uses: the same values must give the same texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ShortestText.h"

namespace GORVEX_TEST_FILE {

using Engine::PortableShortestText;

template <class T>
std::string ToChars(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "(error)";
}

// Boundaries of plain against exponent form, digit counts, signs, extremes, and values the
// game shows (prices, multipliers, times).
template <class T>
std::vector<T> Cases() {
    std::vector<T> values{T(0),    T(-0.0), T(1),     T(-1),     T(4.9),    T(0.1),    T(0.125), T(1e-4),
                          T(1e-5), T(1e-6), T(12345), T(1e5),    T(1e6),    T(123456), T(1e7),   T(1.5e7),
                          T(100),  T(1000), T(0.001), T(0.0015), T(2.5e-3), T(33.333), T(1e15),  T(1.25e16),
                          std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::epsilon()};
    // A spread over many magnitudes, with bit patterns that need the most digits.
    for (int e = -40; e <= 40; e += 3)
        for (double m : {1.0, 1.1, 3.14159265358979, 9.999999, 7.0 / 3.0}) values.push_back(static_cast<T>(m * std::pow(10.0, e)));
    return values;
}

template <class T>
void ExpectSameAsToChars() {
    for (T value : Cases<T>()) {
        if (!std::isfinite(value)) continue;
        EXPECT_EQ(PortableShortestText(value), ToChars(value)) << "value with bits of " << ToChars(value);
    }
}

TEST(PortableShortestText, FloatsReadAsToCharsWritesThem) { ExpectSameAsToChars<float>(); }
TEST(PortableShortestText, DoublesReadAsToCharsWritesThem) { ExpectSameAsToChars<double>(); }

}  // namespace GORVEX_TEST_FILE
