#pragma once

// Questions about files by name, and making a missing file exist.

#include <string>

namespace platform {

// True when `name` names an existing regular file; false for a folder, a
// device, a pipe or nothing.
bool FileExists(const std::string& name);

// Creates `name` empty when it is missing and closes it at once. Returns
// whether a file exists afterwards; callers may ignore it.
bool FileCreateEmpty(const std::string& name);

// True when both names lead to one existing file (same device and inode),
// whatever links or spellings of the path they use.
bool SameExistingFile(const std::string& a, const std::string& b);

}  // namespace platform
