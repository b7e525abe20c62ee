#pragma once
// The shortest text that reads back to the same number, as quoted messages and tables show it.
#include <string>

namespace Tessaloom::Gorvex::Configuration {

std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace Tessaloom::Gorvex::Configuration
