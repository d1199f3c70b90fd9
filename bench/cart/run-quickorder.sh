#!/usr/bin/env bash
# Builds and runs the quick-order benchmark and puts its table into bench/RESULTS.md (its own section,
# the others kept as they are).
# Usage: bench/cart/run-quickorder.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
[ -f "$build/build.ninja" ] || cmake --preset default
cmake --build "$build" --target bench_quickorder kestrel-gateway kestrel-sql kestrel_test_template
out="$(mktemp)"
"$build/bench/cart/bench_quickorder" --lines 500 --products 20000 --runs 5 >"$out"
{
    echo "# Quick order: a pasted list resolved"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/cart/run-quickorder.sh\` on $(nproc) cores, through the"
    echo "client's own resolver against kestrel-gateway on an embedded copy of the test database with generated"
    echo "variants, directly on loopback and through the delay relay of bench/gateway (a 30 ms round trip); medians."
    echo "Goal: 500 lines in under 2 s on loopback. Load average when it started: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$out"
} | bash "$root/bench/results-section.sh" "# Quick order: a pasted list resolved"
rm -f "$out"
echo "Wrote the quick-order section of bench/RESULTS.md"
