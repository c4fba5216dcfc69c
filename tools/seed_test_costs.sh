#!/bin/sh
# Gives ctest the running times of an earlier run, so that a fresh build
# folder starts its longest tests first instead of last (on two cores a
# long test started last is the whole tail of the run).
# Usage: tools/seed_test_costs.sh BUILD_DIR COSTS_FILE
set -eu
dir="$1/Testing/Temporary"
[ -f "$dir/CTestCostData.txt" ] && exit 0
[ -f "$2" ] || exit 0
mkdir -p "$dir"
{ cat "$2"; echo "---"; } >"$dir/CTestCostData.txt"
