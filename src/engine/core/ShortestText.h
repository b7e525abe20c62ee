#pragma once
// The shortest text that reads back to the same number (0.1f is "0.1", not
// "0.10000000149011612"), as std::to_chars writes it.
#include <string>

namespace Engine {

std::string ShortestText(float value);
std::string ShortestText(double value);

// The same text made with printf and strtod alone, for standard libraries without
// floating-point std::to_chars (the browser build's libc++); ShortestText uses it there.
template <class T>
std::string PortableShortestText(T value);

}  // namespace Engine
