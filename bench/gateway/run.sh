#!/usr/bin/env bash
# Measures kestrel-gateway against Firebird's own remote protocol on the same data and writes
# bench/RESULTS.md. Usage: bench/gateway/run.sh [DATABASE.fdb]
# Without an argument it uses the demo database (run/kestrel.fdb, built when missing).
# Loopback only: both paths go through the benchmark's own delay relay on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. bench/lib.sh
work="$root/bench/work"
mkdir -p "$work"

bash scripts/packages.sh
if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed'; then
    # The package picks a random SYSDBA password and keeps it in /etc/firebird/3.0/SYSDBA.password.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q firebird3.0-server
fi
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_gateway

source_db=${1:-$root/run/kestrel.fdb}
bench_demo_db "$source_db"

# The server opens the file as user firebird; the engine in Super mode wants it to itself.
server_db=/var/lib/firebird/3.0/data/kestrel-bench.fdb
/etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
cp "$source_db" "$server_db"
chown firebird:firebird "$server_db"
chmod 660 "$server_db"
/etc/init.d/firebird3.0 start
. /etc/firebird/3.0/SYSDBA.password
for _ in $(seq 100); do
    echo "SELECT 1 FROM RDB\$DATABASE;" | isql-fb -q -user "$ISC_USER" -password "$ISC_PASSWORD" \
        "127.0.0.1/3050:$server_db" >/dev/null 2>&1 && break
    sleep 0.2
done

gw_password="bench-$(openssl rand -hex 8)"
isql-fb -q -user "$ISC_USER" -password "$ISC_PASSWORD" "127.0.0.1/3050:$server_db" <<SQL
CREATE OR ALTER USER KESTREL_GW PASSWORD '$gw_password';
COMMIT;
SQL
read -r major middle < <(isql-fb -q -user "$ISC_USER" -password "$ISC_PASSWORD" "127.0.0.1/3050:$server_db" <<'SQL' | awk 'NF==3 {print $1, $2; exit}'
SET HEADING OFF;
SELECT FIRST 1 SUBSTRING(b.DBRCD FROM 1 FOR 3), b.JBRCD, COUNT(*) FROM BAS_ProdDetail a
JOIN BAS_Product b ON b.PDCODE = a.PDCODE GROUP BY 1, 2 ORDER BY 3 DESC;
SQL
)

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=gateway.bench -addext subjectAltName=DNS:gateway.bench \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null

# Two gateway set-ups on the same data: embedded (the default: a copy of the file with its own lock
# directory) and in front of the Firebird server the remote path uses.
cp "$source_db" "$work/gateway.fdb"
cleanup() {
    bench_stop_gateway
    /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    rm -f "$server_db" "$work/gateway.fdb"
}
trap cleanup EXIT

measure() { # NAME OUT GATEWAY-DATABASE-OPTIONS...
    local name=$1 out=$2
    shift 2
    bench_start_gateway "$work/gateway.out" "$work/gateway-$name.log" "$@" --cert "$work/cert.pem" --key "$work/key.pem"
    # The remote side reads the base tables as the middleware the client was first built on did: the
    # maintenance role may, while the shops' role reads only its views (through the gateway).
    build/bench/gateway/bench_gateway --gateway-port "$gateway_port" --gateway-ca "$work/cert.pem" --gateway-peer gateway.bench \
        --login shop1 --password pass1 --buyer C0001 --fb-port 3050 --database "$server_db" \
        --db-user KESTREL_GW --db-password "$gw_password" --db-role KESTREL_MAINT \
        --major "$major" --middle "$middle" --today "$(date +%F)" --runs 3 --delay 15 --out "$out"
    bench_stop_gateway
}

bench_started
measure embedded "$work/embedded.md" --database "$work/gateway.fdb" --lock-dir "$work/lock"
measure server "$work/server.md" --database "127.0.0.1/3050:$server_db" --db-user KESTREL_GW --db-password "$gw_password"

{
    echo "Measured by \`bench/gateway/run.sh\`: the same shop"
    echo "workload through kestrel-gateway (TLS) and through fbclient to a Firebird 3 server in Super mode (wire"
    echo "encryption on), both through the benchmark's delay relay on loopback (0 ms, then 15 ms each way);"
    echo "medians of 3 runs. Category $middle ($major), the demo database. Anchor: the remote path (fbclient reading"
    echo "the base tables under the maintenance role, as the old middleware did), measured in the same run;"
    echo "speed-up and bytes ratio: remote / gateway."
    echo
    echo "## Gateway on the embedded database (its default)"
    echo
    cat "$work/embedded.md"
    echo "## Gateway in front of the same Firebird server"
    echo
    cat "$work/server.md"
} | bench_section "# kestrel-gateway against Firebird's remote protocol"
