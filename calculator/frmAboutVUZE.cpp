// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmAboutVUZE.h"

#include "forms/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace calculator {

namespace {

// The program's picture: a four-electrode probe pushed into layered soil, current lines
// between its outer electrodes.
QPixmap probePicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 100.0;
    p.fillRect(QRectF(0, 0, size, 30 * s), QColor(190, 220, 245));
    p.fillRect(QRectF(0, 30 * s, size, 4 * s), QColor(90, 140, 60));
    p.fillRect(QRectF(0, 34 * s, size, 33 * s), QColor(205, 172, 120));
    // The four bands meet at 30, 34 and 67. The extra pixel covers rounding at the bottom edge,
    // and the pixmap clips what runs over.
    p.fillRect(QRectF(0, 67 * s, size, 33 * s + 1), QColor(165, 128, 80));
    // Current lines between the outer electrodes.
    p.setPen(QPen(QColor(0, 0, 160), std::max(1.0, 1.2 * s), Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Each arc's box is centred on (50, 72), so the three share their end points at x 30 and 70
    // and reach down to 80, 88 and 96. Angles are in sixteenths of a degree; starting at 180 and
    // turning by 180 draws the lower half.
    for (int k = 1; k <= 3; ++k)
        p.drawArc(QRectF(30 * s, (72 - 8 * k) * s, 40 * s, 16 * k * s), 180 * 16, 180 * 16);
    // The probe: handle, shaft and four electrode rings.
    p.setPen(QPen(Qt::black, std::max(1.0, 0.8 * s)));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(32 * s, 8 * s, 36 * s, 6 * s));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(47 * s, 14 * s, 6 * s, 74 * s));
    p.setBrush(QColor(200, 120, 0));
    // Ring tops fall at 44, 55, 66 and 77. Each ring is 8 wide over a shaft of 6, so it stands out
    // by 1 on both sides, and it has to be drawn after the shaft to show.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(46 * s, (44 + 11 * i) * s, 8 * s, 3 * s));
    return pm;
}

} // namespace

// The state is kept by reference and read again in formLoad, so it must outlive the window.
frmAboutVUZE::frmAboutVUZE(CalcState& state, QWidget& opener)
    : forms::FormWindow(opener), st_(state) {
    setObjectName("frmAboutVUZE");
    setWindowTitle("Norvik Software:   Version  1.00 (for TAVO Ver 2.35)");

    Picture1 = place(new QLabel, "Picture1", 360, 360, 1200, 1200);
    // The picture is drawn at the label's own width in pixels, because a QLabel does not scale its
    // pixmap by default.
    Picture1->setPixmap(probePicture(forms::px(1200)));
    Label1 = place(new QLabel("Norvik  Ver 1.00"), "Label1", 1740, 600, 4155, 540);
    QFont big("serif");
    big.setStyleHint(QFont::Serif);
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    forms::setForeColour(Label1, forms::qbColor(2));

    Label2 = place(new QLabel("TAVO Software Suite:  the conductivity calculator.\n\n"
                              "Norvik estimates the salinity of the saturation extract (ECe) "
                              "of one soil sample from an insertion four-electrode probe "
                              "reading (ECa) with the VUZE conductivity model.\n\n"
                              "Free software under the GNU General Public License, version 3 "
                              "or later."),
                   "Label2", 480, 1890, 5295, 2400);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Centred by its numbers: 2527 + 1200 / 2 = 3127, half the client width of 6255.
    Command1 = place(new QPushButton("OK"), "Command1", 2527, 4500, 1200, 390);
    Command1->setToolTip(" return to main program menu ");
    connect(Command1, &QPushButton::clicked, this, &frmAboutVUZE::Command1_Click);
    setEscapeButton(Command1);

    // A double outer frame, a rule under the name and a frame around the credits.
    const int r[9][4] = {{120, 120, 6015, 15},  {120, 5100, 6015, 15},  {120, 120, 15, 4995},
                         {6120, 120, 15, 4995}, {1740, 1260, 4155, 15}, {360, 1800, 5535, 15},
                         {360, 4380, 5535, 15}, {360, 1800, 15, 2595},  {5880, 1800, 15, 2595}};
    // Each row is left, top, width, height. The array counts from 0 but the object names from
    // Line1 to Line9.
    for (int i = 0; i < 9; ++i) {
        Line[i] = place(new QFrame, ("Line" + std::to_string(i + 1)).c_str(), r[i][0], r[i][1],
                        r[i][2], r[i][3]);
        Line[i]->setFrameShape(r[i][2] > r[i][3] ? QFrame::HLine : QFrame::VLine);
    }
    // Leaves the same margin of 120 on every side of the outer frame: 6120 + 15 + 120 = 6255 and
    // 5100 + 15 + 120 = 5235.
    setClientSizeTwips(6255, 5235);
}

void frmAboutVUZE::formLoad() {
    copyBackColour(st_.mainWindow);
    if (st_.mainWindow)
        placeFrom(st_.mainWindow, 1500, 750);
}

void frmAboutVUZE::Command1_Click() {
    close();
}

} // namespace calculator
