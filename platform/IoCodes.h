#pragma once

#include <string>

namespace platform {

// Codes of the run-time library's input/output checking.
namespace io {
constexpr int FileNotFound = 2;
constexpr int InvalidFilename = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int SharingViolation = 32;
constexpr int ReadBeyondEnd = 100;
constexpr int DiskFull = 101;
constexpr int DeviceFull = 112;  // what a full disk reports on a refused write
constexpr int FileTooLarge = 223;
constexpr int DeviceError = 1117;
constexpr int GeneralFailure = 31;
}  // namespace io

// Maps a POSIX errno to the code above that the user sees. `path`, when
// given, tells "file not found" from "a folder on the path is missing".
int IoCodeFromErrno(int err, const std::string& path = {});

}  // namespace platform
