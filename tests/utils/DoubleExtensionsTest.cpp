/*
 * Checks the compact number text made by DoubleExtensions::ToStringShort: a table of doubles
 * first, then the float overload, a custom decimal separator and the separator of the current
 * locale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "utils/DoubleExtensions.h"

namespace GORVEX_TEST_FILE {

using Tessaloom::Gorvex::Utils::Extensions::DoubleExtensions;

namespace {

TEST(DoubleExtensions, CompactFormatTable) {
    // The range picks the suffix and the number of decimals, two below 10, one below 100 and none
    // above, and trailing zeros are dropped. Rounding does not move a value into the next range:
    // 999999.5 gives 1000K, not 1M. Negative values get no suffix, and 1e12 and up give 999B+.
    const std::pair<double, const char*> table[] = {
        {0, "0"},
        {9.999, "10"},
        {12.34, "12.3"},
        {999.6, "1000"},  // the range is chosen before rounding
        {1234, "1.23K"},
        {9999.5, "10K"},  // 9.9995 rounds up after 15 significant digits
        {15000, "15K"},
        {123456, "123K"},
        {2500000, "2.5M"},
        {1e12, "999B+"},
        {-1500, "-1500"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {0.125, "0.13"},
        {0.005, "0.01"},
        {2.5, "2.5"},
        {99.95, "100"},
        {100.5, "101"},
        {999999.5, "1000K"},
        {12345678, "12.3M"},
        {987654321, "988M"},
        {1234567890, "1.23B"},
        {999999999999.0, "1000B"},
        {-1.555, "-1.56"},
        {-0.001, "0"},
        {std::numeric_limits<double>::infinity(), "999B+"},
    };
    for (const auto& [value, text] : table) EXPECT_EQ(DoubleExtensions::ToStringShort(value), text) << value;
}

TEST(DoubleExtensions, FloatOverloadAndDecimalSeparator) {
    EXPECT_EQ(DoubleExtensions::ToStringShort(12.34f), "12.3");
    EXPECT_EQ(DoubleExtensions::ToStringShort(0.1f), "0.1");
    EXPECT_EQ(DoubleExtensions::ToStringShort(1234.0, ","), "1,23K");
    EXPECT_EQ(DoubleExtensions::ToStringShort(7.0, ","), "7");
    // The tests run in the C locale.
    EXPECT_EQ(DoubleExtensions::UserDecimalSeparator(), ".");
}

}  // namespace

}  // namespace GORVEX_TEST_FILE
