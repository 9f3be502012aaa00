// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of the survey site coordinates: their means and ranges, the transects of a
// transect survey (runs of rows sharing a line number), each transect's length and spacing to
// its neighbours, the area the survey covers, and the text report of these.
#pragma once
#include "signal_transform.h"

#include <string>
#include <vector>

namespace doreridoz::exploration {

struct CoordSummary {
    int n = 0;
    double meanX = 0, minX = 0, maxX = 0;
    double meanY = 0, minY = 0, maxY = 0;
    int transects = 0; // 0 for a grid survey
};

// One transect: its rows (from 1) and what the report gives of it.
struct Transect {
    int first = 0, last = 0;
    int sites = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // first and last site
    double midX = 0, midY = 0;
    double length = 0; // straight from the first to the last site
    double spacing = 1e9;
};

// xCol, yCol and lineCol count from 1; lineCol 0 means a grid survey (no transects).
CoordSummary CalcCoordStats(const SurveyMatrix& data, int n, int xCol, int yCol, int lineCol);

// The runs of equal (rounded) line numbers in row order: a line number met again after
// another one starts a new transect.
std::vector<Transect> FindTransects(const SurveyMatrix& data, int n, int lineCol);

// Fills sites, ends, midpoints and lengths of every transect.
void CalcLineStats(const SurveyMatrix& data, int xCol, int yCol, std::vector<Transect>& lines);

// Smallest perpendicular distance from the line through transect t's ends (t from 0) to the
// midpoint of any other transect; 1e9 when there is no other transect.
double NearestLineDistance(const std::vector<Transect>& lines, std::size_t t);
void CalcLineSpacings(std::vector<Transect>& lines);

struct CoverageArea {
    bool defined = false; // a single transect has no spacing, so no area
    double squareMeters = 0, hectares = 0, acres = 0;
};
// cf scales lengths and spacings into meters for the area only.
CoverageArea CalcCoverageArea(const std::vector<Transect>& lines, double cf);

struct CoordReport {
    std::string surveyFile, surveyType, stamp;
    std::string fmt = "0.0"; // pattern of coordinates, lengths and distances
    bool lineStats = false, area = false;
};

// The report's bytes (CR LF lines).
std::string cordStatText(const CoordReport& r, const CoordSummary& s,
                         const std::vector<Transect>& lines, const CoverageArea& a);

} // namespace doreridoz::exploration
