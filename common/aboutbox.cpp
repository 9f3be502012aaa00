// SPDX-License-Identifier: GPL-3.0-or-later
#include "aboutbox.h"

#include "forms/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace common {

// Builds a fixed-size window that shows a program's name, version and credits over an OK button.
// The constructor takes its strings from the caller, creates and places the controls and wires the
// button to close the window. Colours and position wait for formLoad, because they are taken from
// the main window held in the shared context.
frmAbout::frmAbout(ProgramContext& ctx, const AboutText& text, QWidget& opener)
    : forms::FormWindow(opener), ctx_(ctx) {
    setObjectName("frmAbout");
    setWindowTitle(text.caption);
    QFont big("serif");
    big.setStyleHint(QFont::Serif);
    big.setPointSize(16);
    big.setBold(true);
    LblHeading = place(new QLabel(text.heading), "LblHeading", 240, 300, 5790, 500);
    LblHeading->setFont(big);
    LblHeading->setAlignment(Qt::AlignCenter);
    LblVersion = place(new QLabel(text.version), "LblVersion", 240, 840, 5790, 300);
    LblVersion->setAlignment(Qt::AlignCenter);
    Text1 = place(new QTextEdit, "Text1", 360, 1380, 5550, 2940);
    Text1->setReadOnly(true);
    Text1->setAccessibleName("Credits");
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setPlainText(text.credits);
    Command1 = place(new QPushButton("OK"), "Command1", 2535, 4560, 1200, 420);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);
    setEscapeButton(Command1);
    // A double frame of lines around the text, as the suite's boxes have always had.
    const int r[8][4] = {{120, 120, 6030, 15},  {120, 5130, 6030, 15}, {120, 120, 15, 5025},
                         {6135, 120, 15, 5025}, {240, 1260, 5790, 15}, {240, 4410, 5790, 15},
                         {240, 1260, 15, 3165}, {6015, 1260, 15, 3165}};
    for (int i = 0; i < 8; ++i) {
        // The array counts from 0 but the object names from 1, so Line[0] is named "Line1".
        Line[i] = place(new QFrame, ("Line" + std::to_string(i + 1)).c_str(), r[i][0], r[i][1],
                        r[i][2], r[i][3]);
        // The longer side decides the direction: 6030 by 15 gives a horizontal line, 15 by 5025 a
        // vertical one.
        Line[i]->setFrameShape(r[i][2] > r[i][3] ? QFrame::HLine : QFrame::VLine);
    }
    // Leaves the same margin of 120 on the right and at the bottom as on the left and at the top:
    // 6150 + 120 and 5145 + 120.
    setClientSizeTwips(6270, 5265);
}

void frmAbout::formLoad() {
    copyBackColour(ctx_.mainWindow);
    // Has to follow copyBackColour, since the credits take the window's new colour to blend into
    // it.
    forms::setBackColour(Text1, backColour());
    forms::setForeColour(Text1, QColor(forms::DarkBlue));
    for (QFrame* l : Line)
        forms::setForeColour(l, Qt::black);
    if (ctx_.mainWindow)
        placeFrom(ctx_.mainWindow, 1500, 750);
}

void frmAbout::Command1_Click() { close(); }

} // namespace common
