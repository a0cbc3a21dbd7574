#include "platform/Exceptions.h"

#include "platform/IoCodes.h"

#include <cstdio>

namespace platform {

EInOutError::EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}

std::string EInOutError::MessageFor(int code) {
    switch (code) {
    case io::FileNotFound: return "File not found";
    case io::InvalidFilename: return "Invalid filename";
    case io::TooManyOpenFiles: return "Too many open files";
    case io::AccessDenied: return "File access denied";
    case io::ReadBeyondEnd: return "Read beyond end of file";
    case io::DiskFull: return "Disk full";
    // A pipe's failures in the system's own words: a bare number would not
    // tell the user that the program on its other end is the cause.
    case io::PipeClosing: return "The pipe is being closed";
    case io::PipeNotConnected: return "No process is on the other end of the pipe";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "I/O error %d", code);
        return text;
    }
    }
}

}  // namespace platform
