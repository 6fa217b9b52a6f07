#!/usr/bin/env bash
# Fresh machine to a full test run: dependencies, build, every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh "$@"
dir=${ORVA_BUILD_DIR:-build}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)"
