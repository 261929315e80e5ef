#!/usr/bin/env bash
# Sets up, builds and starts Kelvane.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec "${KELVANE_BUILD_DIR:-build}/src/kelvane" "$@"
