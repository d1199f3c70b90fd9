#!/usr/bin/env bash
# Measures both purchase ledgers for one year of the busiest shop of the demo database, from F1 to
# the filled grid, through kestrel-gateway on loopback and over a 30 ms round trip. Writes the
# ledger section of bench/RESULTS.md. Usage: bench/ledger/run.sh [DATABASE.fdb]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work="$root/bench/work/ledger"
mkdir -p "$work/lock" "$work/engine-lock"

cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway kestrel-demo-db bench_ledger

source_db=${1:-$root/run/kestrel.fdb}
if [ ! -f "$source_db" ]; then
    echo "Building the demo database $source_db ..."
    mkdir -p "$(dirname "$source_db")"
    bash db/build-demo-db.sh "$source_db"
fi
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
rm -f "$work/engine.fdb"

rm -f "$work/gateway.out"
build/src/gateway/kestrel-gateway --database "$work/gateway.fdb" --lock-dir "$work/lock" --listen 127.0.0.1:0 \
    >"$work/gateway.out" 2>"$work/gateway.log" &
gateway_pid=$!
trap 'kill "$gateway_pid" 2>/dev/null; wait "$gateway_pid" 2>/dev/null; rm -f "$work/gateway.fdb"' EXIT
for _ in $(seq 100); do
    grep -q listening "$work/gateway.out" 2>/dev/null && break
    sleep 0.2
done
port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/gateway.out")

QT_QPA_PLATFORM=offscreen build/bench/ledger/bench_ledger --gateway-port "$port" --login "$login" \
    --password "$password" --from "$from" --to "$to" --runs 3 --delay 15 --out "$work/ledger.md"

section="$work/section.md"
{
    echo "# Purchase ledgers: one year of the busiest shop, F1 to the filled grid"
    echo
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') by \`bench/ledger/run.sh\` on $(nproc) cores, demo database,"
    echo "shop $buyer ($login) with $vouchers sales vouchers and payments and $lines voucher lines from $from to $to;"
    echo "the client's own ledger windows (1400 x 800, offscreen) against kestrel-gateway on the embedded"
    echo "database, without TLS, directly and through the delay relay of bench/gateway (15 ms each way);"
    echo "medians of 3 runs, a fresh login and window each run. Load average when it started: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    cat "$work/ledger.md"
} >"$section"
# Replace the ledger section of bench/RESULTS.md (up to the next section). A new one goes before the
# catalogue's, because the catalogue and cart scripts rewrite everything from their own heading on.
if grep -q '^# Purchase ledgers: ' bench/RESULTS.md 2>/dev/null; then
    awk -v file="$section" '
        /^# Purchase ledgers: / { while ((getline line < file) > 0) print line; print ""; skip = 1; next }
        skip && /^# / { skip = 0 }
        !skip { print }' bench/RESULTS.md >"$work/results.md"
    mv "$work/results.md" bench/RESULTS.md
elif grep -q '^# Catalogue: ' bench/RESULTS.md; then
    awk -v file="$section" '
        /^# Catalogue: / && !done { while ((getline line < file) > 0) print line; print ""; done = 1 }
        { print }' bench/RESULTS.md >"$work/results.md"
    mv "$work/results.md" bench/RESULTS.md
else
    { echo; cat "$section"; } >>bench/RESULTS.md
fi
echo "Wrote the ledger section of bench/RESULTS.md"
