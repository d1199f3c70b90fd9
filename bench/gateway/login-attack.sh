#!/usr/bin/env bash
# Measures logins under attack against a real kestrel-gateway on loopback (bench_login_attack) over a
# copy of the test database, and puts the table into bench/RESULTS.md (section "Logins under attack").
# Usage: bench/gateway/login-attack.sh [SECONDS-PER-SCENARIO]
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
seconds=${1:-30}
work=bench/work/login-attack
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_login_attack kestrel_test_template
rm -rf "$work"
mkdir -p "$work/lock"
trap 'rm -rf "$work"' EXIT
cp build/testdata/template.fdb "$work/login.fdb"
bench_started
build/bench/gateway/bench_login_attack build/src/gateway/kestrel-gateway "$work/login.fdb" "$work/lock" "$seconds" \
    >"$work/table.md"
{
    echo "Measured by \`bench/gateway/login-attack.sh $seconds\`:"
    echo "a real kestrel-gateway on loopback over a copy of the test database, its default options except"
    echo "\`--max-connections-per-address 128\` (so that all 100 connections get in and the login limits, not the"
    echo "connection cap, have to hold them). 100 parallel connections guess one login ID's password (or a new"
    echo "made-up ID per attempt), each sending its next login as soon as the last is answered; meanwhile a shop"
    echo "(\`shop2\`, which logged in from the same address once before the attack) logs in every 2 s. \"No lock\""
    echo "runs add \`--login-lock-after 1000000\` to show the back-off alone. No anchor."
    echo
    cat "$work/table.md"
} | bench_section "# Logins under attack"
