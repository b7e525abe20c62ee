#include "utils/StackTrace.h"

// The browser build's C library has no backtrace(): its error reports go without a stack.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define GORVEX_HAS_BACKTRACE 1
#endif

#include <cstdlib>

namespace Tessaloom::Gorvex::Utils {

std::string CurrentStackTrace() {
#ifdef GORVEX_HAS_BACKTRACE
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string trace;
    // Frame 0 is this function.
    for (int i = 1; i < count; ++i) {
        trace += symbols ? symbols[i] : "?";
        trace += '\n';
    }
    std::free(symbols);
    return trace;
#else
    return {};
#endif
}

}  // namespace Tessaloom::Gorvex::Utils
