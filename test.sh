#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test headless: windows offscreen, and the tests labelled x11 on a virtual X
# server with a window manager of their own (scripts/x11-session.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"

export QT_QPA_PLATFORM=offscreen LC_ALL=C
# The leak checker of this compiler's runtime can take a dynamically loaded library's thread
# storage for an older C library's layout, and then dies scanning a range that is not memory
# (a crash after every test has passed, wherever the addresses happen to line up). Left out of
# __tls_get_addr, it keeps no record of that storage and so never scans it.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j"$jobs"
