#!/usr/bin/env bash
# Builds the product and runs it on its embedded default: kestrel-gateway on a database file in
# run/, listening on 127.0.0.1:55200. The demo database (some 20,000 products with pictures, shops
# with a year of vouchers) is generated on the first run, in a minute or two, and kept after.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/packages.sh
cmake --preset default
cmake --build --preset default --target kestrel-gateway kestrel-sql kestrel-demo-db kestrel kestrel-setup-folder

run="$root/run"
db="$run/kestrel.fdb"
mkdir -p "$run"
mkdir -p "$run/lock"
# A demo database from a checkout older than the numbering guards lacks their tables: it is kept
# aside and a new one generated, since the guards below need the current schema.
if [ -f "$db" ] && ! echo "SELECT 1 FROM RDB\$RELATIONS WHERE RDB\$RELATION_NAME = 'KESTREL_DRAWN';" |
        FIREBIRD_LOCK="$run/lock" isql-fb -q -u SYSDBA "$db" 2>/dev/null | grep -q 1; then
    echo "The demo database $db predates the current schema; it is kept as $db.old"
    mv "$db" "$db.old"
fi
if [ ! -f "$db" ]; then
    echo "Creating the demo database $db ..."
    bash db/build-demo-db.sh "$db"
else
    # The write guards may be applied again: this brings a database made by an older checkout up
    # to date (the gateway is not running yet, so isql may open the file).
    FIREBIRD_LOCK="$run/lock" isql-fb -q -bail -u SYSDBA -ch UTF8 -i db/guards.sql "$db" </dev/null
fi

# The client's program folder, laid out as an install: the executable, Environment.ini pointing at
# the gateway, the ico pictures, temp and Excel.
client="$run/client"
mkdir -p "$client"
cp build/src/app/kestrel "$client/kestrel"
build/src/app/kestrel-setup-folder "$client" 127.0.0.1 55200

cat <<EOF2

kestrel-gateway is starting on 127.0.0.1:55200; the client starts when it listens. In another terminal:

  build/src/gateway/kestrel-sql -u shop1 -p pass1 -c "SELECT BUYERCD, BUYERNM, CURRMISU FROM BAS_MCBUYER WHERE BUYERCD = 'C0001'"
  build/src/gateway/kestrel-sql -u shop2 -p Abc -c "SELECT COUNT(*) FROM BAS_ProdDetail"
  build/src/gateway/kestrel-sql -u shop1 -p pass1 -f db/catalogue-probe.sql

EOF2
build/src/gateway/kestrel-gateway --database "$db" --lock-dir "$run/lock" --listen 127.0.0.1:55200 &
gateway=$!
trap 'kill "$gateway" 2>/dev/null; wait "$gateway" 2>/dev/null' EXIT
for _ in $(seq 1 100); do
    (exec 3<>/dev/tcp/127.0.0.1/55200) 2>/dev/null && break
    kill -0 "$gateway" 2>/dev/null || { echo "kestrel-gateway did not start" >&2; exit 1; }
    sleep 0.2
done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display for the client: start $client/kestrel on a desktop. Ctrl+C stops the gateway."
    wait "$gateway"
else
    # The client ends with its window; the gateway goes with it.
    "$client/kestrel" || true
fi
