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

// Failure of a checked file operation, with one of the codes of IoCodes.h;
// its message is chosen by the code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);

    int ErrorCode() const noexcept { return code_; }

    // The words for a code that has its own, else "I/O error <code>".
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
