// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing or creating the run's project folder under data/ and its 4-character field ID code.
#pragma once
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace forms {
class FolderList;
class TextBox;
} // namespace forms

namespace design {

class MainView;

class frmProject : public forms::FormWindow {
    Q_OBJECT
public:
    frmProject(VediState& state, MainView& main);
    void formLoad() override;

    void List1_Click();
    void Command5_Click();
    void Command3_Click();
    void Command4_Click();
    bool Text1_KeyPress(QChar key);
    bool Text3_KeyPress(QChar key);
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();
    // True when the user refuses to reuse a code already in use in the project.
    bool CheckAlphaCode();

    QGroupBox *Frame1, *Frame2, *Frame3;
    QListWidget* List1;
    forms::FolderList* Dir1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *CHelp;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *LblPrj, *LblFID;
    forms::TextBox *Text1, *Text2, *Text3;

private:
    void hideCreation();
    // The user answered Yes to the question of a code in use: its files may be replaced.
    bool agreedToReplace_ = false;
    VediState& st_;
    MainView& main_;
};

} // namespace design
