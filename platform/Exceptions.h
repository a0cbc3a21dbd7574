#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error the program raises. A handler lets it escape, and the
// application's error box shows its message.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Failure of a checked file operation. The code follows the run-time
// library's numbering, so the texts users see are the familiar ones.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);

    int ErrorCode() const noexcept { return code_; }

    // The text shown for a code: one of the library's own messages, or
    // "I/O error <code>" for a code without one.
    static std::string MessageFor(int code);

private:
    int code_;
};

// A control refused a value, e.g. a progress bar maximum below its minimum.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
