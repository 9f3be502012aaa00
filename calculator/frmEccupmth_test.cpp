// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmEccupmth.h"
#include "calculator/testfixture.h"
#include "forms/testing/tabwalk.h"
#include "runtime/numtext.h"
#include "testing/file_size_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

using namespace calculator;
using Calculator = calculator::testing::Program;

TEST_F(Calculator, StartsWithThePanelHiddenAndTheOrdinaryModel) {
    tp.dialogs.clear();
    start();
    // start() opened the panel; a fresh load hides it again.
    main->Form_Load();
    EXPECT_EQ(main->windowTitle(),
              "Norvik:  Estimation of Soil Salinity (ECe) from Insertion 4-Probe (ECa) Data");
    EXPECT_EQ(main->lblTitle->text(), "TAVO Interactive Norvik Program");
    EXPECT_EQ(main->lblMIU->text(),
              "The ordinary VUZE Model is currently being used by the Calculator...");
    EXPECT_EQ(forms::foreColour(main->lblMIU), forms::qbColor(2));
    EXPECT_TRUE(main->frameCalc->isHidden());
    EXPECT_TRUE(main->mnuFileOpen->isEnabled());
    EXPECT_FALSE(main->mnuFileClose->isEnabled());
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_EQ(st.model.VUZEModel, 1);
    EXPECT_EQ(st.model.SPEquation, 1);
    EXPECT_EQ(st.model.Beta0, -2.0);
    EXPECT_EQ(st.model.Beta1, 5.0);
    EXPECT_EQ(st.appDir, dir.path());
    EXPECT_EQ(st.textEditor, "ed ");
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(Calculator, WithoutASettingsFileTheDefaultEditorIsUsedSilently) {
    start(false);
    EXPECT_EQ(st.textEditor, common::DefaultTextEditor);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(Calculator, InteractiveModeResetsThePanel) {
    start();
    workedExample();
    main->optGWC->select();
    main->cmdCalculate_Click();
    ASSERT_EQ(main->RecordCount, 0); // gravimetric box empty: refused
    main->txtGWC->setText("20");
    main->cmdCalculate_Click();
    ASSERT_EQ(main->RecordCount, 1);
    main->chkID->setChecked(false);
    main->cmdDone_Click();
    EXPECT_TRUE(main->frameCalc->isHidden());

    main->mnuInteractive_Field_Click();
    EXPECT_FALSE(main->frameCalc->isHidden());
    EXPECT_EQ(main->RecordCount, 0);
    EXPECT_TRUE(main->chkID->isChecked());
    EXPECT_FALSE(main->txtID->isHidden());
    EXPECT_TRUE(main->txtID->text().isEmpty());
    EXPECT_TRUE(main->chkDpth->isChecked());
    EXPECT_TRUE(main->chkTemp->isChecked());
    EXPECT_TRUE(main->txtTemp->text().isEmpty());
    EXPECT_FALSE(main->txtTemp->isReadOnly());
    EXPECT_EQ(main->txtTemp->palette().color(QPalette::Base), forms::qbColor(15));
    EXPECT_TRUE(main->optWCFC->isChecked());
    EXPECT_FALSE(main->txtWCFC->isHidden());
    EXPECT_TRUE(main->txtGWC->isHidden());
    EXPECT_TRUE(main->txtGWC->text().isEmpty());
    EXPECT_TRUE(main->txtVol->isHidden());
    EXPECT_TRUE(main->optClay->isChecked());
    EXPECT_FALSE(main->txtClay->isHidden());
    EXPECT_TRUE(main->txtSP->isHidden());
    EXPECT_TRUE(main->txtSP->text().isEmpty());
    EXPECT_TRUE(main->chkBD->isChecked());
    EXPECT_TRUE(main->lblBD->isHidden());
    EXPECT_TRUE(main->txtBD->isHidden());
    EXPECT_TRUE(main->txtBD->text().isEmpty());
    EXPECT_TRUE(main->frameOut->isHidden());
    EXPECT_TRUE(main->txtOut4->text().isEmpty());
    EXPECT_TRUE(main->txtError->toPlainText().isEmpty());
}

// Interactive Mode opens the panel on its first box, the site ID, whether or not the panel was
// open: the focus went nowhere, and a keyboard user had to look for where to begin.
TEST_F(Calculator, InteractiveModeFocusesTheFirstBox) {
    start();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    for (bool panelOpen : {false, true}) {
        SCOPED_TRACE(panelOpen ? "panel open" : "panel closed");
        if (!panelOpen)
            main->cmdDone_Click();
        main->cmdCalculate->setFocus();
        main->mnuInteractive_Field_Click();
        EXPECT_EQ(QApplication::focusWidget(), main->txtID);
    }
}

TEST_F(Calculator, OptionsAndChecksShowTheirOwnBoxes) {
    start();
    main->chkID->setChecked(false);
    EXPECT_TRUE(main->txtID->isHidden());
    main->chkDpth->setChecked(false);
    EXPECT_TRUE(main->txtDpth->isHidden());
    main->chkBD->setChecked(false);
    EXPECT_FALSE(main->lblBD->isHidden());
    EXPECT_FALSE(main->txtBD->isHidden());
    main->optSP->select();
    EXPECT_FALSE(main->txtSP->isHidden());
    EXPECT_TRUE(main->txtClay->isHidden());
    main->optVol->select();
    EXPECT_FALSE(main->txtVol->isHidden());
    EXPECT_TRUE(main->txtWCFC->isHidden());
    EXPECT_TRUE(main->txtGWC->isHidden());
    main->optGWC->select();
    EXPECT_FALSE(main->txtGWC->isHidden());
    EXPECT_TRUE(main->txtVol->isHidden());

    main->txtTemp->setText("12");
    main->chkTemp->setChecked(false);
    EXPECT_EQ(main->txtTemp->text(), "25.0");
    EXPECT_TRUE(main->txtTemp->isReadOnly());
    EXPECT_EQ(main->txtTemp->palette().color(QPalette::Base), forms::qbColor(8));
    main->chkTemp->setChecked(true);
    EXPECT_TRUE(main->txtTemp->text().isEmpty());
    EXPECT_FALSE(main->txtTemp->isReadOnly());

    // Text boxes are named for screen readers by the caption in front of them.
    EXPECT_EQ(main->txtECa->accessibleName(), "ECa (dS/m):");
    EXPECT_EQ(main->txtWCFC->accessibleName(), "H2o | FC (%):");
    EXPECT_EQ(main->txtOut4->accessibleName(), "ECe (dS/m):");
}

// Tab visits every control in reading order, frame by frame; a user who types each value and
// presses Tab up to the next box gets every value in its own box.
TEST_F(Calculator, TabGoesThroughTheControlsInReadingOrder) {
    start();
    main->chkID->setChecked(true);
    main->chkDpth->setChecked(true);
    main->chkTemp->setChecked(true);
    main->optSP->select();
    main->chkBD->setChecked(false);
    main->optWCFC->select();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    // Each group of options is one stop, at its chosen option.
    EXPECT_EQ(forms::testing::tabWalk(main.get()),
              (std::vector<std::string>{"chkID", "txtID", "chkDpth", "txtDpth", "txtECa", "txtTemp",
                                        "chkTemp", "optSP", "txtSP", "chkBD", "txtBD", "optWCFC",
                                        "txtWCFC", "cmdCalculate", "cmdDone"}));
    main->txtID->setFocus();
    const std::pair<QLineEdit*, const char*> typed[] = {
        {main->txtID, "7"},  {main->txtDpth, "0.5"}, {main->txtECa, "2"},   {main->txtTemp, "25"},
        {main->txtSP, "40"}, {main->txtBD, "1.462"}, {main->txtWCFC, "100"}};
    for (auto [box, text] : typed) {
        for (int tabs = 0; tabs < 4 && QApplication::focusWidget() != box; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box) << box->objectName().toStdString();
        QTest::keyClicks(box, text);
    }
    for (auto [box, text] : typed)
        EXPECT_EQ(box->text(), text) << box->objectName().toStdString();
    tp.dialogs.clear();
    main->cmdCalculate_Click();
    EXPECT_EQ(main->RecordCount, 1);
    EXPECT_TRUE(tp.dialogs.messages().empty());

    // The results, shown only now, are reached by Tab in their place: the chain built at the
    // first show passed them by, and a keyboard user never heard the ECe.
    std::vector<std::string> pressed;
    main->txtWCFC->setFocus();
    for (int tabs = 0; tabs < 30; ++tabs) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == main->txtWCFC)
            break;
        pressed.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    for (const char* result : {"txtOut1", "txtOut2", "txtOut3", "txtOut4", "txtOut5", "txtOut6"})
        EXPECT_NE(std::find(pressed.begin(), pressed.end(), result), pressed.end()) << result;
}

// Enter typed in a box of the panel pressed nothing: the panel holds two buttons and named
// neither its step. It calculates from every box, as Calculate does (a value that is no number
// refused as there); a focused button keeps Enter for itself.
TEST_F(Calculator, EnterInABoxCalculates) {
    start();
    workedExample();
    main->show();
    struct Case {
        const char* where;
        QWidget* focus;
        Qt::Key key;
        const char* eca;
        int records;         // counted after the key
        std::size_t refused; // messages shown
        bool panelShown;
    };
    const Case cases[] = {
        {"the ECa box", main->txtECa, Qt::Key_Return, "2", 1, 0, true},
        {"the depth box, the keypad's Enter", main->txtDpth, Qt::Key_Enter, "2", 2, 0, true},
        {"an ECa that is no number", main->txtECa, Qt::Key_Return, "x", 2, 1, true},
        {"the Done button", main->cmdDone, Qt::Key_Return, "2", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        main->txtECa->setText(c.eca);
        c.focus->setFocus();
        QTest::keyClick(c.focus, c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(main->RecordCount, c.records);
        EXPECT_EQ(tp.dialogs.messages().size(), c.refused);
        EXPECT_EQ(main->frameCalc->isVisible(), c.panelShown);
        if (c.records == 1)
            EXPECT_EQ(out(main->txtOut4), "8.83"); // the worked example's ECe, as a click gives
    }
}

TEST_F(Calculator, ValidationBoundariesAndMessages) {
    start();
    using Set = std::function<void(frmEccupmth&)>;
    struct Row {
        const char* name;
        Set set;
        const char* message; // nullptr: accepted
    };
    auto box = [](forms::TextBox* frmEccupmth::*b, const char* text) {
        return [b, text](frmEccupmth& w) { (w.*b)->setText(text); };
    };
    auto withSP = [](const char* text) {
        return [text](frmEccupmth& w) {
            w.optSP->select();
            w.txtSP->setText(text);
        };
    };
    auto withBD = [](const char* text) {
        return [text](frmEccupmth& w) {
            w.chkBD->setChecked(false);
            w.txtBD->setText(text);
        };
    };
    auto withGrav = [](const char* text) {
        return [text](frmEccupmth& w) {
            w.optGWC->select();
            w.txtGWC->setText(text);
        };
    };
    auto withVol = [](const char* text) {
        return [text](frmEccupmth& w) {
            w.optVol->select();
            w.txtVol->setText(text);
        };
    };
    const Row rows[] = {
        {"temperature 5", box(&frmEccupmth::txtTemp, "5"), nullptr},
        {"temperature 45", box(&frmEccupmth::txtTemp, "45"), nullptr},
        {"temperature 4.9", box(&frmEccupmth::txtTemp, "4.9"),
         "Error! Input temperature is out of range."},
        {"temperature 45.1", box(&frmEccupmth::txtTemp, "45.1"),
         "Error! Input temperature is out of range."},
        {"temperature empty", box(&frmEccupmth::txtTemp, ""), "Error! Invalid soil temperature."},
        {"temperature with a comma", box(&frmEccupmth::txtTemp, "12,5"),
         "Error! Invalid soil temperature."},
        {"H2o|FC 25", box(&frmEccupmth::txtWCFC, "25"), nullptr},
        {"H2o|FC 150", box(&frmEccupmth::txtWCFC, "150"), nullptr},
        {"H2o|FC 24.9", box(&frmEccupmth::txtWCFC, "24.9"), "Error! H2o|FC level is out of range."},
        {"H2o|FC 150.1", box(&frmEccupmth::txtWCFC, "150.1"),
         "Error! H2o|FC level is out of range."},
        {"H2o|FC empty", box(&frmEccupmth::txtWCFC, ""), "Error! Invalid water content."},
        {"SP 15", withSP("15"), nullptr},
        {"SP 115", withSP("115"), nullptr},
        {"SP 14.9", withSP("14.9"), "Error! Input SP is out of range."},
        {"SP 115.1", withSP("115.1"), "Error! Input SP is out of range."},
        {"SP text", withSP("forty"), "Error! Invalid SP."},
        {"clay 0", box(&frmEccupmth::txtClay, "0"), nullptr},
        {"clay 100", box(&frmEccupmth::txtClay, "100"), nullptr},
        {"clay -0.1", box(&frmEccupmth::txtClay, "-0.1"), "Error! Input % Clay is out of range."},
        {"clay 100.1", box(&frmEccupmth::txtClay, "100.1"), "Error! Input % Clay is out of range."},
        {"clay empty", box(&frmEccupmth::txtClay, ""), "Error! Invalid % Clay."},
        {"bulk density 0.8", withBD("0.8"), nullptr},
        {"bulk density 1.9", withBD("1.9"), nullptr},
        {"bulk density 0.79", withBD("0.79"), "Error! Input Bulk Density is out of range."},
        {"bulk density 1.91", withBD("1.91"), "Error! Input Bulk Density is out of range."},
        {"bulk density empty", withBD(""), "Error! Invalid Bulk Density."},
        {"ECa empty", box(&frmEccupmth::txtECa, ""), "Error!  Invalid ECa data."},
        {"ECa 0", box(&frmEccupmth::txtECa, "0"), "Error! ECa value must be > 0."},
        {"ECa negative", box(&frmEccupmth::txtECa, "-1"), "Error! ECa value must be > 0."},
        {"ECa beyond a double", box(&frmEccupmth::txtECa, "1e999"), "Error!  Invalid ECa data."},
        {"site ID empty", box(&frmEccupmth::txtID, ""), "Error! Invalid Site ID."},
        {"site ID beyond 32 bits", box(&frmEccupmth::txtID, "3e9"), "Error! Invalid Site ID."},
        {"depth text", box(&frmEccupmth::txtDpth, "deep"), "Error! Invalid sample depth."},
        {"gravimetric 0", withGrav("0"), "Error! Water content value must be > 0."},
        {"gravimetric empty", withGrav(""), "Error! Invalid water content."},
        {"volumetric 0", withVol("0"), "Error! Water content value must be > 0."},
        {"volumetric empty", withVol(""), "Error! Invalid water content."},
        // The first refusal in the order of the checks is the one shown.
        {"ECa before temperature",
         [](frmEccupmth& w) {
             w.txtECa->setText("");
             w.txtTemp->setText("99");
         },
         "Error!  Invalid ECa data."},
        {"site ID before everything",
         [](frmEccupmth& w) {
             w.txtID->setText("x");
             w.txtDpth->setText("x");
         },
         "Error! Invalid Site ID."},
        // Unticked boxes are not read.
        {"site ID and depth unticked",
         [](frmEccupmth& w) {
             w.txtID->setText("x");
             w.chkID->setChecked(false);
             w.txtDpth->setText("x");
             w.chkDpth->setChecked(false);
         },
         nullptr},
    };
    // The box a message speaks of, which takes the focus, its text chosen, for the user to put
    // right: the focus stayed on Calculate.
    const std::pair<const char*, forms::TextBox * frmEccupmth::*> speaksOf[] = {
        {"temperature", &frmEccupmth::txtTemp},
        {"H2o|FC", &frmEccupmth::txtWCFC},
        {"SP", &frmEccupmth::txtSP},
        {"Clay", &frmEccupmth::txtClay},
        {"Bulk Density", &frmEccupmth::txtBD},
        {"ECa", &frmEccupmth::txtECa},
        {"Site ID", &frmEccupmth::txtID},
        {"depth", &frmEccupmth::txtDpth}};
    auto atFault = [&](const std::string& m) -> QWidget* {
        if (m.find("ater content") != std::string::npos)
            return main->optGWC->isChecked()   ? main->txtGWC
                   : main->optVol->isChecked() ? main->txtVol
                                               : main->txtWCFC;
        for (auto [word, box] : speaksOf)
            if (m.find(word) != std::string::npos)
                return (*main).*box;
        return nullptr;
    };
    for (const Row& r : rows) {
        main->mnuInteractive_Field_Click();
        main->txtID->setText("12");
        main->txtDpth->setText("0.3");
        main->txtECa->setText("1.5");
        main->txtTemp->setText("20");
        main->txtClay->setText("30");
        main->txtWCFC->setText("100");
        r.set(*main);
        main->txtOut4->setText("old");
        tp.dialogs.clear();
        main->cmdCalculate_Click();
        const auto msgs = tp.dialogs.messages();
        if (!r.message) {
            EXPECT_TRUE(msgs.empty()) << r.name << ": " << (msgs.empty() ? "" : msgs[0].text);
            EXPECT_EQ(main->RecordCount, 1) << r.name;
            EXPECT_NE(main->txtOut4->text(), "old") << r.name;
            continue;
        }
        ASSERT_EQ(msgs.size(), 1u) << r.name;
        EXPECT_EQ(msgs[0].text, r.message) << r.name;
        EXPECT_EQ(msgs[0].title, "default") << r.name;
        EXPECT_EQ(msgs[0].buttons, forms::Buttons::OK) << r.name;
        EXPECT_FALSE(msgs[0].beepBefore) << r.name;
        EXPECT_EQ(main->RecordCount, 0) << r.name;
        EXPECT_EQ(main->txtOut4->text(), "old") << r.name;
        EXPECT_TRUE(main->frameOut->isHidden()) << r.name;
        EXPECT_EQ(main->focusWidget(), atFault(r.message)) << r.name;
    }
}

// A number copied from a spreadsheet comes with its cell's line end ("\r\n" from a Windows
// spreadsheet). Pasted as ECa it is read as the number typed in: the box kept the line end,
// showed "2.5", and Calculate said the ECa data were invalid.
TEST_F(Calculator, AnECaPastedFromASpreadsheetCellIsReadAsTyped) {
    start();
    workedExample();
    main->txtECa->setText("2.5");
    main->cmdCalculate_Click();
    ASSERT_TRUE(messageTexts().empty());
    const std::string typed = out(main->txtOut4);

    main->txtECa->clear();
    QApplication::clipboard()->setText("2.5\r\n");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    QApplication::sendEvent(main->txtECa, &paste);
    main->cmdCalculate_Click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    EXPECT_EQ(main->RecordCount, 2);
    EXPECT_EQ(out(main->txtOut4), typed);
}

TEST_F(Calculator, WorkedExampleWithBothModelsAndTheirWarnings) {
    start();
    workedExample();
    main->cmdCalculate_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_FALSE(main->frameOut->isHidden());
    EXPECT_EQ(out(main->txtOut1), "1");
    EXPECT_EQ(out(main->txtOut2), "7");
    EXPECT_EQ(out(main->txtOut3), "0.5");
    EXPECT_EQ(out(main->txtOut4), "8.83");
    EXPECT_EQ(out(main->txtOut5), "40.0");
    EXPECT_EQ(out(main->txtOut6), "0.292");
    EXPECT_EQ(main->txtError->toPlainText(), "none");
    EXPECT_EQ(forms::foreColour(main->txtOut4), forms::qbColor(9));
    EXPECT_EQ(forms::foreColour(main->txtError), forms::qbColor(12));

    main->txtWCFC->setText("60");
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut1), "2");
    EXPECT_EQ(main->txtError->toPlainText(),
              "Warning: H2o|FC < 65%, ordinary VUZE model may be unreliable.");
    main->txtWCFC->setText("65");
    main->cmdCalculate_Click();
    EXPECT_EQ(main->txtError->toPlainText(), "none");

    st.model.VUZEModel = 2;
    main->txtWCFC->setText("100");
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut4), "9.25");
    main->txtWCFC->setText("60");
    main->cmdCalculate_Click();
    EXPECT_EQ(main->txtError->toPlainText(), "none");
    EXPECT_EQ(main->RecordCount, 5);
    EXPECT_TRUE(tp.dialogs.shown.empty());
}

TEST_F(Calculator, TemperatureClaySPAndBulkDensityEstimates) {
    start();
    main->txtID->setText("2.5"); // whole numbers round halves to even
    main->txtDpth->setText("1.25");
    main->txtECa->setText("1");
    main->txtTemp->setText("5");
    main->txtClay->setText("30");
    main->txtWCFC->setText("100");
    main->cmdCalculate_Click();
    const double sp = 50.05;
    const double bd = 1.73 - 0.0067 * sp;
    const double theta = sp * bd / 200;
    EXPECT_EQ(out(main->txtOut2), "2");
    EXPECT_EQ(out(main->txtOut3), "1.25");
    EXPECT_EQ(out(main->txtOut5), "50.1");
    EXPECT_EQ(out(main->txtOut6), rt::format(theta, "0.000"));
    EXPECT_EQ(out(main->txtOut4), "4.57"); // ECa25 1.604248: ECe 4.5671 by hand from the model

    // The second SP equation, chosen in the options window, is used at once.
    st.model.SPEquation = 2;
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut5), "45.0");

    // Without the temperature correction ECa is taken as it is.
    st.model.SPEquation = 1;
    main->chkTemp->setChecked(false);
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut4), "2.01"); // ECa25 1: ECe 2.0125 by hand from the model
}

TEST_F(Calculator, DerivedWaterContentOutOfRangeStopsWithoutCounting) {
    start();
    workedExample();
    main->txtSP->setText("100");
    main->optGWC->select();
    main->txtGWC->setText("10"); // H2o|FC 20
    main->cmdCalculate_Click();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Error! The input gravimetric (%) is resulting in a "
                                       "calculated H2o|FC that is out of range."});
    EXPECT_EQ(main->RecordCount, 0);
    EXPECT_TRUE(main->frameOut->isHidden());
    EXPECT_EQ(main->focusWidget(), main->txtGWC) << "the box at fault takes the focus";

    tp.dialogs.clear();
    main->txtSP->setText("40");
    main->optVol->select();
    main->txtVol->setText("0.5"); // H2o|FC 171
    main->cmdCalculate_Click();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Error! The input volumetric (Tw) is resulting in a "
                                       "calculated H2o|FC that is out of range."});
    EXPECT_EQ(main->RecordCount, 0);
    EXPECT_EQ(main->focusWidget(), main->txtVol);

    // In range, the volumetric content is used as typed.
    tp.dialogs.clear();
    main->txtVol->setText("0.2924");
    main->cmdCalculate_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(out(main->txtOut4), "8.83");
    EXPECT_EQ(out(main->txtOut6), "0.292");
}

// At water contents the checks let through (SP 15, bulk density 0.8, 25 % of field capacity:
// 0.015) the dynamic model meets a division by zero: unguarded, the window would show what came
// of it. The calculation counts, ECe shows 0.00 and the warning says no solution was found.
TEST_F(Calculator, LowWaterContentReportsNoSolutionNotACrash) {
    start();
    workedExample();
    main->txtSP->setText("15");
    main->txtBD->setText("0.8");
    main->txtWCFC->setText("25");
    st.model.VUZEModel = 2;
    main->cmdCalculate_Click();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    EXPECT_EQ(main->RecordCount, 1);
    EXPECT_EQ(out(main->txtOut4), "0.00");
    EXPECT_EQ(out(main->txtOut6), "0.015");
    EXPECT_EQ(main->txtError->toPlainText(),
              "none\nWarning: negative square root encountered, no solution returned.");

    // The ordinary model there finds only a negative root.
    st.model.VUZEModel = 1;
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut4), "0.00");
    EXPECT_EQ(main->txtError->toPlainText(),
              "Warning: H2o|FC < 65%, ordinary VUZE model may be unreliable.\n"
              "Warning: negative ECe computed, ECe set to 0.");
}

TEST_F(Calculator, ResultsLogByteForByte) {
    start();
    const rt::Path log = dir / "results.txt";
    tp.dialogs.answerFile(log);
    main->mnuFileOpen_Click();
    ASSERT_EQ(messageTexts(),
              std::vector<std::string>{"File initialized: logging to " + log.string()});
    EXPECT_TRUE(main->LogEnabled);
    EXPECT_FALSE(main->mnuFileOpen->isEnabled());
    EXPECT_TRUE(main->mnuFileClose->isEnabled());
    const auto& dialog = tp.dialogs.shown[0];
    EXPECT_EQ(dialog.file.filter, "ASCII Text (*.txt)|*.txt");
    EXPECT_EQ(dialog.file.folder, dir.path());

    workedExample();
    main->cmdCalculate_Click();
    main->chkID->setChecked(false);
    main->chkDpth->setChecked(false);
    main->txtWCFC->setText("60");
    main->cmdCalculate_Click();
    EXPECT_EQ(out(main->txtOut2), "n/a");
    EXPECT_EQ(out(main->txtOut3), "n/a");
    // A refused input writes nothing.
    main->txtECa->clear();
    main->cmdCalculate_Click();
    // Each Interactive Mode numbers from 1 again in the same log.
    main->mnuInteractive_Field_Click();
    workedExample();
    main->txtID->setText("-3");
    main->txtDpth->setText("12.345");
    main->cmdCalculate_Click();

    tp.dialogs.clear();
    main->mnuFileClose_Click();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Note: current logging file has been deactivated."});
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_TRUE(main->mnuFileOpen->isEnabled());
    EXPECT_FALSE(main->mnuFileClose->isEnabled());

    const double ece60 = SolveVUZE(40, 1.462, VolFromFCPct(40, 1.462, 60), 2.0).ECe;
    ASSERT_EQ(rt::format(ece60, "0.00"), "9.93");
    const std::string expected = "Norvik Results\r\n"
                                 "Logging Initialized: 2026-12-12 14:30:00\r\n"
                                 "  \r\n"
                                 "Rec_#     Site      Depth     ECe       SP        Vol H2o\r\n"
                                 "   \r\n"
                                 "1         7         0.50      8.83      40.0      0.292\r\n"
                                 "2         0         0.00      9.93      40.0      0.175\r\n"
                                 "1         -3        12.35     8.83      40.0      0.292\r\n"
                                 "  \r\n"
                                 "Logging stopped at 2026-12-12 14:30:00\r\n";
    EXPECT_EQ(dir.read("results.txt"), expected);

    // Calculations after Disable are not logged.
    main->cmdCalculate_Click();
    EXPECT_EQ(dir.read("results.txt"), expected);
}

// A failure is reported, leaves no part of its line, and the next line is written again: a
// log stream left failed after one failed write would lose every later line although the
// disk had room again, and a failure of the closing lines would go unsaid.
TEST_F(Calculator, AFailedLogWriteIsReportedAndTheNextLineIsLogged) {
    start();
    tp.dialogs.answerFile(dir / "results.txt");
    main->mnuFileOpen_Click();
    workedExample();
    main->cmdCalculate_Click();
    const std::string before = dir.read("results.txt");
    const std::string failure =
        "Error! The results log could not be written: " + (dir / "results.txt").string();
    tp.dialogs.clear();
    {
        tavotest::FileSizeLimit full(before.size() + 5); // 5 bytes of the next line fit
        main->cmdCalculate_Click();
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{failure});
    EXPECT_EQ(main->RecordCount, 2);
    EXPECT_EQ(out(main->txtOut1), "2");
    EXPECT_TRUE(main->LogEnabled);
    EXPECT_EQ(dir.read("results.txt"), before);

    tp.dialogs.clear();
    main->cmdCalculate_Click();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(dir.read("results.txt"),
              before + "3         7         0.50      8.83      40.0      0.292\r\n");

    const std::string logged = dir.read("results.txt");
    tp.dialogs.clear();
    {
        tavotest::FileSizeLimit full(logged.size());
        main->mnuFileClose_Click();
    }
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  failure, "Note: current logging file has been deactivated."}));
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_EQ(dir.read("results.txt"), logged);
}

// The log file is chosen with a save dialog, which asks before an existing file is replaced; a
// cancelled one leaves it. Chosen with an open dialog, an existing log would be emptied without a
// word.
TEST_F(Calculator, ChoosingTheLogAsksBeforeReplacingAndCancelLeavesTheFileAlone) {
    start();
    dir.write("old.txt", "kept results\r\n");
    tp.dialogs.answerFile(std::nullopt);
    main->mnuFileOpen_Click();
    ASSERT_EQ(tp.dialogs.shown.size(), 2u);
    EXPECT_EQ(tp.dialogs.shown[0].kind, "save");
    EXPECT_FALSE(tp.dialogs.shown[0].file.mustExist);
    EXPECT_EQ(tp.dialogs.shown[1].text, "Note: logging file not initialized...");
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_TRUE(main->mnuFileOpen->isEnabled());
    EXPECT_FALSE(main->mnuFileClose->isEnabled());
    EXPECT_EQ(dir.read("old.txt"), "kept results\r\n");

    // A file that cannot be made takes the same path.
    tp.dialogs.clear();
    tp.dialogs.answerFile(dir / "no such folder" / "log.txt");
    main->mnuFileOpen_Click();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Note: logging file not initialized..."});
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_FALSE(main->mnuFileClose->isEnabled());

    // So does a file that opens but takes no bytes: logging is never said to be on when
    // nothing reaches the file. (The name carries its extension: the dialog would add one.)
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", dir / "full.txt");
        tp.dialogs.clear();
        tp.dialogs.answerFile(dir / "full.txt");
        main->mnuFileOpen_Click();
        EXPECT_EQ(messageTexts(),
                  std::vector<std::string>{"Note: logging file not initialized..."});
        EXPECT_FALSE(main->LogEnabled);
    }

    // Once the dialog's question was answered, the chosen file is started afresh.
    tp.dialogs.clear();
    tp.dialogs.answerFile(dir / "old.txt");
    main->mnuFileOpen_Click();
    EXPECT_TRUE(main->LogEnabled);
    EXPECT_EQ(dir.read("old.txt").rfind("Norvik Results\r\n", 0), 0u);
}

TEST_F(Calculator, ExitAsksFirstNoKeepsTheLogOnYesClosesItAndEnds) {
    start();
    tp.dialogs.answerFile(dir / "log.txt");
    main->mnuFileOpen_Click();
    tp.dialogs.clear();
    const std::string open = dir.read("log.txt");

    tp.dialogs.answer(forms::Answer::No);
    main->mnuExit_Click();
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "Do You Really Wish to Exit?");
    EXPECT_EQ(msgs[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(msgs[0].title, "default");
    EXPECT_EQ(tp.ended, 0);
    EXPECT_TRUE(main->LogEnabled);
    EXPECT_FALSE(main->mnuFileOpen->isEnabled());
    EXPECT_EQ(dir.read("log.txt"), open);

    // The close box asks the same question; No keeps the window and the log.
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Do You Really Wish to Exit?"});
    EXPECT_EQ(tp.ended, 0);
    EXPECT_TRUE(main->LogEnabled);

    // Yes closes the log, with its note, then ends.
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::Yes);
    main->mnuExit_Click();
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"Do You Really Wish to Exit?",
                                        "Note: current logging file has been deactivated."}));
    EXPECT_EQ(tp.ended, 1);
    EXPECT_FALSE(main->LogEnabled);
    EXPECT_NE(dir.read("log.txt").find("Logging stopped at 2026-12-12 14:30:00\r\n"),
              std::string::npos);
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}
