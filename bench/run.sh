#!/usr/bin/env bash
# The benchmark suite in one command: installs what is missing, builds the benchmarks, runs the chosen
# suites (all of them without arguments) one after another and writes each one's section of
# bench/RESULTS.md. A suite that fails is reported at the end; the others still run.
# Usage: bash bench/run.sh [SUITE...]    bash bench/run.sh --list
set -euo pipefail
cd "$(dirname "$0")/.."

suites=(gateway catalogue cart ledger report hostile quickorder numbering login-attack load)
declare -A script=(
    [gateway]=bench/gateway/run.sh
    [catalogue]=bench/catalogue/run.sh
    [cart]=bench/cart/run.sh
    [ledger]=bench/ledger/run.sh
    [report]=bench/report/run.sh
    [hostile]=bench/hostile/run.sh
    [quickorder]=bench/cart/run-quickorder.sh
    [numbering]=bench/hostile/run-numbering.sh
    [login-attack]=bench/gateway/login-attack.sh
    [load]=bench/load/run.sh
)

if [ "${1:-}" = --list ]; then
    for suite in "${suites[@]}"; do echo "$suite  ${script[$suite]}"; done
    exit 0
fi
chosen=("$@")
((${#chosen[@]})) || chosen=("${suites[@]}")
for suite in "${chosen[@]}"; do
    [ -n "${script[$suite]:-}" ] || { echo "unknown suite '$suite'; the suites: ${suites[*]}" >&2; exit 2; }
done

bash scripts/packages.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kestrel-gateway kestrel-sql kestrel-demo-db kestrel_test_template \
    bench_gateway bench_login_attack bench_catalogue bench_cart bench_quickorder bench_ledger bench_report \
    bench_hostile bench_numbering bench_load

logs=bench/work/logs
mkdir -p "$logs"
failed=()
summary=()
for suite in "${chosen[@]}"; do
    echo "=== $suite (${script[$suite]}), log in $logs/$suite.log"
    start=$SECONDS
    if bash "${script[$suite]}" >"$logs/$suite.log" 2>&1; then
        summary+=("$suite: $((SECONDS - start)) s")
    else
        summary+=("$suite: FAILED after $((SECONDS - start)) s, see $logs/$suite.log")
        failed+=("$suite")
        tail -n 20 "$logs/$suite.log" >&2
    fi
    echo "${summary[-1]}"
done
echo "=== done in $SECONDS s"
printf '%s\n' "${summary[@]}"
((${#failed[@]} == 0)) || { echo "failed: ${failed[*]}" >&2; exit 1; }
