// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's chain from the raw logger file to the design program's survey import: the
// example logger file of the sample field, imported, split into rows and exported, must be
// examples/transect_survey.txt byte for byte, and read by the design program as a survey whose
// site IDs are the logger's record numbers.
#include "runtime/files.h"
#include "signal/example_logger.h"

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

    ExampleLoggerExport ex =
        exportExampleLogger(examples / "transect_logger.txt", dir / ErrorLogName);
    const FixedImportResult& imported = ex.imported;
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
    EXPECT_EQ(importReportText(ex.store.SiteCount(), imported.rejectCount),
              "There are 2918 valid records in this file.\n\n"
              "There are 23 records in this file\n"
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.");

    ASSERT_EQ(ex.rows, RowAssignment::Assigned);
    const SignalStore& store = ex.store;
    EXPECT_EQ(store.NumRows, 25);
    EXPECT_TRUE(store.rowsValid());

    // Both routes into the design program meet: the export is the example survey file.
    const std::string& text = ex.text;
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              " 1             634002.61     4078006.23    31.54         32.04         1 \r\n");
    EXPECT_TRUE(text == rt::readFile(examples / "transect_survey.txt", tavotest::AnyTestFile).value_or(""))
        << "the export differs from examples/transect_survey.txt";
    ASSERT_EQ(writeSurveyText(dir / "survey.txt", store, false, 0), rt::SysError::None);
    EXPECT_EQ(dir.read("survey.txt"), text);

    design::SurveyReadOptions options;
    options.layout = design::recordLayout(true, true, true);
    const design::SurveyReadResult exported = design::readSurveyFile(dir / "survey.txt", options);
    ASSERT_TRUE(exported.ok()) << exported.message;
    const design::SurveyData& e = exported.survey;
    ASSERT_EQ(e.NumSites, 2918);
    EXPECT_EQ(*std::max_element(e.RowNum.begin(), e.RowNum.end()), 25);
    // The site numbers are the logger's record numbers: rejected records leave gaps.
    for (int i = 0; i < e.NumSites; ++i)
        ASSERT_EQ(e.SiteID[i], store.SiteNum[i]) << "site " << i;
    EXPECT_TRUE(std::is_sorted(e.SiteID.begin(), e.SiteID.end()));
    EXPECT_EQ(e.SiteID.back(), 2939);
}

} // namespace
