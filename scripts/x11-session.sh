#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a desktop of its own, as a user's session has one: a virtual X server, the
# openbox window manager, a private D-Bus session bus and the accessibility (AT-SPI) bus on it.
# Qt programs the command starts take that display (QT_QPA_PLATFORM=xcb) with their
# accessibility on. Everything started here ends with the command, and also when this script is
# killed. The command's exit status is the script's.
# Usage: scripts/x11-session.sh [--screen WIDTHxHEIGHT] command [args...]   (1280x800 unless
#        given)
set -euo pipefail

screen=1280x800
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxH] command [args...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavo-x11.XXXXXX")
mkdir -m 700 "$dir/run"
: >"$dir/pids"

# Whatever happens to this script, the session goes once neither it nor the command holds the
# pipe any more: the reader below then stops everything started here (the session bus takes
# the accessibility bus and its registry with it: they run in its process group).
exec {alive}> >(
  read -r _ || true
  while read -r pid; do
    kill -TERM -- "$pid" 2>/dev/null || true
  done <"$dir/pids"
)
watchdog=$!
started() { echo "$1" >>"$dir/pids"; }
finish() {
  local status=$?
  exec {alive}>&-
  wait "$watchdog" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$status" -ne 0 ] && [ -s "$dir/session.log" ]; then
    echo "--- the session's own output:" >&2
    cat "$dir/session.log" >&2
  fi
  rm -rf "$dir"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Each step waits for its server to say it is ready (through a pipe of its own, which no other
# server holds open), bounded by a timeout that only a broken installation reaches.
mkfifo "$dir/display" "$dir/bus" "$dir/wm"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" {alive}>&- \
  >>"$dir/session.log" 2>&1 &
started $!
read -r -t 60 display <"$dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" XDG_RUNTIME_DIR="$dir/run"

setsid dbus-daemon --session --nofork --address="unix:path=$dir/run/bus" --print-address=3 \
  3>"$dir/bus" {alive}>&- >>"$dir/session.log" 2>&1 &
started "-$!"
read -r -t 60 bus <"$dir/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$bus

openbox --config-file /etc/xdg/openbox/rc.xml --startup "sh -c 'echo up >$dir/wm'" \
  {alive}>&- >>"$dir/session.log" 2>&1 &
started $!
read -r -t 60 _ <"$dir/wm" || { echo "openbox did not start" >&2; exit 1; }

# The session bus starts the accessibility bus on this first call and answers once it is up;
# programs connect to it only when it is there when they start.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress {alive}>&- >"$dir/a11y" 2>>"$dir/session.log" ||
  { echo "the accessibility bus did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$dir/config"
"$@"
