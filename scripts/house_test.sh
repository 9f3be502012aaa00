#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs scripts/house.py on small houses: a cycle through a source file is named edge by edge and
# fails; a room's own header, a header of another folder of the same name and a sub-folder's
# header are no arrows of the house.
# Usage: scripts/house_test.sh
set -uo pipefail
house=$(cd "$(dirname "$0")" && pwd)/house.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect WANT_STATUS WANTED_BACK_ARROWS FOLDER: the arrows as "a -> b" lines, sorted.
expect() {
  local want_rc=$1 want=$2 folder=$3 out rc got
  out=$(cd "$work" && python3 "$house" "$folder" 2>&1)
  rc=$?
  got=$(sed -n 's/^  \([^ ]* -> [^ ]*\) .*/\1/p' <<< "$out" | sort | paste -sd ';' -)
  if [ "$rc" != "$want_rc" ] || [ "$got" != "$want" ]; then
    echo "FAIL: house.py $folder: status $rc (wanted $want_rc), back arrows \"$got\" (wanted \"$want\")"
    echo "$out" | sed 's/^/    /'
    failed=1
  fi
}

mkdir -p "$work/top/up" "$work/top/sub" "$work/other"
printf '#include "low.h"\n' > "$work/top/up/high.h"
printf '#include "high.h"\n#include "mid.h"\n' > "$work/top/up/high.cpp"
printf '#pragma once\n' > "$work/top/up/mid.h"
printf '#include "up/high.h"\n' > "$work/top/up/mid.cpp"
printf '#pragma once\n' > "$work/top/up/low.h"
# The cycle: mid's source leans on high, high's on mid.
expect 1 "high -> mid;mid -> high" top/up
# Cut at mid: what stays points down, whatever else is named alike.
printf '#include "low.h"\n#include "other/mid.h"\n#include "sub/mid.h"\n' > "$work/top/up/mid.cpp"
printf '#pragma once\n' > "$work/other/mid.h"
mkdir -p "$work/top/up/sub"
printf '#include "../high.h"\n' > "$work/top/up/sub/mid.h"
expect 0 "" top/up
exit $failed
