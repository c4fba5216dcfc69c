#!/bin/sh
# Builds the block readers' fuzz target with clang (libFuzzer and
# AddressSanitizer over the whole tree) in a fuzzing tree (fuzz/build.sh) and runs it
# for a while, seeded with a few well-formed blocks.
#   fuzz/handoff_blocks/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_handoff_blocks "$build"

corpus="$build/fuzz-handoff-corpus"
mkdir -p "$corpus"
printf '\004\000\000\000\010\000\000\000http://h/dav/a.txt\000\000\000' >"$corpus/items"
printf '\004\000\000\000title\000\000\000' >"$corpus/titles"
printf 'file:///tmp/a%%20b\r\nfile://localhost/x\r\n' >"$corpus/uris"
ASAN_OPTIONS=detect_leaks=0 "$build/bin/fuzz_handoff_blocks" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$corpus"
