// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/vuze/vuze_data.h"

#include "common/survey_file.h"
#include "doreridoz/data/example_profile.h"
#include "doreridoz/vuze/signal_deterioration.h"
#include "doreridoz/vuze/vuze_correlations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace doreridoz;

namespace {

constexpr double tol = 5e-7;

ProfileData profile(std::vector<std::vector<double>> rows, std::vector<std::string> labels,
                    ProfileFlags flags) {
    ProfileData p;
    p.ProData = std::move(rows);
    p.ProUnits.assign(labels.size(), "");
    p.ProLabel = std::move(labels);
    p.ProFlags = flags;
    return p;
}

std::vector<double> row(const VuzeMatrix& m, int r) {
    return {m.v.begin() + r * m.cols, m.v.begin() + (r + 1) * m.cols};
}

// Two sites at two depths with a measured bulk density and one further variable.
ProfileData twoSites() {
    return profile({{7, 15, 4, 40, 0.30, 1.5, 2.0},
                    {7, 45, 3, 50, 0.35, 1.4, 4.0},
                    {9, 15, 6, 45, 0.32, 1.45, 1.0},
                    {9, 45, 5, 42, 0.31, 1.48, 3.0}},
                   {"Site ID", "Sample Depth", "ECe", "SP", "Vol WC", "Bulk Den", "Gypsum"},
                   {1, 1, 1, 200});
}

} // namespace

TEST(CreateDPPCM, DepthRowsThenABulkRowPerSite) {
    VuzeData v;
    const VuzeBuild b = CreateDPPCM(v, twoSites(), 2, 2, 7);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.outsideDomain, 0);
    EXPECT_EQ(v.d_rr, 6);
    EXPECT_EQ(v.d_cc, 8);
    EXPECT_EQ(v.VUZEDims, (std::array<double, 10>{1, 2, 2, 8, 15, 45, 0, 0, 0, 0}));
    EXPECT_EQ(v.VUZELabel, (std::vector<std::string>{"Site ID", "Sample Depth", "Calc ECa", "ECe",
                                                     "SP", "Vol H2o", "Bulk Den", "Gypsum"}));
    EXPECT_EQ(v.VUZELogFlag, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));

    const struct {
        int r;
        std::vector<double> expect; // Calc ECa from the model's hand-worked values
    } rows[] = {
        {0, {7, 15, 1.113857, 4, 40, 0.30, 1.5, 2.0}},
        {1, {7, 45, 1.239723, 3, 50, 0.35, 1.4, 4.0}},
        // The bulk row is evaluated from its averaged inputs: 1.187860, not the mean of the
        // two depths' 1.176790.
        {2, {7, 0, 1.187860, 3.5, 45, 0.325, 1.45, 3.0}},
        {5, {9, 0, 1.552983, 5.5, 43.5, 0.315, 1.465, 2.0}},
    };
    for (const auto& r : rows) {
        const auto got = row(v.VUZEMat, r.r);
        ASSERT_EQ(got.size(), r.expect.size());
        for (std::size_t c = 0; c < got.size(); ++c)
            EXPECT_NEAR(got[c], r.expect[c], tol) << "row " << r.r << " column " << c;
    }
    ASSERT_EQ(v.BulkMat.rows, 2);
    EXPECT_EQ(row(v.BulkMat, 0), row(v.VUZEMat, 2));
    EXPECT_EQ(row(v.BulkMat, 1), row(v.VUZEMat, 5));
}

TEST(CreateDPPCM, TextureWaterAndBulkDensityKinds) {
    // One site, one depth: the bulk row repeats the depth row with depth 0.
    const struct {
        const char* name;
        ProfileFlags flags;
        std::vector<double> pro;
        int p;
        std::vector<double> expect; // the depth row; Calc ECa not checked here (-1)
        const char* textureLabel;
    } cases[] = {
        {"% clay, estimated bulk density, further variable shifted by two",
         {2, 1, 2, 200},
         {3, 30, 4, 30, 0.3, 8},
         6,
         {3, 30, -1, 4, 30, 0.3, 1.394665, 8},
         "%Clay"},
        {"gravimetric water, measured bulk density",
         {1, 2, 1, 200},
         {3, 30, 4, 40, 20, 1.5},
         6,
         {3, 30, 1.113857, 4, 40, 0.3, 1.5},
         "SP"},
        {"gravimetric water on the estimated bulk density",
         {2, 2, 2, 200},
         {3, 30, 4, 30, 20},
         5,
         {3, 30, -1, 4, 30, 0.278933, 1.394665},
         "%Clay"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> labels{"Site ID", "Depth", "ECe", "Tex", "W"};
        if (k.flags.BulkDenKind == 1)
            labels.push_back("B");
        labels.push_back("Gypsum");
        labels.resize(static_cast<std::size_t>(k.p));
        VuzeData v;
        ASSERT_TRUE(CreateDPPCM(v, profile({k.pro}, labels, k.flags), 1, 1, k.p).ok) << k.name;
        ASSERT_EQ(v.d_cc, static_cast<int>(k.expect.size())) << k.name;
        EXPECT_EQ(v.VUZELabel[vuzecol::Texture], k.textureLabel) << k.name;
        if (v.d_cc > vuzecol::FirstOther) {
            EXPECT_EQ(v.VUZELabel[vuzecol::FirstOther], "Gypsum") << k.name;
        }
        for (int c = 0; c < v.d_cc; ++c) {
            if (k.expect[c] >= 0) {
                EXPECT_NEAR(v.VUZEMat(0, c), k.expect[c], tol) << k.name << " column " << c;
            }
            if (c != vuzecol::Depth) {
                EXPECT_DOUBLE_EQ(v.VUZEMat(1, c), v.VUZEMat(0, c)) << k.name << " column " << c;
            }
        }
        EXPECT_EQ(v.VUZEMat(1, vuzecol::Depth), 0) << k.name;
        EXPECT_GT(v.VUZEMat(0, vuzecol::CalcECa), 0) << k.name;
    }
}

TEST(CreateDPPCM, NonPositiveValuesBarTheLogAndRowsOutsideTheModelAreCounted) {
    VuzeData v;
    // Site 2 is light and dry (Calc ECa < 0); site 3 has no water (not evaluated, 0);
    // site 1 has a zero in the further variable.
    const VuzeBuild b =
        CreateDPPCM(v,
                    profile({{1, 15, 4, 40, 0.30, 1.5, 0.0},
                             {2, 15, 4, 20, 0.02, 1.5, 1.0},
                             {3, 15, 4, 40, 0.00, 1.5, 1.0},
                             {4, 15, 4, 40, 0.30, 1.5, 1.0}},
                            {"ID", "D", "ECe", "SP", "W", "B", "X"}, {1, 1, 1, 200}),
                    4, 1, 7);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.outsideDomain, 2); // site 3's depth row and its bulk row
    EXPECT_NEAR(v.VUZEMat(2, vuzecol::CalcECa), -0.032765, tol);
    EXPECT_EQ(v.VUZEMat(4, vuzecol::CalcECa), 0);
    EXPECT_EQ(v.VUZELogFlag, (std::vector<int>{0, 0, 0, 1, 1, 0, 1, 0}));
}

TEST(CreateDPPCM, AProfileSmallerThanItsCountsChangesNothing) {
    VuzeData v;
    ASSERT_TRUE(CreateDPPCM(v, twoSites(), 2, 2, 7).ok);
    const VuzeData before = v;
    const struct { int n, d, p; } bad[] = {{3, 2, 7}, {2, 2, 8}, {2, 7, 7}, {0, 2, 7}, {2, 2, 5}};
    for (const auto& k : bad) {
        EXPECT_FALSE(CreateDPPCM(v, twoSites(), k.n, k.d, k.p).ok) << k.n << k.d << k.p;
        EXPECT_EQ(v.VUZEMat.v, before.VUZEMat.v);
        EXPECT_EQ(v.d_rr, before.d_rr);
    }
}

TEST(VuzeLabels, LoggedColumnsAreMarkedForTheReportAndRestored) {
    VuzeData v;
    ASSERT_TRUE(CreateDPPCM(v, twoSites(), 2, 2, 7).ok);
    v.VUZELogFlag[vuzecol::CalcECa] = LogNatural;
    v.VUZELogFlag[vuzecol::FirstOther] = LogNatural;
    const auto plain = v.VUZELabel;
    SetVUZELabels(v);
    EXPECT_EQ(v.VUZELabel[vuzecol::CalcECa], "ln(Calc ECa)");
    EXPECT_EQ(v.VUZELabel[vuzecol::FirstOther], "ln(Gypsum)");
    EXPECT_EQ(v.VUZELabel[vuzecol::ECe], "ECe");
    ReSetVUZELabels(v);
    EXPECT_EQ(v.VUZELabel, plain);
}

namespace {

// Profile sites with the given IDs, two depths each.
ProfileData sitesWithIds(const std::vector<double>& ids) {
    ProfileData p;
    for (double id : ids)
        for (double depth : {15.0, 45.0})
            p.ProData.push_back({id, depth, 4, 40, 0.3, 1.5});
    return p;
}

} // namespace

TEST(MergeVUZESigPro, RecordsTheFirstSurveySiteOfEachRoundedId) {
    // Transect records: ID, row, status, X, Y, s1, s2, z1, z2.
    const std::vector<std::vector<double>> svy{
        {3, 1, 0, 100, 200, 1.1, 1.2, -0.5, 0.1},
        {8, 1, 2, 101, 201, 2.1, 2.2, 0.7, 0.2},
        {8, 2, 5, 999, 999, 9.9, 9.9, 9.9, 9.9}, // the same ID again: never used
        {10, 2, 1, 102, 202, 3.1, 3.2, 1.5, 0.3},
    };
    VuzeData v;
    // 7.5 and 8.49 round to 8, 9.5 to 10 (halves to even).
    const auto pro = sitesWithIds({7.5, 8.49, 3, 9.5});
    EXPECT_EQ(MergeVUZESigPro(v, pro, svy, 4, 2, 4, "Transect", 2), MergeStatus::Merged);
    const std::vector<std::vector<double>> expect{{8, 0.7, 2.1, 2.2, 101, 201, 2},
                                                  {8, 0.7, 2.1, 2.2, 101, 201, 2},
                                                  {3, -0.5, 1.1, 1.2, 100, 200, 0},
                                                  {10, 1.5, 3.1, 3.2, 102, 202, 1}};
    ASSERT_EQ(v.VUZEMergeMat.rows, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row(v.VUZEMergeMat, i), expect[static_cast<std::size_t>(i)]) << i;

    // A site the survey lacks is recorded as missing; the others still merge.
    EXPECT_EQ(MergeVUZESigPro(v, sitesWithIds({3, 41}), svy, 2, 2, 4, "Transect", 2),
              MergeStatus::SiteMissing);
    EXPECT_EQ(row(v.VUZEMergeMat, 0), expect[2]);
    EXPECT_EQ(row(v.VUZEMergeMat, 1), (std::vector<double>{41, 0, 0, 0, 0, 0, -1}));

    // Only the first sss records are searched.
    EXPECT_EQ(MergeVUZESigPro(v, sitesWithIds({10}), svy, 1, 2, 3, "Transect", 2),
              MergeStatus::SiteMissing);

    // A survey type the merge cannot read builds no record and is not a success.
    EXPECT_EQ(MergeVUZESigPro(v, pro, svy, 4, 2, 4, "Mixed", 2), MergeStatus::UnknownType);
    EXPECT_EQ(v.VUZEMergeMat.rows, 0);
    // Nor is a survey whose records are shorter than the layout says.
    EXPECT_EQ(MergeVUZESigPro(v, pro, {{8, 0, 1, 2, 3}}, 4, 2, 1, "Grid", 2),
              MergeStatus::UnknownType);
}

TEST(MergeVUZESigPro, OneSignalGridBeyondSixteenBitSiteIds) {
    // Grid records with one signal: ID, status, X, Y, s1, z1.
    std::vector<std::vector<double>> svy;
    for (int id = 1; id <= 40000; ++id)
        svy.push_back({double(id), double(id % 7), id * 2.0, id * 3.0, id * 0.5, id * -0.25});
    VuzeData v;
    EXPECT_EQ(MergeVUZESigPro(v, sitesWithIds({40000, 32768, 5}), svy, 3, 2, 40000, "Grid", 1),
              MergeStatus::Merged);
    EXPECT_EQ(row(v.VUZEMergeMat, 0),
              (std::vector<double>{40000, -10000, 20000, 0, 80000, 120000, 40000 % 7}));
    EXPECT_EQ(v.VUZEMergeMat(1, mergecol::ID), 32768);
    EXPECT_EQ(row(v.VUZEMergeMat, 2), (std::vector<double>{5, -1.25, 2.5, 0, 10, 15, 5}));
}

TEST(VuzeExample, SampleProfileMergesWithTheSampleTransectSurvey) {
    const RawReadResult pro =
        readRawProfileFile(TAVO_EXAMPLES_DIR "/profile_vuze.txt", exampleVuzeFormat());
    ASSERT_TRUE(pro.ok) << pro.message;
    const int n = exampleVuzeFormat().sites;
    const common::SvyReadResult svy = common::readSvyFile(TAVO_EXAMPLES_DIR "/NF01data.svy");
    ASSERT_TRUE(svy.ok) << svy.message;
    ASSERT_EQ(svy.file.typeLetter, "T");

    VuzeData v;
    const VuzeBuild b = CreateDPPCM(v, pro.file.data, n, 4, 6);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.outsideDomain, 0);
    for (int r = 0; r < v.d_rr; ++r)
        EXPECT_TRUE(std::isfinite(v.VUZEMat(r, vuzecol::CalcECa)) &&
                    v.VUZEMat(r, vuzecol::CalcECa) > 0)
            << r;
    EXPECT_EQ(MergeVUZESigPro(v, pro.file.data, svy.file.records, n, 4, svy.file.numSites,
                              "Transect", svy.file.numDataCols / 2),
              MergeStatus::Merged);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(v.VUZEMergeMat(i, mergecol::ID), pro.file.data.ProData[i * 4][0]);
        EXPECT_GE(v.VUZEMergeMat(i, mergecol::Status), 0);
    }

    // The whole analysis runs on it and gives numbers throughout.
    CalcECaCorr(v, n, 4);
    CalcBulkCorr(v, n, 4);
    CalcSoilCorr(v, n, 4);
    DetermineSigDet(v, n, 4, 1);
    CalcZ1Corr(v, n, 4);
    for (const auto* vec :
         {&v.ECaCorr, &v.SigDetVec, &v.BulkCorr.v, &v.SoilCorr[0].v, &v.SoilCorr[1].v, &v.Z1Corr.v})
        for (double x : *vec)
            EXPECT_TRUE(std::isfinite(x) && std::fabs(x) <= 1 + 1e-12) << x;
    // The sample's model conductivity follows the survey's first score.
    EXPECT_GT(v.Z1Corr(0, 4), 0.5);
}
