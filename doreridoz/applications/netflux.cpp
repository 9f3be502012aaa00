// SPDX-License-Identifier: GPL-3.0-or-later
#include "netflux.h"

#include "doreridoz/regression/report_lines.h"

#include "common/fprob.h"
#include "common/item_table.h"
#include "common/padwidth.h"
#include "common/statistics.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>

namespace doreridoz::applications {

namespace {

// Compares monitoring samples taken again at calibration sites with the calibration values there,
// and turns the comparison into text. readMonitoringFile yields site IDs and one row of values per
// site; matchMonitoringSites turns those IDs into calibration rows, which monitorLogText reports
// and buildCaliMat uses to line up the calibration values. planNetFluxTests names the column of
// both matrices that a test reads, CalcSimpleNetFlux computes the statistics for one such pair of
// columns, and NetFluxText prints them. The functions share no mutable state, so the caller
// carries results from step to step. A -1 from the matching has to be dealt with before
// buildCaliMat, which uses the row numbers as indexes.
std::optional<double> finite(double v) {
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// Runs a paired t test on x - y, then an F test on the variance of those differences. y must be at
// least as long as x, since x sets the count. For x = 5, 7, 4, 9 and y = 4, 4, 5, 5 the
// differences are 1, 3, -1, 4, with mean 1.75 and variance 4.9167.
NetFluxStats CalcSimpleNetFlux(const std::vector<double>& x, const std::vector<double>& y,
                               double mse, double dfE, bool logged) {
    NetFluxStats s;
    // Slot 0 is never filled, so the indexes here equal the 1-based statistic numbers.
    auto& c = s.col;
    const std::size_t m = x.size();
    std::vector<double> d(m);
    for (std::size_t i = 0; i < m; ++i)
        d[i] = x[i] - y[i];
    const common::MeanSD mx = common::VectorMeanSD(x);
    const common::MeanSD my = common::VectorMeanSD(y);
    const common::MeanSD md = common::VectorMeanSD(d);
    c[1] = mx.mean;
    c[2] = my.mean;
    c[3] = md.mean;
    // Rounds instead of truncating, so degrees of freedom that arrive as 11.9999 count as 12 and
    // not 11.
    const int df2 = static_cast<int>(std::lround(dfE));
    // The differences are rounded at the size of the values they were taken from, and logs
    // carry the relative rounding of what was logged as an absolute one: a change typed alike
    // at every site (+0.30, or +20 % logged) leaves differences that disagree in their last
    // bits only, which are no spread.
    double scale = logged ? 1 : 0;
    // For logs between -1 and 1 the starting value of 1 stands; unlogged data is scaled by its
    // largest magnitude alone.
    for (std::size_t i = 0; i < m; ++i)
        scale = std::max({scale, std::fabs(x[i]), std::fabs(y[i])});
    const bool spread = common::HasSpread(d, scale);
    // With one site the spread of the differences has no value, and with equal differences
    // or a zero error mean square the ratios have none; those statistics stay empty.
    if (m > 1) {
        // An exact 0 in place of rounding noise is what keeps t empty below and sends the F test
        // to its probability of 1.
        const double var = spread ? md.sd * md.sd : 0;
        // This is the variance of the mean difference, so its square root is the divisor of t:
        // 4.9167 / 4 = 1.2292 gives t = 1.75 / 1.1087 = 1.578.
        c[4] = var / static_cast<double>(m);
        if (*c[4] > 0)
            c[5] = md.mean / std::sqrt(*c[4]);
        // A t or F beyond the number range, over a variance or error too small to divide by,
        // is no statistic: it gets no probability, where the F distribution would refuse it
        // and leave a probability of 1 to be printed beside its "n/a".
        if (c[5] && std::isfinite(*c[5] * *c[5])) {
            const double t = *c[5];
            // The square of a t value follows an F distribution with 1 and df2 degrees of freedom,
            // so the upper tail of F is the two-sided probability of t. The degrees of freedom are
            // the regression's, not m - 1. With t = 1.578 and df2 = 12 the result is 0.1404.
            const common::FProbResult p = common::FProb(1, df2, t * t);
            s.tWarning = p.err != 0;
            c[6] = 1 - p.prob;
        }
        // A difference of two readings carries the error variance twice; what exceeds that is the
        // change over time. With mse = 0.5 this is 4.9167 - 1 = 3.9167, and the ratio to mse is
        // 7.833.
        double dsvc = var - 2 * mse;
        // Sampling can put the variance below twice the error, as with 0.01 against 2 x 0.2; a
        // variance component cannot be negative, so it becomes 0.
        if (dsvc < 0)
            dsvc = 0;
        c[7] = dsvc;
        if (mse > 0)
            c[8] = dsvc / mse;
        // This branch comes first, so a negligible component reads as probability 1 even when mse
        // is 0 and column 8 is empty. In the next branch the check of mse must precede the use of
        // column 8, which has a value only when mse is above 0.
        if (dsvc <= 0.001) {
            c[9] = 1.0;
        } else if (mse > 0 && std::isfinite(*c[8])) {
            const common::FProbResult p = common::FProb(static_cast<int>(m) - 1, df2, *c[8]);
            s.fWarning = p.err != 0;
            c[9] = 1 - p.prob;
        }
    }
    // The change back from logs has to wait until the tests are done, as they work on log
    // differences. The exponential of a mean of logs is a geometric mean, and a mean log
    // difference becomes a percentage: ln 1.1 gives 100 * (1.1 - 1) = 10.
    if (logged) {
        // The exponential overflows a double for arguments above about 709; such a result is left
        // empty instead of infinite.
        c[1] = finite(std::exp(*c[1]));
        c[2] = finite(std::exp(*c[2]));
        c[3] = finite(100 * (std::exp(md.mean) - 1));
    }
    // Catches what the branches above let through, such as a column 8 that became infinite over a
    // tiny mse. It must stay last, because those branches still read the raw values.
    for (auto& v : c)
        if (v && !std::isfinite(*v))
            v.reset();
    return s;
}

// Builds the whole report in memory. labels and tests run in parallel, so there must be a label
// for every test; mon and cali are read only when siteSection is set, and then need an entry per
// test and site. Statistics without a value print as "n/a".
std::string NetFluxText(const NetFluxReport& r) {
    regression::Report L;
    const bool lg = r.logged;
    // The writer beneath L: text printed through either lands in the same output in call order,
    // which lets the site list below build its rows piece by piece.
    auto& w = L.writer();
    L.line("Type 1 Net Flux Test Results (Calculations based upon a Matched-Pair Sampling "
           "Design)");
    L.blank(2);
    L.line("Profile Data File:   " + r.header.profileFile);
    L.line("Monitor Data File:   " + r.monitorFile);
    L.line("Survey Data File:    " + r.header.surveyFile);
    L.line("Analysis Date/Time:  " + r.header.dateTime);
    L.blank();
    L.line("Field ID Code:       " + r.header.fieldId);
    L.line("Survey File Type:    " + r.header.surveyType);
    L.line("Response Variable:   " + r.header.responseVar);
    L.blank();
    L.line("MLR Model Form:");
    L.line(r.header.modelForm);
    L.blank();
    L.line("Monitoring Sample Site Locations:");
    L.blank();
    const std::size_t m = r.siteIds.size();
    // Counting from 1 makes the remainder the position in a row of ten: 1 moves to column 10, 0
    // ends the line. The two blanks printed after a full row already belong to the next line, and
    // the tab passes over them. 23 IDs give rows of 10, 10 and 3.
    for (std::size_t i = 1; i <= m; ++i) {
        const std::string id = rt::format(r.siteIds[i - 1], "0");
        const std::size_t rem = i % 10;
        if (rem == 1)
            w.tab(10);
        if (rem == 0) {
            w.printText(id);
            w.endLine();
            w.printText("  ");
        } else {
            w.printText(id + "  ");
        }
    }
    L.line("  ");
    L.line("  ");
    // Keeps two blank lines after the list in either case. After a partial row the first line
    // above merely ends that row, so one more is needed; after a full row it ends the line opened
    // with two blanks, which already counts as blank.
    if (m % 10 != 0)
        L.line("  ");
    L.line("I.   Tests for Dynamic Spatial Variation over Time");
    if (lg)
        L.line("     Note: DSVC estimate is given in log units");
    L.blank();
    L.at(6, "depth");
    L.at(20, "DSVC");
    L.at(35, "F-score");
    L.at(50, "Prob >F");
    L.end();
    L.blank();
    const std::size_t T = r.tests.size();
    for (std::size_t t = 0; t < T; ++t) {
        const auto& c = r.tests[t].col;
        L.at(6, r.labels[t]);
        // The column given is where the decimal point lands, so figures of different width line
        // up: 2.990 at column 19 starts in column 18. An "n/a" starts at the column itself.
        L.num(c[7], 19, "0.0000");
        L.num(c[8], 38, "0.000");
        L.num(c[9], 52, "0.0000");
        L.end();
    }
    L.blank();
    L.line(lg ? "II.  Tests for Proportional Shift in Global Median Level over Time"
              : "II.  Tests for Shift in Global Mean Level over Time");
    L.blank();
    L.at(17, "Calc-M");
    L.at(29, "Calc-C");
    L.at(lg ? 42 : 44, "Net");
    L.end();
    L.at(6, "depth");
    L.at(lg ? 17 : 19, lg ? "median" : "mean");
    L.at(lg ? 29 : 31, lg ? "median" : "mean");
    L.at(41, lg ? "Flux" : "Change");
    L.at(53, "t-score");
    L.at(65, "Prob >|t|");
    L.end();
    L.blank();
    for (std::size_t t = 0; t < T; ++t) {
        const auto& c = r.tests[t].col;
        L.at(6, r.labels[t]);
        L.num(c[1], 19, "0.000");
        L.num(c[2], 31, "0.000");
        // The flux variant holds a percentage here, shown to one decimal; otherwise it is a
        // difference in the response's own units.
        L.num(c[3], 43, lg ? "0.0" : "0.000");
        L.num(c[5], 56, "0.000");
        L.num(c[6], 69, "0.0000");
        L.end();
    }
    if (r.siteSection) {
        L.blank(2);
        L.line(lg ? "III. Site Specific NetFlux Estimates"
                  : "III. Site Specific NetChange Estimates");
        L.blank();
        L.at(28, "O-Mntr");
        L.at(40, "O-Clbt");
        L.at(lg ? 54 : 55, "Net");
        L.end();
        L.at(6, "depth");
        L.at(17, "site_ID");
        L.at(29, "value");
        L.at(41, "value");
        L.at(lg ? 53 : 52, lg ? "Flux" : "Change");
        L.end();
        L.blank();
        for (std::size_t t = 0; t < T; ++t) {
            L.blank();
            for (std::size_t i = 0; i < m; ++i) {
                if (i == 0)
                    L.at(6, r.labels[t]);
                // Indexed by test first and site second, the reverse of the rows that
                // readMonitoringText and buildCaliMat produce, so the caller has to transpose.
                double mo = r.mon[t][i], ca = r.cali[t][i];
                // The arrays hold logs in the flux variant; the observed values are printed in
                // original units and the percentage is taken from those.
                if (lg) {
                    mo = std::exp(mo);
                    ca = std::exp(ca);
                }
                L.num(r.siteIds[i], 24, "0");
                L.num(mo, 31, "0.00");
                L.num(ca, 43, "0.00");
                // A zero calibration value leaves the proportional change without a value.
                L.num(finite(lg ? 100 * (mo / ca - 1) : mo - ca), 55, lg ? "0.0" : "0.00");
                L.end();
            }
        }
    }
    L.blank(5);
    L.line("Definition of Abbreviations:");
    L.blank();
    L.line("1. DSVC:           dynamic spatial variance component");
    if (lg) {
        L.line("2. Calc-M median:  calculated monitoring median level");
        L.line("3. Calc-C median:  calculated calibration median level");
        L.line("4. Net Flux:       % change in calculated median level over time");
    } else {
        L.line("2. Calc-M mean:    calculated monitoring mean level");
        L.line("3. Calc-C mean:    calculated calibration mean level");
        L.line("4. Net Change:     change in calculated mean level over time");
    }
    if (r.siteSection) {
        L.line("5. O-Mntr value:   observed monitoring sample value");
        L.line("6. O-Clbt value:   observed calibration sample value");
    }
    return w.take();
}

// Unparsable text leaves the initial NotDefined, while a number that fails a later check is
// OutOfRange; m stays 0 unless the status is Ok. "3.7" is accepted as 4.
MonitoringCount checkMonitoringCount(std::string_view text, int n) {
    MonitoringCount c;
    const std::optional<double> v = rt::parseNumber(text);
    if (!v)
        return c;
    // Set ahead of the checks so that their early return already carries the right status.
    c.status = MonitoringCount::OutOfRange;
    const std::optional<std::int32_t> m = rt::toInt32(*v);
    // A number too large for 32 bits, such as 1e40, has no converted value and must be caught
    // before the comparisons. With n = 40 the limit is 40; with n = 250 it is 100.
    if (!m || *m < 1 || *m > std::min(100, n))
        return c;
    c.status = MonitoringCount::Ok;
    c.m = *m;
    return c;
}

const char* monitoringCountMessage(MonitoringCount::Status s) {
    switch (s) {
    case MonitoringCount::NotDefined:
        return "Error!  The # of monitoring sample sites is not defined.";
    case MonitoringCount::OutOfRange:
        return "Error!  The specified # of monitoring sites is out of range.";
    case MonitoringCount::Ok:
        break;
    }
    return "";
}

// Reads items one after another, so records are formed by counting and not by line. "12,3.5,4.1"
// with s = 2 becomes site 12 with 3.5 and 4.1, plus 3.8 as the mean if the bulk test is offered. s
// must then be at least 1, being the divisor. On success siteIds and values both have m entries.
MonitoringRead readMonitoringText(std::string bytes, int m, int s, bool bulkOffered) {
    MonitoringRead r;
    rt::TextReader in(std::move(bytes));
    // Drops the records read so far, so a failed read never hands over partial data; the failure
    // text set beforehand is kept.
    const auto fail = [&r](MonitoringRead::Status st) {
        r.status = st;
        r.siteIds.clear();
        r.values.clear();
        return r;
    };
    // A record is the site ID plus s values, hence s + 1 items.
    common::SharedLineRecords lines(in, s + 1);
    const auto overfull = [&](std::size_t line) {
        r.failure = lines.message(line);
        return fail(MonitoringRead::LineHoldsMore);
    };
    // Takes the position and text from the reader's current item, so it has to run before another
    // item is read.
    const auto notANumber = [&](MonitoringRead::Status st) {
        r.failure = rt::notANumberRefusal(in.numberItemLine(), in.numberItemText(),
                                          in.numberItemLineText());
        return fail(st);
    };
    for (int i = 0; i < m; ++i) {
        auto id = in.readNumberView();
        if (!id)
            return fail(MonitoringRead::FileScan);
        // Position 0 is the ID and k + 1 the k-th value counted from 0. A nonzero result is the
        // number of the offending line. The check precedes parsing, so an overfull line is
        // reported as such even if the item is not a number either.
        if (const std::size_t line = lines.item(0))
            return overfull(line);
        const std::optional<double> idValue = rt::parseNumber(id->text);
        if (!idValue)
            return notANumber(MonitoringRead::NonNumericId);
        // IDs are stored as 16-bit values: a larger one cannot name a calibration site.
        const std::optional<std::int16_t> id16 = rt::toInt16(*idValue);
        // An ID such as 40000 does not fit and gets the same status as a file that ends too early.
        if (!id16)
            return fail(MonitoringRead::FileScan);
        std::vector<double> row;
        row.reserve(static_cast<std::size_t>(s) + 1);
        double sum = 0;
        for (int k = 0; k < s; ++k) {
            auto item = in.readNumberView();
            if (!item)
                return fail(MonitoringRead::FileScan);
            if (const std::size_t line = lines.item(k + 1))
                return overfull(line);
            const std::optional<double> v = rt::parseNumber(item->text);
            if (!v)
                return notANumber(MonitoringRead::NonNumericValue);
            row.push_back(*v);
            sum += *v;
        }
        // The placeholder has to be above 0, because logTransformMonitoring checks this column too
        // and would refuse the whole data set otherwise.
        row.push_back(bulkOffered ? sum / s : 1.0);
        r.siteIds.push_back(*id16);
        r.values.push_back(std::move(row));
    }
    // Records after the m-th are not read, but the m-th record's own line holds whole records.
    std::size_t line = 0;
    if (!lines.trailingItems(&line, common::SharedLineRecords::Trailing::OnLastRecordsLine))
        return overfull(line);
    return r;
}

// Both ways of failing to obtain the bytes give OpenFailed with a complete message in failure;
// every other status comes from readMonitoringText.
MonitoringRead readMonitoringFile(const rt::Path& file, int m, int s, bool bulkOffered) {
    MonitoringRead r;
    if (file.empty()) {
        r.status = MonitoringRead::OpenFailed;
        r.failure = "Error!  No monitoring data file has been specified.";
        return r;
    }
    rt::SysError e = rt::SysError::None;
    std::optional<std::string> bytes = rt::readTextFile(file, MaxMonitoringFileBytes, &e);
    if (!bytes) {
        r.status = MonitoringRead::OpenFailed;
        r.failure = "Error!  The monitoring data file " + file.string() +
                    " cannot be read: " + rt::readFailureText(file, MaxMonitoringFileBytes, e) +
                    ".";
        return r;
    }
    return readMonitoringText(std::move(*bytes), m, s, bulkOffered);
}

// For OpenFailed and LineHoldsMore the failure text is the whole message, as the overload for a
// bare status returns "" for them. For an item that is not a number, the general sentence comes
// first and the place in the file on a second line.
std::string monitoringReadMessage(const MonitoringRead& r) {
    if (r.status == MonitoringRead::OpenFailed || r.status == MonitoringRead::LineHoldsMore)
        return r.failure;
    if (r.failure.empty())
        return monitoringReadMessage(r.status);
    return std::string(monitoringReadMessage(r.status)) + "\n" + r.failure;
}

const char* monitoringReadMessage(MonitoringRead::Status s) {
    switch (s) {
    case MonitoringRead::NonNumericId:
        return "Error!  Non-numeric site ID data detected in input file.";
    case MonitoringRead::NonNumericValue:
        return "Error!  Non-numeric monitoring data detected in input file.";
    case MonitoringRead::FileScan:
        return "Error!  File-scan (EOF) error encountered.";
    case MonitoringRead::OpenFailed:
    case MonitoringRead::LineHoldsMore:
    case MonitoringRead::Ok:
        break;
    }
    return "";
}

const char* const MonitoringNotImportedMessage =
    "Warning.  The specified input monitoring data file could not imported\n"
    "by the TAVO-Doreridoz program.  Please fix the problems associated with\n"
    "this file before attempting to import it again.";
const char* const InvalidMonitoringIdsMessage =
    "Warning.  The input monitoring data file can not be processed due to\n"
    "one or more invalid monitoring site ID codes.  Please view the Log File\n"
    "to see which monitoring site ID codes were found to be invalid.";
const char* const LogTransformFailedMessage =
    "Fatal Error!  The requested log transformation on your monitoring\n"
    "data can not be performed because 1 or more of the input monitoring\n"
    "data values are <= 0.  Please double-check your input monitoring\n"
    "data file and verify that all of the data values are correct.\n"
    "\n"
    "Note: no NetFlux tests can be performed on the current data file.";

// Returns one entry per monitoring ID in the given order, repeats included. IDs 12, 7, 5, 7
// against table rows 12, 7, 12 give 3, 2, -1, 2.
std::vector<int> matchMonitoringSites(const std::vector<int>& siteIds,
                                      const regression::Matrix& siteTab) {
    std::vector<int> rows;
    rows.reserve(siteIds.size());
    for (const int id : siteIds) {
        int match = -1;
        // Of several rows with the same ID the last one counts.
        for (int r = 1; r <= siteTab.rows(); ++r) {
            // The table stores IDs as doubles; one that does not convert to a 32-bit integer
            // matches nothing.
            const std::optional<std::int32_t> tabId = rt::toInt32(siteTab(r, 1));
            if (tabId && *tabId == id)
                match = r;
        }
        rows.push_back(match);
    }
    return rows;
}

// matchRows must have an entry for every site ID. All sites are listed before the closing
// paragraph, so one log shows every invalid ID and not just the first.
std::string monitorLogText(const std::vector<int>& siteIds, const std::vector<int>& matchRows) {
    rt::TextWriter w;
    // Indents by four blanks, so even the empty lines of the log carry them.
    const auto line = [&w](std::string_view t) {
        w.tab(5);
        w.printText(t);
        w.endLine();
    };
    line("");
    line("Monitor / Calibration Data File Merging Results");
    line("");
    line("");
    line("Monitor");
    w.tab(5);
    w.printText("Site ID");
    w.tab(20);
    w.printText("Associated Calibration Record");
    w.endLine();
    line("");
    bool failed = false;
    for (std::size_t i = 0; i < siteIds.size(); ++i) {
        w.tab(5);
        w.printNum(siteIds[i]);
        w.tab(20);
        if (matchRows[i] == -1) {
            failed = true;
            w.printText("FATAL ERROR:  Monitoring Site ID does NOT match any calibration site ID "
                        "number!");
        } else {
            w.printText("matches calibration data row # ");
            w.printNum(matchRows[i]);
        }
        w.endLine();
    }
    line("");
    line("");
    if (failed) {
        for (const char* t :
             {"The attempted merging of these two data files has failed",
              "due to the detection of 1 or more INVALID Monitoring site",
              "ID numbers (i.e., values which do not match any of the",
              "site ID numbers present in the currently active Calibration", "data file).  ", "",
              "Please note that the TAVO-Doreridoz program can currently",
              "process match-paired monitoring designs only (e.g., designs",
              "where each monitoring site matches up to a unique calibration",
              "sample site).  The grid monitoring strategy discussed in",
              "Ollam et. all., 1998 is not currently supported."})
            line(t);
    }
    return w.take();
}

// Picks the matched rows in monitoring order and packs the ticked depths to the left. With depths
// 1 and 3 of three ticked, a calibration row 4, 5, 6, 5.5 becomes 4, 6, 0. Every entry of
// matchRows must be a valid 1-based row, so -1 may not reach this point.
std::vector<std::vector<double>> buildCaliMat(const std::vector<int>& matchRows,
                                              const regression::Matrix& yMat,
                                              const std::vector<bool>& depthSel) {
    const int d = static_cast<int>(depthSel.size());
    const int s = static_cast<int>(std::count(depthSel.begin(), depthSel.end(), true));
    std::vector<std::vector<double>> cali;
    cali.reserve(matchRows.size());
    for (const int r : matchRows) {
        std::vector<double> row(static_cast<std::size_t>(s) + 1, 0.0);
        std::size_t k = 0;
        for (int j = 1; j <= d; ++j)
            if (depthSel[static_cast<std::size_t>(j - 1)])
                row[k++] = yMat(r, j);
        // The last column of yMat averages all depths, so it is comparable with the monitoring
        // mean only when none is left out. At this point k equals s, the extra slot.
        if (s == d)
            row[k] = yMat(r, d + 1);
        cali.push_back(std::move(row));
    }
    return cali;
}

bool logTransformMonitoring(std::vector<std::vector<double>>& values) {
    // All values are checked before the first is changed, which is what leaves the data untouched
    // on refusal. The negated comparison also refuses NaN, which v <= 0 would let through.
    for (const auto& row : values)
        for (const double v : row)
            if (!(v > 0))
                return false;
    for (auto& row : values)
        for (double& v : row)
            v = std::log(v);
    return true;
}

// Keeps two numberings apart: column counts ticked depths only, while depthIndex and box keep the
// depth's place among all depths. Ticks on depths 1 and 3 give {1, 1, 0} and {2, 3, 2}.
std::vector<NetFluxTestPlan> planNetFluxTests(const std::vector<bool>& depthSel, bool bulk) {
    std::vector<NetFluxTestPlan> plan;
    int k = 0;
    for (std::size_t j = 0; j < depthSel.size(); ++j)
        if (depthSel[j])
            plan.push_back({++k, static_cast<int>(j) + 1, static_cast<int>(j)});
    // Points at the extra last column of the data matrices and at the index after the last depth.
    // buildCaliMat fills that column only when every depth is ticked, so bulk should be set only
    // then.
    if (bulk)
        plan.push_back({k + 1, static_cast<int>(depthSel.size()) + 1, -1});
    return plan;
}

} // namespace doreridoz::applications
