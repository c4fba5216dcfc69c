#!/bin/sh
# Builds the fuzz target of the listing's reader of PROPFIND replies with
# clang (libFuzzer and AddressSanitizer over the whole tree) in a fuzzing tree
# (fuzz/build.sh) and runs it for a while, seeded with a few replies of
# WebDAV servers and one whose href is close to the reader's bound on a text
# (inputs may be twice as long as that bound).
#   fuzz/propfind_reader/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_propfind_reader "$build"

corpus="$build/fuzz-propfind-reader-corpus"
mkdir -p "$corpus"
cp "$root"/fuzz/propfind_reader/seeds/* "$corpus"/
"$build/bin/fuzz_propfind_reader" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=140000 "$corpus"
