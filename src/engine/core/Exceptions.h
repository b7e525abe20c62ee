#pragma once
// The failure kinds game code raises for programming and configuration errors.
// The frame loop's guard logs them as "<TypeName>: <message>".
#include <stdexcept>
#include <string>

namespace Engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* TypeName() const noexcept { return "Exception"; }
};

class ArgumentException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "ArgumentException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(std::string paramName, const std::string& message)
        : ArgumentException(message), paramName(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName; }
    const char* TypeName() const noexcept override { return "ArgumentOutOfRangeException"; }

private:
    std::string paramName;
};

class NotSupportedException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "NotSupportedException"; }
};

class KeyNotFoundException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "KeyNotFoundException"; }
};

class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "InvalidOperationException"; }
};

// Raised when code uses a reference to a scene object or component that was destroyed.
class MissingReferenceException : public Exception {
public:
    using Exception::Exception;
    const char* TypeName() const noexcept override { return "MissingReferenceException"; }
};

}  // namespace Engine
