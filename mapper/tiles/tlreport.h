// SPDX-License-Identifier: GPL-3.0-or-later
// The two text files of the tile line finder: the report of the fitted tile lines and the
// dump of the draw-down points assigned to them. Both are built whole in memory.
#pragma once
#include "mapper/tiles/tilelines.h"

#include <string>

namespace mapper::tiles {

// What the report takes from the windows: the main window's file captions, the label of the
// difference column, the counts shown in the finder, and the decimals chosen there.
struct ReportHeader {
    std::string project, path, fileType, created, signal;
    int threads = 0, ddPoints = 0;
    bool oneDdp = true; // two decimals ("1 ddp") rather than six
};

// The report's text, CRLF lines.
std::string TLInfoText(const FinderData& f, const ReportHeader& h);

// The final number of the first fitted line whose assignment code is `code`, or 0.
int FindFinalLineNumber(const FinderData& f, int code);

// One line per assigned draw-down point: final line number, X and Y in print zones.
std::string RawTLDataText(const FinderData& f);

} // namespace mapper::tiles
