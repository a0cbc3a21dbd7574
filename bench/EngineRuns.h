#pragma once

// The engine's file transforms and loader as the benchmark drives them:
// through the headless window, as the real window would.

#include "tests/support/Transforms.h"

#include <cstdint>
#include <string>

namespace bench {

using testing_support::Transform;

// "encrypt ECB", as the benchmark prints it.
std::string Label(const Transform& transform);

// Runs one file transform with a fixed key (and initial vector) of the given
// length, LoadedSize set to the input's size as loading it would have.
void RunTransform(const Transform& transform, int keyLength, const std::string& input, const std::string& output);

// Loads a file into the headless window's viewer; returns the bytes loaded.
std::int64_t RunLoad(const std::string& file);

}  // namespace bench
