// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_files.h"

#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cstddef>

namespace design {

namespace {

// Builds the text of the sampling design files in memory: a report, a coordinate list and a
// waypoint list for a computed design, and one report for a design picked by the user. Nothing is
// written to disk here; the functions return names and contents. Site data is looked up in the
// survey by 0-based position. The computed design takes its positions from the first candidate at
// each level, while the user design finds its sites by their status. Reports are laid out by tab
// columns, so headings and column numbers must be changed together.
constexpr const char* separatorLine = "   ";
// Up to six decimals, with at least one shown. The user design report uses the shorter pattern
// below, with up to four.
constexpr const char* reportPattern = "########0.0#####";
constexpr const char* userPattern = "########0.0###";

// Reads a survey column without assuming it is filled: a position outside the vector gives 0. A
// survey whose scores have not been computed therefore prints zeros in the score columns. The
// result is a double even for integer columns, to suit the number printing.
template <class T> double at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size()
               ? static_cast<double>(v[static_cast<std::size_t>(i)])
               : 0.0;
}

// Rounds by way of the two-decimal pattern but returns a number, so the printed form is left to
// printNum.
double round2(double v) {
    return rt::roundVia(v, "0.00");
}

void line(rt::TextWriter& w, const std::string& text) {
    w.printText(text);
    w.endLine();
}

std::string fullPath(const std::string& folder, const std::string& name) {
    return (rt::Path(folder) / name).string();
}

// Text that parses as a number is shown with two decimals, so 1.5 becomes 1.50; anything else is
// passed on as it stands.
std::string factorText(const std::string& text) {
    if (auto v = rt::parseNumber(text))
        return rt::format(*v, "0.00");
    return text;
}

} // namespace

// i is the 1-based level number. The last level of a 6-site design and the last two of a 12- or
// 20-site design are support sites; other sizes have none.
bool isSupportLevel(int i, int n) {
    return (n == 6 && i == 6) || (n == 12 && i >= 11) || (n == 20 && i >= 19);
}

// Gives the sites of the design in survey order, without repeats. Candidates whose index lies
// outside the survey are dropped, so the result can be shorter than n. With numSites = 10, indices
// 7, 2, 7, -1 give 2, 7.
std::vector<int> designSitePositions(const CandidateTable& cand, int n, int numSites) {
    std::vector<int> pos;
    for (int i = 0; i < std::clamp(n, 0, 20); ++i) {
        const int j = cand.c[i][0].index;
        if (j >= 0 && j < numSites)
            pos.push_back(j);
    }
    // std::unique removes neighbouring duplicates only, so the sort has to come first.
    std::sort(pos.begin(), pos.end());
    pos.erase(std::unique(pos.begin(), pos.end()), pos.end());
    return pos;
}

// The report lists the design twice: first by level, where a site chosen for two levels appears
// twice, then by survey position, where it appears once. The coordinate and waypoint lists are
// filled in the second pass, so their lines match the ordered listing one for one.
DesignFiles designFilesText(const DesignFilesInput& in) {
    const SurveyData& s = in.survey;
    const bool two = s.NumSignals == 2;
    // Bounds the rows read from the candidate and level tables. The header and the support test
    // below still use in.n as given.
    const int n = std::clamp(in.n, 0, 20);
    const int numSites = std::max(s.NumSites, 0);
    const std::string digit = std::to_string(in.k);

    DesignFiles out;
    // The names are settled first because the report header quotes its own name.
    out.reportName = in.fid + "rsd" + digit + ".txt";
    out.coordinatesName = in.fid + "gps" + digit + ".txt";
    out.waypointsName = in.fid + "xrs" + digit + ".asc";

    rt::TextWriter rep;
    line(rep, "Full Path:    " + fullPath(in.projectFolder, out.reportName));
    line(rep, "Project:      " + in.project);
    line(rep, "File Name:    " + out.reportName);
    line(rep, separatorLine);
    line(rep, "Date & Time:  " + in.dateTime);
    line(rep, "Field Desc:   " + in.fieldDescription);
    line(rep, separatorLine);
    line(rep, "Sample Size:  " + rt::format(in.n, "0") + "   " + in.surveySizeText);
    line(rep, "D-Factor Val: " + factorText(in.designFactorText));
    line(rep, "Opt-Criteria: " + rt::format(in.finalOptCriteria, "0.00"));
    line(rep, "Loop Count:   " + rt::format(in.finalLoopCount, "0"));
    line(rep, separatorLine);
    if (in.parseStrata != 1) {
        rep.printText("Parsing Algorithm Empolyed:  forced data stratification using Strata #");
        // parseStratum counts from 0 and is shown from 1.
        rep.printNum(in.parseStratum + 1);
        rep.endLine();
        line(rep, separatorLine);
    }
    line(rep, separatorLine);
    line(rep, "Target Information for SRS Sampling Design # " + digit);
    if (in.transitionsUsed)
        line(rep, "Note: transition scores incorporated into design optimization...");
    line(rep, separatorLine);
    line(rep,
         two ? "  Site ID     Design Levels   Ds1-STD  Ds2-STD   X-Coordinate   Y-Coordinate "
             : "  Site ID     Design Level    Ds1-STD            X-Coordinate   Y-Coordinate ");
    line(rep, separatorLine);

    // i counts from 1, as isSupportLevel expects, so the tables are read at i - 1.
    for (int i = 1; i <= n; ++i) {
        const Candidate& c = in.candidates.c[i - 1][0];
        const int j = c.index;
        // A level without a usable site gets no row. This is the same range test as in
        // designSitePositions, so both listings cover the same sites.
        if (j < 0 || j >= numSites)
            continue;
        // Entry 0 holds the level for one signal, entries 1 and 2 the pair for two signals.
        const double* target = in.levels.v[i - 1];
        const bool support = isSupportLevel(i, in.n);
        rep.tab(3);
        rep.printNum(at(s.SiteID, j));
        rep.tab(15);
        if (support)
            rep.printText("support site");
        else
            rep.printNum(round2(two ? target[1] : target[0]));
        // The words "support site" take twelve characters from column 15 and so run past column
        // 23, where the second level would go.
        if (two && !support) {
            rep.tab(23);
            rep.printNum(round2(target[2]));
        }
        rep.tab(31);
        rep.printNum(round2(at(s.Z1, j)));
        if (two) {
            rep.tab(40);
            rep.printNum(round2(at(s.Z2, j)));
        }
        // The site's coordinates as the survey holds them now, as the coordinate and waypoint
        // lists give them: the candidate's copies are those of the search's moment.
        rep.tab(50);
        rep.printNum(rt::roundVia(at(s.XCoord, j), reportPattern));
        rep.tab(65);
        rep.printNum(rt::roundVia(at(s.YCoord, j), reportPattern));
        rep.endLine();
    }

    line(rep, separatorLine);
    line(rep, separatorLine);
    line(rep, "Ordered Listing of Sample Sites");
    line(rep, separatorLine);
    line(rep, in.transect ? "  Sample #    Site ID   Row #" : "  Sample #    Site ID");
    line(rep, separatorLine);

    rt::TextWriter gps, xrs;
    // Numbers the distinct sites that are listed, so it can end below n.
    int m = 0;
    for (int j : designSitePositions(in.candidates, n, numSites)) {
        ++m;
        rep.tab(5);
        rep.printNum(m);
        rep.tab(15);
        rep.printNum(at(s.SiteID, j));
        if (in.transect) {
            rep.tab(25);
            rep.printNum(at(s.RowNum, j));
        }
        rep.endLine();

        // The shared start of both lists, ending in a comma so that the identifier can follow
        // directly. Site 17 at 123.5, 456.25 gives 123.5, 456.25, 17 in the coordinate list; the
        // waypoint list has the quoted field prefix and site number in place of the 17.
        const std::string xy = " " + rt::format(at(s.XCoord, j), reportPattern) + ", " +
                               rt::format(at(s.YCoord, j), reportPattern) + ", ";
        const std::string id = rt::format(at(s.SiteID, j), "0");
        std::string coord = xy + id;
        // The row number goes to the coordinate list alone; waypoint lines keep three fields.
        if (in.transect)
            coord += ", " + rt::format(at(s.RowNum, j), "0");
        line(gps, coord);
        line(xrs, xy + "\"" + in.fid + "-" + id + "\"");
    }

    out.report = rep.take();
    out.coordinates = gps.take();
    out.waypoints = xrs.take();
    return out;
}

// userDesignText quotes this name in its header, so a caller that saves under the same function's
// result keeps the two in agreement.
std::string userDesignFileName(const std::string& fid) {
    return fid + "ugsd.txt";
}

// Looks no further than the shorter of NumSites and the status list, which keeps the end iterator
// in range. With 100 sites and 80 statuses the first 80 are examined; a negative NumSites counts
// as 0.
int userDesignCount(const SurveyData& s) {
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(s.NumSites, 0)), s.SiteStatus.size());
    return static_cast<int>(std::count(s.SiteStatus.begin(),
                                       s.SiteStatus.begin() + static_cast<long>(count),
                                       static_cast<int>(StatusUserDesign)));
}

// Shows the measured signal values of the chosen sites where the computed design's report shows
// target levels. Rows come out in survey order, as the sites are found by a single pass over the
// survey.
std::string userDesignText(const UserDesignInput& in) {
    const SurveyData& s = in.survey;
    const bool two = s.NumSignals == 2;
    const std::string name = userDesignFileName(in.fid);

    rt::TextWriter w;
    line(w, "Full Path:    " + fullPath(in.projectFolder, name));
    line(w, "Project:      " + in.project);
    line(w, "File Name:    " + name);
    line(w, separatorLine);
    line(w, "Date & Time:  " + in.dateTime);
    line(w, "Field Desc:   " + in.fieldDescription);
    line(w, separatorLine);
    line(w, "Sample Size:  " + rt::format(userDesignCount(s), "0"));
    for (int i = 0; i < 3; ++i)
        line(w, separatorLine);
    line(w, "Target Information for User Generated Sampling Design");
    line(w, separatorLine);
    line(w, two ? "  Site ID     s1_sig  s2_sig  Ds1-STD  Ds2-STD   X-Coordinate   Y-Coordinate "
                : "  Site ID     s1_sig          Ds1-STD            X-Coordinate   Y-Coordinate ");
    line(w, separatorLine);

    const int numSites = std::max(s.NumSites, 0);
    for (int j = 0; j < numSites; ++j) {
        // The size test must come before the lookup. Together with the loop bound it covers the
        // same sites as userDesignCount, so the sample size in the header equals the number of
        // rows.
        if (static_cast<std::size_t>(j) >= s.SiteStatus.size() ||
            s.SiteStatus[static_cast<std::size_t>(j)] != StatusUserDesign)
            continue;
        w.tab(3);
        w.printNum(at(s.SiteID, j));
        w.tab(15);
        w.printNum(round2(at(s.Sig1, j)));
        // With one signal, columns 23 and 40 stay blank, matching the gaps in the one-signal
        // heading.
        if (two) {
            w.tab(23);
            w.printNum(round2(at(s.Sig2, j)));
        }
        w.tab(31);
        w.printNum(round2(at(s.Z1, j)));
        if (two) {
            w.tab(40);
            w.printNum(round2(at(s.Z2, j)));
        }
        w.tab(50);
        w.printNum(rt::roundVia(at(s.XCoord, j), userPattern));
        w.tab(65);
        w.printNum(rt::roundVia(at(s.YCoord, j), userPattern));
        w.endLine();
    }
    return w.take();
}

} // namespace design
