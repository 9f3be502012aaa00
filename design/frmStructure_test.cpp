// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/frmBasicStats.h"
#include "design/frmStructure.h"
#include "design/window_fixture.h"
#include "forms/captionfit.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "testing/tempdir.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

using namespace design;
using design::testing::writeSettings;
using design::testing::startMain;

namespace {

// n records of "ID, X, Y, s1, s2, row" with positive signals; rows of 10 sites.
std::string transectFile(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += std::to_string(i) + ", " + std::to_string(100 + i) + ".5, " +
               std::to_string(200 + i % 7) + ", " + std::to_string(50 + i % 13) + ", " +
               std::to_string(40 + i % 11) + ", " + std::to_string(1 + (i - 1) / 10) + "\r\n";
    return out;
}

// The test platform's date; its milliseconds move on by step every time they are read.
struct SteppingClock : rt::FixedClock {
    using FixedClock::FixedClock;
    std::int64_t milliseconds() const override { return ms += step; }
    mutable std::int64_t ms = 0;
    std::int64_t step = 0;
};

// The texts a label had each time it was painted.
struct PaintLog : QObject {
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            texts.push_back(label_->text());
        return false;
    }
    QLabel* label_;
    std::vector<QString> texts;
};

struct Import : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    SteppingClock clock{tp.clock.now()};
    forms::Platform platform{tp.dialogs, tp.processes, clock, tp.printer, tp.platform.endNow};
    VediState st{platform};
    std::unique_ptr<frmMain> main;
    frmStructure* w = nullptr;

    Import() {
        writeSettings(dir.path());
        main = startMain(st);
        main->mnuImport->menuAction()->setEnabled(true);
    }
    void open(bool transect) {
        transect ? main->mnuITSF_Click() : main->mnuIGSF_Click();
        w = st.windows.find<frmStructure>();
        ASSERT_NE(w, nullptr);
    }
};
} // namespace

TEST_F(Import, MenusSetTheLayoutBaseAndTheRecordOrder) {
    open(true);
    EXPECT_EQ(w->layoutBase(), 4);
    EXPECT_FALSE(w->Label5->isHidden());
    EXPECT_EQ(main->LblFT->text(), "Transect");
    // Nothing was imported yet: the survey type stays what the state held.
    EXPECT_FALSE(st.header.transect);
    w->Command2_Click();
    open(false);
    EXPECT_EQ(w->layoutBase(), 0);
    EXPECT_TRUE(w->Label5->isHidden());
    EXPECT_EQ(main->LblFT->text(), "Grid");
    EXPECT_EQ(w->Label9->text(),
              "Required Record Order:  site-ID*,  x-cord,  y-cord,  s1,  s2*    (* if present)");
    EXPECT_EQ(w->windowTitle(), "File Structure and Import");
    EXPECT_TRUE(w->Option2->isChecked());
    EXPECT_TRUE(w->Check3->isChecked());
    EXPECT_EQ(w->Text1->text(), "EMv");
}

TEST_F(Import, OptionsAndUnitBoxes) {
    open(false);
    w->Text1->setText("mine");
    w->Option1->click();
    EXPECT_EQ(st.LogTrans, 1);
    EXPECT_EQ(w->Text1->text(), "log(EMv)");
    EXPECT_EQ(w->Text2->text(), "log(EMh)");
    EXPECT_EQ(forms::foreColour(w->Option1), QColor(0, 0, 255));
    w->Check4->click();
    EXPECT_FALSE(w->Check3->isChecked());
    EXPECT_EQ(st.survey.SigUnits, "dS/m");
    w->Check4->click(); // unchecking one checks the other
    EXPECT_TRUE(w->Check3->isChecked());
    EXPECT_EQ(st.survey.SigUnits, "mS/m");
    EXPECT_TRUE(w->Text2->isHidden());
    w->Check2->click();
    EXPECT_FALSE(w->Text2->isHidden());
    EXPECT_EQ(forms::foreColour(w->Check2), QColor(0, 0, 255));
    EXPECT_EQ(forms::foreColour(w->Check1), QColor(0, 128, 0));
}

TEST_F(Import, AMissingFileKeepsTheWindowOpen) {
    open(false);
    for (const char* name : {"", "nothere.txt"}) {
        w->Text3->setText(name);
        w->Command1_Click();
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error! File not found! Please re-enter filename information...");
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
    }
    EXPECT_NE(st.windows.find<frmStructure>(), nullptr);
}

// A file that is there but cannot be read is reported with the system's reason.
TEST_F(Import, AnUnreadableFileIsReportedWithTheSystemsReason) {
    dir.write("locked.txt", transectFile(60));
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::none);
    struct Case {
        std::string file;
        const char* reason;
    };
    std::vector<Case> cases = {
        // Opens for anyone, but no byte at its start can be read.
        {"/proc/self/mem", "Device unavailable"},
        // No file but an endless stream: read, it would never end.
        {"/dev/zero", "Bad file name or number"},
    };
    if (geteuid() != 0) // permissions do not bind the superuser
        cases.push_back({(dir / "locked.txt").string(), "Permission denied"});
    open(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        w->Text3->setText(QString::fromStdString(c.file));
        w->Command1_Click();
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error! File could not be read: " + std::string(c.reason) + "\n" + c.file);
        EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
        EXPECT_TRUE(tp.dialogs.last().beepBefore);
        EXPECT_EQ(st.survey.NumSites, 0);
        EXPECT_NE(st.windows.find<frmStructure>(), nullptr);
    }
}

TEST_F(Import, ARefusedFileChangesNothing) {
    open(true);
    std::string bad = transectFile(60);
    bad.replace(bad.find("\r\n3, "), 5, "\r\n3x, ");
    dir.write("bad.txt", bad);
    w->Text3->setText("bad.txt");
    w->Check1->click();
    w->Check2->click();
    w->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  Non-numeric data was detected", 0), 0u);
    EXPECT_EQ(st.survey.NumSites, 0);
    EXPECT_TRUE(st.survey.Sig1.empty());
    EXPECT_TRUE(main->BSSFrame->isHidden());
    EXPECT_TRUE(main->mnuProject->isEnabled());
    EXPECT_FALSE(main->mnuStats->isEnabled());
    EXPECT_NE(st.windows.find<frmStructure>(), nullptr);
}

TEST_F(Import, ATransectSurveyIsPublishedAndTheMenusMoveOn) {
    open(true);
    dir.write("svy.txt", transectFile(120));
    w->Text3->setText("svy.txt");
    w->Check1->click();
    w->Check2->click();
    w->Text2->setText("EMh2");
    w->Command1_Click();
    ASSERT_EQ(st.windows.find<frmStructure>(), nullptr) << tp.dialogs.last().text;

    const SurveyData& s = st.survey;
    EXPECT_EQ(s.NumSites, 120);
    EXPECT_EQ(s.NumSignals, 2);
    EXPECT_EQ(s.RowNum.back(), 12);
    EXPECT_EQ(s.SigLabel[1], "EMh2");
    EXPECT_EQ(main->LblIF->text(), "svy.txt");
    EXPECT_EQ(main->LblSS->text(), "120");
    EXPECT_EQ(main->LblSC->text(), "2");
    EXPECT_EQ(main->LblST->text(), "none");
    EXPECT_FALSE(main->LblFT->isHidden());
    EXPECT_FALSE(main->BSSFrame->isHidden());
    EXPECT_EQ(main->LblNm1->text(), "EMv");
    EXPECT_EQ(main->LblSz1->text(), "120");
    EXPECT_FALSE(main->Label13->isHidden());
    EXPECT_FALSE(main->LblCorr->text().isEmpty());
    EXPECT_FALSE(main->mnuProject->isEnabled());
    EXPECT_FALSE(main->mnuImport->menuAction()->isEnabled());
    for (QAction* a : {main->mnuSG, main->mnuStats, main->mnuSigD})
        EXPECT_TRUE(a->isEnabled());
}

// The import window closes on the main window, whose figures take no focus: a screen reader
// heard nothing of what the file brought, and Tab found nothing to stop at. Each figure is told
// and reached, heard with its caption; a row of the statistics as one stop. The file is
// browsed for, and OK, the next step, takes the focus.
TEST_F(Import, WhatTheFileBroughtIsHeardAndReachedByTab) {
    main->ShowProjectInfo(); // as the project chosen before shows it
    open(true);
    dir.write("svy.txt", transectFile(120));
    w->show();
    w->Command3->setFocus();
    tp.dialogs.answerFile(dir.path() / "svy.txt");
    w->Command3_Click();
    EXPECT_EQ(w->focusWidget(), w->Command1);
    w->Check1->click();
    w->Check2->click();
    w->Command1_Click();
    ASSERT_EQ(st.windows.find<frmStructure>(), nullptr) << tp.dialogs.last().text;
    main->show();
    const QString file = QString::fromStdString((dir.path() / "svy.txt").string());
    auto row = [&](QLabel* n, QLabel* mu, QLabel* sd, QLabel* mn, QLabel* mx) {
        return n->text() + ": N 120, Mean " + mu->text() + ", Std " + sd->text() + ", Min " +
               mn->text() + ", Max " + mx->text();
    };
    const QString row1 = row(main->LblNm1, main->LblMu1, main->LblStd1, main->LblMn1, main->LblMx1);
    const QString row2 = row(main->LblNm2, main->LblMu2, main->LblStd2, main->LblMn2, main->LblMx2);
    EXPECT_TRUE(forms::lastAnnouncement(main.get())
                    .endsWith("Import Filename: " + file + ", Survey Type: " + main->LblFT->text() +
                              ", # of Survey Sites: 120, # of Signal Columns: 2, Signal "
                              "Transformation: none. Signal Statistics: " +
                              row1 + "; " + row2 + "; Corr " + main->LblCorr->text()))
        << forms::lastAnnouncement(main.get()).toStdString();
    EXPECT_EQ(main->LblNm1->accessibleName(), row1);
    EXPECT_EQ(main->LblSS->accessibleName(), "# of Survey Sites: 120");
    const std::vector<std::string> stops = forms::testing::tabWalk(main.get());
    for (const char* name :
         {"LblIF", "LblFT", "LblSS", "LblSC", "LblST", "LblNm1", "LblNm2", "LblCorr"})
        EXPECT_NE(std::find(stops.begin(), stops.end(), name), stops.end()) << name;
}

TEST_F(Import, TheCountsRepaintAtMostEveryFortyMillisecondsAndEndOnTheLastCount) {
    // Repainting the label at every count makes the 600 repaints of a 30,000-line file take
    // seven times as long as reading it.
    open(true);
    dir.write("svy.txt", transectFile(2450));
    w->Text3->setText("svy.txt");
    w->Check1->click();
    w->Check2->click();
    // Only a window on screen is painted.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    PaintLog lines(w->Label13), records(w->Label15);
    // 25 counts in each pass, the clock read once for each and 5 ms on every time: each pass
    // lasts 125 ms, room for a repaint at 0, 40, 80 and 120 ms and the last count.
    clock.step = 5;
    ASSERT_TRUE(w->DataLoad(w->layoutBase() + 3)) << tp.dialogs.last().text;
    for (const PaintLog* log : {&lines, &records}) {
        ASSERT_FALSE(log->texts.empty());
        EXPECT_LE(log->texts.size(), 5u);
        EXPECT_EQ(log->texts.back(), "2450");
    }
    EXPECT_EQ(w->Label13->text(), "2450");
    EXPECT_EQ(w->Label15->text(), "2450");

    // A clock that stands still: the first count and the last one.
    clock.step = 0;
    lines.texts.clear();
    records.texts.clear();
    ASSERT_TRUE(w->DataLoad(w->layoutBase() + 3));
    EXPECT_EQ(lines.texts, (std::vector<QString>{"100", "2450"}));
    EXPECT_EQ(records.texts, (std::vector<QString>{"100", "2450"}));
}

TEST_F(Import, StatisticsPanelFormats) {
    st.survey.NumSignals = 1;
    st.survey.SigLabel[0] = "EMv";
    st.survey.Sig1 = {-0.5, 0.5, 2000};
    main->LblCorr->setText("keep");
    main->ComputeSignalStats(); // one signal: the second row and "Corr" stay as they stand
    EXPECT_EQ(main->LblMu1->text(), "666.667");
    EXPECT_EQ(main->LblStd1->text(), "1154.701");
    EXPECT_EQ(main->LblMn1->text(), "-0.500");
    EXPECT_EQ(main->LblSz1->text(), "3");
    EXPECT_EQ(main->LblSS->text(), "3");
    EXPECT_EQ(main->LblCorr->text(), "keep");
    st.survey.NumSignals = 2;
    st.survey.Sig1 = {1, 2, 3};
    st.survey.Sig2 = {4, 1, 2};
    main->ComputeSignalStats();
    EXPECT_EQ(main->LblCorr->text(), "-0.6547");
}

namespace {
struct Transform : Import {
    frmBasicStats* t = nullptr;
    void survey(std::vector<double> s1, std::vector<double> s2) {
        st.survey.NumSites = static_cast<int>(s1.size());
        st.survey.NumSignals = s2.empty() ? 1 : 2;
        st.survey.Sig1 = std::move(s1);
        st.survey.Sig2 = std::move(s2);
        st.survey.SigLabel[0] = "EMv";
        st.survey.SigLabel[1] = "EMh";
        st.survey.SigUnits = "mS/m";
        main->mnuStats_Click();
        t = st.windows.find<frmBasicStats>();
        ASSERT_NE(t, nullptr);
    }
};
} // namespace

TEST_F(Transform, LogAndRescaleTogetherGiveTheLogOfTheRescaledValue) {
    survey({50, 200}, {});
    EXPECT_TRUE(t->Text2->isHidden());
    EXPECT_FALSE(t->Check2->isEnabled());
    EXPECT_FALSE(t->Check3->isEnabled());
    t->Check1->click();
    t->Check4->click();
    EXPECT_EQ(forms::foreColour(t->Check1), QColor(0, 0, 255));
    t->Command1_Click();
    EXPECT_NEAR(st.survey.Sig1[0], -0.693147, 1e-6);
    EXPECT_NEAR(st.survey.Sig1[1], 0.693147, 1e-6);
    EXPECT_EQ(st.survey.SigUnits, "dS/m");
    EXPECT_EQ(st.LogTrans, 1);
    EXPECT_EQ(main->LblST->text(), "natural log");
    EXPECT_EQ(main->LblMn1->text(), "-0.693");
    EXPECT_EQ(st.windows.find<frmBasicStats>(), nullptr);

    // Removing it and scaling back restores the raw values.
    main->mnuStats_Click();
    t = st.windows.find<frmBasicStats>();
    EXPECT_TRUE(t->Check2->isEnabled());
    EXPECT_TRUE(t->Check3->isEnabled());
    t->Check2->click();
    t->Check3->click();
    t->Command1_Click();
    EXPECT_NEAR(st.survey.Sig1[0], 50, 1e-9);
    EXPECT_NEAR(st.survey.Sig1[1], 200, 1e-9);
    EXPECT_EQ(main->LblST->text(), "none");
    EXPECT_EQ(st.LogTrans, 0);
}

TEST_F(Transform, ANonPositiveSecondSignalRefusesTheLogForBoth) {
    survey({50, 60, 70}, {30, 0, 20});
    EXPECT_FALSE(t->Text2->isHidden());
    t->Text1->setText("V");
    t->Check1->click();
    t->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text,
              "Error!  Non-positive signal data detected!\nThis signal data can not be log transformed.");
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_EQ(st.survey.Sig1, (std::vector<double>{50, 60, 70}));
    EXPECT_EQ(st.survey.SigLabel[0], "V"); // the labels are taken over all the same
    EXPECT_EQ(st.LogTrans, 0);
    EXPECT_NE(st.windows.find<frmBasicStats>(), nullptr);
    // and shown where the survey files take the signal names from: with the old name kept there,
    // the survey data file would name the signal otherwise than the graphs.
    EXPECT_EQ(main->LblNm1->text(), "V");
    EXPECT_EQ(st.signalStats.signal[0].name, "V");
}

TEST_F(Import, ALabelWithADoubleQuoteIsRefusedWhereItIsTyped) {
    const std::string refused =
        "Error!  A signal label can not hold a double quote (\").\nPlease re-enter this label...";
    open(true);
    dir.write("svy.txt", transectFile(120));
    w->Text3->setText("svy.txt");
    w->Check1->click();
    w->Check2->click();
    w->Text2->setText("EM\"h");
    w->Command1_Click();
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().text, refused);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    ASSERT_NE(st.windows.find<frmStructure>(), nullptr);
    EXPECT_EQ(st.survey.NumSites, 0);
    w->Text2->setText("EM'h");
    w->Command1_Click();
    ASSERT_EQ(st.windows.find<frmStructure>(), nullptr) << tp.dialogs.last().text;
    EXPECT_EQ(st.survey.SigLabel[1], "EM'h");

    main->mnuStats_Click();
    auto* t = st.windows.find<frmBasicStats>();
    ASSERT_NE(t, nullptr);
    t->Text1->setText("\"EMv\"");
    t->Command1_Click();
    EXPECT_EQ(tp.dialogs.last().text, refused);
    EXPECT_EQ(st.survey.SigLabel[0], "EMv");
    EXPECT_NE(st.windows.find<frmBasicStats>(), nullptr);
    t->Text1->setText("EMv'");
    t->Command1_Click();
    EXPECT_EQ(st.survey.SigLabel[0], "EMv'");
    EXPECT_EQ(st.windows.find<frmBasicStats>(), nullptr);
}

TEST_F(Import, TheSampleTransectSurveyImportsThroughTheWindow) {
    open(true);
    w->Check1->click();
    w->Check2->click();
    w->Option1->click();
    w->Text3->setText(TAVO_EXAMPLES_DIR "/transect_survey.txt");
    w->Command1_Click();
    ASSERT_EQ(st.windows.find<frmStructure>(), nullptr) << tp.dialogs.last().text;
    EXPECT_EQ(st.survey.NumSites, 2918);
    EXPECT_EQ(st.survey.RowNum.back(), 25);
    EXPECT_EQ(main->LblST->text(), "natural log");
    EXPECT_EQ(main->LblNm1->text(), "log(EMv)");
    EXPECT_EQ(main->LblSS->text(), "2918");
}

// A caption with less room than its text beside the count that follows it is drawn elided
// ("Scanning Li…# ") throughout the pass it counts.
TEST_F(Import, TheCountCaptionsShowWhole) {
    open(false);
    w->show();
    const std::pair<QLabel*, QLabel*> captionAndCount[] = {{w->Label12, w->Label13},
                                                           {w->Label14, w->Label15}};
    for (auto [caption, count] : captionAndCount) {
        caption->setVisible(true);
        count->setVisible(true);
        EXPECT_GE(forms::labelTextWidth(caption),
                  caption->fontMetrics().horizontalAdvance(caption->text()))
            << caption->text().toStdString();
        EXPECT_LE(caption->geometry().right(), count->geometry().left())
            << caption->text().toStdString();
    }
}
