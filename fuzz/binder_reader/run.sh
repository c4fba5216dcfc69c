#!/bin/sh
# Builds the binder reader's fuzz target with clang (libFuzzer and
# AddressSanitizer over the whole tree) in a fuzzing tree (fuzz/build.sh) and runs it
# for a while, seeded with the sample binders and the page records in seeds/.
#   fuzz/binder_reader/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_binder_reader "$build"

corpus="$build/fuzz-binder-corpus"
mkdir -p "$corpus"
cp "$root"/folvane/document/page/tests/data/*.qvx "$corpus"/
# Page records alone (a page file), for the page reader's own entry.
cp "$root"/fuzz/binder_reader/seeds/* "$corpus"/
# Leaks of the process-wide harness at exit are not findings.
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_binder_reader" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$corpus"
