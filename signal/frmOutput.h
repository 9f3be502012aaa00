// SPDX-License-Identifier: GPL-3.0-or-later
// The export of the loaded sites as the survey text file the design program imports, as a
// transect file with row numbers (shifted to a chosen first row) or as a grid file.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <string>

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

class frmOutput : public forms::FormWindow {
    Q_OBJECT
  public:
    frmOutput(QuendleState& state, MainView& main);
    void formLoad() override;
    // Another import: the record format follows its columns.
    void heldDataChanged(unsigned) override { ShowRecordFormat(); }

    void chkNoRow_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void cmdHelp_Click();
    // True when the first-row number may be used (after its message when it may not).
    void CheckBRN(bool& filesave);
    // Shows the record format of the sites now loaded (also after a new import).
    void ShowRecordFormat();

    // The output path chosen through Command1; empty until one was chosen.
    std::string OutputFile;

    QLabel *Label1, *Label2, *Label3;
    forms::TextBox *Text1, *Text2, *txtBRN;
    forms::CheckBox* chkNoRow;
    QPushButton *Command1, *Command2, *Command3, *cmdHelp;

  private:
    // The first-row number of txtBRN when it is usable.
    std::optional<int> firstRow();
    QuendleState& st_;
    MainView& main_;
};

} // namespace quendle
