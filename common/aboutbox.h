// SPDX-License-Identifier: GPL-3.0-or-later
// The about box of the design, map and signal programs: name, version and credits.
#pragma once
#include "forms/window.h"
#include "program.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QFrame;

namespace common {

struct AboutText {
    QString caption;  // window caption
    QString heading;  // program name
    QString version;  // version line
    QString credits;  // the read-only credit text
};

class frmAbout : public forms::FormWindow {
    Q_OBJECT
public:
    frmAbout(ProgramContext& ctx, const AboutText& text, QWidget& opener);
    void formLoad() override;
    void Command1_Click();

    QLabel* LblHeading;
    QLabel* LblVersion;
    QTextEdit* Text1;
    QPushButton* Command1;
    QFrame* Line[8];

private:
    ProgramContext& ctx_;
};

} // namespace common
