// SPDX-License-Identifier: GPL-3.0-or-later
// The timed work, and nothing else, is what callgrind counts when started with
// --collect-atstart=no (instruction and cache-miss counts of one iteration); elsewhere this
// costs nothing.
#pragma once
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

template <typename Work> void counted(Work&& work) {
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
}
