#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts each program given, again and again, at the scale factors users run (1, 1.5, 2, 3), on
# the desktop of scripts/x11-session.sh, and checks that every window it shows lies on the screen
# frame and title bar included, as the window manager framed it (_NET_FRAME_EXTENTS). A window
# placed before its frame was known stood with its title bar above the screen in some starts only.
# Usage (inside x11-session.sh): frames-on-screen.sh [--starts N] program...
set -euo pipefail

starts=2
if [ "${1:-}" = --starts ]; then
  starts=$2
  shift 2
fi
read -r width height < <(xwininfo -root | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w, h}')
work=$(mktemp -d "${TMPDIR:-/tmp}/tavo-frames.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The program's framed, mapped windows: "id left top width height" of each frame.
frames() {
  local pid=$1 id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" || continue
    local extents
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*') ||
      continue
    IFS=', ' read -r l r t b <<<"$extents"
    xwininfo -id "$id" | awk -v id="$id" -v l="$l" -v r="$r" -v t="$t" -v b="$b" '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^  Width:/ {w=$2} /^  Height:/ {h=$2} /Map State: IsViewable/ {shown=1}
      END {if (shown) print id, x - l, y - t, w + l + r, h + t + b}'
  done
}

failures=0
for scale in 1 1.5 2 3; do
  for program in "$@"; do
    for ((start = 1; start <= starts; start++)); do
      mkdir -p "$work/run"
      (cd "$work/run" && QT_SCALE_FACTOR=$scale exec "$program" >/dev/null 2>&1) &
      pid=$!
      # Until a window is framed and has stood still for a moment (the program places it again
      # once the frame is known): at most thirty seconds, which only a stalled machine takes.
      last= seen= steady=0
      for ((tries = 0; tries < 300 && steady < 3; tries++)); do
        sleep 0.1
        seen=$(frames "$pid")
        if [ -n "$seen" ] && [ "$seen" = "$last" ]; then steady=$((steady + 1)); else steady=0; fi
        last=$seen
      done
      if [ -z "$seen" ]; then
        echo "$(basename "$program") at scale $scale, start $start: no framed window" >&2
        failures=$((failures + 1))
      fi
      while read -r id x y w h; do
        [ -n "$id" ] || continue
        if ((x < 0 || y < 0 || x + w > width || y + h > height)); then
          echo "$(basename "$program") at scale $scale, start $start: window $id framed" \
            "${w}x${h} at $x,$y, off the ${width}x${height} screen" >&2
          failures=$((failures + 1))
        fi
      done <<<"$seen"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      rm -rf "$work/run"
    done
  done
done
[ "$failures" -eq 0 ]
