// SPDX-License-Identifier: GPL-3.0-or-later
#include "netflux.h"

#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace doreridoz::applications {
namespace {

// Expected values from scipy.stats (t.sf, f.sf) on the same data.
TEST(NetFluxStatsTest, LoggedShiftOfTenPercent) {
    const double l = std::log(1.1);
    const std::vector<double> y{0, 1, 2}, x{l + 0.1, 1 + l - 0.1, 2 + l};
    const NetFluxStats s = CalcSimpleNetFlux(x, y, 0.2, 10, true);
    EXPECT_NEAR(*s.col[1], 2.99011001130495, 1e-12); // geometric means
    EXPECT_NEAR(*s.col[2], 2.718281828459045, 1e-12);
    EXPECT_NEAR(*s.col[3], 10.0, 1e-9);
    EXPECT_NEAR(*s.col[5], 1.65082073899616, 1e-9);
    EXPECT_NEAR(*s.col[6], 0.12978662988988, 1e-7);
    // Variance of differences 0.01 is below 2 x 0.2: no dynamic variation.
    EXPECT_EQ(*s.col[7], 0.0);
    EXPECT_EQ(*s.col[8], 0.0);
    EXPECT_EQ(*s.col[9], 1.0);
    EXPECT_FALSE(s.fWarning);
    EXPECT_FALSE(s.tWarning);
}

TEST(NetFluxStatsTest, UnloggedChangeWithDynamicVariation) {
    const NetFluxStats s = CalcSimpleNetFlux({5, 7, 4, 9}, {4, 4, 5, 5}, 0.5, 12, false);
    EXPECT_EQ(*s.col[3], 1.75);
    EXPECT_NEAR(*s.col[4], 4.916666666666667 / 4, 1e-12);
    EXPECT_NEAR(*s.col[7], 3.916666666666667, 1e-12);
    EXPECT_NEAR(*s.col[8], 7.833333333333334, 1e-12);
    EXPECT_NEAR(*s.col[9], 0.0036855296873731565, 1e-7);
    EXPECT_NEAR(*s.col[5], 1.5784566588059405, 1e-12);
    EXPECT_NEAR(*s.col[6], 0.14044486322422656, 1e-7);
}

TEST(NetFluxStatsTest, UndefinedStatisticsStayEmpty) {
    // One site: no spread; equal differences: no t; zero error mean square: no F.
    NetFluxStats s = CalcSimpleNetFlux({5}, {4}, 0.5, 12, false);
    EXPECT_EQ(*s.col[3], 1.0);
    for (int c : {4, 5, 6, 7, 8, 9})
        EXPECT_FALSE(s.col[c].has_value()) << c;
    s = CalcSimpleNetFlux({5, 6}, {4, 5}, 0.5, 12, false);
    EXPECT_FALSE(s.col[5].has_value());
    EXPECT_FALSE(s.col[6].has_value());
    EXPECT_EQ(*s.col[9], 1.0);
    s = CalcSimpleNetFlux({5, 7, 4}, {4, 4, 5}, 0.0, 12, false);
    EXPECT_FALSE(s.col[8].has_value());
    EXPECT_FALSE(s.col[9].has_value());
    EXPECT_TRUE(s.col[6].has_value());
    // An error mean square too small to divide by makes F infinite: no F and no probability,
    // which the F distribution would have refused and left to read 1.
    s = CalcSimpleNetFlux({5, 7, 4, 9}, {4, 4, 5, 5}, 1e-310, 12, false);
    EXPECT_FALSE(s.col[8].has_value());
    EXPECT_FALSE(s.col[9].has_value());
    EXPECT_FALSE(s.fWarning);
    EXPECT_TRUE(s.col[6].has_value());
    // A mean difference of exactly 0: t = 0 is flagged and reads as probability 1.
    s = CalcSimpleNetFlux({5, 3}, {4, 4}, 0.5, 12, false);
    EXPECT_TRUE(s.tWarning);
    EXPECT_EQ(*s.col[6], 1.0);
}

// Equal differences leave t and Prob>|t| empty whatever the difference and the count: summed
// and divided, their mean is often a unit in the last place off, which once left a spread of
// rounding noise and a t of 1E+16 (12 sites of 1.87 against 0: 9.31E+15, Prob>|t| 0).
TEST(NetFluxStatsTest, EqualDifferencesHaveNoTWhateverTheirValueAndCount) {
    for (double d : {1.87, std::log(1.87), 30.0 / 35, 0.1, -2.3})
        for (int m : {2, 3, 12, 30, 120})
            for (bool logged : {false, true}) {
                SCOPED_TRACE(::testing::Message() << d << " x " << m << (logged ? " log" : ""));
                const std::vector<double> y(static_cast<std::size_t>(m), 0.0);
                const std::vector<double> x(static_cast<std::size_t>(m), d);
                const NetFluxStats s = CalcSimpleNetFlux(x, y, 0.5, 12, logged);
                EXPECT_EQ(*s.col[4], 0.0);
                EXPECT_FALSE(s.col[5].has_value());
                EXPECT_FALSE(s.col[6].has_value());
                EXPECT_FALSE(s.tWarning);
                EXPECT_EQ(*s.col[9], 1.0); // no spread beyond twice the error mean square
            }
}

// A change typed alike at every site and depth, read as the program reads it: the monitoring
// file through readMonitoringText (with its depth average), the calibration values as typed
// with theirs, both logged when the response is. One column of x and y per test.
struct TypedChangeTests {
    std::vector<std::vector<double>> x, y;
};
TypedChangeTests typedChange(int m, int s, bool logged, int oddCents) {
    std::string file;
    std::vector<std::vector<double>> cali;
    const auto text = [](int units, int decimals) {
        const int scale = decimals == 2 ? 100 : 1000;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d.%0*d", units / scale, decimals, units % scale);
        return std::string(buf);
    };
    for (int i = 0; i < m; ++i) {
        file += std::to_string(i + 1);
        std::vector<double> row;
        double sum = 0;
        for (int j = 0; j < s; ++j) {
            const int cents = 50 + (i * 7 + j * 3) % 50 * 37 + i;
            row.push_back(std::strtod(text(cents, 2).c_str(), nullptr));
            sum += row.back();
            // +0.30, or +20 % (cents * 12 thousandths), and oddCents more at the first site.
            const int extra = i == 0 ? oddCents : 0;
            file += "," + (logged ? text(cents * 12 + 10 * extra, 3) : text(cents + 30 + extra, 2));
        }
        row.push_back(sum / s);
        cali.push_back(row);
        file += "\r\n";
    }
    MonitoringRead mon = readMonitoringText(file, m, s, true);
    EXPECT_EQ(mon.status, MonitoringRead::Ok);
    if (logged) {
        EXPECT_TRUE(logTransformMonitoring(mon.values));
        EXPECT_TRUE(logTransformMonitoring(cali));
    }
    TypedChangeTests t;
    for (int k = 0; k <= s; ++k) {
        t.x.emplace_back();
        t.y.emplace_back();
        for (int i = 0; i < m; ++i) {
            t.x.back().push_back(
                mon.values[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
            t.y.back().push_back(cali[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
        }
    }
    return t;
}

// The same change typed at every site leaves differences that disagree in their last bits
// only: no spread, so t and Prob>|t| stay empty and the variance is 0, as for differences
// equal to the last bit. These once printed t of 5E+14 to 5E+15 with Prob>|t| 0 in 39 of 40
// sets. A cent more at one site is a spread, and is tested.
TEST(NetFluxStatsTest, AChangeTypedAlikeAtEverySiteHasNoT) {
    for (bool logged : {false, true})
        for (int m : {3, 12, 40})
            for (int odd : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << m << " sites" << (logged ? ", logged" : "")
                                                  << (odd ? ", one site a cent more" : ""));
                const TypedChangeTests t = typedChange(m, 3, logged, odd);
                for (std::size_t k = 0; k < t.x.size(); ++k) {
                    SCOPED_TRACE(k == 3 ? "depth average" : "a depth");
                    const NetFluxStats s = CalcSimpleNetFlux(t.x[k], t.y[k], 0.05, 20, logged);
                    if (odd) {
                        EXPECT_GT(*s.col[4], 0);
                        EXPECT_TRUE(s.col[5].has_value());
                        EXPECT_TRUE(s.col[6].has_value());
                        continue;
                    }
                    EXPECT_EQ(*s.col[4], 0.0);
                    EXPECT_FALSE(s.col[5].has_value());
                    EXPECT_FALSE(s.col[6].has_value());
                    EXPECT_FALSE(s.tWarning);
                    EXPECT_EQ(*s.col[7], 0.0);
                    EXPECT_EQ(*s.col[9], 1.0);
                    // The mean change stays as computed: 0.30, or 20 % logged.
                    EXPECT_NEAR(*s.col[3], logged ? 20 : 0.3, 1e-9);
                }
            }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t e = text.find("\r\n", p);
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
    return out;
}

TEST(NetFluxReportTest, SiteListAndFluxLines) {
    NetFluxReport r;
    r.header = {"p.dat", "s.svy", "12/12/2026 9:00:00 PM", "F1", "T", "ECe", "ln(ECe) = b0"};
    r.monitorFile = "mon.dat";
    for (int i = 1; i <= 23; ++i)
        r.siteIds.push_back(i);
    const double l = std::log(1.1);
    const std::vector<double> y{0, 1, 2}, x{l + 0.1, 1 + l - 0.1, 2 + l};
    r.labels = {"0.15"};
    r.tests = {CalcSimpleNetFlux(x, y, 0.2, 10, true)};
    r.logged = true;
    const auto L = lines(NetFluxText(r));
    ASSERT_GT(L.size(), 30u);
    EXPECT_EQ(L[0], "Type 1 Net Flux Test Results (Calculations based upon a Matched-Pair "
                    "Sampling Design)");
    EXPECT_EQ(L[4], "Monitor Data File:   mon.dat");
    EXPECT_EQ(L[13], "ln(ECe) = b0");
    EXPECT_EQ(L[15], "Monitoring Sample Site Locations:");
    // After the tenth ID the line ends and two blanks open the next, which the tab passes.
    EXPECT_EQ(L[17], "         1  2  3  4  5  6  7  8  9  10");
    EXPECT_EQ(L[18], "         11  12  13  14  15  16  17  18  19  20");
    EXPECT_EQ(L[19], "         21  22  23    ");
    EXPECT_EQ(L[20], "  ");
    EXPECT_EQ(L[21], "  ");
    EXPECT_EQ(L[22], "I.   Tests for Dynamic Spatial Variation over Time");
    EXPECT_EQ(L[23], "     Note: DSVC estimate is given in log units");
    EXPECT_EQ(L[27], "     0.15        0.0000             0.000         1.0000");
    EXPECT_EQ(L[29], "II.  Tests for Proportional Shift in Global Median Level over Time");
    EXPECT_EQ(L[34], "     0.15        2.990       2.718      10.0          1.651        0.1298");
    EXPECT_EQ(L.back(), "4. Net Flux:       % change in calculated median level over time");
}

// The report of a change typed alike at every site prints no t score and no probability,
// in every test, as for differences equal to the last bit.
TEST(NetFluxReportTest, AChangeTypedAlikeAtEverySitePrintsNoT) {
    for (bool logged : {false, true}) {
        const TypedChangeTests t = typedChange(12, 3, logged, 0);
        NetFluxReport r;
        r.logged = logged;
        for (int i = 1; i <= 12; ++i)
            r.siteIds.push_back(i);
        r.labels = {"0.15", "0.45", "0.75", "average"};
        for (std::size_t k = 0; k < t.x.size(); ++k)
            r.tests.push_back(CalcSimpleNetFlux(t.x[k], t.y[k], 0.05, 20, logged));
        const auto L = lines(NetFluxText(r));
        const auto section = std::find_if(
            L.begin(), L.end(), [](const std::string& s) { return s.rfind("II.", 0) == 0; });
        ASSERT_NE(section, L.end());
        int rows = 0;
        for (auto row = section; row != L.end(); ++row)
            for (const std::string& label : r.labels)
                if (row->rfind("     " + label + " ", 0) == 0) {
                    ++rows;
                    // t-score in column 56, Prob >|t| ending the row.
                    EXPECT_EQ(row->find("n/a"), 55u) << *row;
                    EXPECT_EQ(row->rfind("n/a"), row->size() - 3) << *row;
                }
        EXPECT_EQ(rows, 4) << logged;
    }
}

TEST(NetFluxReportTest, UndefinedStatisticsPrintNa) {
    NetFluxReport r;
    r.siteIds = {7};
    r.labels = {"average"};
    r.tests = {CalcSimpleNetFlux({5}, {4}, 0.5, 12, false)};
    r.siteSection = true;
    r.mon = {{5}};
    r.cali = {{4}};
    const std::string t = NetFluxText(r);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    EXPECT_EQ(t.find("inf"), std::string::npos);
    const auto L = lines(t);
    const auto row = std::find_if(
        L.begin(), L.end(), [](const std::string& s) { return s.rfind("     average", 0) == 0; });
    ASSERT_NE(row, L.end());
    EXPECT_EQ(*row, "     average      n/a                n/a           n/a");
    EXPECT_EQ(L.back(), "6. O-Clbt value:   observed calibration sample value");
}

} // namespace
} // namespace doreridoz::applications

namespace doreridoz::applications {
namespace {

TEST(MonitoringCountTest, NumbersInOneToTheSmallerOfHundredAndN) {
    struct Row {
        const char* text;
        int n;
        MonitoringCount::Status status;
        int m;
    };
    const Row rows[] = {{"abc", 40, MonitoringCount::NotDefined, 0},
                        {"", 40, MonitoringCount::NotDefined, 0},
                        {"0", 40, MonitoringCount::OutOfRange, 0},
                        {"41", 40, MonitoringCount::OutOfRange, 0},
                        {"40", 40, MonitoringCount::Ok, 40},
                        {"101", 250, MonitoringCount::OutOfRange, 0},
                        {"100", 250, MonitoringCount::Ok, 100},
                        {"100000", 250, MonitoringCount::OutOfRange, 0},
                        {"-3", 250, MonitoringCount::OutOfRange, 0},
                        {"3.7", 40, MonitoringCount::Ok, 4},
                        {"1e40", 40, MonitoringCount::OutOfRange, 0}};
    for (const Row& r : rows) {
        const MonitoringCount c = checkMonitoringCount(r.text, r.n);
        EXPECT_EQ(c.status, r.status) << r.text;
        EXPECT_EQ(c.m, r.m) << r.text;
    }
    EXPECT_STREQ(monitoringCountMessage(MonitoringCount::NotDefined),
                 "Error!  The # of monitoring sample sites is not defined.");
    EXPECT_STREQ(monitoringCountMessage(MonitoringCount::OutOfRange),
                 "Error!  The specified # of monitoring sites is out of range.");
}

TEST(MonitoringReadTest, RecordsMaySpanLines) {
    // Two records of an ID and two values; the second spread over two lines, a third one
    // past m ignored.
    const MonitoringRead r = readMonitoringText("12,3.5,4.1\r\n13.0,2\n6\n99,x,y\n", 2, 2, true);
    ASSERT_EQ(r.status, MonitoringRead::Ok);
    EXPECT_EQ(r.siteIds, (std::vector<int>{12, 13}));
    EXPECT_EQ(r.values, (std::vector<std::vector<double>>{{3.5, 4.1, 3.8}, {2, 6, 4}}));
    const MonitoringRead same = readMonitoringText("12,3.5\n4.1\n13,2,6", 2, 2, false);
    ASSERT_EQ(same.status, MonitoringRead::Ok);
    EXPECT_EQ(same.values[0], (std::vector<double>{3.5, 4.1, 1.0}));
}

// Records may share a line, whole, and run on into the next one, but a record that begins on a
// line after another and runs past it is refused by that line's number: read on, one decimal
// comma would shift every later record. The files are the example profiles, each line a site ID
// and five values.
TEST(MonitoringReadTest, ALineHoldingMoreThanWholeRecordsIsRefusedByItsNumber) {
    auto example =
        rt::readFile(rt::Path(TAVO_EXAMPLES_DIR) / "profile_vuze.txt", tavotest::AnyTestFile);
    ASSERT_TRUE(example);
    std::string lineSeven = *example;
    std::size_t at = 0;
    for (int line = 1; line < 7; ++line)
        at = lineSeven.find('\n', at) + 1;
    lineSeven[lineSeven.find('.', at)] = ',';
    std::string commas = *example;
    std::ranges::replace(commas, '.', ',');
    struct Case {
        const char* what;
        std::string text;
        int m;
        const char* message; // "" for a file read as written
    };
    const Case cases[] = {
        {"the example as written", *example, 48, ""},
        {"the example with one decimal comma on line 7", lineSeven, 48,
         "Line 7 holds 7 items where a record of this file has 6: "
         "\"133,75,10,14,54.1,0.367,1.42\"."},
        {"the example with decimal commas throughout", commas, 48,
         "Line 1 holds 10 items where a record of this file has 6: "
         "\"37,15,4,29,59,9,0,359,1,31\". The comma of \"37,15\" parts two items: if it is a "
         "decimal comma, numbers in this file take a decimal point."},
        // The records after the m-th are not read, but the m-th record's line holds no more.
        {"one decimal comma on the last record's line", lineSeven, 7,
         "Line 7 holds 7 items where a record of this file has 6: "
         "\"133,75,10,14,54.1,0.367,1.42\"."},
        {"one decimal comma past the last record's line", lineSeven, 6, ""},
        {"whole records sharing lines",
         "37,15,4.29,59.9,0.359,1.31,37,45,3.19,63.4,0.371,1.32\n"
         "37,75,2.48,66.1,0.398,1.34\n",
         3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MonitoringRead r = readMonitoringText(c.text, c.m, 5, false);
        EXPECT_EQ(monitoringReadMessage(r), c.message);
        if (*c.message) {
            EXPECT_EQ(r.status, MonitoringRead::LineHoldsMore);
            EXPECT_TRUE(r.siteIds.empty());
            EXPECT_TRUE(r.values.empty());
            continue;
        }
        ASSERT_EQ(r.status, MonitoringRead::Ok);
        ASSERT_EQ(r.siteIds.size(), static_cast<std::size_t>(c.m));
        EXPECT_EQ(r.siteIds[2], 37);
        EXPECT_EQ(r.values[1], (std::vector<double>{15 + 30, 3.19, 63.4, 0.371, 1.32, 1.0}));
        if (c.m > 6)
            EXPECT_EQ(r.values[6], (std::vector<double>{75, 10.14, 54.1, 0.367, 1.42, 1.0}));
    }
}

// A spreadsheet that writes every cell with a decimal comma, site IDs included, apart by tabs
// or blanks: each line split into two whole records, read as sites 3 and 2 with values 0 and 50.
// Such a number is one item that is not a number, named with its line. With thousands dots
// ("#.##0,00") or a comma after each line's last cell, the commas had parted items all the same:
// read "Ok" as sites 3, 1, 4, 2 with every value 0.
TEST(MonitoringReadTest, CellsWithDecimalCommasAreRefusedByTheirLine) {
    for (const char* text : {"3,00\t2,50\r\n4,00\t3,50\r\n", "3,00 2,50\n4,00 3,50\n",
                             "3,00\t1.250,00\r\n4,00\t2.100,00\r\n", "3,00 2,50,\n4,00 3,50,\n"}) {
        SCOPED_TRACE(text);
        const MonitoringRead r = readMonitoringText(text, 2, 1, false);
        EXPECT_EQ(r.status, MonitoringRead::NonNumericId);
        EXPECT_TRUE(r.siteIds.empty());
        const std::string message = monitoringReadMessage(r);
        EXPECT_NE(message.find("Line 1 holds \"3,00\""), std::string::npos) << message;
        EXPECT_NE(message.find("decimal comma"), std::string::npos) << message;
    }
    // A record that runs on to the next line as the format allows: with decimal commas its
    // items are no numbers all the same.
    const MonitoringRead runOn = readMonitoringText("12 3,5\n4,5 5,5\n", 1, 3, false);
    EXPECT_EQ(runOn.status, MonitoringRead::NonNumericValue);
    EXPECT_EQ(monitoringReadMessage(runOn),
              "Error!  Non-numeric monitoring data detected in input file.\n"
              "Line 1 holds \"3,5\", which is not a number: \"12 3,5\". The comma of \"3,5\" may "
              "be a decimal comma (3.5) or part two items (3 and 5): the line's items stand apart "
              "by blanks or tabs, and numbers in this file take a decimal point. Write \"3.5\" if "
              "it is one number, or set all of the line's items apart by commas, or all by blanks "
              "or tabs, if it is two.");
}

TEST(MonitoringReadTest, FailuresByKind) {
    struct Row {
        const char* text;
        MonitoringRead::Status status;
        const char* message;
    };
    const char* const eof = "Error!  File-scan (EOF) error encountered.";
    // An item that is not a number is named where the user's editor shows it (a spreadsheet's
    // semicolons and quoted decimal commas among them).
    const Row rows[] = {{"12,3.5\n13", MonitoringRead::FileScan, eof},
                        {"x,3.5\n13,4", MonitoringRead::NonNumericId,
                         "Error!  Non-numeric site ID data detected in input file.\n"
                         "Line 1 holds \"x\", which is not a number: \"x,3.5\"."},
                        {"12,abc\n13,4", MonitoringRead::NonNumericValue,
                         "Error!  Non-numeric monitoring data detected in input file.\n"
                         "Line 1 holds \"abc\", which is not a number: \"12,abc\"."},
                        {"12,3.5\r\n13;4,5", MonitoringRead::NonNumericId,
                         "Error!  Non-numeric site ID data detected in input file.\n"
                         "Line 2 holds \"13;4\", which is not a number: \"13;4,5\"."
                         " The line's items stand apart by semicolons and its numbers hold decimal "
                         "commas, where items in this file stand apart by commas, blanks or tabs, "
                         "and numbers take a decimal point."},
                        {"12,3.5\n13,\"4,5\"", MonitoringRead::NonNumericValue,
                         "Error!  Non-numeric monitoring data detected in input file.\n"
                         "Line 2 holds \"4,5\", which is not a number: \"13,\"4,5\"\"."
                         " The comma of \"4,5\" is a decimal comma, where numbers in this file "
                         "take a decimal point."},
                        {"40000,3\n13,4", MonitoringRead::FileScan, eof},
                        {"", MonitoringRead::FileScan, eof}};
    for (const Row& r : rows) {
        const MonitoringRead m = readMonitoringText(r.text, 2, 1, false);
        EXPECT_EQ(m.status, r.status) << r.text;
        EXPECT_EQ(monitoringReadMessage(m), r.message) << r.text;
        EXPECT_TRUE(m.siteIds.empty());
    }
    // A file that cannot be read is named with the cause, as the other readers do, not only said
    // not to be imported.
    const MonitoringRead missing = readMonitoringFile("no/such/file", 1, 1, false);
    EXPECT_EQ(missing.status, MonitoringRead::OpenFailed);
    EXPECT_EQ(monitoringReadMessage(missing),
              "Error!  The monitoring data file no/such/file cannot be read: Path not found.");
    const MonitoringRead none = readMonitoringFile({}, 1, 1, false);
    EXPECT_EQ(none.status, MonitoringRead::OpenFailed);
    EXPECT_EQ(monitoringReadMessage(none), "Error!  No monitoring data file has been specified.");
    // A file larger than memory is refused unread; taken in whole, it would throw bad_alloc.
    tavotest::TempDir dir;
    const rt::Path huge = dir.sparse("monitor.dat", std::uintmax_t{64} << 30, "12,3.5\n");
    const MonitoringRead large = readMonitoringFile(huge, 1, 1, false);
    EXPECT_EQ(large.status, MonitoringRead::OpenFailed);
    EXPECT_EQ(monitoringReadMessage(large),
              "Error!  The monitoring data file " + huge.string() +
                  " cannot be read: File too large (68719476736 bytes; at most 16777216 can be "
                  "read).");
    EXPECT_EQ(monitoringReadMessage(readMonitoringText("10,3\n", 1, 1, false)), "");
    EXPECT_STREQ(monitoringReadMessage(MonitoringRead::FileScan),
                 "Error!  File-scan (EOF) error encountered.");
}

TEST(MonitoringMatchTest, LastRowWinsAndUnmatchedAreListed) {
    const regression::Matrix tab = regression::Matrix::fromRows({{12, 1}, {7, 2}, {12, 3}});
    const std::vector<int> rows = matchMonitoringSites({12, 7, 5, 7}, tab);
    EXPECT_EQ(rows, (std::vector<int>{3, 2, -1, 2}));

    const auto L = lines(monitorLogText({12, -7}, {3, -1}));
    ASSERT_EQ(L.size(), 22u);
    EXPECT_EQ(L[0], "    ");
    EXPECT_EQ(L[1], "    Monitor / Calibration Data File Merging Results");
    EXPECT_EQ(L[5], "    Site ID        Associated Calibration Record");
    EXPECT_EQ(L[7], "     12            matches calibration data row #  3 ");
    EXPECT_EQ(L[8], "    -7             FATAL ERROR:  Monitoring Site ID does NOT match any "
                    "calibration site ID number!");
    EXPECT_EQ(L[11], "    The attempted merging of these two data files has failed");
    EXPECT_EQ(L[15], "    data file).  ");
    EXPECT_EQ(L[16], "    ");
    EXPECT_EQ(L[21], "    Ollam et. all., 1998 is not currently supported.");
    // All matched: no closing paragraph.
    EXPECT_EQ(lines(monitorLogText({12}, {1})).size(), 10u);
}

TEST(CaliMatTest, TickedDepthsAndTheBulkColumn) {
    // Three depths and the depth average of two sites.
    const regression::Matrix y = regression::Matrix::fromRows({{1, 2, 3, 2.5}, {4, 5, 6, 5.5}});
    EXPECT_EQ(buildCaliMat({2, 1}, y, {true, false, true}),
              (std::vector<std::vector<double>>{{4, 6, 0}, {1, 3, 0}}));
    EXPECT_EQ(buildCaliMat({1}, y, {true, true, true}),
              (std::vector<std::vector<double>>{{1, 2, 3, 2.5}}));

    const auto plan = planNetFluxTests({true, false, true}, false);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[1].column, 2);
    EXPECT_EQ(plan[1].depthIndex, 3);
    EXPECT_EQ(plan[1].box, 2);
    const auto bulk = planNetFluxTests({true, true, true}, true);
    ASSERT_EQ(bulk.size(), 4u);
    EXPECT_EQ(bulk[3].column, 4);
    EXPECT_EQ(bulk[3].depthIndex, 4);
    EXPECT_EQ(bulk[3].box, -1);
}

TEST(LogTransformTest, AnyValueAtOrBelowZeroLeavesAllUntouched) {
    std::vector<std::vector<double>> v{{1, std::exp(2.0), 1.0}, {3, 0, 1.0}};
    const auto before = v;
    EXPECT_FALSE(logTransformMonitoring(v));
    EXPECT_EQ(v, before);
    v[1][1] = 1;
    EXPECT_TRUE(logTransformMonitoring(v));
    EXPECT_DOUBLE_EQ(v[0][1], 2.0);
    EXPECT_EQ(v[1][2], 0.0);
}

} // namespace
} // namespace doreridoz::applications
