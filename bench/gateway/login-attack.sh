#!/usr/bin/env bash
# Measures logins under attack against a real kestrel-gateway on loopback (bench_login_attack) over a
# copy of the test database, and prints the table for bench/RESULTS.md.
# Usage: bench/gateway/login-attack.sh [SECONDS-PER-SCENARIO]
set -euo pipefail
cd "$(dirname "$0")/../.."
work=bench/work/login-attack
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway bench_login_attack kestrel_test_template
rm -rf "$work"
mkdir -p "$work/lock"
cp build/testdata/template.fdb "$work/login.fdb"
build/bench/gateway/bench_login_attack build/src/gateway/kestrel-gateway "$work/login.fdb" "$work/lock" "${1:-30}"
rm -rf "$work"
