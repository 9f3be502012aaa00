#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs lsan_canary under the project's leak suppressions: without a leak it must end cleanly,
# and with a leak in a click handler LeakSanitizer must fail the run and name the handler.
# Usage: scripts/lsan_canary_test.sh CANARY SUPPRESSIONS
set -uo pipefail
canary=$1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$2:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
failed=0

out=$("$canary" clean 2>&1)
rc=$?
if [ $rc -ne 0 ] || grep -q LeakSanitizer <<< "$out"; then
  echo "FAIL: without a leak the canary ended with status $rc; the suppressions miss some of Qt's own allocations:"
  echo "$out" | sed 's/^/    /'
  failed=1
fi

out=$("$canary" leak 2>&1)
rc=$?
if [ $rc -eq 0 ] || ! grep -q 'ERROR: LeakSanitizer' <<< "$out" ||
   ! grep -q 'leakABlockInASlot' <<< "$out"; then
  echo "FAIL: a block leaked in a slot went unreported (status $rc); the suppressions hide it:"
  echo "$out" | sed 's/^/    /'
  failed=1
fi

[ $failed -eq 0 ] && echo "lsan canary: the clean run is quiet and the slot's leak is reported"
exit $failed
