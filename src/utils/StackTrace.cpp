/*
 * Collects up to 64 return addresses and turns them into text, with ? for each frame if symbol
 * lookup fails.
 */
#include "utils/StackTrace.h"

#include <execinfo.h>

#include <cstdlib>

namespace Tessaloom::Gorvex::Utils {

std::string CurrentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string trace;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        trace += symbols ? symbols[i] : "?";
        trace += '\n';
    }
    // backtrace_symbols allocates one block, so the single strings are not freed.
    std::free(symbols);
    return trace;
}

}  // namespace Tessaloom::Gorvex::Utils
