#pragma once

// Small helpers for tests that work on real files in a fresh folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <exception>
#include <string>
#include <unistd.h>

namespace testing_support {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvoren-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reproducible bytes of every value.
inline std::string RandomBytes(std::size_t n, unsigned seed = 1) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// A key of n printable characters, different for different seeds.
inline std::string KeyOfLength(std::size_t n, unsigned seed = 7) {
    std::string key(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        key[i] = static_cast<char>('!' + (seed * 31 + i * 17) % 90);
    return key;
}

inline std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// While it lives, file permissions bind the process even when it runs as
// root: it takes the identity of the unprivileged user "nobody".
class Unprivileged {
public:
    Unprivileged() : active_(::geteuid() == 0) {
        if (active_ && ::seteuid(kNobody) != 0)
            throw std::runtime_error("cannot drop privileges");
    }
    ~Unprivileged() {
        if (active_ && ::seteuid(0) != 0)
            std::terminate();
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // The folder, and files made in it, must be usable by that user.
    static void ShareWithNobody(const std::filesystem::path& folder) {
        std::filesystem::permissions(folder, std::filesystem::perms::all);
    }

private:
    static constexpr uid_t kNobody = 65534;
    bool active_;
};

}  // namespace testing_support
