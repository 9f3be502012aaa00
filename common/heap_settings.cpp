// SPDX-License-Identifier: GPL-3.0-or-later
#include "heap_settings.h"

#include <malloc.h>

namespace common {

void keepFreedMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // 32 MB is the C library's ceiling for the mapping threshold on 64-bit machines; a larger
    // buffer (a rare huge file) is still mapped and returned. Twice that kept free lets the
    // largest heap buffer and its companions be taken again without new pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace common
