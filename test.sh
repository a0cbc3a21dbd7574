#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             a normal build with GCC
#   ./test.sh --sanitize  with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --clang     built with clang instead
#   ./test.sh --werror    any compiler warning fails the build
# The options combine; each combination builds in a folder of its own.
set -euo pipefail
cd "$(dirname "$0")"

build=build
compiler=g++
sanitize=OFF
werror=OFF
for option in "$@"; do
  case "$option" in
    --sanitize) sanitize=ON; build+=-sanitize ;;
    --clang) compiler=clang++; build+=-clang ;;
    --werror) werror=ON ;;
    *) echo "usage: $0 [--sanitize] [--clang] [--werror]" >&2; exit 2 ;;
  esac
done

extra=()
[ "$compiler" = clang++ ] && extra=(clang)
scripts/install-deps.sh "${extra[@]}"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" \
  -DTALVOREN_SANITIZE="$sanitize" -DTALVOREN_WARNINGS_AS_ERRORS="$werror"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
