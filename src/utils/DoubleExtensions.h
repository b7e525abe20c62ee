#pragma once
// The compact number format used for every resource amount on screen: "12.3", "1.23K", "2.5M".
#include <string>
#include <string_view>

namespace Tessaloom::Gorvex::Utils::Extensions {

struct DoubleExtensions {
    // Uses the decimal separator of the user's numeric locale (LC_NUMERIC), "." in the C locale.
    static std::string ToStringShort(double value);
    static std::string ToStringShort(float value);
    // The same with an explicit decimal separator.
    static std::string ToStringShort(double value, std::string_view decimalSeparator);
    // The separator ToStringShort uses, read once from the environment's LC_NUMERIC without
    // touching the process's global locale (the JSON and CSV writers need ".").
    static const std::string& UserDecimalSeparator();
};

}  // namespace Tessaloom::Gorvex::Utils::Extensions
