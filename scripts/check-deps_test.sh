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
# configuration come only from libgtest-dev once libgmock-dev no longer pulls it in, and the
# test programs link GMock's library.
check 0 "" "$build"
check 0 "" "$build" --without qt6-base-dev
check 1 "libqt6opengl6-dev" "$build" --without libqt6opengl6-dev
check 1 "libgmock-dev libgtest-dev" "$build" --without libgtest-dev --without libgmock-dev

# A package installed here that the list's dependencies name only as a later alternative of
# "a | b" (never first, never as the one provider of a virtual package): apt-get on a fresh
# machine installs a, so a file of b must be named.
listed=$("$(dirname "$0")/install-deps.sh" --list | xargs)
second="" second_file=""
while read -r p; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || continue
  second_file=$(dpkg-query -L "$p" | grep -E '^/usr/[^ ]+$' |
                while read -r f; do [ -f "$f" ] && echo "$f"; done | head -1)
  if [ -n "$second_file" ]; then
    second=$p
    break
  fi
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
           --no-replaces --no-enhances $listed | awk -v listed="$listed" '
  BEGIN { n = split(listed, l, " "); for (i = 1; i <= n; i++) first[l[i]] = 1 }
  /^[^ |]/ { lead = 1; next }
  /^    / { first[$1] = 1; next }
  /^ [ |](Pre)?Depends: / {
    name = $2
    sub(/:.*/, "", name)
    if (lead) first[name] = 1; else later[name] = 1
    lead = ($0 !~ /^ [|]/)
  }
  END { for (p in later) if (!(p in first)) print p }' | sort)

# A tiny recorded build: a library dpkg knows only without the /usr prefix (merged /usr) is
# still found; a header and a library to link that no package installed are named, and so is
# the package above.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
libc=/usr$(dpkg-query -L libc6 | grep -m1 '^/lib/.*/libc\.so\.6$')
touch "$fixture/CMakeCache.txt"
cat > "$fixture/build.ninja" <<EOF
rule record
  command = printf 'out: $libc /usr/include/tavo-absent.h $second_file\n' > out.d && touch out
  depfile = out.d
  deps = gcc
build out: record
  LINK_LIBRARIES = /usr/lib/libtavo-absent.so
EOF
ninja -C "$fixture" --quiet > /dev/null
if [ -n "$second" ]; then
  check 1 "$(printf '%s\n' /usr/include/tavo-absent.h /usr/lib/libtavo-absent.so "$second" |
             sort | xargs)" "$fixture"
else
  echo "No package here is reached only as a later alternative: that case goes unchecked."
  check 1 "/usr/include/tavo-absent.h /usr/lib/libtavo-absent.so" "$fixture"
fi

[ $failed -eq 0 ] && echo "check-deps: all cases pass"
exit $failed
