// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmDDSettings.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/picturebox.h"
#include "mapper/tile_finder_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QLabel>
#include <QPushButton>

namespace mapper {

namespace {

// Lets the user pick the class width of the draw-down map and passes it to the finder. The scroll
// bar writes its value into txtDDF, and the class limits beside the legend are computed from that
// text. OK reads the same text, so a typed number counts as much as a scrolled one. The
// tile-lines-only choice takes another path: it goes straight into the shared finder state when
// the box is clicked.
constexpr int LegendTop = 480, LegendHeight = 2000;

// Top of a class row beside legend row k (0..4), whose line is at 0.1 + 0.2 k of the legend.
int rowTop(int k) {
    // The 128 is about half the label height of 255, which centres the label on its legend line.
    // Row 0 gives 480 + 200 - 128 = 552, row 4 gives 480 + 1800 - 128 = 2152.
    return LegendTop + LegendHeight * (1 + 2 * k) / 10 - 128;
}

} // namespace

frmDDSettings::frmDDSettings(MapState& state, TileFinderView& finder)
    : forms::FormWindow(*finder.openerWidget()), st_(state), finder_(finder) {
    setObjectName("frmDDSettings");
    setWindowTitle("Visual Control Settings:  Draw-down Map");
    Label1 = place(new QLabel("PD = Percent Draw-down"), "Label1", 240, 120, 3720, 255);
    VC1 = place(new forms::PictureBox, "VC1", 240, LegendTop, 1500, LegendHeight);
    VC1->setScale(0, 0, 1, 1);
    auto cell = [this](const char* name, const QString& text, int left, int k, int width) {
        auto* l = place(new QLabel(text), name, left, rowTop(k), width, 255);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const int a = 1860, mid = 2580, b = 3300;
    cell("lblPD0", "  PD >", mid, 0, 660);
    cell("lblZero0", "0.0", b, 0, 660);
    const char* namesA[] = {"lblA0", "lblA1", "lblA2"};
    const char* namesB[] = {"lblB0", "lblB1", "lblB2"};
    const char* namesMid[] = {"lblPD1", "lblPD2", "lblPD3"};
    const char* start[] = {"-7.5", "-15.0", "-22.5"};
    // Each limit appears twice: as the lower bound of row k + 1 and as the upper bound of row k +
    // 2. With k = 0, -7.5 stands left in row 1 and right in row 2. Row 1 has the fixed 0.0 as its
    // upper bound.
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        lblA[i] = cell(namesA[k], start[k], a, k + 1, 660);
        cell(namesMid[k], "< PD <", mid, k + 1, 660);
        if (k == 0)
            cell("lblZero1", "0.0", b, 1, 660);
        lblB[i] = cell(namesB[k], start[k], b, k + 2, 660);
    }
    cell("lblPD4", "  PD <", mid, 4, 660);
    Label5 = place(new QLabel("PD Range: -3% to -12%"), "Label5", 240, 2640, 3720, 255);
    HScroll1 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 240, 2970, 2820, 255);
    // Stored as the opposite number: the bar runs from -30 on the left to -120 on the right.
    HScroll1->setRange(30, 120);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(10);
    // The signals are connected further down, so this does not update the text. The text box and
    // the starting labels must be given matching values by hand.
    HScroll1->setValue(75);
    txtDDF = place(new forms::TextBox, "txtDDF", 3180, 2940, 780, 315);
    txtDDF->setText("-7.5");
    txtDDF->setAccessibleName(Label5->text());
    forms::setReadOut(HScroll1, txtDDF);
    chkTLOnly = place(new forms::CheckBox("Show tile line locations only"), "chkTLOnly", 240, 3420,
                      3720, 300);
    cmdOK = place(new QPushButton("OK"), "cmdOK", 240, 3900, 2760, 375);
    cmdOK->setDefault(true);
    cmdHelp = place(new QPushButton("?"), "cmdHelp", 3180, 3900, 780, 375);
    cmdHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(4200, 4440);

    connect(HScroll1, &forms::ScrollBar::Change, this, &frmDDSettings::HScroll1_Change);
    connect(HScroll1, &forms::ScrollBar::Scroll, this, &frmDDSettings::HScroll1_Change);
    connect(chkTLOnly, &forms::CheckBox::Click, this, &frmDDSettings::chkTLOnly_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmDDSettings::cmdOK_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDDSettings::cmdHelp_Click);
    // Its buttons set the finder's cut-offs and draw on the finder's map.
    closeWith(finder.openerWidget());
}

int frmDDSettings::classWidthTenths() const {
    return -HScroll1->value();
}

// Moving the bar triggers HScroll1_Change, which updates the text and limits: -120 sets the bar to
// 120 and the text to "-12.0".
void frmDDSettings::setClassWidthTenths(int v) {
    HScroll1->setValue(-v);
}

void frmDDSettings::formLoad() {
    placeFrom(finder_.openerWidget(), 600, 600);
    DrawDDLegend();
    // The shared flag and the check box are reset together, so a newly loaded window does not
    // inherit an earlier choice.
    st_.finder.TLOnly = false;
    chkTLOnly->setChecked(false);
    forms::markChosen(chkTLOnly, false);
}

// Draws in the unit square set by the constructor, one line per class at 0.1, 0.3, 0.5, 0.7 and
// 0.9. The top line leaves a gap from 0.48 to 0.52 for the red circle of radius 0.02.
void frmDDSettings::DrawDDLegend() {
    VC1->cls();
    VC1->setDrawWidth(2);
    VC1->setForeColour(forms::qbColor(0));
    VC1->box(0, 0, 1, 1, false);
    VC1->setForeColour(forms::qbColor(7));
    VC1->line(0.1, 0.1, 0.48, 0.1);
    VC1->line(0.52, 0.1, 0.9, 0.1);
    VC1->setDrawWidth(1);
    VC1->setForeColour(forms::qbColor(4));
    VC1->circle(0.5, 0.1, 0.02);
    VC1->setDrawWidth(2);
    VC1->setForeColour(forms::qbColor(7));
    for (double y : {0.3, 0.5, 0.7, 0.9})
        VC1->line(0.1, y, 0.9, y);
    VC1->setForeColour(forms::qbColor(0));
    // The three deepest classes get black dots of width 2, 3 and 4, drawn after the grey lines so
    // that they lie on top.
    for (int k = 0; k < 3; ++k) {
        VC1->setDrawWidth(2 + k);
        VC1->pset(0.5, 0.5 + 0.2 * k);
    }
    VC1->refreshNow();
}

// The text must be written first, because ShowDDClassLimits reads it back. A bar value of 75
// becomes -75 tenths and then "-7.5".
void frmDDSettings::HScroll1_Change() {
    txtDDF->setText(QString::fromStdString(rt::format(classWidthTenths() / 10.0, "0.0")));
    forms::repaintNow(txtDDF);
    ShowDDClassLimits();
}

void frmDDSettings::ShowDDClassLimits() {
    const double c = rt::leadingValue(txtDDF->text().toStdString());
    // The limits are one, two and three times the width: -3.0 gives -3.0, -6.0 and -9.0.
    for (int k = 0; k < 3; ++k) {
        const QString s = QString::fromStdString(rt::format(c * (k + 1), "0.0"));
        lblA[static_cast<std::size_t>(k)]->setText(s);
        lblB[static_cast<std::size_t>(k)]->setText(s);
    }
}

void frmDDSettings::chkTLOnly_Click() {
    const bool on = chkTLOnly->isChecked();
    forms::markChosen(chkTLOnly, on);
    st_.finder.TLOnly = on;
}

void frmDDSettings::cmdOK_Click() {
    // Typed text that is no number has no class width to draw with.
    const auto c = rt::parseNumber(txtDDF->text().toStdString());
    // The cut-offs and the map stay untouched and the window remains open for a correction.
    if (!c) {
        st_.dialogs().beep();
        return;
    }
    // The cut-offs have to be set before the map is drawn with them.
    finder_.SetCutOffs(*c);
    hide();
    finder_.DrawFinalDDMap();
}

void frmDDSettings::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "39b");
}

} // namespace mapper
