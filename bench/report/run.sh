#!/usr/bin/env bash
# Builds and runs the report engine benchmark and puts its table into bench/RESULTS.md (its own
# section). Usage: bench/report/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/lib.sh
cmake --preset default >/dev/null
cmake --build --preset default --target bench_report
out="$(mktemp)"
bench_started
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" build/bench/report/bench_report >"$out"
{
    echo "Measured by \`bench/report/run.sh\` (\`build/bench/report/bench_report\`, RelWithDebInfo): documents"
    echo "composed, prepared and exported in this process, no database. No anchor: the goal column is the"
    echo "reference."
    echo
    cat "$out"
} | bench_section "# Report engine, with the detail ledger print"
rm -f "$out"
