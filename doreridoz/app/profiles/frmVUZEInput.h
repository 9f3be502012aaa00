// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet on which the user describes a raw VUZE profile file: counts, depth and
// salinity units, the texture, water-content and bulk-density measures, up to four
// secondary variables and an optional Total Salt / TDS column. It fills its own pending
// layout; only OK hands the layout to the import window, so a cancelled sheet changes
// nothing that is loaded.
#pragma once
#include "doreridoz/app/profiles/format_sheet.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class ComboBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class frmVUZEInput : public FormatSheet {
    Q_OBJECT
  public:
    frmVUZEInput(CalState& state, MainView& main, frmProCompFile& importer);
    void formLoad() override;

    int TexOption = 1, WCOption = 2, BDOption = 2, TSOption = 2, TSDataCol = 0;
    int NSecVars = 0;

    // 7 - BDOption + NSecVars: 6 to 10 with bulk density, 5 to 9 without.
    int inputColumns() const { return 7 - BDOption + NSecVars; }
    void AssignLabelsUnits() override;
    void Combo1_Click();
    void Combo2_Click();
    void checkPair_Click(int box); // 1 to 6
    void cTS_Click(int option);    // 0 None, 1 Total Salt, 2 TDS
    void oTS_Click(int column);    // 6 to 10
    void Command1_Click();

    QGroupBox *FrameFile, *FrameSite, *FramePrimary, *Frame4, *Frame6;
    forms::TextBox *Text1, *Text2, *Text3;
    forms::TextBox* Text[14]; // Text4 to Text13 at their own numbers
    forms::ComboBox *Combo1, *Combo2;
    forms::CheckBox* Check[7]; // Check1 to Check6 at their own numbers
    forms::OptionButton* cTS[3];
    forms::OptionButton* oTS[11]; // oTS6 to oTS10 at their own numbers
    QLabel* lblTS;
    QLabel* RowCaption[11]; // "Column 6:" to "Column 10:" at their column numbers
    QPushButton *Command1, *Command2, *Command3, *CHelp;

  private:
    void EnableTSColumns();
    void FillTSColumnText(int column);
    void setSecondaryRows();
};

} // namespace doreridoz
