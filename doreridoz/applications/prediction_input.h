// SPDX-License-Identifier: GPL-3.0-or-later
// The survey-site predictions the calibration applications start from: regprd.tmp in the
// hub's output folder and, for predictions of a logged response, the error mean squares of
// regvar.tmp that back-transform them.
#pragma once
#include "common/prediction_file.h"
#include "runtime/files.h"

#include <string>
#include <vector>

namespace doreridoz::applications {

struct PredictionInput {
    common::PrdFile prd;
    bool logged = false;         // the scale tag reads "log"
    std::vector<double> errorMS; // one per value column of prd; 0s when not logged
};

struct [[nodiscard]] PredictionInputResult {
    enum Status { Ok, OpenError, ProcessingError } status = Ok;
    std::string sysText; // the system's text of what stopped the reading, "" when none
    PredictionInput input;
};

// Reads both files whole, site IDs and row numbers as the file holds them (fractions and IDs
// past 32,767 included): a missing, short or non-numeric file, a prediction file without sites,
// or fewer error mean squares than value columns give no input. Each is read only while it holds
// what this program wrote there (rt::readOwnFile): one that another program has written since
// is an OpenError with the system's NotThisRun text.
PredictionInputResult readPredictionInput(const rt::Path& outDir);

// The fields a site record of a derived prediction file opens with: site ID, the row number
// of a transect site, X and Y, each in its shortest form followed by a comma.
void appendSiteFields(std::string& out, const common::PrdRecord& r, bool transect);

} // namespace doreridoz::applications
