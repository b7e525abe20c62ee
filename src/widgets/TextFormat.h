#pragma once
// Composite formats: "{0}/{1}" with the arguments in order; "{{" and "}}" are braces.
#include <string>
#include <string_view>
#include <vector>

namespace Tessaloom::Gorvex::UI::Common {

// Raises FormatException-like ArgumentException for a placeholder with no argument.
std::string FormatText(std::string_view format, const std::vector<std::string>& args);

}  // namespace Tessaloom::Gorvex::UI::Common
