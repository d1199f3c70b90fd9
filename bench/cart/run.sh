#!/usr/bin/env bash
# Builds and runs the cart benchmark and puts its table into bench/RESULTS.md (its own section). The
# anchor of the save is the same request sent by the bare protocol client.
# Usage: bench/cart/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
cmake --preset default >/dev/null
cmake --build --preset default --target bench_cart kestrel-gateway kestrel-sql kestrel_test_template
out="$(mktemp)"
bench_started
build/bench/cart/bench_cart --lines 300 --picture-bytes 20000 --runs 5 >"$out"
{
    echo "Measured by \`bench/cart/run.sh\`, through the client's own"
    echo "cart logic against kestrel-gateway on an embedded copy of the test database, directly on loopback and"
    echo "through the delay relay of bench/gateway (15 ms each way, a 30 ms round trip); medians. Anchor of the"
    echo "save: the same request (the voucher's deletes, header and lines) sent by the bare protocol client on"
    echo "a login of its own over the same link. Goal: a 300-line save within 250 ms on loopback, 300 ms at"
    echo "30 ms. LoadCartLines: no anchor."
    echo
    cat "$out"
} | bench_section "# Cart save and load"
rm -f "$out"
