#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs scripts/check-deps.sh on a built tree with packages left out of install-deps.sh's list
# and expects it to name exactly the packages the build then lacks.
# Usage: scripts/check-deps_test.sh BUILD_DIR
set -uo pipefail
checker=$(cd "$(dirname "$0")" && pwd)/check-deps.sh
build=$1
failed=0

# check WANT_STATUS "WANTED LINES" BUILD_DIR [--without PACKAGE]...
# WANTED LINES: the checker's "missing:" package names and "unowned:" files, sorted.
check() {
  local want_rc=$1 want=$2 dir=$3
  shift 3
  local out rc got
  out=$("$checker" "$@" "$dir" 2>&1)
  rc=$?
  got=$(sed -n -e 's/^missing: \([^ ]*\).*/\1/p' -e 's/^unowned: //p' <<< "$out" | sort | xargs)
  if [ "$rc" != "$want_rc" ] || [ "$got" != "$want" ]; then
    echo "FAIL: check-deps.sh $* $dir: status $rc (wanted $want_rc), named \"$got\" (wanted \"$want\")"
    echo "$out" | sed 's/^/    /'
    failed=1
  fi
}

# The real build: the full list covers it; qt6-base-dev alone may go, since qt6-charts-dev
# depends on it; Qt Charts' CMake files need Qt's OpenGL configuration, which no package
# depends on, so leaving out libqt6opengl6-dev must be caught; the test headers and GTest's
# configuration come only from libgtest-dev once libgmock-dev no longer pulls it in.
check 0 "" "$build"
check 0 "" "$build" --without qt6-base-dev
check 1 "libqt6opengl6-dev" "$build" --without libqt6opengl6-dev
check 1 "libgtest-dev" "$build" --without libgtest-dev --without libgmock-dev

# A tiny recorded build: a library dpkg knows only without the /usr prefix (merged /usr) is
# still found, and a header that no package installed is named.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
libc=/usr$(dpkg-query -L libc6 | grep -m1 '^/lib/.*/libc\.so\.6$')
touch "$fixture/CMakeCache.txt"
cat > "$fixture/build.ninja" <<EOF
rule record
  command = printf 'out: $libc /usr/include/tavo-absent.h\n' > out.d && touch out
  depfile = out.d
  deps = gcc
build out: record
EOF
ninja -C "$fixture" --quiet > /dev/null
check 1 "/usr/include/tavo-absent.h" "$fixture"

[ $failed -eq 0 ] && echo "check-deps: all cases pass"
exit $failed
