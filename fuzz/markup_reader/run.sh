#!/bin/sh
# Builds the markup reader's fuzz target with clang (libFuzzer and
# AddressSanitizer over the whole tree) in a fuzzing tree (fuzz/build.sh) and runs it
# for a while, seeded with the old-binder files of the importer's tests.
#   fuzz/markup_reader/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_markup_reader "$build"

corpus="$build/fuzz-markup-corpus"
mkdir -p "$corpus"
find "$root/folvane/import/tests/data" -name '*.html' -exec cp {} "$corpus"/ \;
"$build/bin/fuzz_markup_reader" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$corpus"
