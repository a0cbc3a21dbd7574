#pragma once

// What the benchmark measures and how it shows it: wall time, throughput and
// the peak memory of a process.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// The largest resident set this process has had, in bytes.
std::int64_t PeakMemoryOfThisProcess();

// One timed piece of work, run in a child process of its own so that its
// peak memory is its own.
struct Measurement {
    double seconds = 0;
    std::int64_t peakMemory = 0;
};
Measurement MeasureInChildProcess(const std::function<void()>& work);

std::int64_t FileSizeOf(const std::string& path);

double Median(std::vector<double> values);
double Megabytes(std::int64_t bytes);  // 10^6 bytes
std::string InMiB(std::int64_t bytes);  // "5.2 MiB"

// "8388608 bytes in 0.012 s, 699.1 MB/s, peak memory 3.4 MiB"
std::string Report(std::int64_t bytes, double seconds, std::int64_t peakMemory);

}  // namespace bench
