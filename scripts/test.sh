#!/usr/bin/env bash
# Builds everything and runs every test: what CI runs on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/packages.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
