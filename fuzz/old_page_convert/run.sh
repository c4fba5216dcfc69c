#!/bin/sh
# Builds the old pages' conversion fuzz target with clang (libFuzzer and
# AddressSanitizer over the whole tree) in a fuzzing tree (fuzz/build.sh) and runs it
# for a while, seeded with the old-binder pages of the importer's tests.
#   fuzz/old_page_convert/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_old_page_convert "$build"

corpus="$build/fuzz-old-page-corpus"
mkdir -p "$corpus"
find "$root/folvane/import/tests/data" -name 'page*.html' -exec cp {} "$corpus"/ \;
# Leaks of the process-wide harness at exit are not findings.
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_old_page_convert" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$corpus"
