#!/usr/bin/env bash
# Builds a fresh embedded Firebird database from SQL scripts:
#
#   db/build-db.sh OUT.fdb SQLFILE...
#
# The database (dialect 3, UTF8, 8 KiB pages) is created at a temporary path
# next to OUT, every script runs in order through isql as SYSDBA (embedded,
# no server), and only a database that took every script is renamed onto
# OUT, so a half-built file never sits there. The first SQL error stops the
# build with isql's message and a non-zero exit.
#
# The engine gets a lock directory of its own, so parallel builds and tests
# never share lock files.
set -euo pipefail

prog=build-db

# --async-writes turns forced writes off: for throw-away test databases only.
async_writes=0
if [ "${1:-}" = "--async-writes" ]; then
    async_writes=1
    shift
fi

if [ $# -lt 2 ]; then
    echo "usage: $0 [--async-writes] OUT.fdb SQLFILE..." >&2
    exit 2
fi
out=$1
shift

if ! command -v isql-fb >/dev/null 2>&1; then
    echo "$prog: isql-fb not found (Debian package firebird3.0-utils)" >&2
    exit 2
fi
for sql in "$@"; do
    if [ ! -f "$sql" ] || [ ! -r "$sql" ]; then
        echo "$prog: cannot read $sql" >&2
        exit 2
    fi
done

out_dir=$(dirname -- "$out")
mkdir -p -- "$out_dir"
out_dir=$(cd -- "$out_dir" && pwd -P)
out_path="$out_dir/$(basename -- "$out")"

# Same directory as OUT, so the final rename stays on one file system.
work=$(mktemp -d "$out_dir/.build-db.XXXXXX")
lock=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-fblock.XXXXXX")
cleanup() { rm -rf -- "$work" "$lock"; }
trap cleanup EXIT

export FIREBIRD_LOCK=$lock
# A password or user from the caller's environment has no business here.
unset ISC_USER ISC_PASSWORD

db="$work/new.fdb"
db_literal=${db//\'/\'\'}

if ! printf "SET SQL DIALECT 3;\nCREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n" \
        "$db_literal" | isql-fb -q -bail -u SYSDBA; then
    echo "$prog: could not create the database" >&2
    exit 1
fi

for sql in "$@"; do
    if ! isql-fb -q -bail -u SYSDBA -ch UTF8 -i "$sql" "$db" </dev/null; then
        echo "$prog: $sql failed; $out_path was not written" >&2
        exit 1
    fi
done

if [ "$async_writes" = 1 ]; then
    gfix -user SYSDBA -write async "$db"
fi

mv -f -- "$db" "$out_path"
