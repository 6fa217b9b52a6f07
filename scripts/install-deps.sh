#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need; only those missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
  libcgal-dev libgmp-dev libmpfr-dev
  libespeak-ng-dev espeak-ng-data
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  libgtest-dev libgmock-dev poppler-utils xvfb xauth openbox x11-utils
  # The desktop's opener alone (no desktop): the tests of Help through it run against it.
  xdg-utils
  libbenchmark-dev libsuitesparse-dev libeigen3-dev
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
