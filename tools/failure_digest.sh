#!/bin/sh
# Usage: tools/failure_digest.sh [build-dir] [lines]
# After a failed ctest run: for each failed test (at most three), its name
# and the first lines of its failure out of ctest's log (a GoogleTest
# failure, a sanitizer report), else the last lines of its output, at most
# [lines] in all (12). Meant for the last lines of a CI log, where a reader
# looks first.
set -eu
dir=${1:-build-asan}
limit=${2:-12}
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -s "$failed" ] && [ -f "$log" ] || exit 0
echo "--- failures ($(wc -l <"$failed") tests)"
head -n 3 "$failed" | cut -d: -f2- | while read -r name; do
    echo "$name:"
    awk -v name="$name" '
        / Testing: / { here = (substr($0, index($0, ": ") + 2) == name); n = 0; next }
        !here { next }
        /^<end of output>/ {
            first = 0
            for (i = 1; i <= n && !first; i++)
                if (line[i] ~ /: Failure$|ERROR: |runtime error:|Failed|FAILED/) first = i
            if (!first) first = n > 3 ? n - 2 : 1
            for (i = first; i <= n && i < first + 4; i++) print "    " line[i]
            here = 0
            next
        }
        { line[++n] = $0 }
    ' "$log"
done | head -n "$limit"
