#!/usr/bin/env bash
# Puts one benchmark's section into bench/RESULTS.md: the text on standard input, starting with its
# "# " heading, replaces the section whose heading starts the same way (up to the next "# " heading),
# or is appended; every other benchmark's section stays where it is.
# Usage: ... | bash bench/results-section.sh "# Heading"
set -euo pipefail
heading=$1
results="$(cd "$(dirname "$0")" && pwd)/RESULTS.md"
section=$(mktemp)
cat >"$section"
touch "$results"
awk -v heading="$heading" -v section="$section" '
    function put() { while ((getline line < section) > 0) print line; placed = 1 }
    index($0, heading) == 1 && !placed { put(); skip = 1; next }
    skip && /^# / { skip = 0; print ""; }
    !skip { print }
    END { if (!placed) { print ""; put() } }
' "$results" >"$results.new"
mv "$results.new" "$results"
rm -f "$section"
