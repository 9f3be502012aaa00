// SPDX-License-Identifier: GPL-3.0-or-later
// The files a kept sample design leaves in the project folder: the design report
// "<FID>rsd<k>.txt", the coordinate list "<FID>gps<k>.txt", the GPS waypoint list
// "<FID>xrs<k>.asc"; and the manual design's "<FID>ugsd.txt". Texts only: the window
// marks the statuses and writes the files.
#pragma once
#include "srs_search.h"
#include "survey.h"

#include <string>
#include <vector>

namespace design {

// True when level i (1-based) of a design of n sites is a spatial support site:
// n = 6 and i = 6, n = 12 and i >= 11, n = 20 and i >= 19.
bool isSupportLevel(int i, int n);

// Survey positions of the chosen sites of levels 1..n (slot 0), ascending, each once;
// empty slots and positions outside 0..numSites-1 are left out. Sites are found by
// position, never by site ID, so duplicate IDs cannot bring in extra sites.
std::vector<int> designSitePositions(const CandidateTable& cand, int n, int numSites);

struct DesignFilesInput {
    explicit DesignFilesInput(const SurveyData& s) : survey(s) {}

    std::string fid;           // field ID code
    std::string project;       // project sub-folder name
    std::string projectFolder; // full folder path; the report's first line names
                               // projectFolder / reportName
    std::string fieldDescription;
    bool transect = false; // false: grid survey (no row numbers in the lists)
    std::string dateTime;  // the general date-and-time text of the report head
    int k = 1;             // design number 1..5
    int n = 12;            // sample size: 6, 12, 20 with support sites; 5, 10, 18 without
    int parseStrata = 1;   // 1: no stratification
    int parseStratum = 0;
    bool transitionsUsed = false; // transition scores took part (TA done, not ignored)
    std::string surveySizeText;   // "(Total Survey Size = ... )"
    double finalOptCriteria = 0;
    int finalLoopCount = 0;
    std::string designFactorText; // the window's design-factor box, shown as "0.00"
    const SurveyData& survey;     // one or two signals from survey.NumSignals
    DesignLevelTable levels;
    CandidateTable candidates;
};

struct DesignFiles {
    std::string report, coordinates, waypoints;
    std::string reportName, coordinatesName, waypointsName;
};

DesignFiles designFilesText(const DesignFilesInput& in);

struct UserDesignInput {
    explicit UserDesignInput(const SurveyData& s) : survey(s) {}

    std::string fid;
    std::string project;
    std::string projectFolder; // the file's first line names projectFolder / file name
    std::string fieldDescription;
    std::string dateTime;
    const SurveyData& survey; // selected sites: status StatusUserDesign, array order
};

// "<FID>ugsd.txt"
std::string userDesignFileName(const std::string& fid);
// Sites with status StatusUserDesign.
int userDesignCount(const SurveyData& s);
std::string userDesignText(const UserDesignInput& in);

} // namespace design
