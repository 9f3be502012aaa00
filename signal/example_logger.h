// SPDX-License-Identifier: GPL-3.0-or-later
// The field positions and import options of the example logger file
// (examples/transect_logger.txt), as its README gives them, and the README's way through the
// program to the survey text file; the logger files of the tests and benchmarks are written in
// the same columns.
#pragma once
#include "fixed_import.h"
#include "rows.h"
#include "survey_text.h"

#include <string>
#include <utility>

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

struct ExampleLoggerExport {
    FixedImportResult imported; // counts and messages; the sites have moved into the store
    SignalStore store;
    RowAssignment rows = RowAssignment::TooManyRows;
    std::string text; // the transect file with site numbers, as exported
};

// The file imported with the options above (rejects logged to errorLog), split into rows at
// 8 m between rows measured as true distance, and exported as a transect file with site
// numbers. The text is empty when the import or the row split fails.
inline ExampleLoggerExport exportExampleLogger(const rt::Path& logger, const rt::Path& errorLog) {
    ExampleLoggerExport e;
    e.imported = readFixedColumnFile(logger, errorLog, exampleLoggerOptions(), exampleLoggerLayout());
    if (!e.imported.ok())
        return e;
    e.store.HasSiteNum = true;
    e.store.HasEM2 = true;
    e.store.MinRowDist = 8;
    e.store.chooseDistance(DistanceKind::True);
    e.store.replaceSites(std::move(e.imported.sites), std::move(e.imported.siteNum));
    calculateCurrentDistance(e.store);
    e.rows = Assign_Row(e.store);
    if (e.rows == RowAssignment::Assigned)
        e.text = surveyText(e.store, false, 0);
    return e;
}

} // namespace quendle
