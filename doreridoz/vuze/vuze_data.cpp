// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_data.h"

#include "common/soil_relations.h"
#include "common/vuze_relations.h"
#include "doreridoz/vuze/vuze_model.h"
#include "runtime/convert.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace doreridoz {

namespace {

// Profile column (0-based) of VUZE column c >= vuzecol::FirstOther: the VUZE matrix has one
// column more than the profile (Calc ECa), and one more again when the bulk density is an
// estimate rather than a profile column.
int profileColumnOf(int c, int bulkDenKind) {
    return c - bulkDenKind;
}

} // namespace

VuzeBuild CreateDPPCM(VuzeData& v, const ProfileData& pro, int n, int d, int p) {
    const ProfileFlags& f = pro.ProFlags;
    const int minColumns = f.BulkDenKind == 1 ? 6 : 5;
    if (n < 1 || d < 1 || d > MaxProfileDepths || (f.BulkDenKind != 1 && f.BulkDenKind != 2) ||
        p < minColumns ||
        static_cast<std::size_t>(n) * static_cast<std::size_t>(d) > pro.ProData.size() ||
        pro.ProLabel.size() < static_cast<std::size_t>(p))
        return {};
    for (int k = 0; k < n * d; ++k)
        if (pro.ProData[static_cast<std::size_t>(k)].size() < static_cast<std::size_t>(p))
            return {};

    VuzeData out;
    out.d_rr = (d + 1) * n;
    out.d_cc = p + f.BulkDenKind;
    // The old matrix's storage is reused: a rebuild of the same size then touches no new
    // memory pages, which at field scale cost more than filling the matrix.
    out.VUZEMat = std::move(v.VUZEMat);
    VuzeMatrix& m = out.VUZEMat;
    m.rows = out.d_rr;
    m.cols = out.d_cc;
    m.v.assign(static_cast<std::size_t>(m.rows) * static_cast<std::size_t>(m.cols), 0.0);

    out.VUZEDims[0] = 1;
    out.VUZEDims[1] = d;
    out.VUZEDims[2] = n;
    out.VUZEDims[3] = out.d_cc;
    for (int j = 0; j < d; ++j)
        out.VUZEDims[static_cast<std::size_t>(4 + j)] = pro.ProData[static_cast<std::size_t>(j)][1];

    for (int i = 0; i < n; ++i) {
        const int bulk = i * (d + 1) + d;
        for (int j = 0; j < d; ++j) {
            const auto& src = pro.ProData[static_cast<std::size_t>(i * d + j)];
            const int r = i * (d + 1) + j;
            const double t = src[3];
            const double sp = f.TextureKind == 2 ? common::saturationPercentFromClay(t) : t;
            const double rhoB = f.BulkDenKind == 2 ? common::bulkDensityFromSP(sp) : src[5];
            const double theta =
                f.WaterKind == 2 ? common::volumetricFromGravimetric(src[4], rhoB) : src[4];
            m(r, vuzecol::ID) = src[0];
            m(r, vuzecol::Depth) = src[1];
            m(r, vuzecol::ECe) = src[2];
            m(r, vuzecol::Texture) = t;
            m(r, vuzecol::Water) = theta;
            m(r, vuzecol::BulkDen) = rhoB;
            for (int c = vuzecol::FirstOther; c < out.d_cc; ++c)
                m(r, c) = src[static_cast<std::size_t>(profileColumnOf(c, f.BulkDenKind))];
            for (int c = vuzecol::CalcECa; c < out.d_cc; ++c)
                m(bulk, c) += m(r, c);
        }
        // A plain mean over the depths, not weighted by layer thickness.
        for (int c = vuzecol::CalcECa; c < out.d_cc; ++c)
            m(bulk, c) /= d;
        m(bulk, vuzecol::ID) = m(bulk - 1, vuzecol::ID);
        m(bulk, vuzecol::Depth) = 0;
    }

    const int outside = CalcFullCeca(out, n, d, OrdinaryVuze, f.TextureKind);

    out.VUZELabel.assign(static_cast<std::size_t>(out.d_cc), std::string());
    out.VUZELabel[vuzecol::ID] = pro.ProLabel[0];
    out.VUZELabel[vuzecol::Depth] = pro.ProLabel[1];
    out.VUZELabel[vuzecol::CalcECa] = "Calc ECa";
    out.VUZELabel[vuzecol::ECe] = "ECe";
    out.VUZELabel[vuzecol::Texture] = f.TextureKind == 2 ? "%Clay" : "SP";
    out.VUZELabel[vuzecol::Water] = "Vol H2o";
    out.VUZELabel[vuzecol::BulkDen] = "Bulk Den";
    for (int c = vuzecol::FirstOther; c < out.d_cc; ++c)
        out.VUZELabel[static_cast<std::size_t>(c)] =
            pro.ProLabel[static_cast<std::size_t>(profileColumnOf(c, f.BulkDenKind))];

    // Row by row, not column by column: one pass over the matrix.
    out.VUZELogFlag.assign(static_cast<std::size_t>(out.d_cc), LogNone);
    out.VUZELogFlag[vuzecol::ID] = out.VUZELogFlag[vuzecol::Depth] = LogNever;
    for (int r = 0; r < out.d_rr; ++r)
        for (int c = vuzecol::CalcECa; c < out.d_cc; ++c)
            if (!(m(r, c) > 0))
                out.VUZELogFlag[static_cast<std::size_t>(c)] = LogNever;

    out.BulkMat = std::move(v.BulkMat);
    CreateBulkMat(out, n, d);
    // The merge record and the analyses' results belong to the survey merge and the
    // analysis run; a rebuild leaves them to be made again.
    v = std::move(out);
    VuzeBuild built;
    built.ok = true;
    built.outsideDomain = outside;
    return built;
}

void CreateBulkMat(VuzeData& v, int n, int d) {
    const int cols = v.VUZEMat.cols;
    v.BulkMat.rows = n;
    v.BulkMat.cols = cols;
    v.BulkMat.v.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(cols), 0.0);
    for (int i = 0; i < n; ++i) {
        const int r = i * (d + 1) + d;
        if (r >= v.VUZEMat.rows)
            break;
        for (int c = 0; c < cols; ++c)
            v.BulkMat(i, c) = v.VUZEMat(r, c);
    }
}

void LoadOptMats(const VuzeData& v, bool clay, std::vector<double>& z,
                 std::array<std::vector<double>, 4>& SV, std::array<std::vector<double>, 4>& PM,
                 int Ns, int nd) {
    const auto fits = [Ns](const std::vector<double>& a) {
        return a.size() >= static_cast<std::size_t>(std::max(Ns, 0));
    };
    if (!fits(z) || !fits(PM[0]))
        return;
    for (int i = 0; i < Ns && i < v.VUZEMergeMat.rows; ++i) {
        PM[0][static_cast<std::size_t>(i)] = v.VUZEMergeMat(i, mergecol::ID);
        z[static_cast<std::size_t>(i)] = v.VUZEMergeMat(i, mergecol::Z1);
    }
    for (const auto& row : SV)
        if (!fits(row))
            return;
    std::size_t k = 0;
    // The bulk-average rows: every (nd + 1)-th row.
    for (int r = nd; r < (nd + 1) * Ns && r < v.VUZEMat.rows && k < SV[0].size();
         r += nd + 1, ++k) {
        const double tex = v.VUZEMat(r, vuzecol::Texture);
        SV[0][k] = v.VUZEMat(r, vuzecol::ECe);
        SV[1][k] = clay ? common::saturationPercentFromClay(tex) : tex;
        SV[2][k] = v.VUZEMat(r, vuzecol::Water);
        SV[3][k] = v.VUZEMat(r, vuzecol::BulkDen);
    }
}

void SetVUZELabels(VuzeData& v) {
    for (std::size_t c = vuzecol::CalcECa; c < v.VUZELabel.size() && c < v.VUZELogFlag.size(); ++c)
        if (v.VUZELogFlag[c] == LogNatural)
            v.VUZELabel[c] = "ln(" + v.VUZELabel[c] + ")";
}

void ReSetVUZELabels(VuzeData& v) {
    for (std::size_t c = vuzecol::CalcECa; c < v.VUZELabel.size() && c < v.VUZELogFlag.size();
         ++c) {
        std::string& label = v.VUZELabel[c];
        if (v.VUZELogFlag[c] == LogNatural && label.size() >= 4)
            label = label.substr(3, label.size() - 4);
    }
}

MergeStatus MergeVUZESigPro(VuzeData& v, const ProfileData& pro,
                            const std::vector<std::vector<double>>& svy, int pss, int psd, int sss,
                            const std::string& surveyType, int signalCount) {
    // Columns of the survey record (0-based) by layout.
    int status, x, y, s1;
    if (surveyType == "Grid") {
        status = 1, x = 2, y = 3, s1 = 4;
    } else if (surveyType == "Transect") {
        status = 2, x = 3, y = 4, s1 = 5;
    } else {
        v.VUZEMergeMat = VuzeMatrix();
        return MergeStatus::UnknownType;
    }
    const bool twoSignals = signalCount == 2;
    const int z1 = s1 + (twoSignals ? 2 : 1);
    const std::size_t records = std::min(svy.size(), static_cast<std::size_t>(std::max(sss, 0)));
    // The profile sites' rounded IDs, each with the first survey record that carries it:
    // one pass over the survey with a lookup among the profile's few IDs, where the search
    // of every site through the survey would take pss x sss steps. A sorted table: for a
    // few hundred IDs its binary search beats hashing, whose modulo dominated the pass.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    const std::size_t sites = static_cast<std::size_t>(std::max(pss, 0));
    std::vector<double> raw(sites, 0.0); // a site beyond the profile's rows reads as ID 0
    std::vector<std::optional<std::int32_t>> ids(sites);
    std::vector<std::pair<std::int32_t, std::size_t>> first;
    for (std::size_t i = 0; i < sites; ++i) {
        const std::size_t row = i * static_cast<std::size_t>(psd);
        if (row < pro.ProData.size() && !pro.ProData[row].empty())
            raw[i] = pro.ProData[row][0];
        ids[i] = rt::toInt32(raw[i]);
        if (ids[i])
            first.emplace_back(*ids[i], none);
    }
    std::sort(first.begin(), first.end());
    first.erase(std::unique(first.begin(), first.end()), first.end());
    const auto find = [&first](std::int32_t id) {
        const auto it =
            std::lower_bound(first.begin(), first.end(), std::make_pair(id, std::size_t{0}),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        return it != first.end() && it->first == id ? it : first.end();
    };
    std::size_t open = first.size();
    for (std::size_t k = 0; k < records && open > 0; ++k) {
        if (svy[k].empty())
            continue;
        // An ID outside the profile's range cannot match; the range test is cheaper than
        // the rounding it saves.
        const double value = svy[k][0];
        if (!(value >= first.front().first - 0.5 && value <= first.back().first + 0.5))
            continue;
        if (const auto id = rt::toInt32(value))
            if (const auto hit = find(*id); hit != first.end() && hit->second == none) {
                // A record too short for the layout means the survey is not of the type
                // the caller named.
                if (svy[k].size() <= static_cast<std::size_t>(z1)) {
                    v.VUZEMergeMat = VuzeMatrix();
                    return MergeStatus::UnknownType;
                }
                hit->second = k;
                --open;
            }
    }

    v.VUZEMergeMat = VuzeMatrix(std::max(pss, 0), mergecol::Count);
    VuzeMatrix& m = v.VUZEMergeMat;
    MergeStatus result = MergeStatus::Merged;
    for (int i = 0; i < pss; ++i) {
        const auto& id = ids[static_cast<std::size_t>(i)];
        m(i, mergecol::ID) = id ? *id : raw[static_cast<std::size_t>(i)];
        const std::size_t k = id ? find(*id)->second : none;
        if (k == none) {
            m(i, mergecol::Status) = -1;
            result = MergeStatus::SiteMissing;
            continue;
        }
        const auto& rec = svy[k];
        m(i, mergecol::Z1) = rec[static_cast<std::size_t>(z1)];
        m(i, mergecol::S1) = rec[static_cast<std::size_t>(s1)];
        m(i, mergecol::S2) = twoSignals ? rec[static_cast<std::size_t>(s1 + 1)] : 0.0;
        m(i, mergecol::X) = rec[static_cast<std::size_t>(x)];
        m(i, mergecol::Y) = rec[static_cast<std::size_t>(y)];
        m(i, mergecol::Status) = rec[static_cast<std::size_t>(status)];
    }
    return result;
}

} // namespace doreridoz
