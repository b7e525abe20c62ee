/*
 * Turns a number into a short display text by handling special values first, then picking a size
 * range, dividing by its unit and rounding the quotient in decimal. The digits are edited as a
 * string rather than by arithmetic, which keeps binary rounding noise out of the result. The
 * overloads all end in the one that takes a separator; the others fill it in from a value that is
 * read on first use and then shared. Finite negative numbers skip the ranges and are printed in
 * full with up to two fractional digits.
 */
#include "utils/DoubleExtensions.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tessaloom::Gorvex::Utils::Extensions {

namespace {

// Formats |value| with at most `fractionDigits` fractional digits and no trailing zeros.
// The value is first taken to 15 significant digits and that decimal is rounded half away
// from zero, so 9.9995 (stored as 9.99949999...) still rounds up to 10.
std::string FormatFixed(double value, int fractionDigits, std::string_view separator) {
    const bool negative = std::signbit(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    // buffer: "d.dddddddddddddde[+-]XX"
    std::string digits;
    const char* p = buffer;
    // Only digits are copied, so the decimal character snprintf takes from the process locale
    // cannot matter.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

    int point = exponent + 1;  // digits before the decimal point
    if (point < 1) {
        // 0.05 has exponent -2 and point -1, so two zeros go in front: 00500... with one digit
        // before the point.
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    if (static_cast<std::size_t>(point) > digits.size()) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');

    const std::size_t keep = static_cast<std::size_t>(point + fractionDigits);
    if (keep < digits.size()) {
        const bool roundUp = digits[keep] >= '5';
        digits.resize(keep);
        if (roundUp) {
            // The carry runs left over nines: for 0.995 at two digits, 099 becomes 100 and reads
            // as 1. If every digit is a nine, 999 becomes 1000 and the point moves right by one.
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i - 1];
            }
        }
    } else {
        digits.append(keep - digits.size(), '0');
    }

    std::string integerPart = digits.substr(0, static_cast<std::size_t>(point));
    std::string fraction = digits.substr(static_cast<std::size_t>(point));
    const auto firstNonZero = integerPart.find_first_not_of('0');
    integerPart.erase(0, firstNonZero == std::string::npos ? integerPart.size() - 1 : firstNonZero);
    const auto lastNonZero = fraction.find_last_not_of('0');
    fraction.resize(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);

    // A value that rounds to zero shows as "0", never "-0".
    const bool showSign = negative && (integerPart != "0" || !fraction.empty());
    std::string text(showSign ? 1 : 0, '-');
    text += integerPart;
    if (!fraction.empty()) {
        text += separator;
        text += fraction;
    }
    return text;
}

std::string ReadUserDecimalSeparator() {
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) return ".";
    // The text is copied before freelocale, since the pointer may not outlive the locale.
    std::string separator = nl_langinfo_l(RADIXCHAR, numeric);
    freelocale(numeric);
    return separator.empty() ? "." : separator;
}

}  // namespace

const std::string& DoubleExtensions::UserDecimalSeparator() {
    static const std::string separator = ReadUserDecimalSeparator();
    return separator;
}

std::string DoubleExtensions::ToStringShort(double value) { return ToStringShort(value, UserDecimalSeparator()); }

std::string DoubleExtensions::ToStringShort(float value) { return ToStringShort(static_cast<double>(value)); }

// NaN has to be tested first because it fails every comparison and would reach the last return.
std::string DoubleExtensions::ToStringShort(double value, std::string_view separator) {
    if (std::isnan(value)) return "NaN";
    if (value >= 1e12) return "999B+";
    if (value < 10) {
        if (std::isinf(value)) return "-Infinity";
        return FormatFixed(value, 2, separator);
    }
    struct Row {
        double below;
        double divisor;
        int fractionDigits;
        const char* suffix;
    };
    static constexpr Row rows[] = {
        {100, 1, 1, ""},      {1000, 1, 0, ""},      {1e4, 1e3, 2, "K"},   {1e5, 1e3, 1, "K"},
        {1e6, 1e3, 0, "K"},   {1e7, 1e6, 2, "M"},    {1e8, 1e6, 1, "M"},   {1e9, 1e6, 0, "M"},
        {1e10, 1e9, 2, "B"},  {1e11, 1e9, 1, "B"},   {1e12, 1e9, 0, "B"},
    };
    // Rows ascend, so the first bound above the value wins: 12345 meets 1e5, becomes 12.345 and
    // prints as 12.3K with one digit.
    for (const Row& row : rows) {
        if (value < row.below) return FormatFixed(value / row.divisor, row.fractionDigits, separator) + row.suffix;
    }
    return "999B+";
}

}  // namespace Tessaloom::Gorvex::Utils::Extensions
