#!/bin/sh
# Builds the equation engine's fuzz target with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole tree) in a
# fuzzing tree (fuzz/build.sh) and runs it for a while, seeded with typical equations.
#   fuzz/equations/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_equations "$build"

corpus="$build/fuzz-equations-corpus"
mkdir -p "$corpus"
n=0
for text in "2X+3=7 " "0.5X=1.25" "[[1 ]/[2 ]]X+[[1 ]/[3 ]]X=5 " \
  "-8+4=-3(5X-4)+[[1 ]/[3 ]](9X+3)" "X^[2 ]=4" "2^[3 ]X-(X+1)(2-3)=[[4.5 ]/[1.5 ]]"; do
  n=$((n + 1))
  printf '%s' "$text" >"$corpus/seed$n"
done
# Leaks of the process-wide parser at exit are not findings.
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_equations" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1100 "$corpus"
