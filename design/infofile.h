// SPDX-License-Identifier: GPL-3.0-or-later
// The survey information file "<FID>info.txt": what was imported, its signal and
// decorrelation statistics and the validation treatments, as the main window shows them.
#pragma once
#include <string>

namespace design {

struct SurveyInfo {
    std::string importFile, outputPath, project, fileName, dateTime, fieldDesc, fieldID;
    std::string fileType; // "Grid" or "Transect"
    int rowCount = 0;     // transect surveys: number of rows
    int numSites = 0, numSignals = 1;
    std::string sigUnits, sigTransform;
    // Signal statistics panel texts: name, N, mean, std, min, max of each signal; correlation.
    std::string nm1, sz1, mu1, std1, mn1, mx1;
    std::string nm2, sz2, mu2, std2, mn2, mx2, corr;
    // Decorrelation panel texts.
    std::string mstd, mstdcnt, ostd, ostdcnt, dcnt, vcnt;
    // Edge buffering and transition analysis: "invoked", "none" or "n/a".
    std::string edgeBuffering, transitionAnalysis;
};

std::string surveyInfoText(const SurveyInfo& info);

} // namespace design
