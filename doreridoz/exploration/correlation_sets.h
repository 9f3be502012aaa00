// SPDX-License-Identifier: GPL-3.0-or-later
// The standard correlation analysis of two profile variables: site-by-depth value matrices
// with a bulk-average column, the correlations at each depth, pooled and over the bulk
// averages, the table of up to 26 stored correlation sets and its text report (the CS-File).
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

namespace doreridoz::exploration {

// Profile rows as loaded: [row][column], 0-based; column 0 site ID, 1 depth; rows run site by
// site, the depths of a site in order.
using ProfileRows = std::vector<std::vector<double>>;

struct ValueMatrices {
    // [site][k], k < depths: the value at depth k + 1; k = depths: the site's bulk average.
    std::vector<std::vector<double>> X, Y;
};

// 0 done; 1 a column outside 3 .. columns (1-based); 2 ln of X met a value <= 0; 3 the
// same for Y. On 1 the matrices are left untouched; on 2 or 3 they hold the measured values
// (X already logged on 3).
int MakeVV(const ProfileRows& pro, int sites, int depths, int columns, int xCol, int yCol,
           bool xLog, bool yLog, ValueMatrices& vv);

// The message for a refused ln transform, naming the variable whose data are not positive.
std::string lnRefusedMessage(const std::string& variable);

struct Correlations {
    double pooled = 0, bulk = 0;
    std::vector<double> byDepth; // depth k + 1 at k
};
Correlations CalcAllCorrs(const ValueMatrices& vv, int sites, int depths);

// The pair title of a set: "X v.s. Y", a transformed name written ln(name).
std::string pairTitle(const std::string& xName, bool xLog, const std::string& yName, bool yLog);

class CorrSets {
  public:
    static constexpr int kMax = 26;
    int count() const { return count_; }
    bool full() const { return count_ >= kMax; }
    // Appends the correlations as they are shown (three decimals); false when full.
    bool add(const std::string& title, const Correlations& c);
    // 1-based set and table column: 1 pooled, 2 bulk, 2 + k depth k.
    double value(int set, int column) const { return mat_[set - 1][column - 1]; }
    const std::string& name(int set) const { return names_[set - 1]; }

  private:
    std::array<std::array<double, 8>, kMax> mat_{};
    std::array<std::string, kMax> names_;
    int count_ = 0;
};

// The box after adding set s: " 3th set of ...", "th" for every count.
std::string setAddedMessage(int s);
inline constexpr const char* kSetsFullNote =
    "Note: no further correlation statistics can be added to the CS-File.";
inline constexpr const char* kCsFileFailed =
    "Warning! A data processing error occurred... correlation file could not be created!";

struct CsFileHeader {
    std::string profileFile, stamp;
    int sites = 0, depths = 0;
};
// The CS-File's bytes (CR LF lines); depthValues[k] is the depth value of depth k + 1.
std::string csFileText(const CsFileHeader& h, const CorrSets& sets,
                       std::span<const double> depthValues);

} // namespace doreridoz::exploration
