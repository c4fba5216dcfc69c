#!/bin/sh
# Builds the tangram readers' fuzz target with clang (libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole tree) in a
# fuzzing tree (fuzz/build.sh) and runs it for a while, seeded with a small picture, work
# file and puzzle.
#   fuzz/tangram_files/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build-fuzz}

"$root/fuzz/build.sh" fuzz_tangram_files "$build"

corpus="$build/fuzz-tangram-corpus"
mkdir -p "$corpus"
# A 2 by 2 picture part: file header, info header, 256 colours, 4 pixels.
picture() {
  printf 'BM\072\004\000\000\000\000\000\000\066\004\000\000'
  printf '\050\000\000\000\002\000\000\000\002\000\000\000\001\000\010\000'
  head -c 24 /dev/zero
  head -c 1024 /dev/zero
  printf '\001\002\003\004'
}
records() {
  head -c $((5 * 36 + 2 * 44)) /dev/zero
  printf '%-60s%-30s' sankaku taro
}
{ printf '\000'; picture; } >"$corpus/picture"
{ printf '\001tam'; picture; records; } >"$corpus/work"
{ printf '\002'; picture; records; } >"$corpus/puzzle"
"$build/bin/fuzz_tangram_files" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 "$corpus"
