// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration program's about box: its picture, name, version and credits.
#pragma once
#include "common/program.h"
#include "forms/window.h"

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

namespace doreridoz {

class frmAboutCal : public forms::FormWindow {
    Q_OBJECT
public:
    frmAboutCal(common::ProgramContext& ctx, QWidget& opener);
    void formLoad() override;
    void Command1_Click();

    QLabel* Picture1;
    QLabel* Label1;
    QTextEdit* Text1;
    QFrame* Line[11]; // Line1 .. Line11
    QPushButton* Command1;

private:
    common::ProgramContext& ctx_;
};

} // namespace doreridoz
