// SPDX-License-Identifier: GPL-3.0-or-later
// Mean-shift tests: whether a field mean estimated by the current calibration differs from
// the one a prior calibration of the same field estimated, by a t statistic over the summed
// estimation variances with the two calibrations' free degrees of freedom added together.
#pragma once
#include "runtime/outcome.h"
#include "doreridoz/regression/reports.h"

#include <array>
#include <string>
#include <vector>

namespace doreridoz::applications {

// Entries of one test row, from 0: current mean, variance, sample sites, free degrees of
// freedom; the same four of the prior calibration; t-score; Prob > |t|.
using ShiftColumn = std::array<double, 10>;
enum ShiftEntry {
    CurMean,
    CurVar,
    CurSites,
    CurDfs,
    PriorMean,
    PriorVar,
    PriorSites,
    PriorDfs,
    TScore,
    ProbT
};

// One column of the window as typed: the four current boxes, then the four prior boxes.
struct ShiftColumnInput {
    bool enabled = false;
    std::array<std::string, 8> texts;
};

struct [[nodiscard]] ShiftCheck : rt::Outcome {
    std::vector<ShiftColumn> tab; // one per column, zeros for disabled ones; filled when ok
};

// Tests the enabled columns and stores their numbers. Refused: an empty or non-numeric box,
// no enabled column, a prior variance <= 0, prior sample sites not above the prior free
// degrees of freedom, a variance sum <= 0, or free degrees of freedom that add up beyond
// what the test takes (a 16-bit count).
ShiftCheck CheckShiftInputs(const std::vector<ShiftColumnInput>& columns);

// Fills t and Prob > |t| of the enabled rows (p never below 0.0001). Returns the indexes of
// the rows whose probability the F routine reported an error for (equal means, for one).
std::vector<int> CalcShiftTests(std::vector<ShiftColumn>& tab, const std::vector<bool>& enabled);

struct ShiftReportInput {
    regression::ReportHeader header; // responseVar: the hub's response caption
    std::string responseScale;       // "log" or "none" as the hub shows it
    std::vector<double> depthValues; // the d depth values
    bool bulkFit = false;            // row d + 1 is the depth average
};

// message: the system's text of what stopped it.
struct [[nodiscard]] ShiftReport : rt::Outcome {
    std::string text;  // the bytes of mtstats.tmp when ok
};

// The report of the enabled rows, in row order.
ShiftReport ShiftReportText(const ShiftReportInput& in, const std::vector<ShiftColumn>& tab,
                            const std::vector<bool>& enabled);

} // namespace doreridoz::applications
