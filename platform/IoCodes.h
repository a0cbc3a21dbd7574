#pragma once

#include <string>

namespace platform {

// The codes that failed file operations report. Each becomes the message
// of the error box (EInOutError::MessageFor): a few have words of their
// own, the others show as "I/O error <code>".
namespace io {
constexpr int FileNotFound = 2;
constexpr int InvalidFilename = 3;  // also a folder on the path that is missing
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int GeneralFailure = 31;   // an error with no code of its own
constexpr int SharingViolation = 32;  // the file is in use in a way that forbids the access
constexpr int ReadBeyondEnd = 100;
constexpr int DiskFull = 101;
constexpr int DeviceFull = 112;  // what a full disk reports on a refused write
constexpr int FileTooLarge = 223;
constexpr int PipeClosing = 232;       // the program reading the pipe has left it
constexpr int PipeNotConnected = 233;  // no program reads the pipe
constexpr int DeviceError = 1117;
}  // namespace io

// Maps a POSIX errno to the code above that the user sees. `path`, when
// given, tells "file not found" from "a folder on the path is missing", and
// a pipe that no program reads from other causes of the same errno.
int IoCodeFromErrno(int err, const std::string& path = {});

}  // namespace platform
