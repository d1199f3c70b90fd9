#!/usr/bin/env bash
# Measures the catalogue from a search (or a category click) to the first page of cards drawn with
# their pictures, on the demo database through kestrel-gateway on loopback and over a 30 ms round
# trip, beside the database engine's own time for the same statement. Writes the catalogue section
# of bench/RESULTS.md. Usage: bench/catalogue/run.sh [DATABASE.fdb]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. bench/lib.sh
work="$root/bench/work/catalogue"
mkdir -p "$work/lock" "$work/engine-lock"

cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_catalogue

source_db=${1:-$root/run/kestrel.fdb}
bench_demo_db "$source_db"
# The gateway and the engine timing each open their own copy (an embedded engine wants its file).
cp "$source_db" "$work/gateway.fdb"
cp "$source_db" "$work/engine.fdb"

isql() { FIREBIRD_LOCK="$work/engine-lock" isql-fb -q -u SYSDBA -ch UTF8 "$work/engine.fdb"; }
read -r major middle < <(isql <<'SQL' | awk 'NF==3 {print $1, $2; exit}'
SET HEADING OFF;
SELECT FIRST 1 SUBSTRING(b.DBRCD FROM 1 FOR 3), b.JBRCD, COUNT(*) FROM BAS_ProdDetail a
JOIN BAS_Product b ON b.PDCODE = a.PDCODE GROUP BY 1, 2 ORDER BY 3 DESC;
SQL
)
read -r word < <(isql <<'SQL' | awk 'NF==2 {print $1; exit}'
SET HEADING OFF;
SELECT FIRST 1 SUBSTRING(PRODNM FROM 1 FOR POSITION(' ' IN PRODNM) - 1), COUNT(*) FROM BAS_ProdDetail
WHERE POSITION(' ' IN PRODNM) > 1 GROUP BY 1 ORDER BY 2 DESC;
SQL
)
barcode=$(isql <<'SQL' | awk 'NF==1 {print $1; exit}'
SET HEADING OFF;
SELECT FIRST 1 BARCODE FROM BAS_ProdDetail WHERE CHAR_LENGTH(BARCODE) = 13 ORDER BY PDCODE;
SQL
)
# Two words: the common word and the third word of a name that starts with it.
second=$(isql <<SQL | awk 'NF>=3 {print $3; exit}'
SET HEADING OFF;
SELECT FIRST 1 PRODNM FROM BAS_ProdDetail WHERE PRODNM STARTING WITH '$word' ORDER BY PDCODE;
SQL
)
suffix=${barcode: -6}

trap 'bench_stop_gateway; rm -f "$work/gateway.fdb" "$work/engine.fdb"' EXIT
bench_start_gateway "$work/gateway.out" "$work/gateway.log" --database "$work/gateway.fdb" --lock-dir "$work/lock"
bench_started

FIREBIRD_LOCK="$work/engine-lock" QT_QPA_PLATFORM=offscreen build/bench/catalogue/bench_catalogue \
    --gateway-port "$gateway_port" --login shop2 --password Abc --database "$work/engine.fdb" --runs 3 --delay 15 \
    --case "common name word \"$word\"=$word" \
    --case "13-digit barcode=$barcode" \
    --case "6-digit barcode suffix=$suffix" \
    --case "two words \"$word $second\"=$word $second" \
    --case "largest category $middle=@$major/$middle" \
    --out "$work/catalogue.md"

{
    echo "Measured by \`bench/catalogue/run.sh\`, demo database,"
    echo "shop2 (price level 21), the client's own catalogue (query builder, 50-card page, one picture request"
    echo "per page) against kestrel-gateway on the embedded database, without TLS; medians of 3 runs, a fresh"
    echo "login each run. Engine: the same last statement on a copy of the database in this process (embedded,"
    echo "SYSDBA, base tables), every row fetched, then the first 50 pictures read; warm cache, median of 3."
    echo "Anchor: the engine's time with the pictures; client / engine is the ratio (goal for the largest"
    echo "category: at most 1.3)."
    echo
    cat "$work/catalogue.md"
} | bench_section "# Catalogue: from Enter or a category click to the first page drawn with its pictures"
