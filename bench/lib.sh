# shellcheck shell=bash
# Shared by the benchmark scripts (sourced, not run). Every script calls bench_started when its
# measurement begins (after the build), so that each section of bench/RESULTS.md states the machine's
# core count and load at that moment, in the same words.

bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Remembers the start: time, core count and load average (1, 5 and 15 minutes, /proc/loadavg).
bench_started() {
    local one five fifteen
    read -r one five fifteen _ </proc/loadavg
    bench_conditions="Started $(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores; load average $one / $five / $fifteen (1 / 5 / 15 min)."
}

# Writes standard input as the section of bench/RESULTS.md with this heading; its first paragraph is
# the machine's state from bench_started.
bench_section() { # HEADING
    { echo "$1"; echo; echo "$bench_conditions"; echo; cat; } | bash "$bench_root/bench/results-section.sh" "$1"
    echo "Wrote \"$1\" in bench/RESULTS.md"
}

# Builds a demo database (the full one, or the small one with --small) unless it exists.
bench_demo_db() { # PATH [--small]
    [ -f "$1" ] && return
    echo "Building the demo database $1 ..."
    mkdir -p "$(dirname "$1")"
    cmake --build --preset default --target kestrel-demo-db >/dev/null
    bash "$bench_root/db/build-demo-db.sh" "$@"
}

# Starts kestrel-gateway on a free loopback port with the given options, in the background; sets
# gateway_pid and gateway_port. OUT-FILE receives its standard output (the "listening" line).
bench_start_gateway() { # OUT-FILE LOG-FILE GATEWAY-OPTIONS...
    local out=$1 log=$2 deadline=$((SECONDS + 30))
    shift 2
    rm -f "$out"
    "$bench_root/build/src/gateway/kestrel-gateway" "$@" --listen 127.0.0.1:0 >"$out" 2>"$log" &
    gateway_pid=$!
    until grep -q listening "$out" 2>/dev/null; do
        if ! kill -0 "$gateway_pid" 2>/dev/null || ((SECONDS > deadline)); then
            cat "$log" >&2
            return 1
        fi
        sleep 0.1
    done
    # shellcheck disable=SC2034 # read by the scripts that source this file
    gateway_port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$out")
}

bench_stop_gateway() {
    [ -n "${gateway_pid:-}" ] || return 0
    kill "$gateway_pid" 2>/dev/null || true
    wait "$gateway_pid" 2>/dev/null || true
    gateway_pid=""
}
