#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time from a freshly generated seed corpus.
# Fails on any finding; the input that found it is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [seconds per target]   default 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
targets=(FuzzDecrypt FuzzLoad FuzzRoundTrip)

scripts/install-deps.sh clang libclang-rt-dev

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTALVOREN_FUZZ=ON
cmake --build "$build" -j "$(nproc)"

rm -rf "$build/seeds"
"$build/fuzz/MakeFuzzSeeds" "$build/seeds"
mkdir -p "$build/findings"

# The targets work on real files; keep them in memory when we can.
scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent="${TMPDIR:-/tmp}"
scratch="$(mktemp -d "$scratch_parent/talvoren-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  if TMPDIR="$scratch" "$build/fuzz/$target" "$corpus" "$build/seeds/$target" \
      -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" >"$log" 2>&1; then
    passed=$((passed + 1))
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec|cov: ' "$log" | grep -v '^#[0-9]*.*NEW' | tail -3
  else
    failed=$((failed + 1))
    echo "$target found a fault; its log ends:"
    tail -n 60 "$log"
  fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
