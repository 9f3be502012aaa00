// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_fixture.h"

#include "forms/processes.h"

#include <QLabel>
#include <QTest>

using namespace quendle;
using forms::Buttons;
using quendle::testing::loggerFixture;
using quendle::testing::Program;
using quendle::testing::record;

namespace {

using ImportWindows = Program;

QColor fore(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// The fixture's field positions typed into the position window (site number ticked).
void typePositions(frmIniDisplay* w) {
    w->Check1->setChecked(true);
    const std::pair<forms::TextBox**, std::pair<const char*, const char*>> boxes[] = {
        {w->Text1, {"1", "4"}},
        {w->Text2, {"6", "13"}},
        {w->Text3, {"15", "22"}},
        {w->Text4, {"24", "29"}},
        {w->Text5, {"31", "36"}}};
    for (const auto& [box, text] : boxes) {
        box[0]->setText(text.first);
        box[1]->setText(text.second);
    }
}

} // namespace

TEST_F(ImportWindows, OptionsWindowOpensOnTrueDistanceAndColoursTheChoices) {
    start();
    main->mnuOpen_Click();
    frmDataControl* w = st.windows.find<frmDataControl>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Import a Trimble Sensor File");
    EXPECT_EQ(w->Text1->text(), "-10");
    EXPECT_TRUE(w->Text2->text().isEmpty());
    EXPECT_EQ(w->Text2->accessibleName(), "Min distance between adjacent rows:");
    EXPECT_TRUE(w->Option1->isChecked());
    EXPECT_TRUE(w->Command1->isDefault());
    EXPECT_TRUE(st.store.UseTrueDist);
    EXPECT_EQ(st.store.DistanceMode, 1);
    EXPECT_EQ(fore(w->Option1), forms::qbColor(9));

    // A choice changes the store at once, and stays when the window is cancelled.
    w->Option3->click();
    EXPECT_EQ(st.store.DistanceMode, 3);
    EXPECT_TRUE(st.store.UseYDist);
    EXPECT_FALSE(st.store.UseTrueDist || st.store.UseXDist);
    EXPECT_EQ(fore(w->Option3), forms::qbColor(9));
    EXPECT_EQ(fore(w->Option1), forms::qbColor(0));
    w->Check2->setChecked(true);
    EXPECT_EQ(fore(w->Check2), forms::qbColor(9));
    w->Check2->setChecked(false);
    EXPECT_EQ(fore(w->Check2), forms::qbColor(0));
    w->Command2_Click();
    EXPECT_EQ(st.windows.find<frmDataControl>(), nullptr);
    EXPECT_EQ(st.store.DistanceMode, 3);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(ImportWindows, OptionsAreTakenThenCheckedAndTheWindowStaysOnARefusal) {
    start();
    main->mnuOpen_Click();
    frmDataControl* w = st.windows.find<frmDataControl>();
    ASSERT_NE(w, nullptr);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"-10", "", "Non-numeric EM-cutoff or Minimum distance Input"},
        {"abc", "10", "Non-numeric EM-cutoff or Minimum distance Input"},
        {"-10", "1e999", "Non-numeric EM-cutoff or Minimum distance Input"},
        {"-10", "0", "Error: Minimum distance must be > 0"},
        {"-10", "-5", "Error: Minimum distance must be > 0"}};
    w->Check1->setChecked(true);
    for (const auto& [cutoff, distance, message] : cases) {
        tp.dialogs.clear();
        w->Text1->setText(cutoff);
        w->Text2->setText(distance);
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << cutoff << " " << distance;
        EXPECT_EQ(tp.dialogs.last().text, message);
        EXPECT_EQ(tp.dialogs.last().title, "default");
        EXPECT_EQ(st.windows.find<frmDataControl>(), w);
    }
    EXPECT_EQ(st.store.MinRowDist, -5);
    EXPECT_TRUE(st.store.NegateEM);
    EXPECT_FALSE(st.store.RescaleEM);
    EXPECT_EQ(st.store.MinLineLength, 1);

    // Accepted options go on to the file choice; a cancelled choice ends the import quietly.
    // Enter in a text box answers as the default button, once.
    tp.dialogs.clear();
    w->Text1->setText("2.5");
    w->Text2->setText("12");
    tp.dialogs.answerFile(std::nullopt);
    w->Text2->setFocus();
    QTest::keyClick(w->Text2, Qt::Key_Return);
    EXPECT_EQ(st.store.EMCutoff, 2.5);
    EXPECT_EQ(st.store.MinRowDist, 12);
    EXPECT_EQ(st.windows.find<frmDataControl>(), nullptr);
    ASSERT_EQ(tp.dialogs.shown.size(), 1u);
    EXPECT_EQ(tp.dialogs.shown[0].kind, "open");
    EXPECT_EQ(tp.dialogs.shown[0].file.filter, "All Files (*.*)|*");
    EXPECT_TRUE(tp.dialogs.shown[0].file.mustExist);
    EXPECT_EQ(st.windows.find<frmIniDisplay>(), nullptr);
}

TEST_F(ImportWindows, PositionWindowPreviewsFiveRecordsUnderTheRuler) {
    start();
    dir.write("log.txt", loggerFixture());
    frmIniDisplay* w = openPositions(dir / "log.txt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st.store.InputFile, (dir / "log.txt").string());
    EXPECT_EQ(w->windowTitle(), "Input Signal Record Information");
    const QStringList lines = w->Preview->lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0].size(), 99);
    EXPECT_TRUE(lines[0].startsWith("000000000111"));
    EXPECT_TRUE(lines[1].startsWith("123456789012"));
    // The one-character line is passed over.
    EXPECT_EQ(lines[2].toStdString(), record("SITE", "X", "Y", "EMV", "EMH"));
    EXPECT_EQ(lines[6].toStdString(), record("4", "11O.0", "210.0", "48.0", "33.0"));

    // The second reading is ticked, the site number not; the required captions are blue.
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_TRUE(w->HasEM2);
    EXPECT_FALSE(w->HasSiteNum);
    EXPECT_FALSE(w->Text5[0]->isHidden());
    EXPECT_TRUE(w->Text1[0]->isHidden() && w->Text1[1]->isHidden());
    for (QLabel* l : {w->Label3, w->Label4, w->Label5})
        EXPECT_EQ(fore(l), forms::qbColor(9));
    EXPECT_EQ(w->Text2[0]->objectName(), "Text2(0)");
    EXPECT_EQ(w->Text2[0]->accessibleName(), "X Starting Position");

    w->Check1->setChecked(true);
    EXPECT_TRUE(w->HasSiteNum);
    EXPECT_FALSE(w->Text1[1]->isHidden());
    EXPECT_EQ(fore(w->Check1), forms::qbColor(9));
    w->Check2->setChecked(false);
    EXPECT_FALSE(w->HasEM2);
    EXPECT_TRUE(w->Text5[0]->isHidden());
    EXPECT_EQ(fore(w->Check2), forms::qbColor(0));

    // Typing that is not a number is refused with a beep as it happens.
    w->Text3[1]->setText("2x");
    EXPECT_TRUE(w->Text3[1]->text().isEmpty());
    EXPECT_EQ(tp.dialogs.beeps, 1);
    w->Text3[1]->setText("1.5e1");
    EXPECT_EQ(w->Text3[1]->text(), "1.5e1");
    EXPECT_EQ(tp.dialogs.beeps, 1);
}

TEST_F(ImportWindows, FileWithTooFewRecordsEndsTheImportSilently) {
    start();
    dir.write("short.txt", "1 2 3\r\n4 5 6\r\nx\r\n7 8 9\r\n1 1 1\r\n");
    EXPECT_EQ(openPositions(dir / "short.txt"), nullptr);
    EXPECT_EQ(openPositions(dir / "missing.txt"), nullptr);
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_FALSE(main->mnuEL->isEnabled());
}

// Positions are checked field by field, start before end; the refused box keeps the window
// open and the store's positions unchanged. Positions above 32,767 and starts beyond every
// previewed line are refused too: taken, the first would wrap and the second give empty fields.
TEST_F(ImportWindows, PositionChecksRefuseEachBadBox) {
    start();
    dir.write("log.txt", loggerFixture());
    frmIniDisplay* w = openPositions(dir / "log.txt");
    ASSERT_NE(w, nullptr);
    const std::string beyond = "Invalid Input: the starting position 35 lies beyond the end of the "
                               "longest previewed line (34 characters).";
    struct Case {
        forms::TextBox* box;
        const char* text;
        std::string message;
    };
    const Case cases[] = {{w->Text1[0], "", "Invalid Input"},
                          {w->Text1[0], "0", "Invalid Input"},
                          {w->Text2[1], "5", "Invalid Input"}, // end before start
                          {w->Text3[0], "40000", "Invalid Input"},
                          {w->Text3[0], "0.4", "Invalid Input"}, // rounds to 0
                          {w->Text4[1], "", "Invalid Input"},
                          {w->Text5[0], "35", beyond},
                          {w->Text5[1], "32768", "Invalid Input"}};
    st.store.X = {70, 80};
    for (const Case& c : cases) {
        typePositions(w);
        c.box->setText(c.text);
        tp.dialogs.clear();
        w->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << c.text;
        EXPECT_EQ(tp.dialogs.last().text, c.message) << c.box->objectName().toStdString();
        EXPECT_EQ(tp.dialogs.last().title, "default");
        EXPECT_EQ(st.windows.find<frmIniDisplay>(), w);
        EXPECT_EQ(st.store.X.start, 70);
    }
    EXPECT_EQ(st.store.SiteCount(), 0);

    // A start on the longest line's last column, an end past it and halves to even pass.
    typePositions(w);
    w->Text5[0]->setText("34");
    w->Text5[1]->setText("40");
    w->Text4[1]->setText("28.5");
    tp.dialogs.clear();
    w->Command1_Click();
    EXPECT_EQ(st.windows.find<frmIniDisplay>(), nullptr);
    EXPECT_EQ(st.store.EM2.start, 34);
    EXPECT_EQ(st.store.EM2.length(), 7);
    EXPECT_EQ(st.store.EM1.end, 28);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle File Import Message");
}

TEST_F(ImportWindows, WholeImportThroughTheWindowsFillsTheStoreAndReports) {
    start();
    dir.write("log.txt", loggerFixture());
    frmIniDisplay* w = openPositions(dir / "log.txt");
    ASSERT_NE(w, nullptr);
    typePositions(w);
    main->Chart2D1->setVisible(true);
    w->Command1_Click();

    EXPECT_TRUE(main->Chart2D1->isHidden());
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle File Import Message");
    EXPECT_EQ(tp.dialogs.last().buttons, Buttons::OK);
    EXPECT_EQ(tp.dialogs.last().text,
              "There are 4 valid records in this file.\n\n"
              "There are 3 records in this file\n"
              "containing non-numeric or invalid numeric values.\n\n"
              "Please refer to the error_log.dat text file for more details.");

    const SignalStore& s = st.store;
    ASSERT_EQ(s.SiteCount(), 4);
    EXPECT_EQ(s.SiteNum, (std::vector<double>{1, 2, 3, 6}));
    EXPECT_EQ(s.SiteData[0], (SiteRecord{100, 200, 45.2, 30.1, 1}));
    EXPECT_EQ(s.SiteData[2], (SiteRecord{110, 200, 47.5, 32.2, 1}));
    // The step from (110, 200) to (120, 210) is longer than 10: a second row.
    EXPECT_EQ(s.SiteData[3], (SiteRecord{120, 210, 49, 34, 2}));
    EXPECT_EQ(s.NumRows, 2);
    EXPECT_TRUE(s.HasSiteNum && s.HasEM2);
    EXPECT_EQ(s.Site.length(), 4);
    EXPECT_EQ(s.X.length(), 8);
    EXPECT_FALSE(s.OutputSaved);
    EXPECT_TRUE(main->mnuEL->isEnabled());
    EXPECT_TRUE(main->mnuSave->isEnabled());
    EXPECT_TRUE(main->mnuDistance->menuAction()->isEnabled());

    EXPECT_EQ(dir.read("error_log.dat"), "Line # 1 " + record("SITE", "X", "Y", "EMV", "EMH") +
                                             "  -> non-numeric site ID\r\n" + "Line # 6 " +
                                             record("4", "11O.0", "210.0", "48.0", "33.0") +
                                             "  -> non-numeric X-coord data\r\n" + "Line # 7 " +
                                             record("5", "115.0", "210.0", "-20.0", "33.0") +
                                             "  -> 1st EM reading below cut-off\r\n");

    // The reject log opens in the editor.
    main->mnuEL->trigger();
    ASSERT_EQ(tp.processes.started.size(), 1u);
    EXPECT_EQ(tp.processes.started[0].program, "ed");
    EXPECT_EQ(tp.processes.started[0].args,
              (std::vector<std::string>{(dir / "error_log.dat").string()}));

    // Another program started from the same folder imports since and writes its own log:
    // that log says nothing of this program's sites. The log was the user's to edit once shown,
    // so the program cannot tell whose change it is: it asks before showing it as this run's.
    dir.write("error_log.dat", "Line # 1 another program's record\r\n");
    tp.processes.started.clear();
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    main->mnuEL->trigger();
    EXPECT_TRUE(tp.processes.started.empty());
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, (dir / "error_log.dat").string() +
                                          " changed since this program wrote it: an edit of "
                                          "yours in the text editor, or another program's run; "
                                          "this program cannot tell which.\n\n" +
                                          forms::ShowAsItStands);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Quendle");
}

// The layout flags describe the loaded sites, not the boxes ticked for the next import: a
// cancelled or failed import must not export the old sites with the new columns (zero site
// numbers, or the second reading dropped).
TEST_F(ImportWindows, CancelledOrFailedImportKeepsTheLoadedLayout) {
    start();
    importFile("one.txt", record("1", "100", "200", "45", "30") + "\r\n", false, true);
    dir.write("log.txt", loggerFixture());
    frmIniDisplay* w = openPositions(dir / "log.txt");
    ASSERT_NE(w, nullptr);
    w->Check1->setChecked(true);
    w->Check2->setChecked(false);
    tp.dialogs.clear();
    w->Command2_Click();
    EXPECT_EQ(st.windows.find<frmIniDisplay>(), nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(st.store.SiteCount(), 1);
    EXPECT_FALSE(st.store.HasSiteNum);
    EXPECT_TRUE(st.store.HasEM2);

    // The file vanishes between the preview and the read.
    w = openPositions(dir / "log.txt");
    ASSERT_NE(w, nullptr);
    typePositions(w);
    w->Check2->setChecked(false);
    std::filesystem::remove(dir / "log.txt");
    tp.dialogs.clear();
    w->Command1_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The input file could not be read:\n", 0), 0u);
    EXPECT_EQ(st.store.SiteCount(), 1);
    EXPECT_FALSE(st.store.HasSiteNum);
    EXPECT_TRUE(st.store.HasEM2);
}
