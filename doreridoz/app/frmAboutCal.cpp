// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmAboutCal.h"

#include "forms/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextEdit>

namespace doreridoz {

namespace {

// The program's picture: a soil core with its sampling depths, salinity rising with depth,
// and the conductivity reading that the calibration relates to it.
QPixmap corePicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is laid out on a grid of 100 by 100 units, and s turns units into pixels. At 80
    // pixels s is 0.8, so a line at 60 units falls on pixel 48.
    const double s = size / 100.0;
    // The bands fill the height exactly: 18 units at the top, a strip of 4, then five layers of
    // 15.6, and 22 + 5 * 15.6 = 100.
    p.fillRect(QRectF(0, 0, size, 18 * s), QColor(190, 220, 245));
    p.fillRect(QRectF(0, 18 * s, size, 4 * s), QColor(90, 140, 60));
    const QColor layers[5] = {
        {222, 196, 150}, {205, 172, 120}, {186, 150, 98}, {165, 128, 80}, {142, 106, 64}};
    // Each layer is drawn one pixel taller than its share, so rounding leaves no white seam. The
    // next layer paints over the excess.
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(0, (22 + 15.6 * i) * s, size, 15.6 * s + 1), layers[i]);
    // The core and its five sampling depths; salt dots thicken downward.
    const QRectF core(30 * s, 12 * s, 16 * s, 82 * s);
    // The pen never gets thinner than one pixel, which keeps the outline visible when the picture
    // is small.
    p.setPen(QPen(Qt::black, std::max(1.0, 0.8 * s)));
    p.setBrush(QColor(120, 90, 60));
    p.drawRect(core);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i) {
        const double y = (26 + 15.6 * i) * s;
        // Depth i gets 2i + 1 dots: 1, 3, 5, 7 and 9 from top to bottom.
        for (int k = 0; k <= i * 2; ++k)
            p.drawEllipse(QPointF((33 + (k * 37 % 11)) * s, y + (k * 23 % 9) * s), 0.9 * s,
                          0.9 * s);
    }
    // The conductivity profile beside it.
    QPainterPath curve;
    curve.moveTo(60 * s, 24 * s);
    curve.cubicTo(64 * s, 45 * s, 80 * s, 60 * s, 90 * s, 92 * s);
    // The white brush from the dots is still set, and drawPath would fill the area under the curve
    // with it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 128), std::max(1.5, 2 * s)));
    p.drawPath(curve);
    p.setPen(QPen(Qt::black, std::max(1.0, 0.6 * s)));
    // The two axes meet at (58, 22), the upper left corner of the profile, so depth runs downward
    // and the reading to the right.
    p.drawLine(QPointF(58 * s, 22 * s), QPointF(58 * s, 96 * s));
    p.drawLine(QPointF(58 * s, 22 * s), QPointF(96 * s, 22 * s));
    return pm;
}

} // namespace

frmAboutCal::frmAboutCal(common::ProgramContext& ctx, QWidget& opener)
    : forms::FormWindow(opener), ctx_(ctx) {
    setObjectName("frmAboutCal");
    setWindowTitle("TAVO-Doreridoz Software:   Version  2.35R");

    Picture1 = place(new QLabel, "Picture1", 360, 360, 1200, 1200);
    // The picture is drawn at the label's own size in pixels, so it fills the label without being
    // scaled.
    Picture1->setPixmap(corePicture(forms::px(1200)));
    // This text is written apart from the window caption and the test compares both literally, so
    // a change to either has to be made there as well.
    Label1 = place(new QLabel("TAVO-Doreridoz  Ver 2.30 R"), "Label1", 1740, 600, 4155, 420);
    QFont big("serif");
    big.setStyleHint(QFont::Serif);
    big.setPointSize(12);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    forms::setForeColour(Label1, forms::qbColor(2));

    Text1 = place(new QTextEdit, "Text1", 480, 1890, 5295, 2400);
    Text1->setReadOnly(true);
    Text1->setAccessibleName("Credits");
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setPlainText(
        "TAVO Software Suite:  the calibration program.\n\n"
        "TAVO-Doreridoz imports the survey data files of TAVO-VEDI and the soil profile data of "
        "the sampled sites, checks and summarises the profile data, and fits the calibration "
        "models that turn survey conductivity readings into soil salinity estimates for the "
        "whole field.\n\n"
        "Free software under the GNU General Public License, version 3 or later.");

    Command1 = place(new QPushButton("OK"), "Command1", 2527, 4500, 1200, 390);
    Command1->setToolTip(" return to main program menu ");
    connect(Command1, &QPushButton::clicked, this, &frmAboutCal::Command1_Click);
    // Makes Esc act as a click on OK.
    setEscapeButton(Command1);

    // An outer double frame, a rule under the heading and a frame around the credits.
    const int r[11][4] = {{120, 120, 6015, 15},   {120, 5100, 6015, 15}, {120, 120, 15, 4995},
                          {6120, 120, 15, 4995},  {240, 240, 5775, 15},  {240, 4980, 5775, 15},
                          {1740, 1140, 4155, 15}, {360, 1800, 5535, 15}, {360, 4380, 5535, 15},
                          {360, 1800, 15, 2595},  {5880, 1800, 15, 2595}};
    for (int i = 0; i < 11; ++i) {
        // The object names count from 1 while the array counts from 0, so Line[0] is named
        // "Line1".
        Line[i] = place(new QFrame, ("Line" + std::to_string(i + 1)).c_str(), r[i][0], r[i][1],
                        r[i][2], r[i][3]);
        // The longer side decides the direction: 6015 by 15 is a horizontal rule, 15 by 4995 a
        // vertical one.
        Line[i]->setFrameShape(r[i][2] > r[i][3] ? QFrame::HLine : QFrame::VLine);
    }
    setClientSizeTwips(6255, 5235);
}

// Colours that depend on the main window are set here and not in the constructor, so the box takes
// the colour the main window has when it loads.
void frmAboutCal::formLoad() {
    copyBackColour(ctx_.mainWindow);
    // The text box paints its own background, so it must be given the window's colour, and only
    // after copyBackColour has set that.
    forms::setBackColour(Text1, backColour());
    forms::setForeColour(Text1, forms::qbColor(1));
    // The first four lines are the outer frame; the others keep their default colour.
    for (int i = 0; i < 4; ++i)
        forms::setForeColour(Line[i], forms::qbColor(0));
    if (ctx_.mainWindow)
        placeFrom(ctx_.mainWindow, 1500, 750);
}

void frmAboutCal::Command1_Click() {
    close();
}

} // namespace doreridoz
