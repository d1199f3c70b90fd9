#!/usr/bin/env bash
# Puts one benchmark's section into bench/RESULTS.md: the text on standard input, starting with its
# "# " heading, replaces the section whose heading starts the same way (up to the next "# " heading),
# or goes before the hand-written notes at the end (or at the end); every other section stays as it is.
# Usage: ... | bash bench/results-section.sh "# Heading"
set -euo pipefail
heading=$1
results="$(cd "$(dirname "$0")" && pwd)/RESULTS.md"
section=$(mktemp)
cat >"$section"
# Trailing blank lines dropped: the section ends where the next one's blank line begins.
sed -i -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$section"
touch "$results"
awk -v heading="$heading" -v section="$section" -v notes="# Notes written by hand" '
    function put() { while ((getline line < section) > 0) print line; placed = 1 }
    index($0, heading) == 1 && !placed { put(); skip = 1; next }
    index($0, notes) == 1 && !placed { put(); print ""; skip = 0 }
    skip && /^# / { skip = 0; print ""; }
    !skip { print }
    END { if (!placed) { print ""; put() } }
' "$results" >"$results.new"
mv "$results.new" "$results"
rm -f "$section"
