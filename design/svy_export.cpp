// SPDX-License-Identifier: GPL-3.0-or-later
#include "svy_export.h"

#include "runtime/numtext.h"

#include <algorithm>
#include <cstddef>

namespace design {

namespace {

// The index is compared with the size before use, so an empty array yields 0.0 for every site. The
// template serves whole-number and floating-point arrays alike, since a record holds doubles only.
template <class T> double at(const std::vector<T>& v, std::size_t i) {
    return i < v.size() ? static_cast<double>(v[i]) : 0.0;
}

constexpr const char* coordinatePattern = "0.0#####";
constexpr const char* valuePattern = "0.00###";

} // namespace

common::SvyFile makeSvyFile(const SurveyData& s, bool transect, bool logged,
                            const std::string& label1, const std::string& label2) {
    // Any signal count other than 2 gets the one-signal layout.
    const bool two = s.NumSignals == 2;
    common::SvyFile f;
    // A negative count would become a huge std::size_t in the reserve and the loop below; clamped
    // to 0, it gives a file without records.
    f.numSites = std::max(s.NumSites, 0);
    f.numDataCols = two ? 4 : 2;
    f.typeLetter = transect ? "T" : "G";
    f.scaleTag = logged ? "log" : "none";
    if (two)
        f.labels = {label1, label2, "1st-PCS", "2nd-PCS"};
    else
        f.labels = {label1, "1st-PCS"};

    f.records.reserve(static_cast<std::size_t>(f.numSites));
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.numSites); ++i) {
        std::vector<double> r;
        // The order of the push_back calls is the column order of the record, 6 to 9 fields, and
        // must agree with the type letter and column count set above.
        r.push_back(at(s.SiteID, i));
        if (transect)
            r.push_back(at(s.RowNum, i));
        // A candidate of a search whose design was not saved is the active site it was before.
        const double status = at(s.SiteStatus, i);
        r.push_back(status == static_cast<double>(StatusTarget) ? static_cast<double>(StatusActive)
                                                                : status);
        // Six decimals at most: 1234.5678901 is stored as 1234.56789.
        r.push_back(rt::roundVia(at(s.XCoord, i), coordinatePattern));
        r.push_back(rt::roundVia(at(s.YCoord, i), coordinatePattern));
        // Five decimals at most: -0.1234567 is stored as -0.12346.
        r.push_back(rt::roundVia(at(s.Sig1, i), valuePattern));
        if (two)
            r.push_back(rt::roundVia(at(s.Sig2, i), valuePattern));
        r.push_back(rt::roundVia(at(s.Z1, i), valuePattern));
        if (two)
            r.push_back(rt::roundVia(at(s.Z2, i), valuePattern));
        f.records.push_back(std::move(r));
    }
    return f;
}

} // namespace design
