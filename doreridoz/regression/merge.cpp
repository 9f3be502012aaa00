// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge.h"

#include "common/statistics.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace doreridoz::regression {

namespace {

// Survey columns counted from 1, by layout.
struct SurveyColumns {
    // A default-made value has layout NoMerge and every column 0. As columns count from 1, a 0
    // must not reach cell: callers test layout first.
    int layout = NoMerge;
    int status = 0, x = 0, y = 0, z1 = 0, z2 = 0;
};

// With one signal z1 and z2 name the same column (6 for Grid, 7 for Transect), so the candidate
// columns for z1 and z2 come out equal. Transect columns lie one further right because a row
// number precedes the status.
SurveyColumns surveyColumns(const std::string& type, int signals) {
    const bool two = signals == 2;
    if (type == "Grid")
        return two ? SurveyColumns{GridTwoSignals, 2, 3, 4, 7, 8}
                   : SurveyColumns{GridOneSignal, 2, 3, 4, 6, 6};
    if (type == "Transect")
        return two ? SurveyColumns{TransectTwoSignals, 3, 4, 5, 8, 9}
                   : SurveyColumns{TransectOneSignal, 3, 4, 5, 7, 7};
    return {};
}

// Column c counted from 1 of a row; the caller has checked the row is long enough.
double cell(const std::vector<double>& row, int c) {
    return row[static_cast<std::size_t>(c - 1)];
}

// Only the first count rows are checked; later ones may be shorter. The negative test comes before
// the cast, which would otherwise turn -1 into a huge size.
bool rowsHold(const DataRows& rows, int count, int columns) {
    if (count < 0 || static_cast<std::size_t>(count) > rows.size())
        return false;
    for (int i = 0; i < count; ++i)
        if (rows[static_cast<std::size_t>(i)].size() < static_cast<std::size_t>(columns))
            return false;
    return true;
}

constexpr const char* FailureParagraph[] = {
    "The attempted merging of these two data files has failed",
    "due to the detection of 1 or more INVALID Profile site",
    "ID numbers (Profile ID values which do not match any of the",
    "site ID numbers present in the currently active Survey",
    "data file).  ",
    "",
    "Please verify that you have imported the correct Profile",
    "and Survey data files.  Please also note that a Profile",
    "data file can NOT be merged with a Survey data file unless",
    "each and every Profile site ID number can be matched to a",
    "valid ID number in the Survey data file.",
    "",
    "Note: invalid Profile site ID numbers can not be corrected",
    "from within the TAVO-Doreridoz program.  If such corrections",
    "are necessary, you will need to first edit your raw Profile data",
    "file and then re-import the data back into this program.",
};

} // namespace

bool XYScale(RegressionTables& t, const std::string& surveyType, const DataRows& svy, int N) {
    // The signal count does not matter here: x and y sit in the same columns for one signal as for
    // two, so 1 serves both.
    const SurveyColumns c = surveyColumns(surveyType, 1);
    if (c.layout == NoMerge) {
        t.markUnusable();
        return false;
    }
    std::vector<double> x, y;
    // N is clipped to 0..svy.size(), and rows too short to hold Y are passed over, so this can be
    // called without the checks of MergeSigPro.
    const std::size_t count = std::min(svy.size(), static_cast<std::size_t>(std::max(N, 0)));
    for (std::size_t s = 0; s < count; ++s) {
        if (svy[s].size() < static_cast<std::size_t>(c.y))
            continue;
        x.push_back(cell(svy[s], c.x));
        y.push_back(cell(svy[s], c.y));
    }
    const common::MinMax mx = common::VectorMinMax(x), my = common::VectorMinMax(y);
    t.MLRInfo[4] = mx.min;
    t.MLRInfo[5] = mx.max;
    t.MLRInfo[6] = my.min;
    t.MLRInfo[7] = my.max;
    return true;
}

double CoordinateScale(const RegressionTables& t, int N) {
    const std::array<double, 14>& i = t.MLRInfo;
    // One axis with spread is enough. Sites along a straight east-west line still get the X range
    // as their scale.
    if (!common::Differ(i[4], i[5], N) && !common::Differ(i[6], i[7], N))
        return 0;
    const double xRange = i[5] - i[4];
    const double yRange = i[7] - i[6];
    return xRange > yRange ? xRange : yRange;
}

// Checks the sizes, allocates the tables, takes the scale from the survey, then matches site by
// site. An unmatched site does not end the loop, so that MLRSiteTab is complete and mergeLogText
// can list every site.
MergeOutcome MergeSigPro(RegressionTables& t, const MergeInput& in) {
    MergeOutcome out;
    const SurveyColumns c = surveyColumns(in.surveyType, in.signalCount);
    const int needSvy = std::max({c.status, c.x, c.y, c.z1, c.z2});
    // The response cannot be column 1 or 2, which hold the ID and the depth. An unknown survey
    // type skips the survey check, so that XYScale below reports it as UnknownSurveyType and not
    // as ShortData.
    if (in.n < 0 || in.d < 1 || in.respCol < 3 || !rowsHold(in.pro, in.n * in.d, in.respCol) ||
        (c.layout != NoMerge && !rowsHold(in.svy, in.N, needSvy))) {
        t.markUnusable();
        return out;
    }
    // New matrices start at 0. An unmatched site relies on this: apart from its -1 marks, its
    // regressors and responses stay 0.
    t.MLRSiteTab = Matrix(in.n, 2);
    t.MLRCandMat = Matrix(in.n, 9);
    t.MLRYMat = Matrix(in.n, in.d + 1);
    if (!XYScale(t, in.surveyType, in.svy, in.N)) {
        out.status = MergeStatus::UnknownSurveyType;
        return out;
    }

    t.MLRInfo[0] = c.layout;
    // The order here is z1, z2, x, y, not that of SurveyColumns.
    t.MLRCols = {c.z1, c.z2, c.x, c.y};
    t.MLRInfo[1] = in.n;
    t.MLRInfo[2] = in.d;
    t.MLRInfo[3] = in.respCol;

    // One divisor for both axes keeps the proportions of the field: with an X range of 50 and a Y
    // range of 100, xs runs to 0.5 and ys to 1.
    const double R = CoordinateScale(t, in.N);
    // With every survey site at one point (or no survey site at all) the coordinates have
    // no scale: dividing by it would put non-numbers into the regressors.
    if (!(R > 0)) {
        t.markUnusable();
        out.status = MergeStatus::NoSpread;
        return out;
    }

    // The first survey site of each ID, in survey order.
    std::unordered_map<std::int32_t, int> firstSite;
    // emplace leaves an existing key alone, so a repeated ID keeps its first row. Survey and
    // profile IDs pass through the same rounding; otherwise 12.5 and 12.4 could not both find site
    // 12.
    for (int s = 0; s < in.N; ++s)
        if (const auto id = rt::toInt32(in.svy[static_cast<std::size_t>(s)][0]))
            firstSite.emplace(*id, s);

    bool mergeOK = true;
    for (int k = 0; k < in.n; ++k) {
        // Site k owns the d rows from k * d on, and its ID is read from the first of them only:
        // with d = 2 the third site starts at row 4.
        const std::vector<double>& first = in.pro[static_cast<std::size_t>(k * in.d)];
        const std::optional<std::int32_t> id = rt::toInt32(first[0]);
        // An ID that does not convert to an integer is kept as it was read, so the log can still
        // show it.
        const double shownId = id ? static_cast<double>(*id) : first[0];
        const auto found = id ? firstSite.find(*id) : firstSite.end();
        t.MLRSiteTab(k + 1, 1) = shownId;
        if (found == firstSite.end()) {
            t.MLRSiteTab(k + 1, 2) = -1;
            t.MLRCandMat(k + 1, 1) = -1;
            ++out.counts[7];
            mergeOK = false;
            continue;
        }
        const std::vector<double>& s = in.svy[static_cast<std::size_t>(found->second)];
        for (int j = 0; j < in.d; ++j)
            t.MLRYMat(k + 1, j + 1) =
                cell(in.pro[static_cast<std::size_t>(k * in.d + j)], in.respCol);
        const double z1 = cell(s, c.z1), z2 = cell(s, c.z2);
        const double xs = (cell(s, c.x) - t.MLRInfo[4]) / R;
        const double ys = (cell(s, c.y) - t.MLRInfo[6]) / R;
        // Constant, z1, z2, z1 squared, xs, ys, their product and both squares. For x = 125 and y
        // = 40 with minima 100 and 0 and R = 100: xs = 0.25, ys = 0.4, product 0.1.
        const double row[9] = {1, z1, z2, z1 * z1, xs, ys, ys * xs, xs * xs, ys * ys};
        for (int j = 0; j < 9; ++j)
            t.MLRCandMat(k + 1, j + 1) = row[j];
        const double status = cell(s, c.status);
        t.MLRSiteTab(k + 1, 2) = status;
        // 0 (active, never chosen) counts with 7 (masked) as unmarked; a code outside the
        // known range has no design and counts with the invalid sites.
        std::optional<std::int32_t> code = rt::toInt32(status);
        if (code && *code == 0)
            code = 7;
        // Code 3 goes to entry 2, code 0 by way of 7 to entry 6, and code 9 to entry 7. Such a
        // code leaves mergeOK alone: the site did match.
        ++out.counts[code && *code >= 1 && *code <= 8 ? *code - 1 : 7];
        // MLRInfo has 14 entries, so six depths from entry 8 on fill it to the end. Entries past d
        // keep what an earlier merge put there.
        if (k == 0)
            for (int j = 0; j < in.d && j < 6; ++j)
                t.MLRInfo[8 + j] = cell(in.pro[static_cast<std::size_t>(j)], 2);
    }
    out.status = mergeOK ? MergeStatus::Merged : MergeStatus::Unmatched;
    return out;
}

// Must run before logTransformResponse. Until then the last column holds 0, which that function
// refuses; on logged values this would give the mean of the logarithms, 1.386 for responses 2 and
// 8 instead of ln 5 = 1.609.
void CalcAveVal(RegressionTables& t, int n, int d) {
    for (int i = 1; i <= n; ++i) {
        double sum = 0;
        for (int j = 1; j <= d; ++j)
            sum += t.MLRYMat(i, j);
        t.MLRYMat(i, d + 1) = sum / d;
    }
}

bool logTransformResponse(RegressionTables& t) {
    Matrix& y = t.MLRYMat;
    // All values are tested before the first is changed, so a refusal leaves no half-logged table.
    // The negated comparison also refuses NaN.
    for (double v : y.values())
        if (!(v > 0))
            return false;
    for (int i = 1; i <= y.rows(); ++i)
        for (int j = 1; j <= y.cols(); ++j)
            y(i, j) = std::log(y(i, j));
    return true;
}

std::string mergeLogText(const Matrix& siteTab) {
    rt::TextWriter w;
    auto line = [&w](std::string_view text) {
        w.tab(5);
        w.printText(text);
        w.endLine();
    };
    line("");
    line("Profile / Survey Data File Merging Results");
    line("");
    line("");
    line("Profile");
    w.tab(5);
    w.printText("Site ID");
    w.tab(20);
    w.printText("Associated Sampling Design");
    w.endLine();
    line("");
    bool unmatched = false;
    for (int i = 1; i <= siteTab.rows(); ++i) {
        const std::optional<std::int32_t> id = rt::toInt32(siteTab(i, 1));
        const std::optional<std::int32_t> c = rt::toInt32(siteTab(i, 2));
        w.tab(5);
        w.printNum(id ? *id : siteTab(i, 1));
        w.tab(20);
        // Codes 7, 8 and unknown ones share the last text with -1, but only -1 brings the closing
        // paragraph.
        if (c && *c >= 1 && *c <= 5)
            w.printText("matches RSD Design # " + rt::displayNumber(*c));
        else if (c && *c == 6)
            w.printText("matches User Defined Sample Design");
        else if (c && *c == 0)
            w.printText("note:  this Profile ID is not associated with any sampling design.");
        else
            w.printText("FATAL ERROR:  Profile ID does NOT match any survey site ID number!");
        w.endLine();
        if (c && *c == -1)
            unmatched = true;
    }
    line("");
    line("");
    if (unmatched)
        for (const char* text : FailureParagraph)
            line(text);
    return w.take();
}

// The ten entries stand for columns 3 to 12; those beyond columns stay 0. A row too short for a
// column rules that column out, and with no rows to look at each column examined gets 1.
std::vector<int> logAllowed(const DataRows& pro, int rows, int columns) {
    std::vector<int> allowed(10, 0);
    for (int col = 3; col <= columns && col <= 12; ++col) {
        bool all = true;
        for (int r = 0; r < rows && r < static_cast<int>(pro.size()); ++r) {
            const std::vector<double>& row = pro[static_cast<std::size_t>(r)];
            if (row.size() < static_cast<std::size_t>(col) || !(cell(row, col) > 1e-6)) {
                all = false;
                break;
            }
        }
        allowed[static_cast<std::size_t>(col - 3)] = all ? 1 : 0;
    }
    return allowed;
}

namespace {

// i walks the old rows and k the new ones, k moving only when a row is kept. The result has room
// for n - 1 rows, so row must lie in 1..n for exactly one to be skipped.
Matrix withoutRow(const Matrix& m, int row, int n, int cols) {
    Matrix out(n - 1, cols);
    for (int i = 1, k = 1; i <= n; ++i) {
        if (i == row)
            continue;
        for (int c = 1; c <= cols; ++c)
            out(k, c) = m(i, c);
        ++k;
    }
    return out;
}

} // namespace

// n is the count before the removal. The three tables must lose the same row, since they are
// matched by row number. The remaining scaled coordinates stay valid because their minima and
// scale come from the survey, not from the calibration sites.
void deleteCalibrationSite(RegressionTables& t, int row, int n, int d) {
    t.MLRSiteTab = withoutRow(t.MLRSiteTab, row, n, 2);
    t.MLRCandMat = withoutRow(t.MLRCandMat, row, n, 9);
    t.MLRYMat = withoutRow(t.MLRYMat, row, n, d + 1);
    t.MLRInfo[1] -= 1;
}

} // namespace doreridoz::regression
