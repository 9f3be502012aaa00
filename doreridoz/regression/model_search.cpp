// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_search.h"

#include "model_form.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <cmath>
#include <limits>

namespace doreridoz::regression {

namespace {

// Picks the catalogue form with the smallest total PRESS and reports the ranking. The steps share
// one ValidModelTable: SetValidModel marks the candidates in column 1, runModelSearch stores each
// total PRESS in column 2, ChooseVM ranks them and pressReportText prints the result. ChooseVM
// overwrites the totals with scaled roots, so it has to run after the search and before the
// report, once per search.
constexpr const char* SignalCaptions[4] = {"z1", "z1,  z2", "z1,  z1^2", "z1,  z2,  z1^2"};
constexpr const char* TrendCaptions[9] = {"none",        "x",           "y",
                                          "x,  y",       "x,  x^2",     "y,  y^2",
                                          "x,  x^2,  y", "x,  y,  y^2", "x,  y,  xy,  x^2,  y^2"};

// Trend sets each restriction choice keeps besides trend set 0; choice 0 keeps all.
bool keepsTrend(int num, int j) {
    // j follows the order of TrendCaptions. Choice 1 keeps the sets in y alone, choice 2 those in
    // x alone, choice 3 the first-order sets, choice 4 no trend at all, and choice 5 the full
    // first-order and full second-order sets.
    switch (num) {
    case 1:
        return j == 2 || j == 5;
    case 2:
        return j == 1 || j == 4;
    case 3:
        return j >= 1 && j <= 3;
    case 4:
        return false;
    case 5:
        return j == 3 || j == 8;
    default:
        return true;
    }
}

// Visits the 36 forms in ascending model number and steps over 19, 29 and 39, since j ends at 8.
// ChooseVM depends on the ascending order to settle ties.
template <typename F> void forEachModel(F f) {
    for (int i = 1; i <= 4; ++i)
        for (int j = 0; j <= 8; ++j)
            f(i, j, 10 * i + j);
}

void blankLine(rt::TextWriter& w) {
    w.printText("   ");
    w.endLine();
}

} // namespace

const char* signalSetCaption(int i) {
    return SignalCaptions[i];
}
const char* trendSetCaption(int j) {
    return TrendCaptions[j];
}
// The signal digit counts from 1 but the caption array from 0, hence the - 1: m = 23 gives "z1,
// z2 / x,  y". m has to be a catalogue number.
std::string searchModelLabel(int m) {
    return std::string(SignalCaptions[m / 10 - 1]) + " / " + TrendCaptions[m % 10];
}

void SetValidModel(ValidModelTable& t, int num, int n, int signalCount) {
    for (int m = 10; m <= 48; ++m) {
        t(m, 1) = 1;
        t(m, 2) = 0;
    }
    // These rows lie inside the table but belong to no form. forEachModel skips them, so neither
    // DeSelect1 nor DeSelect2 would eliminate them.
    for (int m : {19, 29, 39})
        t(m, 1) = -1;
    // DeSelect1 goes first because it writes 1 for every trend set it keeps, which would bring
    // back models that DeSelect2 had eliminated.
    DeSelect1(t, num);
    DeSelect2(t, n, signalCount);
}

void DeSelect1(ValidModelTable& t, int num) {
    if (num == 0)
        return;
    forEachModel([&](int, int j, int m) {
        if (j >= 1)
            t(m, 1) = keepsTrend(num, j) ? 1 : -1;
    });
}

void DeSelect2(ValidModelTable& t, int n, int signalCount) {
    forEachModel([&](int i, int, int m) {
        // Example: model 13 has p = 4 and needs n >= 7, so n = 6 eliminates it while model 12 with
        // p = 3 stays.
        if (n < parameterCount(SetStructureForm(m).termCode) + 3)
            t(m, 1) = -1;
        if (signalCount == 1 && (i == 2 || i == 4))
            t(m, 1) = -1;
    });
}

SearchRanking ChooseVM(ValidModelTable& t) {
    SearchRanking r;
    forEachModel([&](int, int, int a) {
        if (!t.candidate(a))
            return;
        int rank = 1;
        forEachModel([&](int, int, int b) {
            // The rank is 1 plus the number of candidates with a strictly smaller PRESS, so scores
            // 1, 1, 3, 4 rank 1, 1, 3, 4 and no model gets rank 2.
            if (b != a && t.candidate(b) && t(b, 2) < t(a, 2))
                ++rank;
        });
        r.rank[static_cast<std::size_t>(a)] = rank;
    });
    forEachModel([&](int, int, int m) {
        // A later model of rank 1 overwrites an earlier one, which makes the highest tied model
        // number the optimum.
        if (t.candidate(m) && r.rank[static_cast<std::size_t>(m)] == 1) {
            r.best = m;
            r.bestPress = t(m, 2);
            r.bestLabel = searchModelLabel(m);
        }
    });
    // Scaling waits for a pass of its own because the ranks compare raw PRESS values and the
    // divisor is known only once the best is found.
    forEachModel([&](int, int, int m) {
        if (!t.candidate(m))
            return;
        // A best PRESS of 0 gives no scale: only the models that share it read 1.
        if (r.bestPress == 0)
            t(m, 2) = t(m, 2) == 0 ? 1.0 : std::numeric_limits<double>::quiet_NaN();
        else
            t(m, 2) = std::sqrt(t(m, 2) / r.bestPress);
    });
    return r;
}

std::string pressReportText(const ValidModelTable& t, const SearchRanking& r,
                            const SearchReportHeader& h) {
    rt::TextWriter w;
    const auto line = [&w](std::initializer_list<std::pair<int, std::string>> items) {
        for (const auto& [column, text] : items) {
            w.tab(column);
            w.printText(text);
        }
        w.endLine();
    };
    blankLine(w);
    line({{5, "Auto-Model Selection Results"}});
    blankLine(w);
    line({{5, "Response Variable: "}, {25, h.response}});
    line({{5, "Transformation: "}, {25, h.transformation}});
    blankLine(w);
    line({{5, "# of sample sites: "}, {25, h.sites}});
    line({{5, "# of sample depths: "}, {25, h.depths}});
    for (int k = 0; k < 3; ++k)
        blankLine(w);
    line({{50, "Scaled"}});
    line({{5, "Model Form"}, {50, "SqPRS"}, {60, "Rank"}});
    blankLine(w);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const int m = 10 * i + j;
            if (!t.candidate(m))
                continue;
            const double scaled = t(m, 2);
            w.tab(5);
            w.printText(searchModelLabel(m));
            w.tab(50);
            // NaN marks a candidate with no scaled value, which happens when the best PRESS is 0
            // and its own is not.
            w.printText(std::isnan(scaled) ? std::string("n/a") : rt::format(scaled, "0.000"));
            w.tab(60);
            // A printed number: the rank with a blank either side.
            w.printNum(r.rank[static_cast<std::size_t>(m)]);
            w.endLine();
        }
        // Closes each signal group even when none of its models is a candidate, so the report has
        // four of these lines whatever was eliminated.
        blankLine(w);
    }
    blankLine(w);
    blankLine(w);
    line({{5, "Optimal Model Form: "}, {27, r.bestLabel}});
    line({{5, "Model PRESS Score: "}, {27, rt::format(r.bestPress, "0.00000")}});
    return w.take();
}

SearchOutcome runModelSearch(const RegressionTables& tables, ValidModelTable& t, int d,
                             const std::function<void(int m, const std::string&)>& starting,
                             const Progress& progress) {
    RegressionTables work = tables;
    SearchOutcome out;
    for (int i = 1; i <= 4; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const int m = 10 * i + j;
            if (t(m, 1) < 0)
                continue;
            if (starting)
                starting(m, std::string("RMF = g(") + SignalCaptions[i - 1] + ", " +
                                TrendCaptions[j] + "): ");
            setTerms(work, SetStructureForm(m).termCode);
            CreateCMXMat(work);
            double total = 0;
            const FitStatus s =
                EstMLRPress(work.fit, work.MLRYMat, work.MLRXMat, d, total, progress);
            // The first failed fit ends the search. Totals stored so far stay in the table, while
            // the failed model and the candidates after it keep the value they came in with.
            if (s != FitStatus::Ok) {
                out.status = s;
                out.failedModel = m;
                return out;
            }
            t(m, 2) = total;
        }
    }
    return out;
}

} // namespace doreridoz::regression
