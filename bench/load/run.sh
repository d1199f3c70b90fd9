#!/usr/bin/env bash
# A load test through the client's own logic, on loopback only: N shops (logins load1 ... loadN, added
# to a copy of the demo database, coming from 250 source addresses 127.10.0.1 ... 127.10.0.250) each
# log in, search, open a category, add to their cart (the cart saves), place the order, list their
# orders and open the voucher ledger, with the client's classes and no windows (build/bench/load/
# bench_load: one thread with its own event loop per shop). 50, 200, 500 and 1,000 shops run against
# one embedded gateway, then against two gateways in front of one Firebird server (installed and
# started as bench/gateway/run.sh does; the shops split between the gateways), and last 500 shops on
# the two gateways go round for a while and one gateway is stopped in the middle: its shops carry on
# through the other (the second port of DBDSPort, as the client's keeper reconnects).
# After each run it verifies through a maintenance login that every order a shop reported placed is
# stored once with its lines and no other order of the load shops is, that no two orders share a
# number, that the day's order counter equals the highest number stored, that every cart is its
# shop's own and holds what it saved; and that the gateways kept no attachment, transaction
# (MON$ tables, server set-up), thread or file descriptor (/proc) once the shops had gone. Every run
# has a time limit; the whole script stops every gateway and the server it started, and writes the
# "Load" section of bench/RESULTS.md. Usage: bench/load/run.sh [DEMO-DATABASE.fdb]
# For a quick try: LOAD_SIZES="50" picks the shop counts, LOAD_EMBEDDED_ONLY=1 stops after the
# embedded runs without writing RESULTS.md; the recorded figures come from a run with neither set.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
work="$root/bench/work/load"
mkdir -p "$work"
. bench/lib.sh

bash scripts/packages.sh >/dev/null
if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed'; then
    # The package picks a random SYSDBA password and keeps it in /etc/firebird/3.0/SYSDBA.password.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q firebird3.0-server
fi
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_load kestrel-demo-db >/dev/null
bench_started

source_db=${1:-$root/run/kestrel.fdb}
if [ ! -f "$source_db" ]; then
    mkdir -p "$(dirname "$source_db")"
    bash db/build-demo-db.sh "$source_db"
fi
# Every shop holds a socket and each of its threads an event descriptor or two.
ulimit -n "$(ulimit -Hn)"
bench=build/bench/load/bench_load
gateway_bin=build/src/gateway/kestrel-gateway
max_shops=1000
sources=250
export FIREBIRD_LOCK="$work/lock"
mkdir -p "$FIREBIRD_LOCK"

# The load shops: copies of the demo's 49 shops (every price level and tax kind) under codes
# L0001 ... with logins loadN / pwN.
base_db="$work/load-base.fdb"
cp "$source_db" "$base_db"
columns=$(isql-fb -q -u SYSDBA "$base_db" <<'SQL' | awk 'NF { printf "%s%s", sep, $1; sep = ", " }'
SET HEADING OFF;
SELECT TRIM(f.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS f JOIN RDB$FIELDS t ON t.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE
WHERE f.RDB$RELATION_NAME = 'BAS_MCBUYER' AND t.RDB$COMPUTED_BLR IS NULL ORDER BY f.RDB$FIELD_POSITION;
SQL
)
picked=$(echo "$columns" | sed -e "s/\bBUYERCD\b/'L' || LPAD(n.i, 4, '0')/" -e "s/\bMALLID\b/'load' || n.i/" \
    -e "s/\bMALLPW\b/'pw' || n.i/")
isql-fb -q -bail -u SYSDBA -ch UTF8 "$base_db" <<SQL
INSERT INTO BAS_MCBUYER ($columns)
WITH RECURSIVE n (i) AS (SELECT 1 FROM RDB\$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < $max_shops)
SELECT $picked FROM n JOIN BAS_MCBUYER t ON t.BUYERCD = 'C' || LPAD(MOD(n.i - 1, 49) + 1, 4, '0');
COMMIT;
SQL
# A search word and a middle category of median size.
word='젤펜'
read -r major middle < <(isql-fb -q -u SYSDBA -ch UTF8 "$base_db" <<'SQL' | awk 'NF==3 {print $1, $2; exit}'
SET HEADING OFF;
SELECT SUBSTRING(b.DBRCD FROM 1 FOR 3), b.JBRCD, COUNT(*) FROM BAS_ProdDetail a JOIN BAS_Product b
ON b.PDCODE = a.PDCODE GROUP BY 1, 2 ORDER BY 3 ROWS 32 TO 32;
SQL
)
category_rows=$(isql-fb -q -u SYSDBA "$base_db" <<SQL | awk 'NF {print $1; exit}'
SET HEADING OFF;
SELECT COUNT(*) FROM BAS_ProdDetail a JOIN BAS_Product b ON b.PDCODE = a.PDCODE WHERE b.JBRCD = '$middle';
SQL
)

server_db=/var/lib/firebird/3.0/data/kestrel-load.fdb
gateway_pids=()
stop_note=""
# SIGTERM, then as long as systemd would wait (TimeoutStopSec, 30 s) before SIGKILL; a gateway that
# had to be killed is noted with the session threads it still had.
stop_gateway() { # PID
    local pid=$1 deadline=$((SECONDS + 30)) sessions
    kill "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
        sessions=$(grep -l '^session' /proc/"$pid"/task/*/comm 2>/dev/null | wc -l)
        stop_note+="a gateway did not end within 30 s of SIGTERM ($sessions session threads still running), killed"
        # Where its threads wait, for whoever looks into it.
        if command -v gdb >/dev/null; then
            gdb -batch -p "$pid" -ex 'thread apply all bt' >"$work/hung-gateway-$pid.txt" 2>&1 || true
            stop_note+=" (its threads' stacks: bench/work/load/hung-gateway-$pid.txt)"
        fi
        stop_note+="; "
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
}
stop_gateways() {
    local pid
    for pid in "${gateway_pids[@]}"; do stop_gateway "$pid"; done
    gateway_pids=()
}
server_started=""
shop_pids=()
cleanup() {
    local pid
    for pid in "${shop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    stop_gateways
    if [ -n "$server_started" ]; then
        /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    fi
    rm -f "$server_db" "$work"/run.fdb "$base_db"
}
trap cleanup EXIT

resident_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
fd_count() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 | wc -l; }
thread_count() { awk '/^Threads/ {print $2}' "/proc/$1/status"; }

# All shops start at once: with the default 250 places for connections that have not logged in yet,
# the gateway closes the oldest of them for newcomers and a burst of 500 or 1,000 logins loses many
# (measured: 178 of 500 and 675 of 1,000 failed). The benchmark raises that cap and the total to hold
# them all, and leaves every other option at its default.
gateway_limits=(--max-connections 1100 --max-connections-before-login 1100)

start_gateway() { # NAME DATABASE-OPTIONS...; sets gateway_port
    local name=$1
    shift
    rm -f "$work/$name.out"
    "$gateway_bin" "$@" "${gateway_limits[@]}" --listen 127.0.0.1:0 >"$work/$name.out" 2>"$work/$name.log" &
    gateway_pids+=($!)
    for _ in $(seq 150); do
        grep -q listening "$work/$name.out" 2>/dev/null && break
        sleep 0.2
    done
    gateway_port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/$name.out")
    [ -n "$gateway_port" ] || { echo "gateway $name did not start" >&2; cat "$work/$name.log" >&2; exit 1; }
}

# The embedded engine's lock directory is this script's; the server keeps its own.
start_server() { env -u FIREBIRD_LOCK /etc/init.d/firebird3.0 start >/dev/null; }

# The server takes a moment (more on a busy machine) before it answers: at most 30 s.
wait_for_server() {
    local deadline=$((SECONDS + 30))
    until mon_counts >/dev/null 2>&1 && [ -n "$(mon_counts)" ]; do
        [ $SECONDS -lt $deadline ] || { echo "the Firebird server did not answer" >&2; exit 1; }
        sleep 0.5
    done
}

mon_counts() { # attachments and transactions of the gateways' user, as SYSDBA
    isql-fb -q -user "$ISC_USER" -password "$ISC_PASSWORD" "127.0.0.1/3050:$server_db" <<'SQL' |
SET HEADING OFF;
SELECT (SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$USER = 'KESTREL_GW'),
       (SELECT COUNT(*) FROM MON$TRANSACTIONS t JOIN MON$ATTACHMENTS a ON a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID
        WHERE a.MON$USER = 'KESTREL_GW') FROM RDB$DATABASE;
SQL
        awk 'NF==2 {print $1 "/" $2; exit}'
}

# Waits until every gateway's descriptors are back to where they were before the shops came, at most
# 30 s: sessions end on their own threads after the sockets close.
settle() { # PID:FDS...
    local deadline=$((SECONDS + 30)) entry settled
    while [ $SECONDS -lt $deadline ]; do
        settled=1
        for entry in "$@"; do
            [ "$(fd_count "${entry%%:*}")" -le "${entry##*:}" ] || settled=""
        done
        [ -n "$settled" ] && return 0
        sleep 0.5
    done
}

# Shops that only logged in hold no result: the gateway takes their attachments back once they have
# been quiet for --attachment-idle-seconds (60 s by default), which is what an idle shop costs it.
# Waits until the log says so for every shop, at most 120 s.
wait_for_attachments_given_back() { # LOG SHOPS
    local deadline=$((SECONDS + 120))
    while [ "$(grep -c 'gave its attachment back' "$1")" -lt "$2" ] && [ $SECONDS -lt $deadline ]; do
        sleep 1
    done
}

# Starts one bench_load per port list ("A,B" and "B,A" for two gateways), waits until every shop is
# idle, takes the gateways' resident memory, lets the shops go and waits for them.
# Usage: run_shops TAG SHOPS LOOP-SECONDS STOP-AFTER-SECONDS PORTS...
run_shops() {
    local tag=$1 shops=$2 loop=$3 stop_after=$4
    shift 4
    local groups=$# group=0 first=1 per ports
    per=$((shops / groups))
    rm -f "$work/stop"
    for ports in "$@"; do
        local count=$per
        [ $group -eq $((groups - 1)) ] && count=$((shops - first + 1))
        mkdir -p "$work/folder-$group"
        timeout 400 "$bench" --folder "$work/folder-$group" --ports "$ports" --first $first --count $count \
            --sources $sources --word "$word" --major "$major" --middle "$middle" --loop-seconds "$loop" \
            --time-limit 300 --stop-file "$work/stop" --out "$work/$tag-$group.tsv" "${shop_options[@]}" </dev/null \
            >"$work/$tag-$group.stdout" 2>"$work/$tag-$group.stderr" &
        shop_pids+=($!)
        first=$((first + count))
        group=$((group + 1))
    done
    if [ "$stop_after" -gt 0 ]; then
        sleep "$stop_after"
        stopped_at=$(date +%s.%N)
        stop_gateway "${gateway_pids[0]}"
    fi
    # By name: a shop process may not have created its output yet.
    local deadline=$((SECONDS + 330))
    for group in $(seq 0 $((groups - 1))); do
        while ! grep -q '^idle' "$work/$tag-$group.stdout" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.5
        done
    done
    [ -z "$wait_given_back" ] || wait_for_attachments_given_back "$work/$tag-a.log" "$shops"
    idle_rss=()
    local i
    for i in "${!gateway_pids[@]}"; do
        kill -0 "${gateway_pids[i]}" 2>/dev/null && idle_rss[i]=$(resident_kib "${gateway_pids[i]}")
    done
    touch "$work/stop"
    local failed=0
    for pid in "${shop_pids[@]}"; do
        wait "$pid" || failed=1
    done
    shop_pids=()
    [ $failed -eq 0 ] || echo "a shop process of $tag ended with an error (see $work/$tag-*.stderr)" >&2
}

rows="$work/rows.md"
checks="$work/checks.md"
: >"$rows"
: >"$checks"

# One run: fresh data, the gateways, the shops, the figures and the checks.
# Usage: one_run SETUP SHOPS LOOP-SECONDS STOP-AFTER-SECONDS
one_run() {
    local setup=$1 shops=$2 loop=$3 stop_after=$4 tag
    tag=$(echo "$setup-$shops" | tr -c 'a-z0-9\n-' '-')
    local gateway_options=() ports_lists=()
    if [[ "$setup" == embedded* ]]; then
        cp "$base_db" "$work/run.fdb"
        start_gateway "$tag-a" --database "$work/run.fdb" --lock-dir "$FIREBIRD_LOCK"
        ports_lists=("$gateway_port")
    else
        /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
        cp "$base_db" "$server_db"
        chown firebird:firebird "$server_db"
        chmod 660 "$server_db"
        start_server
        server_started=1
        wait_for_server
        gateway_options=(--database "127.0.0.1/3050:$server_db" --db-user KESTREL_GW --db-password "$gw_password")
        start_gateway "$tag-a" "${gateway_options[@]}"
        local port_a=$gateway_port
        start_gateway "$tag-b" "${gateway_options[@]}"
        ports_lists=("$port_a,$gateway_port" "$gateway_port,$port_a")
    fi
    # A first session opens what the engine opens once (lock and temporary files): the baseline
    # is taken after one.
    local port
    for port in "${ports_lists[@]}"; do
        "$bench" --verify --folder "$work/folder-verify" --ports "${port%%,*}" --maintenance-password KOLIBRA7 \
            >/dev/null 2>&1 || true
    done
    local before=() pid
    for pid in "${gateway_pids[@]}"; do
        before+=("$pid:$(fd_count "$pid")")
    done
    local threads_before="" mon_before=""
    for pid in "${gateway_pids[@]}"; do threads_before+="$(thread_count "$pid") "; done
    [[ "$setup" == embedded* ]] || mon_before=$(mon_counts)
    run_shops "$tag" "$shops" "$loop" "$stop_after" "${ports_lists[@]}"

    # Resident memory: each gateway at its idle peak, and per idle logged-in session.
    local client_kib
    client_kib=$(awk -F'\t' '$1 == "run" {s += $4} END {print s}' "$work/$tag"-*.tsv)
    local live=() entry
    for entry in "${before[@]}"; do kill -0 "${entry%%:*}" 2>/dev/null && live+=("$entry"); done
    settle "${live[@]}"
    local leaks="" threads_after=""
    for entry in "${live[@]}"; do
        pid=${entry%%:*}
        leaks+="fds $(fd_count "$pid")/${entry##*:} "
        threads_after+="$(thread_count "$pid") "
    done
    leaks+="threads ${threads_after% }/${threads_before% }"
    # Resident memory: each gateway with every shop idle and logged in, and per idle session what the
    # gateway handed back once its sessions had gone (the engine's page cache stays; the gateway left
    # standing after a stop holds every shop).
    local memory="" per_session="" i sessions=$((shops / ${#idle_rss[@]}))
    for i in "${!idle_rss[@]}"; do
        memory+="$((idle_rss[i] / 1024)) "
        per_session+="$(((idle_rss[i] - $(resident_kib "${gateway_pids[i]}")) / sessions)) "
    done
    if [[ "$setup" != embedded* ]]; then
        # A gateway stopped by the run must have taken its attachments with it.
        local mon_after
        for _ in $(seq 20); do
            mon_after=$(mon_counts)
            [ "$mon_after" = "$mon_before" ] && break
            [ "$stop_after" -gt 0 ] && [ "${mon_after%%/*}" -le "${mon_before%%/*}" ] && break
            sleep 0.5
        done
        leaks+=", attachments/transactions $mon_after (before $mon_before)"
    fi
    # The gateway may still be ending the shops' sessions: the maintenance login tries three times.
    local verified="" attempt
    for attempt in 1 2 3; do
        verified=$("$bench" --verify --folder "$work/folder-verify" --ports "${ports_lists[-1]%%,*}" \
            --maintenance-password KOLIBRA7 "$work/$tag"-*.tsv 2>"$work/$tag-verify.stderr") || true
        [ -n "$verified" ] && break
        sleep 5
    done
    local row
    row=$("$bench" --report --setup "$setup" "$work/$tag"-*.tsv 2>>"$work/$tag-verify.stderr")
    stop_gateways
    echo "$row ${memory% } | ${per_session% } | $((client_kib / shops)) |" >>"$rows"
    echo "- $setup, $shops shops: ${verified:-verification did not run (see $work/$tag-verify.stderr)}; after the shops left: $leaks${stop_note:+; $stop_note}" >>"$checks"
    stop_note=""
    tail -1 "$rows"
    tail -1 "$checks"
}

sizes=${LOAD_SIZES:-50 200 500 1000}
shop_options=()
wait_given_back=""
for shops in $sizes; do
    one_run embedded $shops 0 0
done
# The same shops logged in and idle without having worked: what a session holds by itself.
shop_options=(--login-only)
wait_given_back=1
one_run "embedded, logged in only" "${sizes##* }" 0 0
wait_given_back=""
shop_options=()
# Ordering without a pause: 500 shops go round for 40 s, every round an order drawing from the
# day's one counter.
one_run "embedded, going round" 500 40 0
[ -z "${LOAD_EMBEDDED_ONLY:-}" ] || exit 0

# The server set-up: the Debian server with the gateways' own database user.
/etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
cp "$base_db" "$server_db"
chown firebird:firebird "$server_db"
chmod 660 "$server_db"
. /etc/firebird/3.0/SYSDBA.password
export ISC_USER ISC_PASSWORD
start_server
server_started=1
wait_for_server
gw_password="load-$(openssl rand -hex 8)"
isql-fb -q -user "$ISC_USER" -password "$ISC_PASSWORD" "127.0.0.1/3050:$server_db" <<SQL
CREATE OR ALTER USER KESTREL_GW PASSWORD '$gw_password';
COMMIT;
SQL
for shops in $sizes; do
    one_run "two gateways" $shops 0 0
done
# Failover: 500 shops go round for 40 s; gateway a is stopped 20 s after they started.
one_run "two gateways, a stopped" 500 40 20

{
    echo "Measured by \`bench/load/run.sh\`: N shops through the client's own classes without windows, one"
    echo "thread with its own event loop per shop, from $sources loopback source addresses; the demo database with"
    echo "the load shops added. Each shop logs in, searches \"$word\", opens category $middle ($major, $category_rows"
    echo "variants), adds one product of it to cart 1 (the cart saves), places the order, lists today's orders,"
    echo "opens the voucher ledger of the last month, adds one more product (a cart left saved) and stays logged"
    echo "in. Gateway options are the defaults but \`${gateway_limits[*]}\` (a burst of"
    echo "logins beyond the default 250 connections before login loses the oldest of them). Throughput: steps a"
    echo "second over the time from the start to the last shop idle. Times in ms, p50 / p99. Gateway memory:"
    echo "resident size with every shop idle and logged in; per session: what the gateway handed back once its"
    echo "shops had logged out, divided by them (the engine's page cache stays and is not counted); client: the"
    echo "load generator's resident size per shop. \"logged in only\": the shops log in, read their cart as the"
    echo "program does after a login, and stay idle; their gateway memory is taken once the gateway has let"
    echo "their attachments go (after 60 s without a request). \"going round\": 500 shops go round for 40 s"
    echo "without a pause, each round an order drawing from the day's one counter, so the counter's draws set"
    echo "the pace. Two gateways: the shops split between them, both in front"
    echo "of one Firebird 3 server (Super mode). \"a stopped\": 500 shops go round for 40 s and gateway a gets"
    echo "SIGTERM 20 s after the start; its shops come back through gateway b (the second DBDSPort port) after the"
    echo "keeper's 5-second reconnect; \"back\" is from the drop to the automatic login accepted again, and steps"
    echo "caught by the drop are taken again once the shop is back, as a shop would click again."
    echo
    echo "| set-up | shops | errors | time s | steps/s | login | search | category | cart | order | orders | ledger | back after a drop | gateway MiB | KiB per session | client KiB per shop |"
    echo "|---|---:|---:|---:|---:|---|---|---|---|---|---|---|---|---|---|---:|"
    cat "$rows"
    echo
    echo "Checks after each run:"
    echo
    cat "$checks"
} | bench_section "# Load"
