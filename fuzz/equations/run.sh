#!/bin/sh
# Builds the equation engine's fuzz target with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole tree) in a
# fuzzing tree (fuzz/build.sh) and runs it for a while, seeded with typical
# equations and with earlier findings (seeds/). An input that runs longer
# than the time limit is a finding too: a solve must never hang the program.
#   fuzz/equations/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_equations "$build"

corpus="$build/fuzz-equations-corpus"
mkdir -p "$corpus"
cp "$root"/fuzz/equations/seeds/* "$corpus"/
# Leaks of the process-wide parser at exit are not findings.
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_equations" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1100 "$corpus"
