#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"
exec build/dev/app/lanternmoth "$@"
