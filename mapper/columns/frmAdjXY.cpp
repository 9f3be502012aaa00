// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAdjXY.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "mapper/columns/columns.h"
#include "mapper/main_view.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace mapper {

namespace {

constexpr const char* Title = "TAVO-Lorvane";

QLabel* readOut(forms::FormWindow* w, QWidget* frame, const char* name, int left, int top) {
    // The read-outs share one size, so a caller gives only the position inside the frame.
    QLabel* l = w->place(new QLabel, name, left, top, 1740, 285, frame);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

frmAdjXY::frmAdjXY(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmAdjXY");
    setWindowTitle("Adjust (center and/or scale) X,Y Coordinates");
    setClientSizeTwips(7680, 5880);

    // The control pointers have no value until they are placed here, and a frame must be placed
    // before the controls that name it as their parent.
    Frame1 = place(new QGroupBox("Current X,Y Coordinate Values:"), "Frame1", 120, 120, 7440, 1380);
    Label3 = place(new QLabel("Mid-point"), "Label3", 1800, 300, 1740, 255, Frame1);
    Label4 = place(new QLabel("Minimum"), "Label4", 3660, 300, 1740, 255, Frame1);
    Label5 = place(new QLabel("Maximum"), "Label5", 5520, 300, 1740, 255, Frame1);
    for (QLabel* l : {Label3, Label4, Label5})
        l->setAlignment(Qt::AlignCenter);
    Label1 = place(new QLabel("X Coordinate:"), "Label1", 120, 630, 1500, 255, Frame1);
    Label2 = place(new QLabel("Y Coordinate:"), "Label2", 120, 990, 1500, 255, Frame1);
    lblXmu = readOut(this, Frame1, "lblXmu", 1800, 615);
    lblXmin = readOut(this, Frame1, "lblXmin", 3660, 615);
    lblXmax = readOut(this, Frame1, "lblXmax", 5520, 615);
    lblYmu = readOut(this, Frame1, "lblYmu", 1800, 975);
    lblYmin = readOut(this, Frame1, "lblYmin", 3660, 975);
    lblYmax = readOut(this, Frame1, "lblYmax", 5520, 975);

    Frame2 = place(new QGroupBox("Shift X,Y Coordinates:"), "Frame2", 120, 1620, 7440, 1380);
    chkCenter = place(new forms::CheckBox("Shift X,Y coordinates by subtracting off the following "
                                          "minimum values"),
                      "chkCenter", 120, 300, 7200, 300, Frame2);
    Label6 = place(new QLabel("X-Minimum"), "Label6", 360, 690, 1200, 255, Frame2);
    txtCx = place(new forms::TextBox, "txtCx", 1560, 660, 1680, 315, Frame2);
    Label7 = place(new QLabel("Y-Minimum"), "Label7", 3480, 690, 1200, 255, Frame2);
    txtCy = place(new forms::TextBox, "txtCy", 4680, 660, 1680, 315, Frame2);

    Frame3 = place(new QGroupBox("Rescale X,Y Coordinates:"), "Frame3", 120, 3120, 7440, 1740);
    optNone = place(new forms::OptionButton("No scale adjustment"), "optNone", 120, 300, 3600, 300,
                    Frame3);
    optUTM = place(new forms::OptionButton("UTMs (meters) to feet"), "optUTM", 120, 630, 3600, 300,
                   Frame3);
    optOther = place(new forms::OptionButton("User defined scale factor"), "optOther", 120, 960,
                     3600, 300, Frame3);
    Label8 = place(new QLabel("Scale Factor:"), "Label8", 360, 1350, 1320, 255, Frame3);
    txtScale = place(new forms::TextBox, "txtScale", 1680, 1320, 1560, 315, Frame3);

    cmdCalculate =
        place(new QPushButton("Calculate Adjustments"), "cmdCalculate", 240, 5160, 2640, 435);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 3120, 5160, 1560, 435);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6960, 5160, 600, 435);

    // The handlers must be connected before formLoad runs, because its select() and setChecked()
    // calls rely on them to fill the scale box and set the colours.
    connect(chkCenter, &forms::CheckBox::Click, this, &frmAdjXY::chkCenter_Click);
    connect(optNone, &forms::OptionButton::Click, this, &frmAdjXY::optNone_Click);
    connect(optUTM, &forms::OptionButton::Click, this, &frmAdjXY::optUTM_Click);
    connect(optOther, &forms::OptionButton::Click, this, &frmAdjXY::optOther_Click);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmAdjXY::cmdCalculate_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmAdjXY::cmdDone_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAdjXY::cmdHelp_Click);
    // Ranges and minima shown for another table would shift the new one by the wrong origin.
    holdData(kind::All);
}

void frmAdjXY::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    // Raises Click, so optUTM_Click marks the option and writes 3.28084 into the scale box.
    optUTM->select();
    // Must come before the minimum boxes are filled: it sets XRange, YRange and RangeFormat, which
    // they use.
    ShowXYRange();
    chkCenter->setChecked(true);
    // The calculation reads this text back, so the shift is the rounded minimum and not the exact
    // one. A minimum of 500000.004 is shown as 500000.00, and 0.004 is left over after the shift.
    txtCx->setText(QString::fromStdString(rt::format(XRange.lo, RangeFormat)));
    txtCy->setText(QString::fromStdString(rt::format(YRange.lo, RangeFormat)));
}

// Reads the table afresh on each call, so the same method serves for the values before and after
// the change.
void frmAdjXY::ShowXYRange() {
    GetXYRange(st_.data.DataMat, st_.data.RowCount, XRange, YRange);
    // The mean of the two extents picks one format for all six read-outs. Extents of 100 and 50
    // give 75, which is above 1 and so gets two decimals.
    const double m = (std::fabs(XRange.hi - XRange.lo) + std::fabs(YRange.hi - YRange.lo)) / 2;
    // The member RangeFormat hides the function of the same name, so the call needs the namespace.
    RangeFormat = mapper::RangeFormat(m);
    const std::pair<QLabel*, double> readOuts[] = {
        {lblXmu, (XRange.lo + XRange.hi) / 2}, {lblXmin, XRange.lo}, {lblXmax, XRange.hi},
        {lblYmu, (YRange.lo + YRange.hi) / 2}, {lblYmin, YRange.lo}, {lblYmax, YRange.hi}};
    for (const auto& [label, value] : readOuts) {
        label->setText(QString::fromStdString(rt::format(value, RangeFormat)));
        forms::repaintNow(label);
    }
}

// Changes only the colours. The minima stay in their boxes and are used again if the shift is
// ticked again; without the tick GetAdjustFactors does not look at them.
void frmAdjXY::chkCenter_Click() {
    const bool on = chkCenter->isChecked();
    forms::markChosen(chkCenter, on);
    for (forms::TextBox* t : {txtCx, txtCy})
        forms::setBackColour(t, forms::qbColor(on ? 15 : 7));
}

// Goes over all three options so that the mark of the previous choice is removed. A factor typed
// earlier is overwritten.
void frmAdjXY::chooseScale(forms::OptionButton* chosen, const char* text) {
    for (forms::OptionButton* o : {optNone, optUTM, optOther})
        forms::markChosen(o, o == chosen);
    txtScale->setText(text);
}

// The text is for display: with ScaleKind::None the factor is 1 whatever the box holds.
void frmAdjXY::optNone_Click() {
    chooseScale(optNone, "1.00000");
}
// Feet per metre, so 100 m become 328.084 ft. The user may still edit the box, and the edited text
// is what gets checked and used.
void frmAdjXY::optUTM_Click() {
    chooseScale(optUTM, "3.28084");
}
// Left empty so that the user has to type a factor; an empty box is refused as non-numeric.
void frmAdjXY::optOther_Click() {
    chooseScale(optOther, "");
}

// Checks the settings, changes the table, shows the new ranges and then tells the other windows.
// Both refusals return before the controls are hidden, so the user can correct the entry and try
// again.
void frmAdjXY::cmdCalculate_Click() {
    AdjustSettings s;
    s.center = chkCenter->isChecked();
    s.cx = txtCx->text().toStdString();
    s.cy = txtCy->text().toStdString();
    s.scale = optNone->isChecked()  ? ScaleKind::None
              : optUTM->isChecked() ? ScaleKind::UTM
                                    : ScaleKind::Other;
    s.scaleText = txtScale->text().toStdString();
    const AdjustFactors f = GetAdjustFactors(s);
    if (!f.ok) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(f.message, forms::Buttons::OK, Title);
        return;
    }
    ShiftX = f.ShiftX;
    ShiftY = f.ShiftY;
    ScaleFactor = f.ScaleFactor;
    forms::WaitCursor busy(*this);
    // A result here is the error text. The table is then still as it was, so neither the read-outs
    // nor the other windows need an update.
    if (const auto error = adjustCoordinates(st_.data.DataMat, st_.data.RowCount, f)) {
        // Restored before the message box opens, which would otherwise wait for the user under the
        // busy cursor.
        busy.restore();
        st_.dialogs().beep();
        st_.dialogs().msgBox(*error, forms::Buttons::OK, Title);
        return;
    }
    // Also picks the format again, since the extents may have changed by the scale factor.
    ShowXYRange();
    busy.restore();
    // The change is already in the table and closing does not undo it, so the button no longer
    // offers to cancel.
    cmdDone->setText("Done");
    forms::repaintNow(cmdDone);
    // Allows one change per opening. The boxes still hold the old minima, and a second calculation
    // would subtract them from coordinates that are already shifted.
    cmdCalculate->setVisible(false);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    // Other windows drew or copied the old coordinates; this one shows the new ones.
    st_.dataChanged(kind::Coordinates, this);
}

// Closing alone never touches the table; only cmdCalculate_Click writes to it.
void frmAdjXY::cmdDone_Click() {
    close();
}

void frmAdjXY::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "36");
}

} // namespace mapper
