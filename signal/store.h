// SPDX-License-Identifier: GPL-3.0-or-later
// The signal program's one store of survey sites, rows and import settings. Every window
// reads and writes it directly; there is no second copy and no undo.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace quendle {

// Keeps, in order, the elements of v whose index is not marked (non-zero) in drop; elements
// past the end of drop are kept.
template <typename T, typename Mark>
void keepUnmarked(std::vector<T>& v, const std::vector<Mark>& drop) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i < drop.size() && drop[i] != 0)
            continue;
        if (k != i)
            v[k] = v[i];
        ++k;
    }
    v.resize(k);
}

// One site: X, Y, first reading, second reading (0 without one), row number (0 until
// rows are assigned). The column numbers are those the windows use.
enum SiteColumn { ColX = 0, ColY = 1, ColEM1 = 2, ColEM2 = 3, ColRow = 4 };
using SiteRecord = std::array<double, 5>;

inline constexpr int MaxRows = 250; // the last index of RowPoints

// Where the distance between consecutive sites is measured for the rows.
enum class DistanceKind { True = 1, X = 2, Y = 3 };

// Character columns of one field of a fixed-column record, 1-based and inclusive.
struct FieldPosition {
    int start = 0;
    int end = 0;
    int length() const { return end - start + 1; }
};

struct SignalStore {
    // Sites in input order less the deleted ones. SiteNum always has as many elements as
    // SiteData; its values mean something only while HasSiteNum is set.
    std::vector<SiteRecord> SiteData;
    std::vector<double> SiteNum;
    bool HasSiteNum = false;
    bool HasEM2 = false;

    int SiteCount() const { return static_cast<int>(SiteData.size()); }

    // Lag from site i-1 to site i at element i (1 <= i < SiteCount); elements 0 and SiteCount
    // are 0. Each vector has SiteCount + 1 elements when rebuilt; only the current mode's
    // vector is rebuilt by an import, so the others may describe older data.
    std::vector<double> LagDist, LagDistX, LagDistY;
    double MaxLagDist = 0, MaxLagDistX = 0, MaxLagDistY = 0;

    double MinRowDist = 0; // a lag strictly greater starts a new row
    int DistanceMode = 0;  // 1 true, 2 X, 3 Y distance; 0 before any choice
    bool UseTrueDist = false, UseXDist = false, UseYDist = false;

    int NumRows = 0;
    // After a row assignment the number of rows, or MaxRows + 1 when it stopped at the limit.
    int RowCounter = 0;
    // RowPoints[r]: sites in row run r (1 <= r <= 250) at the last count; [0] is unused.
    std::array<int, MaxRows + 1> RowPoints{};

    // Fixed-column import settings.
    std::string InputFile;
    double EMCutoff = 0;
    int MinLineLength = 0;
    bool NegateEM = false;
    bool RescaleEM = false;
    FieldPosition Site, X, Y, EM1, EM2;

    bool OutputSaved = false; // an export was written since the last import

    // Sets the distance mode and its flag, clearing the other two.
    void chooseDistance(DistanceKind kind);
    // The first set flag in the order true, X, Y; nullptr when none is set.
    const std::vector<double>* currentLags() const;
    std::vector<double>* currentLags();

    // Replaces the sites wholesale (an import): the row count restarts at 0 and the export
    // mark is cleared. siteNum must be empty or as long as sites.
    void replaceSites(std::vector<SiteRecord> sites, std::vector<double> siteNum);

    // Row numbers start at 1, step by 0 or 1 along the sites and end at NumRows.
    bool rowsValid() const;

    // Removes the sites marked (non-zero) in drop, keeping the others in order with their
    // site numbers; sites past the end of drop are kept. Rows, lags and counts are the
    // caller's. Returns the number of sites removed.
    template <typename Mark> int removeSites(const std::vector<Mark>& drop) {
        const std::size_t before = SiteData.size();
        // SiteNum follows SiteData whether or not its numbers mean anything, so the two stay
        // the same length.
        SiteNum.resize(before, 0.0);
        keepUnmarked(SiteData, drop);
        keepUnmarked(SiteNum, drop);
        return static_cast<int>(before - SiteData.size());
    }
};

} // namespace quendle
