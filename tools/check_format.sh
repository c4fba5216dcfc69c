#!/bin/sh
# Lists the tracked C++ files that clang-format (the root .clang-format) would
# change, and fails when there is any. Fix them with: clang-format -i <file>...
set -eu
cd "$(dirname "$0")/.."
files=$(mktemp)
trap 'rm -f "$files"' EXIT
git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' >"$files"
status=0
out=$(xargs -0 -r clang-format --dry-run --Werror <"$files" 2>&1) || status=$?
bad=$(printf '%s\n' "$out" |
      sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*$/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$bad" ]; then
    printf '%s\n' "$out"
    echo "clang-format failed"
    exit 1
fi
if [ -n "$bad" ]; then
    echo "These files are not clang-formatted:"
    echo "$bad" | sed 's/^/  /'
    exit 1
fi
echo "format: $(tr -cd '\0' <"$files" | wc -c) files clang-formatted"
