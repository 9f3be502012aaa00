// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's about box: its picture, name and version.
#pragma once
#include "calculator/state.h"
#include "forms/window.h"

class QFrame;
class QLabel;
class QPushButton;

namespace calculator {

class frmAboutVUZE : public forms::FormWindow {
    Q_OBJECT
  public:
    frmAboutVUZE(CalcState& state, QWidget& opener);
    void formLoad() override;
    void Command1_Click();

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;  // credits
    QFrame* Line[9]; // Line1 .. Line9
    QPushButton* Command1;

  private:
    CalcState& st_;
};

} // namespace calculator
