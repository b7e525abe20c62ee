/*
 * Turns a caught exception into one line of log text, finding its type by rethrowing it, and
 * counts each one reported.
 */
#include "engine/scene/Guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

std::int64_t caughtCount = 0;

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

}  // namespace

std::string DescribeException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return std::string(e.TypeName()) + ": " + e.what();
    } catch (const std::exception& e) {
        // typeid sees the thrown type through the base reference: a std::runtime_error is named as
        // such.
        return Demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void ReportException(std::exception_ptr error, const char* where) {
    ++caughtCount;
    std::string text = DescribeException(error);
    // A where of "routine" ends the text with " (in routine)"; null adds nothing.
    if (where) text += std::string(" (in ") + where + ")";
    Log::Error(text);
}

std::int64_t GuardedExceptionCount() { return caughtCount; }

}  // namespace Engine
