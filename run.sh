#!/usr/bin/env bash
# Installs what is missing, builds, and starts Talvoren.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j "$(nproc)"
if [ ! -x build/app/Talvoren ]; then
  echo "The cipher engine is built; the window is not there yet." >&2
  exit 1
fi
exec build/app/Talvoren
