#!/usr/bin/env bash
# Builds and runs the quick-order benchmark and puts its table into bench/RESULTS.md (its own section,
# the others kept as they are).
# Usage: bench/cart/run-quickorder.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
cmake --preset default >/dev/null
cmake --build --preset default --target bench_quickorder kestrel-gateway kestrel-sql kestrel_test_template
out="$(mktemp)"
bench_started
build/bench/cart/bench_quickorder --lines 500 --products 20000 --runs 5 >"$out"
{
    echo "Measured by \`bench/cart/run-quickorder.sh\`, through the"
    echo "client's own resolver against kestrel-gateway on an embedded copy of the test database with generated"
    echo "variants, directly on loopback and through the delay relay of bench/gateway (a 30 ms round trip); medians."
    echo "Goal: 500 lines in under 2 s on loopback. No anchor."
    echo
    cat "$out"
} | bench_section "# Quick order: a pasted list resolved"
rm -f "$out"
