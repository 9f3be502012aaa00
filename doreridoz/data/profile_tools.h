// SPDX-License-Identifier: GPL-3.0-or-later
// Reshaping the loaded profile data in memory: taking a whole sample site out, and averaging
// the depths of every site into one bulk value or an upper and a lower root-zone value with
// weights the user may type. The windows that offer these steps turn the results into their
// messages; nothing here touches a file.
#pragma once
#include "runtime/outcome.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace doreridoz {

// Rows of the profile matrix: site-major, depths in increasing order; column 0 the site ID,
// column 1 the depth, then the variables.
using ProfileMatrix = std::vector<std::vector<double>>;

// ---- Site removal ----

// The site ID texts of sites 1..sites, each taken from the site's first depth row, as the
// site list shows them. Sites whose rows the matrix does not hold are left out.
std::vector<std::string> siteIdTexts(const ProfileMatrix& data, int sites, int depths);

// The matrix without the rows of site `site` (1-based), the other rows in their order: the
// first (sites - 1) x depths rows of a matrix of sites x depths rows. nullopt when the site
// is not one of 1..sites or the matrix holds fewer than sites x depths rows.
std::optional<ProfileMatrix> withoutSite(const ProfileMatrix& data, int sites, int depths,
                                         int site);

// ---- Depth weights ----

enum class WeightMode { Equal = 1, Linear = 2, Custom = 3 };

// The texts of the one-depth weight boxes for `depths` depths (1..6), through "0.00000":
// equal 1/n; linear (n - k + 1) / T(n) with T the triangular number, so the shallowest depth
// weighs most; custom empty boxes for the user to fill. Empty for a count outside 1..6.
std::vector<std::string> bulkWeightTexts(int depths, WeightMode mode);

struct ZoneWeightTexts {
    std::vector<std::string> upper, lower;
};

// The texts of the two-zone weight boxes for 3..6 depths: equal weights split the depths
// into an upper and a lower half (the middle one of an odd count shared half and half), each
// zone's weights summing to 1; custom (or linear, which the two-zone frame does not offer)
// empty boxes. Empty for a count outside 3..6.
ZoneWeightTexts zoneWeightTexts(int depths, WeightMode mode);

inline constexpr const char* midpointNonNumericMessage =
    "Error! One or more non-numeric depth midpoint values detected.";
inline constexpr const char* weightNonNumericMessage =
    "Error!  One or more non-numeric weighting coefficients detected.";
inline constexpr const char* weightNegativeMessage =
    "Error!  One or more negative weighting coefficients detected.";
inline constexpr const char* weightSumMessage = "Error!  Weighting coefficients must sum to 1.";

// message: one of the weight messages when not ok.
struct [[nodiscard]] WeightCheck : rt::Outcome {
    // One vector per zone, in the zones' order, one weight per depth.
    std::vector<std::vector<double>> weights;
};

// Checks the typed weights of one zone (bulk) or two zones (upper, lower), in this order:
// every text a number (read with "." as the decimal point, whatever the locale), no weight
// below 0, and each zone's weights, summed in depth order, within 0.9999..1.0001 inclusive.
// The first failure decides the message.
WeightCheck checkWeights(const std::vector<std::vector<std::string>>& zones);

// A depth midpoint as typed: a number with "." as the decimal point; nullopt otherwise.
std::optional<double> midpointValue(std::string_view text);

struct [[nodiscard]] CompressResult : rt::Outcome {
    ProfileMatrix data;  // sites x zones rows of `columns` values
};

// Averages the depth rows of every site into one row per zone: for each variable column
// (2 onward) the weighted sum over the depths, in depth order, with that zone's weights.
// The new rows carry the site ID of the site's last depth row and the zone's midpoint as
// depth; a site's zone rows follow each other. `weights` and `midpoints` hold one entry per
// zone (1 or 2). Fails, with nothing changed, when the matrix holds fewer rows or columns
// than the counts say or a sum leaves the range of numbers.
CompressResult compressDepths(const ProfileMatrix& data, int sites, int depths, int columns,
                              const std::vector<std::vector<double>>& weights,
                              const std::vector<double>& midpoints);

} // namespace doreridoz
