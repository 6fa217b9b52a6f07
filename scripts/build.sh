#!/usr/bin/env bash
# Configures and builds into a build folder (default build/); extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ORVA_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja "$@"
cmake --build "$dir" --parallel "$(nproc)"
