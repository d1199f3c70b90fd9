#!/usr/bin/env bash
# Builds the product and runs it on its embedded default: kestrel-gateway on a database file in
# run/, listening on 127.0.0.1:55200. The demo database (some 20,000 products with pictures, shops
# with a year of vouchers) is generated on the first run, in a minute or two, and kept after.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/packages.sh
cmake --preset default
cmake --build --preset default --target kestrel-gateway kestrel-sql kestrel-demo-db

run="$root/run"
db="$run/kestrel.fdb"
mkdir -p "$run"
if [ ! -f "$db" ]; then
    echo "Creating the demo database $db ..."
    bash db/build-demo-db.sh "$db"
else
    # The write guards may be applied again: this brings a database made by an older checkout up
    # to date (the gateway is not running yet, so isql may open the file).
    mkdir -p "$run/lock"
    FIREBIRD_LOCK="$run/lock" isql-fb -q -bail -u SYSDBA -ch UTF8 -i db/guards.sql "$db" </dev/null
fi

cat <<EOF2

kestrel-gateway is starting on 127.0.0.1:55200 (Ctrl+C stops it). In another terminal:

  build/src/gateway/kestrel-sql -u shop1 -p pass1 -c "SELECT BUYERCD, BUYERNM, CURRMISU FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"
  build/src/gateway/kestrel-sql -u shop2 -p Abc -c "SELECT COUNT(*) FROM BAS_ProdDetail"
  build/src/gateway/kestrel-sql -u shop1 -p pass1 -f db/catalogue-probe.sql

EOF2
exec build/src/gateway/kestrel-gateway --database "$db" --lock-dir "$run/lock" --listen 127.0.0.1:55200
