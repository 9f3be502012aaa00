// SPDX-License-Identifier: GPL-3.0-or-later
// The survey of a design run: one array per field over the sites, in file order.
#pragma once
#include <string>
#include <vector>

namespace design {

// Site status codes, stored in the survey data file.
enum SiteStatusCode : int {
    StatusActive = 0,
    StatusDesign1 = 1, // 1 .. 5: site of sample design k
    StatusDesign5 = 5,
    StatusUserDesign = 6,
    StatusMasked = 7,
    StatusRemoved = 8,
    StatusTarget = 9,
};

struct SurveyData {
    int NumSites = 0;
    int NumSignals = 1;
    std::string SigLabel[2];
    std::string SigUnits = "mS/m";
    std::vector<int> SiteID;
    std::vector<int> RowNum;     // transect surveys only
    std::vector<int> SiteStatus;
    std::vector<double> XCoord, YCoord;
    std::vector<double> Sig1;
    std::vector<double> Sig2;    // two-signal surveys only
    // Standardised principal-component scores of the last decorrelation.
    std::vector<double> Z1, Z2;
    // Transition standard deviation of z1 per site, once the transition analysis has run.
    std::vector<double> TransSTD;
};

} // namespace design
