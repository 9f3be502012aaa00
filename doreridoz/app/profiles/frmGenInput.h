// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet on which the user describes a raw Generic profile file: counts, depth units
// and the label and units of every column after the site ID and depth. Like the VUZE
// sheet it fills its own pending layout and hands it over only on OK.
#pragma once
#include "doreridoz/app/profiles/format_sheet.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class TextBox;
} // namespace forms

namespace doreridoz {

class frmGenInput : public FormatSheet {
    Q_OBJECT
  public:
    frmGenInput(CalState& state, MainView& main, frmProCompFile& importer);
    void formLoad() override;

    int NInputCols = 0;

    void AssignLabelsUnits() override;
    void Combo1_Click();
    void Combo2_Click();
    void Command1_Click();

    QGroupBox *FrameFile, *FrameSite, *FrameData;
    forms::TextBox *Text1, *Text2;
    forms::TextBox* Text3[16]; // label (even) and units (odd) of columns 3 to 10
    QLabel* Label8[8];         // "Column 3:" to "Column 10:"
    forms::ComboBox *Combo1, *Combo2;
    QPushButton *Command1, *Command2, *Command3, *CHelp;
};

} // namespace doreridoz
