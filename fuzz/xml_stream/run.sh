#!/bin/sh
# Builds the XML reader's fuzz target with clang (libFuzzer and
# AddressSanitizer over the whole tree) in a fuzzing tree (fuzz/build.sh) and runs it
# for a while, seeded with a few replies of WebDAV servers.
#   fuzz/xml_stream/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_xml_stream "$build"

corpus="$build/fuzz-xml-stream-corpus"
mkdir -p "$corpus"
cp "$root"/fuzz/xml_stream/seeds/* "$corpus"/
"$build/bin/fuzz_xml_stream" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$corpus"
