/*
 * Measures wall time, peak memory and file size for the benchmark, and formats the results.
 * MeasureInChildProcess forks and runs the work in the child, which exits with status 0 or 1. The
 * parent times the whole fork-to-reap span and takes the child's peak resident set from wait4.
 * Median, Megabytes, InMiB and Report turn the collected numbers into the printed figures.
 * Throughput is in 10^6-byte megabytes, while memory is in 2^20-byte MiB.
 */
#include "bench/Measure.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

std::int64_t PeakMemoryOfThisProcess() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;  // Linux counts KiB
}

Measurement MeasureInChildProcess(const std::function<void()>& work) {
    // Flushes every stdio stream before the fork so that the child does not write out a second
    // copy of text the parent still holds in its buffers.
    std::fflush(nullptr);
    const Stopwatch watch;
    // The stopwatch starts before the fork, so the measured seconds include creating and reaping
    // the child process.
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start a child process");
    if (child == 0) {
        // The child's exceptions become exit status 1 here. _exit then leaves without unwinding
        // into the parent's copy of the call stack.
        int status = 0;
        try {
            work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "talvoren-bench: %s\n", error.what());
            status = 1;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    rusage usage{};
    // Waiting is retried when a signal interrupts it; any other failure gives up.
    while (::wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error("lost a child process");
    Measurement result;
    result.seconds = watch.Seconds();
    // The usage filled in by wait4 belongs to the reaped child, so this is the work's own peak and
    // not the parent's.
    result.peakMemory = std::int64_t{usage.ru_maxrss} * 1024;
    // A child killed by a signal, or one that exits with a nonzero status, counts as a failed run,
    // and its timing is discarded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a measured run failed");
    return result;
}

std::int64_t FileSizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot find " + path);
    return static_cast<std::int64_t>(st.st_size);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // For {3, 1, 4, 2}, the values sort to 1 2 3 4 and middle is 2, so the result is (2 + 3) / 2 =
    // 2.5. An odd count returns the single middle value.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Megabytes(std::int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

std::string InMiB(std::int64_t bytes) {
    char text[32];
    // Divides by 2^20, unlike Megabytes: 8388608 bytes print as "8.0 MiB" but count as 8.39 MB in
    // the throughput.
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string Report(std::int64_t bytes, double seconds, std::int64_t peakMemory) {
    char text[160];
    std::snprintf(text, sizeof text, "%lld bytes in %.3f s, %.1f MB/s, peak memory %s", static_cast<long long>(bytes),
                  seconds, seconds > 0 ? Megabytes(bytes) / seconds : 0.0, InMiB(peakMemory).c_str());
    return text;
}

}  // namespace bench
