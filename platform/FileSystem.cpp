#include "platform/FileSystem.h"

#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool RegularFileExists(const std::string& name) {
    // Read as a file, a device never ends and a pipe blocks, so neither can
    // be an input.
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AnythingExists(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

bool FileCreateEmpty(const std::string& name) {
    // Exclusive: should something have come under the name since the caller
    // looked, it is left alone instead of opened.
    const int fd = OpenFile(name, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
