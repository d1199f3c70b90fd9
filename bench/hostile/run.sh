#!/usr/bin/env bash
# Runs hostile clients against kestrel-gateway on loopback, one bounded attack at a time, and puts
# the figures into bench/RESULTS.md (section "Hostile clients"). Usage: bench/hostile/run.sh [DATABASE.fdb]
# Without an argument it uses the small demo database (bench/work/demo-small.fdb, built when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. bench/lib.sh
work="$root/bench/work"
mkdir -p "$work"

cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_hostile kestrel-demo-db

database=${1:-$work/demo-small.fdb}
bench_demo_db "$database" --small
ulimit -n "$(ulimit -Hn)"
bench_started
build/bench/hostile/bench_hostile --gateway-bin build/src/gateway/kestrel-gateway --database "$database" \
    --login shop1 --password pass1 --second-login shop2 --second-password Abc --out "$work/hostile.md"

{
    echo "Measured by \`bench/hostile/run.sh\`, the small demo"
    echo "database, a fresh gateway with default options for each attack. The attacker logs in as shop1 where it"
    echo "logs in at all; a second shop (shop2) logs in and runs one query over and over from its own address"
    echo "(where it logged in just before) while the attack runs; its slowest round is shown, and its failed ones."
    echo "Anchor: the first row, the second shop's slowest round on an idle gateway, measured in the same run."
    echo "RSS after: the lowest resident size within 5 s of the attack's end."
    echo
    cat "$work/hostile.md"
} | bench_section "# Hostile clients"
