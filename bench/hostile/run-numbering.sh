#!/usr/bin/env bash
# Runs the attacks on numbering, carts and processed orders (bench_numbering) and puts the figures
# into bench/RESULTS.md, section "Numbering, carts and processed orders under attack".
# Usage: bench/hostile/run-numbering.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. bench/lib.sh
work="$root/bench/work"
mkdir -p "$work"

cmake --preset default >/dev/null
cmake --build --preset default --target bench_numbering kestrel_test_template
bench_started
build/bench/hostile/bench_numbering --out "$work/numbering.md"

{
    echo "Measured by \`bench/hostile/run-numbering.sh\`: a fresh"
    echo "gateway with default options (60 s statement timeout, 5 s lock timeout) over the test fixture"
    echo "database for each attack, made by shop 1 with its own login. Shop 2 places a real order through"
    echo "the client's cart logic after each numbering attack; shop 3 logs in and queries over and over"
    echo "meanwhile (its slowest round). The office (maintenance login) reads the attacked rows back. No anchor."
    echo
    cat "$work/numbering.md"
} | bench_section "# Numbering, carts and processed orders under attack"
