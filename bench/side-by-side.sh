#!/usr/bin/env bash
# Times the engine beside the system's own tools, each as a whole process:
# every file transform on a 1 GiB file beside `cp` of that file, and the
# loader on a 256 MiB file beside `cat FILE > /dev/null`, with hyperfine
# (medians of alternating runs); peak memory with /usr/bin/time.
#   bench/side-by-side.sh [BENCH] [FOLDER] [RUNS]
# BENCH defaults to build/bench/talvoren-bench, FOLDER to a new temporary
# folder (it needs about 3 GiB), RUNS to 10. Before each run the output is
# removed and the disk synced, for cp as for the transforms.
set -euo pipefail
bench=$(realpath "${1:-build/bench/talvoren-bench}")
folder=${2:-$(mktemp -d)}
runs=${3:-10}
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }

big=$folder/plain-1g
mid=$folder/plain-256m
out=$folder/out
head -c $((1 << 30)) /dev/urandom > "$big"
head -c $((256 << 20)) /dev/urandom > "$mid"

median() {  # the median of the named command in hyperfine's JSON
  python3 -c 'import json,sys; print(next(r["median"] for r in json.load(open(sys.argv[1]))["results"] if r["command"] == sys.argv[2]))' "$@"
}
peak_mib() {  # the peak resident memory of one run, in MiB
  rm -f "$out"; sync
  /usr/bin/time -f %M -o "$folder/rss" "$@" > /dev/null
  echo "scale=1; $(cat "$folder/rss") / 1024" | bc
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-), $(nproc) processors, $(uname -sr)"
echo "files in $folder ($(df -T "$folder" | awk 'NR==2 {print $2}')), $runs runs each, medians"
printf '\n%-12s %4s %10s %10s %8s %12s\n' operation key "cp s" "ours s" ratio "peak memory"
for mode in ecb cbc; do
  for k in 8 16 20; do
    "$bench" encrypt $mode --key-length $k "$big" "$folder/encrypted-$mode-$k" > /dev/null
    for direction in encrypt decrypt; do
      input=$big
      [ $direction = decrypt ] && input=$folder/encrypted-$mode-$k
      ours="$bench $direction $mode --key-length $k $input $out"
      hyperfine --style none -N --warmup 1 --runs "$runs" --prepare "rm -f $out; sync" \
        --export-json "$folder/run.json" "cp $input $out" "$ours" > /dev/null 2>&1
      cp_s=$(median "$folder/run.json" "cp $input $out")
      ours_s=$(median "$folder/run.json" "$ours")
      printf '%-12s %4s %10.3f %10.3f %8.2f %8s MiB\n' "$direction $mode" $k "$cp_s" "$ours_s" \
        "$(echo "$ours_s / $cp_s" | bc -l)" "$(peak_mib $ours)"
    done
    rm -f "$folder/encrypted-$mode-$k"
  done
done

# cat needs the shell for its redirection; hyperfine takes the shell's own
# start-up time off both.
hyperfine --style none --warmup 2 --runs "$runs" --export-json "$folder/run.json" \
  "cat $mid > /dev/null" "$bench load $mid" > /dev/null 2>&1
cat_s=$(median "$folder/run.json" "cat $mid > /dev/null")
load_s=$(median "$folder/run.json" "$bench load $mid")
printf '\n%-12s %4s %10s %10s %8s %12s\n' operation "" "cat s" "ours s" ratio "peak memory"
printf '%-12s %4s %10.3f %10.3f %8.2f %8s MiB (file 256 MiB)\n' load "" "$cat_s" "$load_s" \
  "$(echo "$load_s / $cat_s" | bc -l)" "$(peak_mib "$bench" load "$mid")"
[ -z "${2:-}" ] && rm -rf "$folder"
exit 0
