#include "platform/IoCodes.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

struct ErrnoCode {
    int err;
    int code;
};

// The one place where system errors become the codes users see.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, io::FileNotFound},  // or InvalidFilename, see below
    {ENOTDIR, io::InvalidFilename},
    {ENAMETOOLONG, io::InvalidFilename},
    {ELOOP, io::InvalidFilename},
    {EMFILE, io::TooManyOpenFiles},
    {ENFILE, io::TooManyOpenFiles},
    {EACCES, io::AccessDenied},
    {EPERM, io::AccessDenied},
    {EISDIR, io::AccessDenied},
    {EROFS, io::AccessDenied},
    {ETXTBSY, io::SharingViolation},
    {EBUSY, io::SharingViolation},
    {ENOSPC, io::DeviceFull},
    {EDQUOT, io::DeviceFull},
    {EFBIG, io::FileTooLarge},
    {EPIPE, io::PipeClosing},
    {EIO, io::DeviceError},
};

bool ParentFolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;  // the current folder
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPipe(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

int IoCodeFromErrno(int err, const std::string& path) {
    if (err == ENOENT && (path.empty() || !ParentFolderExists(path)))
        return io::InvalidFilename;
    // What opening a pipe for writing, without waiting, says when no program
    // reads it; a device or a socket says the same for other reasons.
    if (err == ENXIO && IsPipe(path))
        return io::PipeNotConnected;
    for (const auto& entry : kErrnoCodes)
        if (entry.err == err)
            return entry.code;
    return io::GeneralFailure;
}

}  // namespace platform
