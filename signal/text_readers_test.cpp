// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the text files users bring, across the suite, fed a file that begins with a
// UTF-8 byte-order mark, as Notepad's "UTF-8" and a spreadsheet's "CSV UTF-8" save it. Read with
// the mark glued to its first item, the delimited import took the first X for 0, the survey
// import refused the file as non-numeric and the raw profile import as non-numeric input.
#include "common/item_table.h"
#include "common/prediction_file.h"
#include "common/survey_file.h"
#include "design/survey_import.h"
#include "doreridoz/data/profile_files.h"
#include "runtime/textfile.h"
#include "signal/fixed_import.h"
#include "signal/generic_import.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A reader's outcome: whether it took the file, and all it gave, as text to compare.
struct Outcome {
    bool taken = false;
    std::string gave;
};

// Numbers with every digit a double holds, so that a changed value shows.
class Gave {
  public:
    Gave() { out_.precision(17); }
    template <class T> Gave& operator<<(const T& v) {
        out_ << v << ' ';
        return *this;
    }
    template <class T> Gave& operator<<(const std::vector<T>& v) {
        out_ << '[';
        for (const auto& x : v)
            *this << x;
        out_ << "] ";
        return *this;
    }
    template <class T, std::size_t N> Gave& operator<<(const std::array<T, N>& v) {
        return *this << std::vector<T>(v.begin(), v.end());
    }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

TEST(TextReaders, AFileWithAByteOrderMarkReadsAsTheSameFileWithout) {
    tavotest::TempDir dir;
    const rt::Path log = dir / quendle::ErrorLogName;

    quendle::FixedLayout fixed;
    fixed.x = {1, 5};
    fixed.y = {6, 10};
    fixed.em1 = {11, 15};
    doreridoz::RawProfileFormat raw;
    raw.type = doreridoz::ProfileType::Vuze;
    raw.sites = 2;
    raw.depths = 1;
    raw.columns = 3;

    const struct {
        const char* reader;
        std::string text;
        std::function<Outcome(const rt::Path&)> read;
    } cases[] = {
        {"TAVO-Quendle's delimited import", "12.5,3,4\r\n7,8,9\r\n",
         [&](const rt::Path& p) {
             const auto r = quendle::readGenericFile(p, log, 0, quendle::genericLayout(4));
             return Outcome{r.ok(), (Gave() << r.status << r.line << r.recordsRead << r.sites
                                            << r.siteNum << dir.read(quendle::ErrorLogName))
                                        .text()};
         }},
        {"TAVO-Quendle's fixed-column import",
         "  1.5  2.5  3.5\r\n  4.5  5.5  6.5\r\n  7.5  8.5  9.5\r\n",
         [&](const rt::Path& p) {
             const auto r = quendle::readFixedColumnFile(p, log, {}, fixed);
             return Outcome{r.ok() && r.rejectCount == 0,
                            (Gave() << r.status << r.error << r.lineCount << r.rejectCount
                                    << r.sites << dir.read(quendle::ErrorLogName))
                                .text()};
         }},
        {"TAVO-Quendle's fixed-column preview",
         "  1.5  2.5  3.5\r\n  4.5  5.5  6.5\r\n  7.5  8.5  9.5\r\n  1  2  3\r\n  4  5  6\r\n",
         [&](const rt::Path& p) {
             const auto lines = quendle::previewLines(p, 1);
             return Outcome{lines && lines->front() == "  1.5  2.5  3.5",
                            lines ? (Gave() << *lines).text() : "none"};
         }},
        {"TAVO-VEDI's survey import", "10,20,5\r\n11,22,6\r\n",
         [](const rt::Path& p) {
             design::SurveyReadOptions options;
             options.minLines = 1;
             const auto r = design::readSurveyFile(p, options);
             const design::SurveyData& s = r.survey;
             return Outcome{r.ok(), (Gave() << r.status << r.message << r.linesCounted << s.NumSites
                                            << s.SiteID << s.XCoord << s.YCoord << s.Sig1)
                                        .text()};
         }},
        {"TAVO-Doreridoz's raw profile import", "5,0.15,1.5\r\n6,0.15,2\r\n",
         [&](const rt::Path& p) {
             const auto r = doreridoz::readRawProfileFile(p, raw);
             return Outcome{
                 r.ok,
                 (Gave() << r.ok << r.message << r.ignoredItems << r.file.data.ProData).text()};
         }},
        {"TAVO-Doreridoz's profile file",
         "\"genc\",2,1,3\r\n\"Site ID\",\"Sample Depth\",\"pH\"\r\n\"\",\"ft\",\"none\"\r\n"
         "2,2,2,0\r\n 1     1     7.25 \r\n 2     1     8.1 \r\n",
         [](const rt::Path& p) {
             const auto r = doreridoz::readProFile(p);
             const doreridoz::ProfileData& d = r.file.data;
             return Outcome{r.ok, (Gave() << r.ok << r.message << r.file.sites << d.ProLabel
                                          << d.ProUnits << d.ProData)
                                      .text()};
         }},
        {"the suite's survey file reader",
         "2,2,\"T\",\"log\"\r\n\"EMh\",\"1st-PCS\"\r\n 17 3 9 1234.5 -.5 3.1 .5 \r\n"
         " 18 3 10 1E-07 35 0 -10 \r\n",
         [](const rt::Path& p) {
             const auto r = common::readSvyFile(p);
             const common::SvyFile& f = r.file;
             return Outcome{r.ok, (Gave() << r.ok << r.message << f.numSites << f.numDataCols
                                          << f.typeLetter << f.scaleTag << f.labels << f.records)
                                      .text()};
         }},
        {"the suite's survey file as a table of items",
         "2,2,\"T\",\"log\"\r\n\"EMh\",\"1st-PCS\"\r\n 17 3 9 1234.5 -.5 3.1 .5 \r\n"
         " 18 3 10 1E-07 35 0 -10 \r\n",
         [](const rt::Path& p) {
             const auto r = common::readSvyItems(p);
             const common::ItemTable& t = r.table;
             return Outcome{r.ok, (Gave() << r.ok << r.message << t.numSites << t.numCols
                                          << t.strings << t.labels << t.records)
                                      .text()};
         }},
        {"the suite's prediction file reader",
         "1,1,\"G\",\"SP\",\"none\"\r\n\"SP(0.5)\"\r\n   11   -3.25    4   41.0000  \r\n",
         [](const rt::Path& p) {
             const auto r = common::readPrdFile(p);
             Gave g;
             g << r.ok << r.message << r.file.numSites << r.file.typeLetter << r.file.responseName
               << r.file.labels;
             for (const auto& rec : r.file.records)
                 g << rec.siteId << rec.x << rec.y << rec.values;
             return Outcome{r.ok, g.text()};
         }},
        {"the suite's variance file reader",
         "2,1,\"G\",\"ECe\",\"none\"\r\n.5\r\n 1  1.25\r\n 2  1.5\r\n",
         [](const rt::Path& p) {
             const auto r = common::readVarFile(p);
             Gave g;
             g << r.ok << r.message << r.file.numSites << r.file.responseName << r.file.errorMS;
             for (const auto& rec : r.file.records)
                 g << rec.siteId << rec.factor;
             return Outcome{r.ok, g.text()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        dir.write("plain.txt", c.text);
        dir.write("marked.txt", std::string(rt::ByteOrderMark) + c.text);
        const Outcome plain = c.read(dir / "plain.txt");
        ASSERT_TRUE(plain.taken) << plain.gave;
        EXPECT_EQ(c.read(dir / "marked.txt").gave, plain.gave);
    }
}

} // namespace
