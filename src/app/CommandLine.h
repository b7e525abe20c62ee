#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

namespace Gorvex::App {

struct ParseResult {
    bool run = false;  // false: exit at once with exitCode (help, version, bad arguments)
    int exitCode = 0;
};

// Exit codes: 0 success, 1 runtime failure, 2 bad arguments or bad content.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The longest headless or screenshot run in frames (about 190 days of game time at 60 a second).
inline constexpr std::int64_t kMaxFrames = 1'000'000'000;

// Parses argv into options. Help and version print to standard output; a bad
// argument prints what is wrong and the usage to standard error.
ParseResult ParseCommandLine(int argc, const char* const* argv, Options& options);

}  // namespace Gorvex::App
