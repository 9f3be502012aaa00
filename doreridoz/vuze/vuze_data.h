// SPDX-License-Identifier: GPL-3.0-or-later
// The data of the VUZE correlation analysis: the VUZE matrix (one row per site and depth
// plus one bulk-average row per site, the model inputs in fixed columns), its labels and
// log flags, the bulk-average rows, the merge of the profile sites with the survey, and the
// results of the analyses. Everything 0-based; the column constants below name the fixed
// columns.
#pragma once
#include "runtime/outcome.h"
#include "doreridoz/data/profile.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace doreridoz {

// Fixed columns of the VUZE matrix (0-based); the further profile variables follow from
// vuzeFirstOther on.
namespace vuzecol {
inline constexpr int ID = 0;
inline constexpr int Depth = 1;   // 0 in a bulk-average row
inline constexpr int CalcECa = 2; // the model's ECa
inline constexpr int ECe = 3;
inline constexpr int Texture = 4; // SP, or % clay as the profile holds it
inline constexpr int Water = 5;   // volumetric water content
inline constexpr int BulkDen = 6; // measured or estimated
inline constexpr int FirstOther = 7;
} // namespace vuzecol

// Columns of the merge record (0-based).
namespace mergecol {
inline constexpr int ID = 0; // profile site ID, rounded
inline constexpr int Z1 = 1;
inline constexpr int S1 = 2;
inline constexpr int S2 = 3; // 0 with a one-signal survey
inline constexpr int X = 4;
inline constexpr int Y = 5;
inline constexpr int Status = 6; // survey site status code; -1 when no survey site matches
inline constexpr int Count = 7;
} // namespace mergecol

// A row-major matrix of doubles.
struct VuzeMatrix {
    int rows = 0;
    int cols = 0;
    std::vector<double> v;

    VuzeMatrix() = default;
    VuzeMatrix(int r, int c)
        : rows(r), cols(c), v(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0.0) {}
    double& operator()(int r, int c) { return v[index(r, c)]; }
    double operator()(int r, int c) const { return v[index(r, c)]; }
    const double* rowData(int r) const { return v.data() + index(r, 0); }

  private:
    std::size_t index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
               static_cast<std::size_t>(c);
    }
};

// Log flag of a column: 0 holds a value <= 0 somewhere (never logged), 1 used as is,
// 2 used as its natural logarithm.
inline constexpr int LogNever = 0;
inline constexpr int LogNone = 1;
inline constexpr int LogNatural = 2;

struct VuzeData {
    int d_rr = 0; // (d + 1) n rows
    int d_cc = 0; // p + BulkDenKind columns
    // Site i (0-based), depth j (0-based, j = d for the bulk average): row i (d + 1) + j.
    VuzeMatrix VUZEMat;
    // 1, d, n, d_cc, then the depth values of the first site; the rest 0.
    std::array<double, 10> VUZEDims{};
    std::vector<std::string> VUZELabel; // [c]: label of column c
    std::vector<int> VUZELogFlag;       // [c] for c >= vuzecol::CalcECa; [0] and [1] unused
    VuzeMatrix BulkMat;                 // row i: the bulk-average row of site i
    VuzeMatrix VUZEMergeMat;            // n x mergecol::Count, one row per profile site

    // Correlation results; column arguments are VUZE matrix columns (0-based).
    VuzeMatrix BulkCorr;                // (a - 2, b - 2): bulk vectors of columns a and b
    std::vector<double> ECaCorr;        // [0] 1; [j + 1]: bulk Calc ECa with depth j's
    std::array<VuzeMatrix, 2> SoilCorr; // [0](c - 3, j): bulk Calc ECa with column c at
                                        // depth j; [1](c - 3, j): both at depth j
    VuzeMatrix Z1Corr;                  // (c - 2, j): z1 with column c at level j (j = d bulk)
    std::vector<double> SigDetVec;      // [j]: level j, [d] the bulk averages

    // The panel charts' data, filled by the graph options window and read by the chart
    // window. Layouts 1 and 2 use every VUZE matrix row (row r of PanelX is matrix row r);
    // layout 3 one row per site.
    VuzeMatrix PanelX;                     // NumRecord x 4: column k the x values of panel k
    std::vector<double> PanelY;            // the y values, shared by the panels
    std::array<std::string, 4> PanelTitle; // [k]: title of panel k
    int format_option = 1; // 1 standard panel, 2 four variables by depth, 3 bulk against depths
    int NumPlot = 0;       // panels of layout 3: the depth levels chosen
    int numDepth = 0;      // depth levels per site with the bulk average: d + 1
    int NumRecord = 0;     // rows of layouts 1 and 2: (d + 1) n
};

// Not ok: the profile does not cover n sites x d depths x p columns.
struct [[nodiscard]] VuzeBuild : rt::Outcome {
    int outsideDomain = 0; // rows the model could not evaluate (their Calc ECa is 0)
};

// Builds the VUZE matrix, dimensions, labels, log flags and bulk rows from the first n x d
// profile rows and p columns, and evaluates the ordinary model. Nothing changes on failure.
VuzeBuild CreateDPPCM(VuzeData& v, const ProfileData& pro, int n, int d, int p);

// Copies the bulk-average rows of the VUZE matrix into BulkMat.
void CreateBulkMat(VuzeData& v, int n, int d);

// For the optimisation: per profile site its z1 score, its bulk-average ECe, SP (from the
// % clay when clay is set), water content and bulk density (SV[0..3]) and its site ID
// (PM[0]), over Ns sites of nd depths. The caller sizes z and every row of SV and PM to Ns;
// PM[1..3] are left as they are.
void LoadOptMats(const VuzeData& v, bool clay, std::vector<double>& z,
                 std::array<std::vector<double>, 4>& SV, std::array<std::vector<double>, 4>& PM,
                 int Ns, int nd);

// Column labels of the report: "ln(label)" for every logged column, and back.
void SetVUZELabels(VuzeData& v);
void ReSetVUZELabels(VuzeData& v);

enum class MergeStatus {
    Merged = 0,      // every profile site found its survey site
    SiteMissing = 1, // at least one did not; its record holds the ID, zeros and -1
    UnknownType = 2, // the survey type or layout is not one the merge can read: no record
};

inline constexpr const char* UnknownHeaderMessage = "Error!  Unknown header info!";

// Matches each of the pss profile sites (every psd-th profile row) with the first of the
// sss survey records whose site ID rounds (halves to even) to the same whole number, and
// records its z1, signals, coordinates and status. surveyType "Grid" or "Transect" and
// signalCount 1 or 2 give the survey record layout.
MergeStatus MergeVUZESigPro(VuzeData& v, const ProfileData& pro,
                            const std::vector<std::vector<double>>& svy, int pss, int psd, int sss,
                            const std::string& surveyType, int signalCount);

} // namespace doreridoz
