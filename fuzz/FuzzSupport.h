#pragma once

// What every fuzz target checks after a run, whatever the input was.

#include "platform/Exceptions.h"
#include "tests/support/TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// A broken promise is a finding: stop so that libFuzzer keeps the input.
inline void Require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "broken promise: %s\n", promise);
        std::abort();
    }
}

// How a run ended: normally, or by which kind of error.
struct Outcome {
    enum Kind { Done, IoError, RangeError, Refused } kind = Done;
    int code = 0;
    std::string message;
};

template <class Run>
Outcome Attempt(Run&& run) {
    try {
        run();
    } catch (const platform::EInOutError& error) {
        return {Outcome::IoError, error.ErrorCode(), error.what()};
    } catch (const platform::EInvalidOperation& error) {
        return {Outcome::RangeError, 0, error.what()};
    } catch (const platform::Exception& error) {
        return {Outcome::Refused, 0, error.what()};
    }
    return {};
}

// Taken before a run; Check() afterwards: the input holds the same bytes and
// the process has as many descriptors open as before.
class RunWatch {
public:
    explicit RunWatch(std::string input)
        : input_(std::move(input)),
          bytes_(testing_support::ReadBytes(input_)),
          descriptors_(testing_support::OpenDescriptorCount()) {}

    void Check() const {
        Require(testing_support::ReadBytes(input_) == bytes_, "the input file is never changed");
        Require(testing_support::OpenDescriptorCount() == descriptors_, "every file opened is closed");
    }

private:
    std::string input_;
    std::string bytes_;
    std::size_t descriptors_;
};

}  // namespace fuzzing
