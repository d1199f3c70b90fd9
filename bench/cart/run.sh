#!/usr/bin/env bash
# Builds and runs the cart benchmark and puts its table into bench/RESULTS.md (its own section).
# Usage: bench/cart/run.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
[ -f "$build/build.ninja" ] || cmake --preset default
cmake --build "$build" --target bench_cart kestrel-gateway kestrel-sql kestrel_test_template
out="$(mktemp)"
"$build/bench/cart/bench_cart" --lines 300 --picture-bytes 20000 --runs 5 >"$out"
{
    echo "# Cart save and load"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/cart/run.sh\` on $(nproc) cores, through the client's own"
    echo "cart logic against kestrel-gateway on an embedded copy of the test database, directly on loopback and"
    echo "through the delay relay of bench/gateway (15 ms each way, a 30 ms round trip); medians."
    echo "Load average when it started: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$out"
} | bash "$root/bench/results-section.sh" "# Cart save and load"
rm -f "$out"
echo "Wrote the cart section of bench/RESULTS.md"
