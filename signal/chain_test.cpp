// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's chain from the raw logger file to the design program's survey import: the
// example logger file of the sample field, imported, split into rows and exported, must
// give the design program the very survey that examples/transect_survey.txt holds.
#include "signal/example_logger.h"
#include "signal/fixed_import.h"
#include "signal/rows.h"
#include "signal/survey_text.h"

#include "design/survey_import.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace quendle;

const rt::Path examples = TAVO_EXAMPLES_DIR;

TEST(Chain, ExampleLoggerFileToTheDesignProgramsSurveyImport) {
    tavotest::TempDir dir;

    FixedImportResult imported =
        readFixedColumnFile(examples / "transect_logger.txt", dir / ErrorLogName,
                            exampleLoggerOptions(), exampleLoggerLayout());
    ASSERT_TRUE(imported.ok()) << imported.error;
    EXPECT_EQ(imported.lineCount, 2942);
    EXPECT_EQ(imported.rejectCount, 23);
    const std::string log = dir.read(ErrorLogName);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 23);
    EXPECT_EQ(log.substr(0, log.find('\n') + 1),
              "Line # 1   Rec    Easting    Northing      EMv      EMh      Time"
              "  -> non-numeric site ID\r\n");
    EXPECT_NE(log.find("Line # 1728  1727  634260.98  4078174.57  -> non-numeric 2nd EM reading"),
              std::string::npos);
    EXPECT_EQ(importReportText(static_cast<int>(imported.sites.size()), imported.rejectCount),
              "There are 2918 valid records in this file.\n\n"
              "There are 23 records in this file\n"
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.");

    SignalStore store;
    store.HasSiteNum = true;
    store.HasEM2 = true;
    store.MinRowDist = 8;
    store.chooseDistance(DistanceKind::True);
    store.replaceSites(std::move(imported.sites), std::move(imported.siteNum));
    calculateCurrentDistance(store);
    ASSERT_EQ(Assign_Row(store), RowAssignment::Assigned);
    EXPECT_EQ(store.NumRows, 25);
    EXPECT_TRUE(store.rowsValid());

    const std::string text = surveyText(store, false, 0);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              " 1             634002.61     4078006.23    31.54         32.04         1 \r\n");
    ASSERT_EQ(writeSurveyText(dir / "survey.txt", store, false, 0), rt::SysError::None);

    design::SurveyReadOptions options;
    options.layout = design::recordLayout(true, true, true);
    const design::SurveyReadResult exported = design::readSurveyFile(dir / "survey.txt", options);
    ASSERT_TRUE(exported.ok()) << exported.message;
    const design::SurveyReadResult clean =
        design::readSurveyFile(examples / "transect_survey.txt", options);
    ASSERT_TRUE(clean.ok()) << clean.message;

    const design::SurveyData& e = exported.survey;
    const design::SurveyData& c = clean.survey;
    ASSERT_EQ(e.NumSites, 2918);
    ASSERT_EQ(c.NumSites, 2918);
    EXPECT_EQ(e.XCoord, c.XCoord);
    EXPECT_EQ(e.YCoord, c.YCoord);
    EXPECT_EQ(e.Sig1, c.Sig1);
    EXPECT_EQ(e.Sig2, c.Sig2);
    EXPECT_EQ(e.RowNum, c.RowNum);
    EXPECT_EQ(*std::max_element(e.RowNum.begin(), e.RowNum.end()), 25);
    // The site numbers are the logger's record numbers: rejected records leave gaps.
    for (int i = 0; i < e.NumSites; ++i)
        ASSERT_EQ(e.SiteID[i], store.SiteNum[i]) << "site " << i;
    EXPECT_TRUE(std::is_sorted(e.SiteID.begin(), e.SiteID.end()));
    EXPECT_EQ(e.SiteID.back(), 2939);
}

} // namespace
