// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up dialog of the 1-D profile plots: the variable to plot, whether the smoothing
// works on natural logs, the units that title the axes, and one or two scales. Every choice
// is written into the plot state at once; the plot window draws it on "Create Plot".
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;
class frm1dMain;

class frm1dPro : public forms::FormWindow {
    Q_OBJECT
  public:
    frm1dPro(CalState& state, MainView& main, frm1dMain& plot);
    void formLoad() override;

    void Combo1_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Command1_Click();
    void Command2_Click();
    void CHelp_Click();

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1, *Label2, *Label3, *Label4;
    forms::ComboBox* Combo1;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4;
    forms::TextBox *Text1, *Text2;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    // The chosen variable's label, and its column copied into the plot vector.
    void takeVariable();

    CalState& st_;
    MainView& main_;
    frm1dMain& window_;
    std::int16_t ProVarCount = 0;
    std::int16_t ProRowCount = 0;
};

} // namespace doreridoz
