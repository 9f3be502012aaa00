// SPDX-License-Identifier: GPL-3.0-or-later
// How the programs' heap treats big buffers. The readers, the raster grid and the score
// recalculation take buffers of hundreds of kilobytes to tens of megabytes on every call; by
// default the C library maps each one afresh and unmaps it on free, so every call pays a
// page fault for each 4 KB it touches. Kept in the heap, the next call finds them mapped.
#pragma once

namespace common {

// Serves buffers up to 32 MB from the heap and keeps up to 64 MB of freed memory at its top
// instead of handing it back to the system. Called once at start-up, before the first big
// allocation; the benchmarks call it too, so that they measure what the programs do.
void keepFreedMemory();

} // namespace common
