#!/usr/bin/env bash
# Runs the attacks on numbering, carts and processed orders (bench_numbering) and puts the figures
# into bench/RESULTS.md, section "Numbering, carts and processed orders under attack".
# Usage: bench/hostile/run-numbering.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work="$root/bench/work"
mkdir -p "$work"

cmake --preset default >/dev/null
cmake --build --preset default --target bench_numbering kestrel_test_template
build/bench/hostile/bench_numbering --out "$work/numbering.md"

section="$work/numbering-section.md"
{
    echo "## Numbering, carts and processed orders under attack"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/hostile/run-numbering.sh\` on $(nproc) cores: a fresh"
    echo "gateway with default options (60 s statement timeout, 5 s lock timeout) over the test fixture"
    echo "database for each attack, made by shop 1 with its own login. Shop 2 places a real order through"
    echo "the client's cart logic after each numbering attack; shop 3 logs in and queries over and over"
    echo "meanwhile (its slowest round). The office (maintenance login) reads the attacked rows back."
    echo
    cat "$work/numbering.md"
} >"$section"
# Replaces the section (up to the next heading of its level) or appends it.
awk -v file="$section" '
    /^## Numbering, carts and processed orders under attack$/ { while ((getline line < file) > 0) print line; skip = 1; next }
    skip && /^## / { skip = 0 }
    !skip { print }
' bench/RESULTS.md >"$work/RESULTS.md"
if ! grep -q '^## Numbering, carts and processed orders under attack$' bench/RESULTS.md; then
    { echo; cat "$section"; } >>"$work/RESULTS.md"
fi
mv "$work/RESULTS.md" bench/RESULTS.md
echo "Wrote bench/RESULTS.md"
