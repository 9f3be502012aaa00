#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs scripts/x11-session.sh as its callers meet it: the command's status comes back, and the
# caller's accessibility bus is not the one its programs talk on; a signal to its process group
# (timeout, a cancelled CI job) ends it, leaving no process and no folder of it; a window manager
# that is missing or does not start is named, and the script ends at once instead of waiting.
# Usage: scripts/x11-session_test.sh
set -uo pipefail
session=$(cd "$(dirname "$0")" && pwd)/x11-session.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Bounds a working session never reaches, even on a loaded machine; a broken one blocks for
# good (the desktop of the x11 tests starts in a few seconds; the script waits a minute for a
# server before it gives up).
StartBound=120 EndBound=40

# waitFor SECONDS COMMAND...: true once the command succeeds, false when the bound passes first.
waitFor() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# The processes left of a session: those of its process group, and those that run with its
# folder in their command line or environment (everything it starts after the X server).
leftOf() {
  local group=$1
  # In a file, so that grep's own command line does not hold the folder.
  echo "$2" >"$work/folder"
  {
    ps -e -o pid=,pgid= | awk -v group="$group" '$2 == group { print $1 }'
    grep -lsF -f "$work/folder" /proc/[0-9]*/cmdline /proc/[0-9]*/environ | cut -d/ -f3
  } | sort -u | while read -r pid; do
    ps -o pid=,stat=,args= -p "$pid"
  done | awk '$2 !~ /^Z/'
}

# The command's status, and the caller's accessibility bus left out.
out=$(AT_SPI_BUS_ADDRESS="unix:path=$work/callers-bus" "$session" \
  sh -c 'echo "bus: ${AT_SPI_BUS_ADDRESS-none}"; exit 7' 2>&1)
rc=$?
[ "$rc" = 7 ] || fail "the command's status 7 came back as $rc: $out"
grep -qx "bus: none" <<<"$out" || fail "the caller's accessibility bus reached the command: $out"

# A signal to the group, as timeout sends it, while the command runs.
setsid "$session" sh -c 'echo "$XDG_RUNTIME_DIR" >"$0.tmp" && mv "$0.tmp" "$0"; exec sleep 600' \
  "$work/started" >"$work/term.log" 2>&1 &
group=$!
if ! waitFor "$StartBound" test -s "$work/started"; then
  fail "the session did not start: $(cat "$work/term.log")"
  kill -KILL -- "-$group" 2>/dev/null
else
  dir=$(dirname "$(cat "$work/started")")
  kill -TERM -- "-$group"
  if ! waitFor "$EndBound" ended "$group"; then
    fail "the session still runs after SIGTERM to its group: $(leftOf "$group" "$dir")"
  else
    wait "$group"
    rc=$?
    [ "$rc" -ne 0 ] || fail "a session ended by SIGTERM reported success"
    # Its servers end as it ends; the buses' own may take a moment after their group's signal.
    waitFor "$EndBound" test -z "$(leftOf "$group" "$dir")" ||
      fail "SIGTERM to the group left processes: $(leftOf "$group" "$dir")"
    [ ! -e "$dir" ] || fail "SIGTERM to the group left the folder $dir"
  fi
fi

# A window manager that ends at once, and one not installed at all.
mkdir "$work/broken" "$work/without"
printf '#!/bin/sh\nexit 1\n' >"$work/broken/openbox"
chmod +x "$work/broken/openbox"
# Every command there is but openbox (a name in both folders is linked once).
ln -s /usr/bin/* /usr/sbin/* "$work/without/" 2>/dev/null
rm "$work/without/openbox"
# noWindowManager NAME PATH SAID: the session on that PATH fails at once, saying SAID.
noWindowManager() {
  local name=$1 said=$3 pid rc
  PATH=$2 "$session" true >"$work/$name.log" 2>&1 &
  pid=$!
  if ! waitFor "$EndBound" ended "$pid"; then
    fail "with openbox $name the session still waits"
    kill -TERM "$pid"
  fi
  wait "$pid"
  rc=$?
  [ "$rc" -ne 0 ] || fail "with openbox $name the session reported success"
  grep -qF "$said" "$work/$name.log" ||
    fail "with openbox $name it did not say \"$said\": $(cat "$work/$name.log")"
}
noWindowManager broken "$work/broken:$PATH" "openbox did not start"
noWindowManager missing "$work/without" "openbox is not installed"

[ "$failed" -eq 0 ] && echo "x11-session: statuses, buses, signals and missing servers handled"
exit "$failed"
