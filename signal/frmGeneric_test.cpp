// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/controls.h"
#include "forms/testing/charttext.h"
#include "forms/testing/tabwalk.h"
#include "signal/frmAdjustData.h"
#include "signal/frmGeneric.h"
#include "signal/rowPlotPanel.h"
#include "window_fixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <fstream>

using namespace quendle;
using forms::Buttons;
using quendle::testing::allData;
using quendle::testing::menuStates;
using quendle::testing::Program;

namespace {

struct GenericWindow : Program {
    // Opens the window from the menu (or finds it open), fills it and presses Import Data.
    frmGeneric* importWith(const std::string& bytes, int index = 6, const QString& cutoff = "0.0") {
        dir.write("gen.txt", bytes);
        main->mnuOpen2_Click();
        frmGeneric* w = st.windows.find<frmGeneric>();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->optCF[static_cast<std::size_t>(index)]->select();
        w->txtminEC->setText(cutoff);
        w->txtGFile->setText(QString::fromStdString((dir / "gen.txt").string()));
        tp.dialogs.clear();
        w->cmdImport_Click();
        return st.windows.find<frmGeneric>();
    }
    // Imports a file of the example folder with the layout of that index.
    void importExample(const std::string& name, int index = 6) {
        std::ifstream in(std::string(TAVO_EXAMPLES_DIR) + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << name;
        importWith(bytes, index);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages())
            out.push_back(m.text);
        return out;
    }
};

const char* const Summary5and1 =
    "There are 5 valid records in this file.\n\nThere are 1 records in this file\n"
    "containing non-numeric or invalid numeric values.\n\n"
    "Please refer to the error_log.dat text file for more details.";

TEST_F(GenericWindow, OpensWithTheDefaultLayoutAndItsControls) {
    start();
    main->mnuOpen2_Click();
    frmGeneric* w = st.windows.find<frmGeneric>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Import a Generic Sensor File");
    // The column formats are one stop, at the chosen one.
    EXPECT_EQ(forms::testing::tabWalk(w),
              (std::vector<std::string>{"txtGFile", "cmdBrowse", "txtminEC", "optCF6", "cmdImport",
                                        "cmdCancel", "cmdHelp"}));
    EXPECT_EQ(w->ColumnFormat, 7);
    EXPECT_TRUE(w->optCF[6]->isChecked());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(forms::foreColour(w->optCF[static_cast<std::size_t>(i)]),
                  QColor(i == 6 ? forms::LightBlue : 0xFF000000))
            << i;
    EXPECT_EQ(w->txtminEC->text(), "0.0");
    EXPECT_TRUE(w->txtGFile->text().isEmpty());
    EXPECT_EQ(w->Frame1->title(), "Input data file column format: ");
    EXPECT_EQ(w->optCF[2]->text(), "X-cord,  Y-cord,  Ec1,  Ec2    (Verris 3100 file)");
    EXPECT_EQ(w->optCF[6]->text(), "X-cord,  Y-cord,  Ec1,  Ec2,  Row_#   (Sandia XYZ file)");
    EXPECT_EQ(w->cmdHelp->text(), "H");

    w->optCF[1]->select();
    EXPECT_EQ(w->ColumnFormat, 2);
    EXPECT_EQ(forms::foreColour(w->optCF[1]), QColor(forms::LightBlue));
    EXPECT_EQ(forms::foreColour(w->optCF[6]), QColor(Qt::black));

    // Browse puts the chosen path in the box; a cancelled dialog empties it.
    tp.dialogs.answerFile(dir / "chosen.txt");
    w->cmdBrowse_Click();
    EXPECT_EQ(w->txtGFile->text().toStdString(), (dir / "chosen.txt").string());
    EXPECT_EQ(tp.dialogs.last().file.filter, "All Files (*.*)|*");
    EXPECT_TRUE(tp.dialogs.last().file.mustExist);
    tp.dialogs.answerFile(std::nullopt);
    w->cmdBrowse_Click();
    EXPECT_TRUE(w->txtGFile->text().isEmpty());

    w->mnuFormat->trigger();
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
    EXPECT_EQ(tp.dialogs.last().text.substr(0, 76),
              "A generic signal data file must satisfy the following format restrictions:\n\n");
    w->cmdCancel_Click();
    EXPECT_EQ(st.windows.find<frmGeneric>(), nullptr);
    EXPECT_EQ(st.store.SiteCount(), 0);
}

TEST_F(GenericWindow, InputChecksRefuseBeforeAnythingIsRead) {
    start();
    struct Case {
        QString cutoff, file;
        std::string message;
    };
    const std::string missing = (dir / "missing.txt").string();
    const Case cases[] = {
        {"abc", "x", "Error!  Non-numeric minimum EC cutoff value."},
        {"", "x", "Error!  Non-numeric minimum EC cutoff value."},
        {"0.5", "", "Please enter a valid input filename."},
        {"-1", QString::fromStdString(missing),
         "Error! The following file can not be found: " + missing},
    };
    main->mnuOpen2_Click();
    frmGeneric* w = st.windows.find<frmGeneric>();
    for (const Case& c : cases) {
        w->txtminEC->setText(c.cutoff);
        w->txtGFile->setText(c.file);
        tp.dialogs.clear();
        w->cmdImport_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u);
        EXPECT_EQ(tp.dialogs.last().text, c.message);
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
        EXPECT_EQ(tp.dialogs.beeps, 0);
    }
    EXPECT_NE(st.windows.find<frmGeneric>(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "error_log.dat"));
    EXPECT_EQ(menuStates(*main), allData(false, false));
}

TEST_F(GenericWindow, ImportWithRowsReplacesTheStore) {
    start();
    // Default layout: X, Y, EM1, EM2, row; one reading below the cut-off; rows as read,
    // rounded to whole numbers.
    frmGeneric* w = importWith("100,200,10,8,1\r\n105,200,11,9,1\r\n110,200,-0.1,9,1\r\n"
                               "110,212,12,10,1.6\r\n105,212,13,11,2\r\n100,212,0.0,12,2.5\r\n");
    EXPECT_EQ(w, nullptr); // closed after the import
    ASSERT_EQ(texts(), std::vector<std::string>{Summary5and1});
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle File Import Message");
    const SignalStore& s = st.store;
    ASSERT_EQ(s.SiteCount(), 5);
    EXPECT_EQ(s.NumRows, 2);
    EXPECT_EQ(s.SiteData[2], (SiteRecord{110, 212, 12, 10, 2}));
    EXPECT_EQ(s.SiteData[4], (SiteRecord{100, 212, 0, 12, 2}));
    EXPECT_FALSE(s.HasSiteNum);
    EXPECT_TRUE(s.HasEM2);
    EXPECT_FALSE(s.OutputSaved);
    EXPECT_EQ(menuStates(*main), allData(true, true));
    EXPECT_EQ(dir.read("error_log.dat"),
              " 110           200          -.1            9             1 \r\n");

    // Rows 1, 1, 2, 2, 2, 3 in layout 5 (site, X, Y, EM1, EM2, row).
    importWith("1 0 0 5 5 1\n2 0 1 5 5 1\n3 0 2 5 5 2\n4 0 3 5 5 2\n5 0 4 5 5 2\n6 0 5 5 5 3\n", 4);
    EXPECT_EQ(s.NumRows, 3);
    EXPECT_TRUE(s.HasSiteNum);
    EXPECT_EQ(s.SiteNum, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// A refused row numbering or a failed read leaves the sites, flags and menus of the import
// before; the window stays open to try again.
TEST_F(GenericWindow, RefusalsAndReadFailuresKeepTheEarlierStore) {
    start();
    importWith("1 2 3 1\n4 5 6 1\n7 8 9 2\n", 7); // layout 8: X, Y, EM1, row
    const SignalStore before = st.store;
    const auto menusBefore = menuStates(*main);
    ASSERT_EQ(before.SiteCount(), 3);
    st.store.OutputSaved = true;

    struct Case {
        const char* bytes;
        std::vector<std::string> messages;
        bool beep;
    };
    const std::string summary3 = "There are 3 valid records in this file.\n\nThere are 0 "
                                 "records in this file\ncontaining non-numeric or invalid "
                                 "numeric values.";
    const Case cases[] = {
        {"0,0,5,5,2\n0,0,5,5,2\n0,0,5,5,3\n",
         {summary3, "Fatal Error! Initial row # not equal to 1. Input aborted."},
         false},
        {"0,0,5,5,1\n0,0,5,5,1\n0,0,5,5,3\n",
         {summary3, "Fatal Error! Row #'s are not sorted in sequential order. Input aborted."},
         false},
        {"0,0,5,5,1\n0,0,5,5,1\n0,0,5\n", {"Fatal file read error!  Input Aborted.", "62"}, true},
        // a spreadsheet's export with decimal commas between tabs: no number of it is one of
        // this format, and the header's texts come first
        {"X\tY\tEC1\tEC2\tRow\r\n0,5\t0,5\t5,5\t5,5\t1\r\n",
         {"Fatal Error! Every record of this file holds an item that is not a number. Line 1 "
          "holds \"X\", which is not a number: \"X\tY\tEC1\tEC2\tRow\". Line 2 holds \"0,5\", "
          "which "
          "is not a number: \"0,5\t0,5\t5,5\t5,5\t1\". The comma of \"0,5\" may be a decimal "
          "comma (0.5) or part two items (0 and 5): the line's items stand apart by blanks or "
          "tabs, and numbers in this file take a decimal point. Write \"0.5\" if it is one "
          "number, with every other decimal comma of the line a point, or set all of the line's "
          "items apart by commas, or all by blanks or tabs, if "
          "it is two. Input aborted."},
         true},
        // an extra column
        {"0 0 5 5 1\r\n0 0 5 5 1 9\r\n",
         {"Fatal Error! Line 2 holds 6 items where a record of this file has 5: \"0 0 5 5 1 "
          "9\". The file format defines X-cord, Y-cord, Ec1, Ec2, Row_#. Input aborted."},
         true},
        // the same with semicolons: no record holds numbers alone, which the summary would
        // have told as a file of no bad records
        {"0,5;0,5;5,5;5,5;1\r\n0,5;0,5;5,5;5,5;1\r\n",
         {"Fatal Error! Every record of this file holds an item that is not a number. Line 1 "
          "holds \"5;0\", which is not a number: \"0,5;0,5;5,5;5,5;1\". The line's items stand "
          "apart by semicolons and its numbers hold decimal commas, where items in this file "
          "stand apart by commas, blanks or tabs, and numbers take a decimal point. Input "
          "aborted."},
         true},
    };
    for (const Case& c : cases) {
        frmGeneric* w = importWith(c.bytes);
        EXPECT_NE(w, nullptr) << c.bytes;
        EXPECT_EQ(texts(), c.messages);
        EXPECT_EQ(tp.dialogs.beeps, c.beep ? 1 : 0);
        EXPECT_EQ(st.store.SiteData, before.SiteData);
        EXPECT_EQ(st.store.NumRows, 2);
        EXPECT_FALSE(st.store.HasEM2);
        EXPECT_TRUE(st.store.OutputSaved);
        EXPECT_EQ(menuStates(*main), menusBefore);
    }
}

TEST_F(GenericWindow, MenusAfterOneSiteManyRowsAndEmptyFiles) {
    start();
    // An empty file in a layout without rows: no site, the data menus stay off, the error
    // log can be viewed, the window closes.
    EXPECT_EQ(importWith("", 3), nullptr);
    EXPECT_EQ(st.store.SiteCount(), 0);
    EXPECT_EQ(st.store.NumRows, 1);
    EXPECT_EQ(menuStates(*main), allData(false, true));

    importWith("10 20 30\n", 3);
    auto one = allData(true, true);
    one["mnuDistance"] = false;
    EXPECT_EQ(menuStates(*main), one);

    // A file without one valid record keeps the site loaded before.
    frmGeneric* w = importWith("10 20 -30\n", 3);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(st.store.SiteCount(), 1);
    EXPECT_NE(texts().back().find("The survey data imported before are kept."), std::string::npos);

    // 251 rows: the warning, the import completes, the row menus wait for a renumbering.
    std::string rows;
    for (int r = 1; r <= 251; ++r)
        rows += "0 " + std::to_string(r) + " 5 " + std::to_string(r) + "\n";
    EXPECT_EQ(importWith(rows, 7), nullptr);
    ASSERT_EQ(tp.dialogs.messages().size(), 2u);
    EXPECT_EQ(tp.dialogs.last().text, "Warning! Row count > 250.\nThis input data file may "
                                      "cause the TAVO-Quendle program to crash.");
    EXPECT_EQ(st.store.NumRows, 251);
    auto many = allData(true, true);
    for (const char* n : {"mnuStat", "mnuDistance", "mnuGrid", "mnuRow"})
        many[n] = false;
    EXPECT_EQ(menuStates(*main), many);
}

TEST_F(GenericWindow, ExampleExportImportsAsTheSurvey) {
    start();
    const std::string folder = TAVO_EXAMPLES_DIR;
    std::ifstream in(folder + "/transect_generic.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    importWith(bytes);
    EXPECT_EQ(st.windows.find<frmGeneric>(), nullptr);
    EXPECT_EQ(st.store.SiteCount(), 2918);
    EXPECT_EQ(st.store.NumRows, 25);
    EXPECT_EQ(tp.dialogs.messages()[0].text,
              "There are 2918 valid records in this file.\n\nThere are 16 records in this file\n"
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.");
    // The survey's first site: 634002.61, 4078006.23, 31.54, 32.04, row 1.
    EXPECT_EQ(st.store.SiteData[0], (SiteRecord{634002.61, 4078006.23, 31.54, 32.04, 1}));
}

// The charts drawn from an imported example lay their axes out with the ticks of their own
// ranges. Laid out once with the step of the chart drawn before, the Y lag distance plot of the
// generic example would take 20 seconds and a gigabyte, and the row plot by Y after a shift of
// 99999999999 would never come back.
TEST_F(GenericWindow, ChartsOfTheExamplesTickByTheirOwnRanges) {
    using forms::testing::tickLabelItems;
    start();
    importExample("transect_generic.txt");
    ASSERT_EQ(st.store.SiteCount(), 2918);
    forms::Chart& lags = *main->Chart2D1;
    lags.plotArea();
    const int before = tickLabelItems(lags);
    {
        const forms::testing::TickWatch watch(lags);
        main->mnuY_Dis_Click();
        lags.plotArea();
        EXPECT_EQ(lags.header(), "Sample Distance Plot (By Y)");
        // Every axis holds either the ticks it had or those of its new range.
        EXPECT_LE(watch.most(), before + tickLabelItems(lags));
        EXPECT_LE(tickLabelItems(lags), 30);
    }

    // The profile example's 288 numbers taken four to a site, as X, Y and two readings; its
    // first row plotted, then its second reading shifted and the row plotted again by Y. The
    // file holds six numbers a line, which a layout of four refuses: they are laid out anew,
    // four to a line, in the order the file holds them.
    std::ifstream in(std::string(TAVO_EXAMPLES_DIR) + "/profile_vuze.txt", std::ios::binary);
    std::string numbers((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(numbers.empty());
    std::string fourALine;
    int item = 0;
    for (char c : numbers) {
        if (c == '\r')
            continue;
        if (c == ',' || c == '\n')
            fourALine += ++item % 4 ? ',' : '\n';
        else
            fourALine += c;
    }
    importWith(fourALine, 2);
    ASSERT_EQ(st.store.SiteCount(), 72);
    main->mnuX->trigger();
    std::vector<std::pair<forms::Chart*, int>> charts;
    for (forms::Chart* c : {main->RowPanel->Chart2D3, main->RowPanel->Chart2D4}) {
        c->plotArea();
        charts.emplace_back(c, tickLabelItems(*c));
    }
    main->mnuAdjust_Click();
    auto* adjust = st.windows.find<frmAdjustData>();
    ASSERT_NE(adjust, nullptr);
    adjust->optAddEM2->select();
    adjust->txtAdjEC2->setText("99999999999");
    tp.dialogs.clear();
    adjust->cmdCompute_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_GT(st.store.SiteData[0][ColEM2], 99999999999.0);
    std::vector<std::unique_ptr<forms::testing::TickWatch>> watches;
    for (const auto& [c, ticks] : charts)
        watches.push_back(std::make_unique<forms::testing::TickWatch>(*c));
    main->mnuY->trigger();
    for (std::size_t k = 0; k < charts.size(); ++k) {
        forms::Chart& c = *charts[k].first;
        c.plotArea();
        EXPECT_LE(watches[k]->most(), charts[k].second + tickLabelItems(c)) << k;
        EXPECT_LE(tickLabelItems(c), 30) << k;
    }
    EXPECT_GT(charts[0].first->axisMax(forms::ChartAxis::Y), 99999999999.0);
}

} // namespace
