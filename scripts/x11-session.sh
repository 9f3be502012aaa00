#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a desktop of its own, as a user's session has one: a virtual X server, a
# window manager (openbox unless another is asked for), a private D-Bus session bus and the
# accessibility (AT-SPI) bus on it.
# Qt programs the command starts take that display (QT_QPA_PLATFORM=xcb) with their
# accessibility on, and find the accessibility bus through that session bus, never through one
# the caller names. Everything started here ends with the command, and also when this script is
# killed: within seconds of a signal to its process group (as timeout or a cancelled CI job
# sends), its folder gone. A server that does not start is named within seconds of its end. The
# command's exit status is the script's.
# Usage: scripts/x11-session.sh [--screen WIDTHxHEIGHT] [--wm openbox|xfwm4|metacity]
#        command [args...]   (1280x800 and openbox unless given). xfwm4 and metacity run with
#        their compositors on, as their desktops start them; they are for trying the programs
#        under a compositing window manager and are not among the packages the tests install.
set -euo pipefail

screen=1280x800
wm=openbox
while [ $# -gt 1 ]; do
  case $1 in
    --screen) screen=$2 ;;
    --wm) wm=$2 ;;
    *) break ;;
  esac
  shift 2
done
usage="usage: $0 [--screen WxH] [--wm openbox|xfwm4|metacity] command [args...]"
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
case $wm in
  openbox) tools=(openbox) ;;
  # Each says it is up only by the check window it hangs on the root window.
  xfwm4 | metacity) tools=("$wm" xprop) ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
for tool in Xvfb dbus-daemon dbus-send setsid "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
unset AT_SPI_BUS_ADDRESS

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavo-x11.XXXXXX")
mkdir -m 700 "$dir/run"
: >"$dir/pids"

# Should this script be killed alone, with no chance to clean up (SIGKILL), the session goes once
# the command no longer holds the pipe either: the reader below then stops everything started
# here (the session bus takes the accessibility bus and its registry with it: they run in its
# process group) and removes the folder. It runs in a session of its own, out of reach of a
# signal to this script's group.
exec {alive}> >(exec setsid bash -c '
  read -r _ || true
  while read -r pid; do
    kill -TERM -- "$pid" 2>/dev/null || true
  done <"$1/pids"
  rm -rf "$1"' watchdog "$dir")
watchdog=$!
started() { echo "$1" >>"$dir/pids"; }

# Ends processes (a "-pid" for a process group): asked first, then, after ten seconds only a
# hung process takes, killed.
stop() {
  kill -TERM -- "$@" 2>/dev/null || true
  local p tries left
  for ((tries = 0; tries < 100; tries++)); do
    left=
    for p in "$@"; do
      kill -0 -- "$p" 2>/dev/null && left=$p
    done
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  kill -KILL -- "$@" 2>/dev/null || true
}

command=
finish() {
  local status=$?
  # A second signal does not cut the cleaning short.
  trap '' INT TERM
  # This script cleans up itself: the watchdog goes first, before it sees the pipe close.
  stop "$watchdog"
  exec {alive}>&-
  [ -z "$command" ] || stop "$command"
  local pids
  mapfile -t pids <"$dir/pids"
  [ ${#pids[@]} -eq 0 ] || stop "${pids[@]}"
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

# Waits for the line a server writes to its pipe once it is ready, while the server runs, for
# at most a minute, which only a broken installation reaches: ready NAME PID PIPE VARIABLE.
# The pipe is opened for reading and writing, which never waits for a writer; the line is read
# once some of it is there, whole (a read that timed out would lose what it had read).
ready() {
  local fd line tries
  exec {fd}<>"$3"
  for ((tries = 0; tries < 600; tries++)); do
    if read -r -t 0 <&"$fd"; then
      read -r line <&"$fd"
      exec {fd}<&-
      printf -v "$4" %s "$line"
      return 0
    fi
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  echo "$1 did not start" >&2
  exit 1
}

mkfifo "$dir/display" "$dir/bus" "$dir/wm"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$dir/display" {alive}>&- \
  >>"$dir/session.log" 2>&1 &
started $!
ready Xvfb $! "$dir/display" display
export DISPLAY=":$display" XDG_RUNTIME_DIR="$dir/run"

setsid dbus-daemon --session --nofork --address="unix:path=$dir/run/bus" --print-address=3 \
  3>"$dir/bus" {alive}>&- >>"$dir/session.log" 2>&1 &
started "-$!"
ready dbus-daemon $! "$dir/bus" bus
export DBUS_SESSION_BUS_ADDRESS=$bus

case $wm in
  openbox)
    openbox --config-file /etc/xdg/openbox/rc.xml --startup "sh -c 'echo up >$dir/wm'" \
      {alive}>&- >>"$dir/session.log" 2>&1 &
    started $!
    ready openbox $! "$dir/wm" _
    ;;
  *)
    if [ "$wm" = xfwm4 ]; then
      xfwm4 --compositor=on --sm-client-disable {alive}>&- >>"$dir/session.log" 2>&1 &
    else
      metacity --composite --sm-disable {alive}>&- >>"$dir/session.log" 2>&1 &
    fi
    started $!
    # Up once the check window it names on the root window names it back (EWMH), for at most a
    # minute while it runs.
    up=
    for ((tries = 0; tries < 600; tries++)); do
      check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') || true
      if [ -n "$check" ] &&
        xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"; then
        up=1
        break
      fi
      kill -0 $! 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$up" ] || { echo "$wm did not start" >&2; exit 1; }
    ;;
esac

# The session bus starts the accessibility bus on this first call and answers once it is up;
# programs connect to it only when it is there when they start.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress {alive}>&- >"$dir/a11y" 2>>"$dir/session.log" ||
  { echo "the accessibility bus did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$dir/config"
# In the background, so that a signal is handled at once rather than after the command.
"$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
