// SPDX-License-Identifier: GPL-3.0-or-later
#include "infofile.h"

#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <string_view>

namespace design {

namespace {

// Statistics columns: signal 1 ends in column 24, signal 2 in column 44.
constexpr int signal1End = 24;
constexpr int signal2End = 44;

// Both values are references into the SurveyInfo being printed, so a row copies no value text and
// must not outlive that object.
struct StatisticsRow {
    std::string_view label;
    const std::string& signal1;
    const std::string& signal2;
};

// Gives the start column that makes text end in lastColumn, with columns counted from 1. For "497"
// and 24 that is 24 + 1 - 3 = 22, so the digits fill columns 22 to 24. Text longer than lastColumn
// gives zero or less.
int rightAligned(int lastColumn, const std::string& text) {
    return lastColumn + 1 - static_cast<int>(text.size());
}

} // namespace

std::string surveyInfoText(const SurveyInfo& info) {
    rt::TextWriter w;
    auto line = [&w](std::string_view text) {
        w.printText(text);
        w.endLine();
    };
    // The file's blank lines are three blanks, not empty.
    auto blank = [&line](int count = 1) {
        for (int k = 0; k < count; ++k)
            line("   ");
    };

    line("Input File:   " + info.importFile);
    blank();
    line("Output File:  " + info.outputPath);
    line("Project:      " + info.project);
    line("O-File Name:  " + info.fileName);
    blank();
    line("Date & Time:  " + info.dateTime);
    line("Field Desc:   " + info.fieldDesc);
    blank();
    line("FieldID Code:    " + info.fieldID);
    w.printText("File Type:       " + info.fileType);
    // The match is exact and case-sensitive; for any other type the line ends after the type and
    // rowCount is ignored.
    if (info.fileType == "Transect")
        w.printText("  (rowcount =" + rt::displayNumber(info.rowCount) + ")");
    w.endLine();
    w.printText("Survey Size:    ");
    // printNum sets a blank on both sides of 497, so this label has one blank less than the
    // text-only ones to keep the values aligned.
    w.printNum(info.numSites);
    w.endLine();
    w.printText("# of Signals:   ");
    w.printNum(info.numSignals);
    w.endLine();
    line("Signal Units:    " + info.sigUnits);
    line("Sig Trnsfrm:     " + info.sigTransform);
    blank(3);
    line("Signal Statistics");
    blank();

    // Any count other than 2, even 0 or 3, selects the one-signal layout, which leaves out nm2,
    // the second column and corr.
    const bool twoSignals = info.numSignals == 2;
    const StatisticsRow rows[] = {
        {"   N", info.sz1, info.sz2},     {"   Mean", info.mu1, info.mu2},
        {"   Std", info.std1, info.std2}, {"   Min", info.mn1, info.mn2},
        {"   Max", info.mx1, info.mx2},
    };
    w.tab(20);
    w.printText(info.nm1);
    if (twoSignals) {
        w.tab(40);
        w.printText(info.nm2);
    }
    w.endLine();
    blank();
    for (const StatisticsRow& row : rows) {
        w.printText(row.label);
        // With one signal the print zone advances first, yet the tab still sets the start column:
        // a value such as "120" ends in column 24 in both layouts.
        if (!twoSignals)
            w.zone();
        w.tab(rightAligned(signal1End, row.signal1));
        w.printText(row.signal1);
        if (twoSignals) {
            w.tab(rightAligned(signal2End, row.signal2));
            w.printText(row.signal2);
        }
        w.endLine();
    }
    blank();
    // The correlation brings its own trailing blank line, so three blank lines precede the next
    // heading in either layout.
    if (twoSignals) {
        line("   Signal Corr =   " + info.corr);
        blank();
    }
    blank(2);

    line("Decorrelation Statistics");
    blank();
    w.tab(30);
    w.printText("Level");
    w.tab(40);
    w.printText("# Sites > Level");
    w.endLine();
    w.printText("   Masking STD");
    w.tab(30);
    w.printText(info.mstd);
    // Counts start in column 46, left-aligned, under a heading that spans columns 40 to 54.
    w.tab(46);
    w.printText(info.mstdcnt);
    w.endLine();
    w.printText("   Outlier STD");
    w.tab(30);
    w.printText(info.ostd);
    w.tab(46);
    w.printText(info.ostdcnt);
    w.endLine();
    blank();
    w.printText("   Total # of deleted sites:");
    w.tab(40);
    w.printText(info.dcnt);
    w.endLine();
    w.printText("   # of Validation iterations:");
    w.tab(40);
    w.printText(info.vcnt);
    w.endLine();
    blank(2);
    line("Edge Buffering:          " + info.edgeBuffering);
    line("Transition Analysis:     " + info.transitionAnalysis);
    return w.take();
}

} // namespace design
