#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             a normal build
#   ./test.sh --sanitize  with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options=(-DTALVOREN_SANITIZE=ON)
fi

cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
