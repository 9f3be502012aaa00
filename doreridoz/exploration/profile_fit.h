// SPDX-License-Identifier: GPL-3.0-or-later
// Smoothing of depth profiles: at every depth the deviation of a site's value from the site's
// own mean is fitted as a straight line of that mean across all sites, so each smoothed
// profile keeps its site's level and takes the shape typical of sites of that level.
#pragma once
#include <cstdint>
#include <vector>

namespace doreridoz::exploration {

// Results of FitProfile.
enum ProfileFitStatus : std::int16_t {
    FitDone = 0,
    FitNotPositive = 1, // a log fit met a value <= 0
    FitSiteCount = 2,   // fewer than 3 or more than 50 sites
    FitDepthCount = 3,  // fewer than 2 or more than 6 depths
    FitEqualMeans = 4,  // every site has the same mean: no line across sites exists
};

inline constexpr int MinFitSites = 3, MaxFitSites = 50, MinFitDepths = 2, MaxFitDepths = 6;

// values and fitted hold s x d entries, site by site, depths in order within a site (0-based
// here: entry (i - 1) d + (j - 1) is site i at depth j). A non-zero logFlag fits natural logs
// and returns exp of the fit. r is the correlation of the observed and the fitted deviations
// from the site means; 0 when either shows no spread. Only on FitDone are fitted and r written;
// otherwise both keep what they held. fitted grows to s x d entries when it is shorter.
std::int16_t FitProfile(const std::vector<double>& values, std::vector<double>& fitted, int s,
                        int d, int logFlag, double& r);

// Least-squares line y = a + b x over the first n pairs; fit receives a + b x(i). Where every
// x is the same the line is the mean of y.
void FitLine(const std::vector<double>& y, const std::vector<double>& x, std::vector<double>& fit,
             int n);

// Pearson correlation of the first n entries of a and b; 0 when either shows no spread.
double ProfileCorrelation(const std::vector<double>& a, const std::vector<double>& b, int n);

} // namespace doreridoz::exploration
