#!/bin/sh
# Fresh Debian 12 machine to green tests: the packages, then the test tree
# (build-asan/, or $BUILD_DIR) and every test in it, leak detection on.
# The test tree is clang with AddressSanitizer and UndefinedBehaviorSanitizer
# over all code, warnings as errors (the layering check is part of the
# build), line tables only, the libraries at -O1 and the tests' own code at
# -O0, the fuzzed libraries instrumented for libFuzzer (the fuzz targets are
# part of it), linked by lld. A developer's everyday tree is tools/build.sh's
# (gcc, build/).
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
BUILD_DIR=${BUILD_DIR:-build-asan}
export BUILD_DIR
CMAKE_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVALTO_WERROR=ON
-DVALTO_SANITIZE=address,undefined -DVALTO_FUZZ=ON -DVALTO_DEBUG_INFO=lines
-DVALTO_OPTIMIZE=-O1 -DVALTO_TEST_OPTIMIZE=-O0 -DVALTO_UNITY=ON -DVALTO_LINKER=lld ${CMAKE_ARGS:-}" ./tools/build.sh
./tools/seed_test_costs.sh "$BUILD_DIR" tools/test-costs/asan.txt
# Half as many tests again as cores: many tests wait (on a server, a
# window, a child process) for much of their time.
cores=${JOBS:-$(nproc)}
TEST_JOBS=${TEST_JOBS:-$((cores + (cores + 1) / 2))}
ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$TEST_JOBS" --timeout 600
