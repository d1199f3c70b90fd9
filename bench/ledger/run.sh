#!/usr/bin/env bash
# Measures both purchase ledgers for one year of the busiest shop of the demo database, from F1 to
# the filled grid, through kestrel-gateway on loopback and over a 30 ms round trip. Writes the
# ledger section of bench/RESULTS.md; the anchor is the engine's own time for each window's statement.
# Usage: bench/ledger/run.sh [DATABASE.fdb]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. bench/lib.sh
work="$root/bench/work/ledger"
mkdir -p "$work/lock" "$work/engine-lock"

cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway kestrel-demo-db bench_ledger

source_db=${1:-$root/run/kestrel.fdb}
bench_demo_db "$source_db"
cp "$source_db" "$work/gateway.fdb"
cp "$source_db" "$work/engine.fdb"

to=$(date +%F)
from=$(date -d "$to -1 year" +%F)
lower="$(date -d "$from" +%Y%m%d)-0-00000"
upper="$(date -d "$to" +%Y%m%d)-99999-99999"
# The shop with the most sales vouchers and payments in the year, and its login.
read -r buyer login vouchers < <(FIREBIRD_LOCK="$work/engine-lock" isql-fb -q -u SYSDBA -ch UTF8 "$work/engine.fdb" <<SQL | awk 'NF==3 {print; exit}'
SET HEADING OFF;
SELECT FIRST 1 x.BUYERCD, b.MALLID, COUNT(*) FROM (
  SELECT BUYERCD FROM SAL_SALEMASTER WHERE JPNO BETWEEN '$lower' AND '$upper' AND GJGB <> 'WAIT'
  UNION ALL SELECT BUYERCD FROM SAL_IGJG WHERE JPNO BETWEEN '$lower' AND '$upper' AND IOGB = 'IG') x
JOIN BAS_MCBUYER b ON b.BUYERCD = x.BUYERCD WHERE b.MALLID IS NOT NULL
GROUP BY x.BUYERCD, b.MALLID ORDER BY 3 DESC;
SQL
)
lines=$(FIREBIRD_LOCK="$work/engine-lock" isql-fb -q -u SYSDBA -ch UTF8 "$work/engine.fdb" <<SQL | awk 'NF==1 {print $1; exit}'
SET HEADING OFF;
SELECT COUNT(*) FROM SAL_SALEMASTER a JOIN SAL_SALEDETAIL d ON d.JPNO = a.JPNO
WHERE a.JPNO BETWEEN '$lower' AND '$upper' AND a.BUYERCD = '$buyer' AND a.GJGB <> 'WAIT';
SQL
)
# The demo shops log in as shopN with the password passN; shop2 keeps the fixture's "Abc".
number=${login#shop}
password="pass$number"
[ "$login" = shop2 ] && password=Abc

trap 'bench_stop_gateway; rm -f "$work/gateway.fdb" "$work/engine.fdb"' EXIT
bench_start_gateway "$work/gateway.out" "$work/gateway.log" --database "$work/gateway.fdb" --lock-dir "$work/lock"
bench_started

FIREBIRD_LOCK="$work/engine-lock" QT_QPA_PLATFORM=offscreen build/bench/ledger/bench_ledger \
    --gateway-port "$gateway_port" --login "$login" --password "$password" --buyer "$buyer" \
    --database "$work/engine.fdb" --from "$from" --to "$to" --runs 3 --delay 15 --out "$work/ledger.md"

{
    echo "Measured by \`bench/ledger/run.sh\`, demo database,"
    echo "shop $buyer ($login) with $vouchers sales vouchers and payments and $lines voucher lines from $from to $to;"
    echo "the client's own ledger windows (1400 x 800, offscreen) against kestrel-gateway on the embedded"
    echo "database, without TLS, directly and through the delay relay of bench/gateway (15 ms each way);"
    echo "medians of 3 runs, a fresh login and window each run. Anchor: the engine's own time for the window's"
    echo "statement on a copy of the database in this process (embedded, SYSDBA, base tables, every row"
    echo "fetched; warm cache, median of 3); client / engine is the ratio."
    echo
    cat "$work/ledger.md"
} | bench_section "# Purchase ledgers: one year of the busiest shop, F1 to the filled grid"
