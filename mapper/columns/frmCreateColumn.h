// SPDX-License-Identifier: GPL-3.0-or-later
// The new column window: a linear or ratio combination of the data columns with typed
// weights, appended to the table as one more data column.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class frmCreateColumn : public forms::FormWindow {
    Q_OBJECT
  public:
    frmCreateColumn(MapState& state, MainView& main);
    void formLoad() override;

    void Option1_Click();  // ratio
    void Option2_Click();  // linear
    void Command1_Click(); // Apply
    void Command2_Click(); // Cancel
    void CHelp_Click();
    void Text1_Change() {}
    void Text2_Change() {}

    QGroupBox *Frame1, *Frame2, *Frame3;
    forms::OptionButton *Option1, *Option2;
    QLabel *Label2, *Label3, *Label4, *Label11;
    std::array<QLabel*, 10> Label1{};
    std::array<forms::TextBox*, 10> Text1{}, Text2{};
    forms::TextBox* Text3;
    QPushButton *Command1, *Command2, *CHelp;

  private:
    // Reads one weight box as Apply does: empty becomes "0"; a non-number is refused.
    bool readWeight(forms::TextBox* box, double& value);
    void refuse(const char* message);
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
