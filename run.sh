#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a release, lays out a program folder in dist/
# and starts the launcher there.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"

dist=$PWD/dist
mkdir -p "$dist/data" "$dist/bitmap"
for p in TAVO235 TAVO-VEDI TAVO-Doreridoz TAVO-Lorvane TAVO-Quendle Norvik; do
  for f in build/release/*/"$p"; do
    [ -x "$f" ] && cp -f "$f" "$dist/"
  done
done
if [ -d examples ]; then
  cp -rf examples "$dist/"
fi

[ "${1:-}" = "--no-start" ] && exit 0
cd "$dist"
exec ./TAVO235
