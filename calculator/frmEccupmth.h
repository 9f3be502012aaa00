// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's main window: one soil sample's inputs, their checks, the ECe estimate
// with its warnings, and an optional results log that takes one line per calculation.
#pragma once
#include "calculator/state.h"
#include "forms/controls.h"
#include "forms/window.h"
#include "runtime/files.h"

#include <string>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace calculator {

class frmEccupmth : public forms::FormWindow {
    Q_OBJECT
  public:
    explicit frmEccupmth(CalcState& state);
    ~frmEccupmth() override;

    void Form_Load();
    // Closing the window asks as Exit does; true keeps the program running.
    bool formUnload() override;

    void mnuInteractive_Field_Click();
    void mnuExit_Click();
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuAdjust_Click();
    void mnuAbout_Click();
    void mnuDirections_Click();
    void cmdCalculate_Click();
    void cmdDone_Click();
    void chkID_Click();
    void chkDpth_Click();
    void chkTemp_Click();
    void chkBD_Click();
    void optSP_Click();
    void optClay_Click();
    void optWCFC_Click();
    void optGWC_Click();
    void optVol_Click();

    // The label under the title names the model in use, in its colour.
    void showModelInUse();

    // True when the inputs pass every check; otherwise the first refusal has been shown.
    bool ValidateInputInfo();

    int RecordCount = 0;
    bool LogEnabled = false;
    std::string LogFileName;

    QMenu *mnuAnalysis, *mnuFile, *mnuFLog, *mnuSettings, *mnuHelp;
    QAction *mnuInteractive_Field, *mnusep, *mnuExit, *mnuFileOpen, *mnuFileClose, *mnuAdjust,
        *mnuAbout, *mnuDirections;

    QFrame* Line1;
    QLabel *lblTitle, *lblMIU;
    QGroupBox *frameCalc, *Frame2, *Frame3, *Frame4, *frameOut;
    forms::CheckBox *chkID, *chkDpth, *chkTemp, *chkBD;
    forms::TextBox *txtID, *txtDpth, *txtECa, *txtTemp, *txtSP, *txtClay, *txtBD, *txtWCFC, *txtGWC,
        *txtVol;
    QLabel *Label3, *Label4, *lblBD;
    forms::OptionButton *optSP, *optClay, *optWCFC, *optGWC, *optVol;
    QLabel *Label6, *Label7, *Label8, *Label9, *Label10, *Label11, *Label12;
    QLineEdit *txtOut1, *txtOut2, *txtOut3, *txtOut4, *txtOut5, *txtOut6;
    QPlainTextEdit* txtError;
    QPushButton *cmdCalculate, *cmdDone;

  private:
    void buildMenus();
    void buildPanel();
    // Shows one message with an OK button and the program's name as title.
    void say(const std::string& text);
    // Asks whether to end the program after closing an open log; true once ended.
    bool askExit();
    // Appends the bytes of finished lines to the open log; false when the write failed.
    bool appendToLog(const std::string& bytes);
    void closeLogFile();

    CalcState& st_;
    rt::AppendFile log_;
};

} // namespace calculator
