// SPDX-License-Identifier: GPL-3.0-or-later
// The field positions and import options of the example logger file
// (examples/transect_logger.txt), as its README gives them; the logger files of the tests and
// benchmarks are written in the same columns.
#pragma once
#include "fixed_import.h"

namespace quendle {

inline FixedLayout exampleLoggerLayout() {
    FixedLayout l;
    l.hasSiteNum = true;
    l.hasEM2 = true;
    l.site = {1, 5};
    l.x = {7, 16};
    l.y = {18, 28};
    l.em1 = {30, 37};
    l.em2 = {39, 46};
    return l;
}

// The logger's readings are negative and ten times the stored scale.
inline FixedImportOptions exampleLoggerOptions() {
    FixedImportOptions o;
    o.emCutoff = -10;
    o.negateEM = true;
    o.rescaleEM = true;
    return o;
}

} // namespace quendle
