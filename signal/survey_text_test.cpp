// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal/survey_text.h"

#include "design/survey_import.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quendle;

// Checks the survey text three ways: against literal strings, as a file on disk, and by reading it
// back with the design program's importer. The sites come from SignalStore::replaceSites, here
// with no site numbers, so a test that wants the site number or second reading column sets
// HasSiteNum or HasEM2 afterwards. The literal strings pin the exact column of each value, and the
// read-back test compares doubles exactly.
SignalStore oneSite(double x, double y, double em1, double em2, double row) {
    SignalStore s;
    s.replaceSites({{x, y, em1, em2, row}}, {});
    return s;
}

TEST(RecordFormatText, EveryLayout) {
    struct Case {
        bool site, em2, grid;
        const char* text;
    };
    const Case cases[] = {
        {true, true, false, "Site_#  X_coord  Y_coord  EM1  EM2  Row_#"},
        {true, false, false, "Site_#  X_coord  Y_coord  EM1  Row_#"},
        {false, true, false, "X_coord  Y_coord  EM1  EM2  Row_#"},
        {false, false, false, "X_coord  Y_coord  EM1  Row_#"},
        {true, true, true, "Site_#  X_coord  Y_coord  EM1  EM2"},
        {true, false, true, "Site_#  X_coord  Y_coord  EM1"},
        {false, true, true, "X_coord  Y_coord  EM1  EM2"},
        {false, false, true, "X_coord  Y_coord  EM1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordFormatText(c.site, c.em2, c.grid), c.text) << c.site << c.em2 << c.grid;
}

TEST(SurveyText, PrintZonesRowOffsetAndSigns) {
    const SignalStore s = oneSite(512.25, 80, 41.6, 0, 3);
    // Columns 1-8, 15-18, 29-34 and 43-45, blanks between.
    const std::string line = " 512.25 " + std::string(6, ' ') + " 80 " + std::string(10, ' ') +
                             " 41.6 " + std::string(8, ' ') + " 3 \r\n";
    ASSERT_EQ(line.size(), 45u + 2);
    EXPECT_EQ(surveyText(s, false, 0), line);
    // The first 43 characters end with the sign blank of the row, so only the digits change:
    // stored row 3 plus offset 10 gives 13.
    EXPECT_EQ(surveyText(s, false, 10), line.substr(0, 43) + "13 \r\n");
    // Cut after the blank that follows 41.6, the line has no row, and the offset of 10 has no
    // effect.
    EXPECT_EQ(surveyText(s, true, 10), line.substr(0, 34) + "\r\n");

    // A minus sign takes the place of the sign blank; fractions lose the zero before the
    // point; the second reading and the site number join when the layout has them.
    SignalStore n = oneSite(-634012.37, -0.5, 41.2, -3, 25);
    n.HasSiteNum = true;
    n.HasEM2 = true;
    n.SiteNum = {2918};
    EXPECT_EQ(surveyText(n, false, 0),
              " 2918         -634012.37    -.5            41.2         -3             25 \r\n");

    // A value whose text reaches into the next zone pushes the next one a zone further.
    const SignalStore wide = oneSite(634012.123456, 4078000.5, 1, 0, 1);
    // The first value with its sign and trailing blanks fills columns 1-15, one past the 14-column
    // zone, so Y starts at column 29 instead of 15.
    EXPECT_EQ(surveyText(wide, true, 0), " 634012.123456               4078000.5     1 \r\n");

    // Every site, in store order, CR LF after each.
    SignalStore two;
    two.replaceSites({{1, 2, 3, 0, 1}, {4, 5, 6, 0, 2}}, {});
    EXPECT_EQ(surveyText(two, true, 0),
              " 1             2             3 \r\n 4             5             6 \r\n");
    EXPECT_EQ(surveyText(SignalStore{}, false, 0), "");
}

TEST(WriteSurveyText, ReplacesTheFileOrReportsTheError) {
    tavotest::TempDir dir;
    const SignalStore s = oneSite(1, 2, 3, 0, 1);
    dir.write("out.txt", "an older, longer survey file\r\n");
    EXPECT_EQ(writeSurveyText(dir / "out.txt", s, false, 0), rt::SysError::None);
    EXPECT_EQ(dir.read("out.txt"), surveyText(s, false, 0));

    // The missing directory is reported, not created; the count at the end would include it.
    EXPECT_EQ(writeSurveyText(dir / "missing" / "out.txt", s, false, 0),
              rt::SysError::PathNotFound);
    EXPECT_EQ(writeSurveyText(dir.path(), s, false, 0), rt::SysError::BadFileName);
    EXPECT_EQ(writeSurveyText(rt::Path(), s, false, 0), rt::SysError::BadFileName);
    // No temporary file is left behind either way.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// What the design program's reader makes of an exported file, for every layout. The values
// have the few decimals a logger writes; numbers are written with 15 significant digits.
TEST(WriteSurveyText, DesignProgramReadsEveryLayoutBack) {
    tavotest::TempDir dir;
    SignalStore s;
    std::vector<SiteRecord> sites;
    std::vector<double> numbers;
    for (int i = 0; i < 60; ++i) {
        // Dividing a whole number by 100 or 10 gives the double nearest to that decimal, the same
        // one a correct reader gets from the text, so the checks below can ask for equality. Y
        // changes sign from site to site, and the integer division i / 10 puts ten sites in each
        // of rows 1 to 6.
        sites.push_back({(63400025 + 310 * i) / 100.0, (i % 2 ? -1 : 1) * (407800050 + i) / 100.0,
                         (412 + 7 * i) / 10.0, i == 7 ? -3.5 : (5 * i) / 100.0, 1.0 + i / 10});
        // Numbers from 1000 can't be mistaken for the 1 to 60 expected when the file has no site
        // column.
        numbers.push_back(1000 + i);
    }
    s.replaceSites(sites, numbers);
    // Set after replaceSites, which restarts the row count at 0.
    s.NumRows = 6;

    for (const bool grid : {false, true})
        for (const bool hasSite : {false, true})
            for (const bool hasEM2 : {false, true}) {
                const std::string what = std::string(grid ? "grid" : "transect") +
                                         (hasSite ? " site" : "") + (hasEM2 ? " em2" : "");
                // Only the flags change between layouts; the store keeps its site numbers and
                // second readings, so a column left out of the file is left out by the flag alone.
                s.HasSiteNum = hasSite;
                s.HasEM2 = hasEM2;
                const double offset = grid ? 0 : 4;
                ASSERT_EQ(writeSurveyText(dir / "survey.txt", s, grid, offset), rt::SysError::None);
                design::SurveyReadOptions options;
                // The first argument asks for a row column, which grid files lack, hence the
                // negation.
                options.layout = design::recordLayout(!grid, hasSite, hasEM2);
                const design::SurveyReadResult r =
                    design::readSurveyFile(dir / "survey.txt", options);
                // Stops here on a failed read, as the loop below indexes 60 elements of the
                // result.
                ASSERT_TRUE(r.ok()) << what << ": " << r.message;
                ASSERT_EQ(r.survey.NumSites, 60) << what;
                for (int i = 0; i < 60; ++i) {
                    const SiteRecord& site = s.SiteData[i];
                    EXPECT_EQ(r.survey.SiteID[i], hasSite ? 1000 + i : i + 1) << what;
                    EXPECT_EQ(r.survey.XCoord[i], site[ColX]) << what << " site " << i;
                    EXPECT_EQ(r.survey.YCoord[i], site[ColY]) << what << " site " << i;
                    EXPECT_EQ(r.survey.Sig1[i], site[ColEM1]) << what << " site " << i;
                    if (hasEM2) {
                        EXPECT_EQ(r.survey.Sig2[i], site[ColEM2]) << what << " site " << i;
                    }
                    if (!grid) {
                        // Site 25 has stored row 3 and must come back as 7.
                        EXPECT_EQ(r.survey.RowNum[i], site[ColRow] + 4) << what;
                    }
                }
            }
}

} // namespace
