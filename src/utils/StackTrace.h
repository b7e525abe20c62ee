#pragma once
#include <string>

namespace Tessaloom::Gorvex::Utils {

// The calling thread's stack, one frame a line, for error reports.
std::string CurrentStackTrace();

}  // namespace Tessaloom::Gorvex::Utils
