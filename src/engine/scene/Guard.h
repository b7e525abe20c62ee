#pragma once
// Every engine callback (lifecycle, events raised by the frame, routine steps)
// runs inside a guard: an exception is logged at error level and the frame goes on.
#include <cstdint>
#include <exception>
#include <string>

namespace Engine {

// "<TypeName>: <message>" for the exception in flight or stored.
std::string DescribeException(std::exception_ptr error);
// Logs the exception at error level and counts it.
void ReportException(std::exception_ptr error, const char* where = nullptr);
// Exceptions caught by guards since the process started.
std::int64_t GuardedExceptionCount();

template <class F>
void Guarded(F&& f, const char* where = nullptr) {
    try {
        f();
    } catch (...) {
        ReportException(std::current_exception(), where);
    }
}

}  // namespace Engine
