// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_data.h"

#include "common/soil_relations.h"
#include "common/vuze_relations.h"
#include "doreridoz/vuze/vuze_model.h"
#include "runtime/convert.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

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
    out.VUZEMat = VuzeMatrix(out.d_rr, out.d_cc);
    VuzeMatrix& m = out.VUZEMat;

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

    out.VUZELogFlag.assign(static_cast<std::size_t>(out.d_cc), LogNever);
    for (int c = vuzecol::CalcECa; c < out.d_cc; ++c) {
        bool positive = true;
        for (int r = 0; r < out.d_rr && positive; ++r)
            positive = m(r, c) > 0;
        out.VUZELogFlag[static_cast<std::size_t>(c)] = positive ? LogNone : LogNever;
    }

    CreateBulkMat(out, n, d);
    // The merge record and the analyses' results belong to the survey merge and the
    // analysis run; a rebuild leaves them to be made again.
    v = std::move(out);
    return {true, outside};
}

void CreateBulkMat(VuzeData& v, int n, int d) {
    const int cols = v.VUZEMat.cols;
    v.BulkMat = VuzeMatrix(n, cols);
    for (int i = 0; i < n; ++i) {
        const int r = i * (d + 1) + d;
        if (r >= v.VUZEMat.rows)
            break;
        for (int c = 0; c < cols; ++c)
            v.BulkMat(i, c) = v.VUZEMat(r, c);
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
                            const std::string& surveyType, int signals) {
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
    const bool twoSignals = signals == 2;
    const int z1 = s1 + (twoSignals ? 2 : 1);
    const std::size_t records = std::min(svy.size(), static_cast<std::size_t>(std::max(sss, 0)));
    for (std::size_t k = 0; k < records; ++k)
        if (svy[k].size() <= static_cast<std::size_t>(z1)) {
            v.VUZEMergeMat = VuzeMatrix();
            return MergeStatus::UnknownType;
        }

    // The first survey record of each rounded ID, found once for all profile sites.
    std::unordered_map<std::int32_t, std::size_t> first;
    first.reserve(records);
    for (std::size_t k = 0; k < records; ++k)
        if (const auto id = rt::toInt32(svy[k][0]))
            first.try_emplace(*id, k);

    v.VUZEMergeMat = VuzeMatrix(std::max(pss, 0), mergecol::Count);
    VuzeMatrix& m = v.VUZEMergeMat;
    MergeStatus result = MergeStatus::Merged;
    for (int i = 0; i < pss; ++i) {
        const std::size_t row = static_cast<std::size_t>(i) * static_cast<std::size_t>(psd);
        const double raw =
            row < pro.ProData.size() && !pro.ProData[row].empty() ? pro.ProData[row][0] : 0.0;
        const std::optional<std::int32_t> id = rt::toInt32(raw);
        m(i, mergecol::ID) = id ? *id : raw;
        const auto hit = id ? first.find(*id) : first.end();
        if (hit == first.end()) {
            m(i, mergecol::Status) = -1;
            result = MergeStatus::SiteMissing;
            continue;
        }
        const auto& rec = svy[hit->second];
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
