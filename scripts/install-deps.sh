#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and running the suite need.
# Usage: scripts/install-deps.sh [--list] [run]   ("run" adds what a screen session needs;
#        "--list" prints the packages, one a line, and installs nothing)
set -euo pipefail

list_only=false
if [ "${1:-}" = --list ]; then
  list_only=true
  shift
fi

packages=(cmake ninja-build g++ pkg-config ccache
          qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev valgrind libxxhash-dev
          fonts-dejavu-core
          # The tests on a desktop of their own (scripts/x11-session.sh): a virtual X server,
          # a window manager, the session and accessibility buses, Qt's X11 platform, and the X
          # server's own input for the user's clicks and keys; ps for the script's own test,
          # which looks for what a stopped session left running; xprop and xwininfo for the
          # frames the window manager puts around the programs' windows.
          xvfb openbox dbus at-spi2-core qt6-qpa-plugins libxcb1-dev libxcb-xtest0-dev procps
          x11-utils
          # The test that every include in the platform points down (scripts/house.py).
          python3)
if [ "${1:-}" = run ]; then
  packages+=(xdg-utils)
fi
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
