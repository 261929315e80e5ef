#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests get a private session bus; each test process makes
# its own temporary HOME.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build_dir="${KELVANE_BUILD_DIR:-build}"
cd "$build_dir"
exec dbus-run-session -- ctest --output-on-failure -j "$(nproc)" "$@"
