// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the text files users bring, across the suite: fed a file that begins with a
// UTF-8 byte-order mark, as Notepad's "UTF-8" and a spreadsheet's "CSV UTF-8" save it, and fed
// the numbers a spreadsheet of a comma locale writes.
#include "common/item_table.h"
#include "common/prediction_file.h"
#include "common/survey_file.h"
#include "design/survey_import.h"
#include "doreridoz/applications/netflux.h"
#include "doreridoz/data/profile_files.h"
#include "mapper/raster/boundary.h"
#include "runtime/textfile.h"
#include "signal/fixed_import.h"
#include "signal/generic_import.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iomanip>
#include <optional>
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

// Read with the mark glued to its first item, the delimited import took the first X for 0, the
// survey import refused the file as non-numeric and the raw profile import as non-numeric input.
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

// ---- Numbers as a spreadsheet of a comma locale writes them ----

using Rows = std::vector<std::vector<double>>;

// How a sheet writes a cell: its format's decimals ("0,00" two, "General" as many as the value
// needs), and its decimal separator and thousands dots. The controls write the same cells with
// a decimal point and no thousands separator.
struct CellForm {
    bool twoDecimals = true;
    bool comma = true;
    bool thousandsDots = false;
};
std::string cell(double v, CellForm f) {
    std::ostringstream out;
    if (f.twoDecimals)
        out << std::fixed << std::setprecision(2);
    else
        out.precision(15);
    out << v;
    std::string text = out.str();
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string whole = text.substr(0, point), fraction = text.substr(point);
    if (f.thousandsDots)
        for (std::size_t at = whole.size();
             at > 3 && std::isdigit(static_cast<unsigned char>(whole[at - 4])); at -= 3)
            whole.insert(at - 3, ".");
    if (f.comma && !fraction.empty())
        fraction[0] = ',';
    return whole + fraction;
}

// A sheet's text: each row a line, its cells apart by `apart`, `after` at each line's end; the
// cells of the last column (of all where `lastColumn` is false) written as `in`, the others as
// `others`; only row `row` so where it is not -1, the other rows as the control writes them.
struct SheetForm {
    const char* name;
    CellForm in, others;
    bool lastColumn = false;
    int row = -1;
    const char* apart = "\t";
    const char* after = "";
    // The control's separator where the form's is none of the suite's.
    const char* controlApart = nullptr;
};
std::string sheet(const Rows& rows, const SheetForm& f, bool control) {
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool formRow = !control && (f.row < 0 || static_cast<std::size_t>(f.row) == r);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const CellForm& form = !f.lastColumn || c + 1 == rows[r].size() ? f.in : f.others;
            const CellForm& used = formRow ? form : CellForm{form.twoDecimals, false, false};
            if (c)
                text += control && f.controlApart ? f.controlApart : f.apart;
            text += cell(rows[r][c], used);
        }
        text += f.after + std::string("\r\n");
    }
    return text;
}

// What a reader made of a file: every value it gave, in file order, or its refusal.
struct Read {
    bool ok = false;
    std::vector<double> values;
    std::string message;
};

std::vector<double> flat(const Rows& rows) {
    std::vector<double> all;
    for (const auto& r : rows)
        all.insert(all.end(), r.begin(), r.end());
    return all;
}

// The line a refusal names: the number after "line " or "Line ", 0 where none.
std::size_t namedLine(const std::string& message) {
    for (std::size_t at = message.find("ine "); at != std::string::npos;
         at = message.find("ine ", at + 1))
        if (at > 0 && (message[at - 1] == 'L' || message[at - 1] == 'l') &&
            at + 4 < message.size() && std::isdigit(static_cast<unsigned char>(message[at + 4])))
            return std::stoul(message.substr(at + 4));
    return 0;
}

// A number of a line as a whole item: at its start or after a blank or tab, and before its end,
// a blank, a tab or a comma.
std::size_t findItem(const std::string& line, const std::string& item) {
    for (std::size_t at = line.find(item); at != std::string::npos; at = line.find(item, at + 1)) {
        const std::size_t after = at + item.size();
        if ((at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') &&
            (after == line.size() || line[after] == ' ' || line[after] == '\t' ||
             line[after] == ','))
            return at;
    }
    return std::string::npos;
}

// The text between the quotes after `from` in a message, and where it ends; "" and npos where
// none.
std::string quotedAfter(const std::string& message, std::size_t& from) {
    const std::size_t open = message.find('"', from);
    const std::size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    if (close == std::string::npos) {
        from = std::string::npos;
        return {};
    }
    from = close + 1;
    return message.substr(open + 1, close - open - 1);
}

// A line edited as a refusal tells, where it tells what to write for a number with a decimal
// comma: that number, each one it names, and every other decimal comma where it says so. nullopt
// where it tells nothing to write.
std::optional<std::string> writtenAsTold(const std::string& message, std::string line) {
    std::size_t at = message.find("The comma of \"");
    const std::size_t write = message.find(" Write \"");
    if (at == std::string::npos || write == std::string::npos)
        return std::nullopt;
    at += 12;
    const std::string number = quotedAfter(message, at);
    std::size_t told = write;
    const std::string asOne = quotedAfter(message, told);
    // The words for one number end where those for two items begin, or with the message.
    const std::size_t end = std::min(message.find(", or set all", told), message.size());
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t found = findItem(line, from);
        ASSERT_NE(found, std::string::npos) << from << " in " << line;
        line.replace(found, from.size(), to);
    };
    replace(number, asOne);
    for (;;) {
        std::size_t next = told;
        const std::string to = quotedAfter(message, next);
        if (next > end)
            break;
        const std::string from = quotedAfter(message, next);
        replace(from, to);
        told = next;
    }
    if (message.substr(write, end - write).find("every other decimal comma") != std::string::npos)
        for (std::size_t i = 1; i + 1 < line.size(); ++i)
            if (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1])))
                line[i] = '.';
    return line;
}

// Every form a comma-locale sheet writes (decimal commas, thousands dots, a comma after the last
// cell, in some columns or some lines) is refused naming its first such line, or read right, by
// every reader of numbers; and the same file with decimal points is read right. The delimited
// import rejects a record that holds an item which is not a number into its log, as it always
// has, and refuses the file when every record holds one. Thousands dots had been taken for
// decimal points and their commas for separators: a monitoring file of "3,00<tab>1.250,00" read
// as sites 3 and 1 with values 0, and a raw profile took its items two places along, both
// without a word; a comma after the last cell did the same for lines of decimal commas. A file
// written as its refusals tell, line by line, reads as the sheet meant it or is refused: told to
// write "3.00" where the line was "3,00<tab>1.250", a monitoring file had read 1.25 for 1250.
TEST(TextReaders, NumbersOfACommaLocaleSheetAreRefusedByTheirLine) {
    tavotest::TempDir dir;
    const rt::Path log = dir / quendle::ErrorLogName;
    const CellForm twoDecimals{true, true, false}, dotted{true, true, true},
        general{false, true, false}, dottedGeneral{false, true, true};
    const SheetForm forms[] = {
        {"\"0,00\" cells apart by tabs", twoDecimals, twoDecimals},
        {"\"#.##0,00\" cells apart by tabs", dotted, dotted},
        {"\"0,00\" cells apart by blanks, a comma after the last", twoDecimals, twoDecimals, false,
         -1, " ", ","},
        {"\"#.##0,00\" in the last column, General in the others", dotted, general, true},
        {"one line of \"#.##0,00\" cells", dotted, dotted, false, 1},
        {"\"0,00\" cells, General with thousands dots in the last column", dottedGeneral,
         twoDecimals, true},
        {"one line of \"0,00\" cells, General with thousands dots in the last column",
         dottedGeneral, twoDecimals, true, 0},
        {"General cells apart by tabs", general, general},
        {"\"#.##0,00\" cells apart by semicolons", dotted, dotted, false, -1, ";", "", ","},
    };

    struct Reader {
        const char* name;
        Rows rows;
        std::string head;      // lines before the sheet's
        std::size_t headLines; // how many
        std::function<Read(const std::string&)> read;
        bool rejectsRecords = false; // a record of an item that is not a number goes to a log
    };
    const Rows survey = {
        {1, 634005, 4078005, 32.41}, {2, 634015, 4078005, 1032.5}, {3, 634025, 4078010.25, 34.92}};
    const Rows profile = {{5, 30, 1250.5}, {6, 30, 2100}, {7, 30, 3010.25}};
    Rows mask = {{3, 4}};
    for (int i = 0; i < 51; ++i) {
        mask.emplace_back();
        for (int j = 0; j < 51; ++j)
            mask.back().push_back((i + j) % 7 == 0);
    }
    doreridoz::RawProfileFormat raw;
    raw.type = doreridoz::ProfileType::Vuze;
    raw.sites = 3;
    raw.depths = 1;
    raw.columns = 3;
    const Reader readers[] = {
        {"TAVO-VEDI's survey import", survey, "", 0,
         [&](const std::string& text) {
             dir.write("survey.txt", text);
             design::SurveyReadOptions options;
             options.minLines = 1;
             options.layout = design::recordLayout(false, true, false);
             const auto r = design::readSurveyFile(dir / "survey.txt", options);
             Read out{r.ok(), {}, r.message};
             const design::SurveyData& s = r.survey;
             for (int i = 0; i < s.NumSites; ++i)
                 out.values.insert(out.values.end(),
                                   {double(s.SiteID[i]), s.XCoord[i], s.YCoord[i], s.Sig1[i]});
             return out;
         }},
        {"TAVO-Doreridoz's raw profile import", profile, "", 0,
         [&](const std::string& text) {
             const auto r = doreridoz::readRawProfileText(text, raw);
             Read out{r.ok && r.ignoredItems == 0, {}, r.message};
             for (const auto& row : r.file.data.ProData)
                 out.values.insert(out.values.end(), row.begin(), row.end());
             return out;
         }},
        {"TAVO-Doreridoz's profile data file", profile,
         "\"vuze\",3,1,3\r\n\"Site ID\",\"Depth\",\"ECe\"\r\n\"\",\"cm\",\"dS/m\"\r\n"
         "1,1,1,0\r\n",
         4,
         [](const std::string& text) {
             const auto r = doreridoz::readProText(text);
             Read out{r.ok, {}, r.message};
             for (const auto& row : r.file.data.ProData)
                 out.values.insert(out.values.end(), row.begin(), row.end());
             return out;
         }},
        {"TAVO-Doreridoz's monitoring import",
         {{3, 1250}, {4, 2100.5}, {5, 3010}},
         "",
         0,
         [](const std::string& text) {
             const auto r = doreridoz::applications::readMonitoringText(text, 3, 1, false);
             Read out{r.status == doreridoz::applications::MonitoringRead::Ok,
                      {},
                      doreridoz::applications::monitoringReadMessage(r)};
             for (std::size_t i = 0; i < r.siteIds.size(); ++i)
                 out.values.insert(out.values.end(), {double(r.siteIds[i]), r.values[i][0]});
             return out;
         }},
        {"the survey data file as TAVO-Lorvane reads it",
         {{17, 3, 634005, 4078005, 32.41, 1.5},
          {18, 3, 634015, 4078005, 1032.5, 2},
          {19, 4, 634025, 4078010.25, 34.92, 2.5}},
         "3,2,\"G\",\"none\"\r\n\"EMh\",\"EMv\"\r\n",
         2,
         [](const std::string& text) {
             const auto r = common::readItemTable(text, {2, 2});
             Read out{r.ok, flat(r.table.records), r.message};
             return out;
         }},
        {"the prediction file as TAVO-Lorvane reads it",
         {{11, 634005, 4078005, 1250.5}, {12, 634015, 4078005, 3.25}, {13, 634025, 4078010, 4}},
         "3,1,\"G\",\"ECe\",\"none\"\r\n\"ECe\"\r\n",
         2,
         [](const std::string& text) {
             const auto r = common::readPrdText(text);
             Read out{r.ok, {}, r.message};
             for (const auto& rec : r.file.records) {
                 out.values.insert(out.values.end(), {rec.siteId, rec.x, rec.y});
                 out.values.insert(out.values.end(), rec.values.begin(), rec.values.end());
             }
             return out;
         }},
        {"the survey data file as TAVO-Doreridoz reads it",
         {{17, 3, 634005, 4078005, 32.41, 1.5},
          {18, 3, 634015, 4078005, 1032.5, 2},
          {19, 4, 634025, 4078010.25, 34.92, 2.5}},
         "3,2,\"G\",\"none\"\r\n\"EMh\",\"EMv\"\r\n",
         2,
         [](const std::string& text) {
             const auto r = common::readSvyText(text);
             Read out{r.ok, flat(r.file.records), r.message};
             return out;
         }},
        {"TAVO-Lorvane's boundary file", mask, "", 0,
         [](const std::string& text) {
             const auto r = mapper::raster::readBoundaryText(text);
             Read out{r.ok, {double(r.kx), double(r.ky)}, r.message};
             for (int i = 1; i <= mapper::raster::GridN + 1; ++i)
                 for (int j = 1; j <= mapper::raster::GridN + 1; ++j)
                     out.values.push_back(r.mask(i, j));
             return out;
         }},
        {"TAVO-Quendle's delimited import",
         {{634005, 4078005, 32.41}, {634015, 4078005, 1032.5}, {634025, 4078010.25, 34.92}},
         "",
         0,
         [&](const std::string& text) {
             dir.write("generic.txt", text);
             const auto r =
                 quendle::readGenericFile(dir / "generic.txt", log, 0, quendle::genericLayout(4));
             Read out{r.ok(), {}, r.message};
             for (const auto& site : r.sites)
                 out.values.insert(out.values.end(), {site[quendle::ColX], site[quendle::ColY],
                                                      site[quendle::ColEM1]});
             return out;
         },
         true},
    };

    for (const Reader& reader : readers) {
        for (const SheetForm& form : forms) {
            SCOPED_TRACE(std::string(reader.name) + ", " + form.name);
            const Read control = reader.read(reader.head + sheet(reader.rows, form, true));
            ASSERT_TRUE(control.ok) << control.message;
            EXPECT_EQ(control.values, flat(reader.rows));

            const std::string text = reader.head + sheet(reader.rows, form, false);
            const Read read = reader.read(text);
            // The first line the form writes otherwise than the control.
            std::size_t firstRow = form.row < 0 ? 0 : static_cast<std::size_t>(form.row);
            while (form.row < 0 && firstRow + 1 < reader.rows.size() &&
                   sheet({reader.rows[firstRow]}, form, false) ==
                       sheet({reader.rows[firstRow]}, form, true))
                ++firstRow;
            if (read.ok && read.values == flat(reader.rows))
                continue; // read right
            if (read.ok && reader.rejectsRecords && form.row >= 0) {
                // Its one record rejected, every other read as written.
                Rows kept = reader.rows;
                kept.erase(kept.begin() + form.row);
                EXPECT_EQ(read.values, flat(kept));
                EXPECT_NE(dir.read(quendle::ErrorLogName), "");
                continue;
            }
            ASSERT_FALSE(read.ok) << text;
            EXPECT_EQ(namedLine(read.message), reader.headLines + firstRow + 1) << read.message;
            // No cell was quoted: no comma is called a decimal comma that may part two items.
            EXPECT_EQ(read.message.find("\" is a decimal comma"), std::string::npos)
                << read.message;

            // Each line the refusal names written as it tells, until the file reads or the
            // refusal tells nothing to write.
            std::vector<std::string> lines;
            for (std::size_t from = 0; from < text.size();) {
                const std::size_t end = text.find("\r\n", from);
                lines.push_back(text.substr(from, end - from));
                from = end + 2;
            }
            Read told = read;
            for (std::size_t step = 0; !told.ok && step <= lines.size(); ++step) {
                const std::size_t named = namedLine(told.message);
                ASSERT_TRUE(named > 0 && named <= lines.size()) << told.message;
                const auto edited = writtenAsTold(told.message, lines[named - 1]);
                if (!edited)
                    break;
                ASSERT_NE(*edited, lines[named - 1]) << told.message;
                lines[named - 1] = *edited;
                std::string written;
                for (const std::string& l : lines)
                    written += l + "\r\n";
                told = reader.read(written);
            }
            if (!told.ok)
                continue;
            if (!reader.rejectsRecords) {
                EXPECT_EQ(told.values, flat(reader.rows)) << told.message;
                continue;
            }
            // Whole records, each as the sheet meant it, the others rejected.
            const std::vector<double> meant = flat(reader.rows);
            const std::size_t width = reader.rows.front().size();
            std::size_t r = 0;
            for (std::size_t at = 0; at < told.values.size(); at += width) {
                while (r < reader.rows.size() &&
                       !std::equal(reader.rows[r].begin(), reader.rows[r].end(),
                                   told.values.begin() + static_cast<std::ptrdiff_t>(at)))
                    ++r;
                ASSERT_LT(r, reader.rows.size()) << "a record read otherwise than meant";
                ++r;
            }
        }
    }
}

} // namespace
