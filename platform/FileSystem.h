#pragma once

// Questions about files by name, and making a missing file exist.

#include <string>

namespace platform {

// True when `name` names an existing regular file, one the engine can read
// as a file; false for a folder, a device, a pipe or nothing.
bool RegularFileExists(const std::string& name);

// True when anything at all stands under `name`: a file of any kind, a
// folder, or a link, even one that leads nowhere.
bool AnythingExists(const std::string& name);

// Creates `name` as an empty file and closes it at once, only where nothing
// stands under the name: it never opens anything that exists, so no pipe,
// device or terminal sees an open and a close. True when it created one.
bool FileCreateEmpty(const std::string& name);

// True when both names lead to one existing file (same device and inode),
// whatever links or spellings of the path they use.
bool SameExistingFile(const std::string& a, const std::string& b);

}  // namespace platform
