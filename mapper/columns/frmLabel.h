// SPDX-License-Identifier: GPL-3.0-or-later
// The rename window: one text box per data column; "Change" writes every label at once.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class TextBox;
}

namespace mapper {

class MainView;

class frmLabel : public forms::FormWindow {
    Q_OBJECT
  public:
    frmLabel(MapState& state, MainView& main);
    void formLoad() override;

    void Command1_Click(); // Change
    void Command9_Click(); // Cancel
    void CHelp_Click();

    QGroupBox* Frame1;
    std::array<QLabel*, 10> Label1{};
    std::array<forms::TextBox*, 10> Text1{};
    QPushButton *Command1, *Command9, *CHelp;

  private:
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
