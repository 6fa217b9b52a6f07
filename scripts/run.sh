#!/usr/bin/env bash
# Fresh machine to running program: dependencies, build, staged installation tree, start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${ORVA_BUILD_DIR:-build}/dist/orva"
