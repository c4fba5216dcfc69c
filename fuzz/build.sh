#!/bin/sh
# Builds one fuzz target with clang, the whole tree instrumented for
# libFuzzer and AddressSanitizer, in its own build folder.
#   fuzz/build.sh <target> <build folder>
set -eu
target=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build "$build" --target "$target"
