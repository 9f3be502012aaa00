// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a sample design by hand, site number by site number.
#pragma once
#include "forms/window.h"
#include "state.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace design {

class MainView;

class frmMask : public forms::FormWindow {
    Q_OBJECT
public:
    frmMask(VediState& state, MainView& main);
    void formLoad() override;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Check1_Click();
    void CHelp_Click();
    // Writes <FID>ugsd.txt and records the design; false (state unchanged) on a write failure.
    bool SaveUDSamInfo(int count);

    QLabel *Label1, *Label2;
    forms::TextBox* Text1;
    QPlainTextEdit* Text2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *CHelp;
    forms::CheckBox* Check1;

private:
    // Position of the first site with the typed number, -1 when none.
    int findTypedSite(int& number);
    void selectTyped(bool select);
    VediState& st_;
    MainView& main_;
};

// Writes the survey data file once it is on screen, then asks whether to leave.
class frmOutFD : public forms::FormWindow {
    Q_OBJECT
public:
    frmOutFD(VediState& state, MainView& main);
    void formLoad() override;
    void Timer1_Timer();
    // Writes <FID>data.svy; false (with a message) when it cannot be written.
    bool MakeOutF();
    void LblUpdate(int record);
    void Command1_Click();
    void Command2_Click();

    QTimer* Timer1;
    QLabel *Label1, *Label2;
    QWidget* Frame1;
    QPushButton *Command1, *Command2;
    int ticks = 0;
    bool done = false;

private:
    VediState& st_;
    MainView& main_;
};

} // namespace design
