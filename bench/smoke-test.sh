#!/usr/bin/env bash
# A short pass over every subcommand of the benchmark on small files: each
# runs, reports, and what it encrypts decrypts back. It measures nothing.
#   bench/smoke-test.sh BENCH
set -euo pipefail
bench=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# Past one run of whole blocks, with a short last block for most key lengths.
head -c $(((3 << 20) + 5)) /dev/urandom > "$folder/plain"
for mode in ecb cbc; do
  for k in 8 13 20; do
    "$bench" encrypt $mode --key-length $k "$folder/plain" "$folder/encrypted" | grep -q "MB/s"
    "$bench" decrypt $mode --key-length $k "$folder/encrypted" "$folder/decrypted" | grep -q "MB/s"
    cmp -s "$folder/plain" "$folder/decrypted" || { echo "$mode k=$k: not the original" >&2; exit 1; }
  done
done
"$bench" load "$folder/plain" | grep -q "^load: $(((3 << 20) + 5)) bytes"
"$bench" view "$folder/plain" | grep -q "wall time, start to first paint"
"$bench" --size-mib 2 --runs 1 | grep -q "every decryption gave the original back"

# Wrong arguments are refused with the usage, not run.
for wrong in "encrypt xts --key-length 8 a b" "decrypt ecb --key-length 21 a b" "load" "view" "unknown"; do
  if "$bench" $wrong 2> "$folder/usage"; then echo "accepted: $wrong" >&2; exit 1; fi
  grep -q "usage:" "$folder/usage"
done
echo "every benchmark subcommand ran"
