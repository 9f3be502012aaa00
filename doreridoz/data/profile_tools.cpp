// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/data/profile_tools.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace doreridoz {

namespace {

// Five decimals lose a little in rounding, and the sum limits in checkWeights have to leave room
// for it: six boxes of 0.16667 add up to 1.00002.
constexpr std::string_view weightPattern = "0.00000";

// Rows the matrix must hold for `sites` x `depths`; -1 when the counts make no matrix.
std::int64_t rowsFor(int sites, int depths) {
    // Zero sites is a valid, empty matrix. Refusing a depth count below 1 also keeps the later
    // divisions by depths away from zero.
    if (sites < 0 || depths < 1)
        return -1;
    // One factor is widened before multiplying, because 40000 x 60000 = 2400000000 no longer fits
    // a 32-bit int.
    return static_cast<std::int64_t>(sites) * depths;
}

// A negative index would turn into a huge one here, so callers rule out the -1 from rowsFor first.
std::size_t at(std::int64_t i) {
    return static_cast<std::size_t>(i);
}

// Shares of the upper zone per depth for 3..6 depths; the lower zone takes 1 - share.
const std::vector<double>& upperShares(int depths) {
    // The tables are static because references to them are returned. For an unsupported count the
    // caller gets the empty one and its loop simply doesn't run.
    static const std::vector<double> none;
    // The shares of a row add up to half its depth count (1.5, 2, 2.5, 3), which is why doubling
    // them and dividing by the count gives weights that sum to 1.
    static const std::vector<double> shares[4] = {
        {1, 0.5, 0}, {1, 1, 0, 0}, {1, 1, 0.5, 0, 0}, {1, 1, 1, 0, 0, 0}};
    if (depths < 3 || depths > 6)
        return none;
    return shares[depths - 3];
}

} // namespace

std::vector<std::string> siteIdTexts(const ProfileMatrix& data, int sites, int depths) {
    std::vector<std::string> ids;
    if (rowsFor(sites, depths) < 0)
        return ids;
    for (int s = 0; s < sites; ++s) {
        const std::int64_t r = static_cast<std::int64_t>(s) * depths;
        // Rows lie site after site, so once one site's first row is past the end, all later ones
        // are too. An empty row has no ID to show and ends the list as well.
        if (r >= static_cast<std::int64_t>(data.size()) || data[at(r)].empty())
            break;
        ids.push_back(rt::shortNumber(data[at(r)][0]));
    }
    return ids;
}

std::optional<ProfileMatrix> withoutSite(const ProfileMatrix& data, int sites, int depths,
                                         int site) {
    const std::int64_t rows = rowsFor(sites, depths);
    // More rows than the counts cover are accepted, but the copy below stops at `rows`, so the
    // surplus does not reach the result.
    if (rows < 0 || site < 1 || site > sites || static_cast<std::int64_t>(data.size()) < rows)
        return std::nullopt;
    ProfileMatrix out;
    // The check above guarantees at least one site here, so the difference can't be negative.
    out.reserve(at(rows - depths));
    // Integer division turns a row into its 0-based site: with 2 depths, rows 2 and 3 give 1 and
    // are skipped for site 2.
    for (std::int64_t r = 0; r < rows; ++r)
        if (r / depths != site - 1)
            out.push_back(data[at(r)]);
    return out;
}

std::vector<std::string> bulkWeightTexts(int depths, WeightMode mode) {
    std::vector<std::string> texts;
    if (depths < 1 || depths > 6)
        return texts;
    // Dividing by 2.0 makes this a double, so the linear shares are not cut to whole numbers. For
    // 4 depths it is 10, giving 4/10, 3/10, 2/10 and 1/10.
    const double triangle = depths * (depths + 1) / 2.0;
    for (int k = 1; k <= depths; ++k) {
        switch (mode) {
        case WeightMode::Equal:
            texts.push_back(rt::format(1.0 / depths, weightPattern));
            break;
        case WeightMode::Linear:
            texts.push_back(rt::format((depths - k + 1) / triangle, weightPattern));
            break;
        case WeightMode::Custom:
            texts.emplace_back();
            break;
        }
    }
    return texts;
}

ZoneWeightTexts zoneWeightTexts(int depths, WeightMode mode) {
    ZoneWeightTexts t;
    const std::vector<double>& upper = upperShares(depths);
    for (std::size_t k = 0; k < upper.size(); ++k) {
        if (mode == WeightMode::Equal) {
            // Of 5 depths the middle one has share 0.5, so it gets 2 x 0.5 / 5 = 0.2 in each zone,
            // while a full share gets 0.4 in one zone and 0 in the other.
            t.upper.push_back(rt::format(2 * upper[k] / depths, weightPattern));
            t.lower.push_back(rt::format(2 * (1 - upper[k]) / depths, weightPattern));
        } else {
            t.upper.emplace_back();
            t.lower.emplace_back();
        }
    }
    return t;
}

// Works in three passes, one per kind of fault, so that a fault of an earlier kind wins wherever
// it stands. After a failure `weights` may be only partly filled and is not meant for use.
WeightCheck checkWeights(const std::vector<std::vector<std::string>>& zones) {
    WeightCheck c;
    c.weights.resize(zones.size());
    for (std::size_t z = 0; z < zones.size(); ++z) {
        for (const std::string& text : zones[z]) {
            // A number too large for a double is no weight either.
            const std::optional<double> v = rt::parseNumber(text);
            if (!v) {
                c.message = weightNonNumericMessage;
                return c;
            }
            c.weights[z].push_back(*v);
        }
    }
    for (const auto& zone : c.weights)
        for (double w : zone)
            if (w < 0) {
                c.message = weightNegativeMessage;
                return c;
            }
    for (const auto& zone : c.weights) {
        double sum = 0;
        for (double w : zone)
            sum += w;
        // Written as a negated range so that a NaN sum is refused too, as comparisons with NaN are
        // false. A zone without weights sums to 0 and is refused here.
        if (!(sum >= 0.9999 && sum <= 1.0001)) {
            c.message = weightSumMessage;
            return c;
        }
    }
    c.ok = true;
    return c;
}

std::optional<double> midpointValue(std::string_view text) {
    return rt::parseNumber(text);
}

CompressResult compressDepths(const ProfileMatrix& data, int sites, int depths, int columns,
                              const std::vector<std::vector<double>>& weights,
                              const std::vector<double>& midpoints) {
    CompressResult r;
    const std::int64_t rows = rowsFor(sites, depths);
    const std::size_t zones = weights.size();
    // Two columns are the minimum because the site ID and the depth are written to every new row.
    if (rows < 0 || columns < 2 || zones < 1 || zones > 2 || midpoints.size() != zones) {
        r.message = "Error!  The profile data can not be compressed with these counts.";
        return r;
    }
    // The averaging loop indexes the weights by depth, so each zone needs exactly one per depth.
    // Their sum and sign are not checked again; that is left to checkWeights.
    for (const auto& w : weights)
        if (static_cast<int>(w.size()) != depths) {
            r.message = "Error!  The profile data can not be compressed with these counts.";
            return r;
        }
    // The counts come from the main window; data that do not cover them are not read past.
    bool covered = static_cast<std::int64_t>(data.size()) >= rows;
    // The flag in the loop condition keeps a matrix with too few rows from being indexed at all,
    // and ends the scan at the first short row.
    for (std::int64_t i = 0; covered && i < rows; ++i)
        covered = static_cast<int>(data[at(i)].size()) >= columns;
    if (!covered) {
        r.message = "Error!  The profile data hold fewer values than " + std::to_string(sites) +
                    " sites of " + std::to_string(depths) + " depths and " +
                    std::to_string(columns) + " columns.";
        return r;
    }

    // Allocated only after the coverage check, so the size is bounded by the data really held and
    // not by the counts claimed.
    ProfileMatrix out(at(rows / depths * static_cast<std::int64_t>(zones)),
                      std::vector<double>(static_cast<std::size_t>(columns), 0.0));
    for (int s = 0; s < sites; ++s) {
        const std::int64_t first = static_cast<std::int64_t>(s) * depths;
        for (std::size_t z = 0; z < zones; ++z) {
            // With two zones, site index 1 and zone index 1 lead to row 1 x 2 + 1 = 3, the last of
            // the first two sites' four rows.
            std::vector<double>& row = out[at(s * static_cast<std::int64_t>(zones)) + z];
            row[0] = data[at(first + depths - 1)][0];
            row[1] = midpoints[z];
            for (int j = 2; j < columns; ++j) {
                double sum = 0;
                for (int k = 0; k < depths; ++k)
                    sum += weights[z][static_cast<std::size_t>(k)] *
                           data[at(first + k)][static_cast<std::size_t>(j)];
                // Catches sums that overflow, and also infinite or NaN values already in the data.
                // Returning here leaves `r.data` empty, because `out` is handed over only at the
                // end.
                if (!std::isfinite(sum)) {
                    r.message = "Error!  The weighted average of site " + std::to_string(s + 1) +
                                ", column " + std::to_string(j + 1) +
                                " is beyond the range of numbers.";
                    return r;
                }
                row[static_cast<std::size_t>(j)] = sum;
            }
        }
    }
    r.ok = true;
    r.data = std::move(out);
    return r;
}

} // namespace doreridoz
