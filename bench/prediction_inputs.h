// SPDX-License-Identifier: GPL-3.0-or-later
// The logged predictions of a transect field that the prediction applications read:
// regprd.tmp and regvar.tmp with 6 depths plus the depth average (D = 7).
#pragma once
#include "common/prediction_file.h"
#include "runtime/files.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace benchdata {

// Rows of 120 sites 3.1 m apart, 12 m between rows, every site's variance factor 0.05;
// value(i, j) is site i's value in column j. The files stay in <temp>/<folder> for the peers.
template <class Value>
rt::Path writePredictionInputs(const std::string& folder, int sites, const std::string& response,
                               std::vector<std::string> labels, std::vector<double> errorMS,
                               Value value) {
    const rt::Path dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    common::PrdFile prd;
    prd.numSites = sites;
    prd.typeLetter = "T";
    prd.responseName = response;
    prd.scaleTag = "log";
    prd.labels = std::move(labels);
    common::VarFile var;
    var.numSites = sites;
    var.typeLetter = "T";
    var.responseName = response;
    var.scaleTag = "log";
    var.errorMS = std::move(errorMS);
    for (int i = 0; i < sites; ++i) {
        common::PrdRecord r{double(i + 1),
                            double(i / 120 + 1),
                            634000 + 3.1 * (i % 120),
                            4078000 + 12.0 * (i / 120),
                            {}};
        for (int j = 0; j < 7; ++j)
            r.values.push_back(value(i, j));
        prd.records.push_back(std::move(r));
        var.records.push_back({double(i + 1), 0.05});
    }
    (void)rt::replaceFile(dir / "regprd.tmp", common::prdText(prd).bytes);
    (void)rt::replaceFile(dir / "regvar.tmp", common::varText(var).bytes);
    return dir;
}

} // namespace benchdata
