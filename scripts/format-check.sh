#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from the house style in .clang-format, naming the lines.
# The formatter's version is pinned: another version lays out some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format-14}
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if ! "$fmt" --dry-run --Werror "${files[@]}"; then
  echo "Not in the house style: run $fmt -i on the files above" >&2
  exit 1
fi
echo "Format check: ${#files[@]} files in the house style"
