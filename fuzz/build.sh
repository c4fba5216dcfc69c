#!/bin/sh
# Builds one fuzz target with clang: AddressSanitizer everywhere, the fuzzed
# libraries instrumented for libFuzzer (VALTO_FUZZ), in the given build
# folder. A folder that holds such a tree already (the test tree) is built as
# it is; another is configured for fuzzing first.
#   fuzz/build.sh <target> <build folder>
set -eu
target=$1
build=$2
root=$(cd "$(dirname "$0")/.." && pwd)

if ! grep -qs '^VALTO_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
    cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVALTO_SANITIZE=address -DVALTO_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target "$target"
