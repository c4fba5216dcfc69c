#!/bin/sh
# Fresh Debian 12 machine to green tests: packages, build, every test.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/build.sh
BUILD_DIR=${BUILD_DIR:-build}
./tools/seed_test_costs.sh "$BUILD_DIR" tools/test-costs/gcc.txt
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}" --timeout 300
