// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_form.h"

#include <algorithm>

namespace doreridoz::regression {

namespace {

constexpr const char* TermNames[8] = {"z1", "z2", "z1^2", "x", "y", "xy", "x^2", "y^2"};
// The first three switches by signal set 1..4, the last five by trend set 0..8.
constexpr const char* SignalCodes[4] = {"100", "110", "101", "111"};
constexpr const char* TrendCodes[9] = {"00000", "10000", "01000", "11000", "10010",
                                       "01001", "11010", "11001", "11111"};

} // namespace

ModelForm SetStructureForm(int m) {
    const int i = m / 10, j = m % 10;
    if (m < 10 || i > 4 || j > 8)
        return {"00000000", "Undefined"};
    ModelForm f{std::string(SignalCodes[i - 1]) + TrendCodes[j], "b0"};
    int b = 1;
    for (int k = 0; k < 8; ++k)
        if (f.termCode[static_cast<std::size_t>(k)] == '1')
            f.text += " + b" + std::to_string(b++) + "(" + TermNames[k] + ")";
    // Reports and stored captions carry this one form with a blank after it.
    if (m == 40)
        f.text += ' ';
    return f;
}

int standardModelNumber(int k) {
    const int trend[3] = {8, 0, 3}; // by (k + 1) mod 3
    return 10 * (k / 3 + 1) + trend[(k + 1) % 3];
}

int customModelNumber(int signalIndex, int trendIndex) {
    return 10 * (signalIndex + 1) + trendIndex;
}

int parameterCount(const std::string& termCode) {
    return 1 + static_cast<int>(std::count(termCode.begin(), termCode.end(), '1'));
}

int parameterCount(const RegressionTables& t) {
    int p = 1;
    for (int k = 1; k <= 8; ++k)
        p += t.MLRTerms[static_cast<std::size_t>(k)];
    return p;
}

int standardModelMinSites(int k) {
    if (k == 0)
        return 0;
    return parameterCount(SetStructureForm(standardModelNumber(k)).termCode) + 3;
}

bool standardModelNeedsZ2(int k) {
    return customSignalsNeedZ2(k / 3);
}

bool customSignalsNeedZ2(int signalIndex) {
    return signalIndex == 1 || signalIndex == 3;
}

void setTerms(RegressionTables& t, const std::string& termCode) {
    for (std::size_t k = 1; k <= 8 && k <= termCode.size(); ++k)
        t.MLRTerms[k] = termCode[k - 1] - '0';
}

void CreateCMXMat(RegressionTables& t) {
    const int n = static_cast<int>(t.MLRInfo[1]);
    const int p = parameterCount(t);
    // A merge whose candidate table is shorter than n leaves the missing rows at 0 rather
    // than reading past its end.
    const int have = std::min(n, t.MLRCandMat.rows());
    t.MLRXMat = Matrix(n, p);
    for (int i = 1; i <= n; ++i)
        t.MLRXMat(i, 1) = 1;
    int c = 2;
    for (int k = 1; k <= 8; ++k) {
        if (t.MLRTerms[static_cast<std::size_t>(k)] != 1)
            continue;
        for (int i = 1; i <= have && k + 1 <= t.MLRCandMat.cols(); ++i)
            t.MLRXMat(i, c) = t.MLRCandMat(i, k + 1);
        ++c;
    }
}

} // namespace doreridoz::regression
