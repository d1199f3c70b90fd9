#!/usr/bin/env bash
# Builds the demo database: the schema and the write guards, then the demo data set written by
# kestrel-demo-db.
#
#   db/build-demo-db.sh OUT.fdb [--small] [--seed N] [--today yyyy-mm-dd]
#
# --small builds the reduced data set the tests use (seconds instead of minutes). The generator is
# build/db/demo/kestrel-demo-db unless KESTREL_DEMO_DB_BIN names another. The database is built
# under a temporary name next to OUT with forced writes off (much faster for a bulk load), switched
# back to forced writes, and only then moved onto OUT.
set -euo pipefail

prog=build-demo-db
here=$(cd -- "$(dirname -- "$0")" && pwd -P)
root=$(dirname -- "$here")

if [ $# -lt 1 ]; then
    echo "usage: $0 OUT.fdb [--small] [--seed N] [--today yyyy-mm-dd]" >&2
    exit 2
fi
out=$1
shift
generator_args=(--scale full)
while [ $# -gt 0 ]; do
    case "$1" in
        --small) generator_args=(--scale small); shift ;;
        --seed|--today)
            [ $# -ge 2 ] || { echo "$prog: $1 needs a value" >&2; exit 2; }
            generator_args+=("$1" "$2"); shift 2 ;;
        *) echo "$prog: unknown option $1" >&2; exit 2 ;;
    esac
done

generator=${KESTREL_DEMO_DB_BIN:-$root/build/db/demo/kestrel-demo-db}
if [ ! -x "$generator" ]; then
    echo "$prog: $generator not found; build the target kestrel-demo-db first" >&2
    exit 2
fi

out_dir=$(dirname -- "$out")
mkdir -p -- "$out_dir"
out_dir=$(cd -- "$out_dir" && pwd -P)
out_path="$out_dir/$(basename -- "$out")"

work=$(mktemp -d "$out_dir/.build-demo-db.XXXXXX")
lock=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-fblock.XXXXXX")
cleanup() { rm -rf -- "$work" "$lock"; }
trap cleanup EXIT

db="$work/demo.fdb"
bash "$here/build-db.sh" --async-writes "$db" "$here/schema.sql" "$here/guards.sql"

# The generator and gfix open the same file one after the other: one lock directory for both.
export FIREBIRD_LOCK=$lock
unset ISC_USER ISC_PASSWORD
"$generator" --database "$db" "${generator_args[@]}"
gfix -user SYSDBA -write sync "$db"

mv -f -- "$db" "$out_path"
echo "$prog: wrote $out_path ($(du -h -- "$out_path" | cut -f1))" >&2
