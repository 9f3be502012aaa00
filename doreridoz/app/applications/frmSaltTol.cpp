// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmSaltTol.h"

#include "common/helpwindow.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/applications/yield_loss.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {

// Lets the user pick a crop's salt tolerance and the weights of the sampled depths, and hands both
// to the yield loss window that opened it. formLoad takes the crop number and the unit flag from
// that window and fills in starting values; after that the list and the option buttons rewrite the
// text boxes. Those boxes are the data: OK checks them, parses them back and passes them on, while
// Cancel passes nothing. On closing, the yield loss window is told, unless it has already been
// destroyed.
constexpr const char* Title = "TAVO-Doreridoz";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Sets text, colour and lock together so they can't drift apart. Colour 4 goes with values of the
// crop table, 9 with computed weights and with boxes the user may edit.
void showValue(forms::TextBox* t, const QString& text, int colour, bool locked) {
    t->setText(text);
    forms::setForeColour(t, forms::qbColor(colour));
    t->setLocked(locked);
}

} // namespace

// Only builds and wires the window. The values come in formLoad, which needs the crop number and
// unit flag of the yield loss window.
frmSaltTol::frmSaltTol(CalState& state, MainView& main, RegressionHub& hub, frmYieldLoss& yieldLoss)
    : forms::FormWindow(yieldLoss), st_(state), main_(main), hub_(hub), yl_(yieldLoss) {
    setObjectName("frmSaltTol");
    // It hands its crop to the yield loss window, and closes with it. A window being deleted
    // is not told that this one closed.
    connect(&yieldLoss, &QObject::destroyed, this, [this] { ylGone_ = true; });
    closeWith(&yieldLoss);
    setWindowTitle("Salt Tolerance Cut-off Levels:  Crop #");

    Frame1 = place(new QGroupBox("Please Select a Salt Tolerance Curve"), "Frame1", 120, 120, 6360,
                   2580);
    Label1 = place(new QLabel("Crop Type:"), "Label1", 240, 375, 1140, 255, Frame1);
    Combo1 = place(new forms::ComboBox, "Combo1", 1440, 330, 2880, 315, Frame1);
    Combo1->setToolTip(" select your crop type from this list ");
    Label2 = place(new QLabel("Salt Tolerance Parameters:"), "Label2", 240, 810, 3600, 255, Frame1);
    Label3 = place(new QLabel("Threshhold:"), "Label3", 240, 1200, 1140, 255, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 1440, 1155, 1080, 315, Frame1);
    Text1->setToolTip(" enter your custom threshhold value here ");
    Label4 = place(new QLabel("Slope (%):"), "Label4", 2760, 1200, 1080, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 3900, 1155, 1080, 315, Frame1);
    Text2->setToolTip(" enter your custom slope value here ");
    Label5 = place(new QLabel("Crop name:"), "Label5", 240, 1620, 1140, 255, Frame1);
    Text3 = place(new forms::TextBox, "Text3", 1440, 1575, 3540, 315, Frame1);
    Label6 = place(new QLabel("Note: select \"custom\" from the crop list to enter your own "
                              "threshhold and slope values."),
                   "Label6", 240, 2010, 5880, 450, Frame1);
    Label6->setWordWrap(true);

    Frame2 = place(new QGroupBox("Please Define the Depth Integration Weights"), "Frame2", 120,
                   2820, 6360, 2460);
    Option3 = place(new forms::OptionButton("equal weighting across depths"), "Option3", 240, 330,
                    4200, 285, Frame2);
    Option3->setToolTip(" use an equal weighting depth integration scheme ");
    Option4 = place(new forms::OptionButton("linear weighting across depths"), "Option4", 240, 660,
                    4200, 285, Frame2);
    Option4->setToolTip(" use a linear weighting depth integration scheme ");
    Option5 = place(new forms::OptionButton("user defined weighting across depths"), "Option5", 240,
                    990, 4200, 285, Frame2);
    Option5->setToolTip(" define your own depth weighting scheme below ");
    Label7 = place(new QLabel("Depth:"), "Label7", 240, 1530, 900, 255, Frame2);
    Label8 = place(new QLabel("Weight:"), "Label8", 240, 1935, 900, 255, Frame2);
    // All six columns are created whatever the model has; the weight functions show just those in
    // use. The last one starts at 1200 + 840 * 5 = 5400 and ends at 6180, inside the frame's width
    // of 6360.
    for (int i = 0; i < 6; ++i) {
        lblD[static_cast<std::size_t>(i)] = place(new QLabel(QString("depth %1").arg(i + 1)),
                                                  QString("lblD(%1)").arg(i).toUtf8().constData(),
                                                  1200 + 840 * i, 1530, 780, 255, Frame2);
        LblW[static_cast<std::size_t>(i)] =
            place(new forms::TextBox, QString("LblW(%1)").arg(i).toUtf8().constData(),
                  1200 + 840 * i, 1890, 780, 315, Frame2);
        // The box has no caption of its own, so assistive tools get one such as "Weight: depth 1".
        LblW[static_cast<std::size_t>(i)]->setAccessibleName(
            Label8->text() + " " + lblD[static_cast<std::size_t>(i)]->text());
    }

    Command2 = place(new QPushButton("OK"), "Command2", 120, 5400, 1800, 420);
    Command2->setDefault(true); // Enter accepts what the window shows
    Command2->setToolTip(" invoke the above specified salt tolerance options ");
    Command1 = place(new QPushButton("Cancel"), "Command1", 2100, 5400, 1800, 420);
    Command1->setToolTip(" exit without invoking any salt tolerance options ");
    CHelp = place(new QPushButton("H"), "CHelp", 6000, 5400, 480, 420);
    CHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(6600, 5940);

    // Connected after every widget exists, because the handlers reach for the list, the options
    // and both label arrays.
    connect(Combo1, &forms::ComboBox::Click, this, &frmSaltTol::Combo1_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmSaltTol::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frmSaltTol::Option4_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frmSaltTol::Option5_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSaltTol::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSaltTol::Command1_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSaltTol::CHelp_Click);
}

void frmSaltTol::formLoad() {
    placeFrom(&yl_, 250, 250);
    copyBackColour(main_.openerWidget());
    // Must come before the title and SetCropTol: the first needs cropNumber, the second eceIsDsm.
    // The caption set by the constructor ends in "Crop #", so crop 2 reads "Crop #2".
    GetYLInfo();
    setWindowTitle(windowTitle() + QString::number(cropNumber));
    Option3->select();
    LoadCropVals();
    // Row 1 is the first crop of the table proper, since row 0 stands for the custom entry.
    Combo1->setListIndex(1);
    SetCropTol(1);
}

int frmSaltTol::depths() const {
    // There are six weight boxes, so the result is kept within 1 to 6, and loops bounded by it
    // can't run past the arrays: 0 becomes 1 and 8 becomes 6.
    return std::clamp(st_.calibration.depths, 1, 6);
}

void frmSaltTol::GetYLInfo() {
    cropNumber = yl_.CC_num;
    eceIsDsm = yl_.Ece_is_dsm;
}

void frmSaltTol::LoadCropVals() {
    // Filling the list is not a choice of the user: row 1 is chosen next.
    const QSignalBlocker quiet(Combo1);
    // Items have to stay in table order, as the list row is used directly as the table index in
    // SetCropTol.
    Combo1->clear();
    for (const applications::CropTolerance& c : applications::cropToleranceTable())
        Combo1->addItem(c.name);
}

// The row must be a valid table index; it isn't checked here, and Combo1_Click filters out -1
// first. The threshold is converted for display according to eceIsDsm, and that displayed figure
// is what OK later hands over.
void frmSaltTol::SetCropTol(int row) {
    const applications::CropTolerance& c =
        applications::cropToleranceTable()[static_cast<std::size_t>(row)];
    showValue(Text1, qs(rt::format(applications::shownThreshold(c.threshold, eceIsDsm), "0.00")), 4,
              true);
    showValue(Text2, qs(rt::format(c.slope, "0.00")), 4, true);
    showValue(Text3, c.name, 4, true);
}

void frmSaltTol::Combo1_Click() {
    const int row = Combo1->currentIndex();
    // An index of -1 means that no row is selected, so there is nothing to show.
    if (row < 0)
        return;
    // The custom row empties and unlocks the boxes. CustomCrop makes OK validate them, which it
    // skips for the locked values of a table crop.
    if (row == 0) {
        showValue(Text1, "", 9, false);
        showValue(Text2, "", 9, false);
        showValue(Text3, "custom crop", 9, false);
        CustomCrop = true;
        return;
    }
    CustomCrop = false;
    SetCropTol(row);
}

// Repaints all three, since choosing one option also unchecks another, whose mark has to go.
void frmSaltTol::paintOptions() {
    for (forms::OptionButton* o : {Option3, Option4, Option5})
        forms::markChosen(o, o->isChecked());
}

void frmSaltTol::Option3_Click() {
    paintOptions();
    SetWghtVec();
}
void frmSaltTol::Option4_Click() {
    paintOptions();
    SetWghtVec();
}
void frmSaltTol::Option5_Click() {
    paintOptions();
    SetCustomWghtVec();
}

// Serves both computed schemes; anything but Option3 counts as linear. It overwrites weights the
// user typed, so going back to Option5 starts with empty boxes.
void frmSaltTol::SetWghtVec() {
    const int d = depths();
    const std::vector<double> w = applications::depthWeights(
        Option3->isChecked() ? applications::Weighting::Equal : applications::Weighting::Linear, d);
    // Runs over all six boxes to hide the unused ones too, but reads w only below d. With two
    // depths, boxes 0 and 1 are filled and 2 to 5 hidden.
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool used = i < d;
        lblD[k]->setVisible(used);
        LblW[k]->setVisible(used);
        if (used)
            showValue(LblW[k], qs(rt::format(w[k], "0.000")), 9, true);
    }
}

// Shows the same boxes as SetWghtVec but blank and editable, so the user has to fill them before
// OK accepts the scheme.
void frmSaltTol::SetCustomWghtVec() {
    const int d = depths();
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lblD[k]->setVisible(i < d);
        LblW[k]->setVisible(i < d);
        if (i < d)
            showValue(LblW[k], "", 9, false);
    }
}

void frmSaltTol::message(const char* text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Only checks the two texts and stores nothing. It sets ok to false on an error and otherwise
// leaves it alone, so the caller has to start with true.
void frmSaltTol::SetCustomCuts(bool& ok) {
    const applications::CropEntryError e =
        applications::checkCustomCuts(Text1->text().toStdString(), Text2->text().toStdString());
    if (e != applications::CropEntryError::None) {
        ok = false;
        message(applications::cropEntryMessage(e));
    }
}

// Collects just the boxes in use; the hidden ones may hold nothing and must not count as errors.
// As in SetCustomCuts, ok is only ever lowered.
void frmSaltTol::CheckCustomWghtVec(bool& ok) {
    std::vector<std::string> texts;
    for (int i = 0; i < depths(); ++i)
        texts.push_back(LblW[static_cast<std::size_t>(i)]->text().toStdString());
    const applications::CropEntryError e = applications::checkCustomWeights(texts);
    if (e != applications::CropEntryError::None) {
        ok = false;
        message(applications::cropEntryMessage(e));
    }
}

// Checks run one at a time, and the first failure returns with the window still open and the
// entries intact. Nothing reaches the yield loss window until all have passed.
void frmSaltTol::Command2_Click() {
    bool ok = true;
    if (CustomCrop) {
        SetCustomCuts(ok);
        if (!ok)
            return;
    }
    // The name heads the crop's column of the yield loss prediction file between double quotes.
    if (!rt::quotable(Text3->text().toStdString())) {
        message("Error!  A crop name can not hold a double quote (\") or a line break.\n"
                "Please re-enter this name...");
        forms::focusNextStep(Text3);
        Text3->selectAll();
        return;
    }
    if (Option5->isChecked()) {
        CheckCustomWghtVec(ok);
        if (!ok)
            return;
    }
    // The crop goes over before the window closes, because closing triggers saltTolClosed on the
    // yield loss window.
    AssignData();
    close();
}

void frmSaltTol::AssignData() {
    // Read back as shown: a table crop goes over with its two-decimal values and the
    // computed weights with their three decimals.
    const auto value = [](const QLineEdit* t) {
        // Text that isn't a number becomes 0. Custom cuts and weights were checked before this
        // point, and the other boxes hold formatted numbers.
        return rt::parseNumber(t->text().toStdString()).value_or(0);
    };
    std::vector<double> weights;
    for (int i = 0; i < depths(); ++i)
        weights.push_back(value(LblW[static_cast<std::size_t>(i)]));
    // Names the scheme for the receiver; custom is what remains when neither computed option is
    // checked.
    const char* weighting = Option4->isChecked()   ? "linear"
                            : Option3->isChecked() ? "equal"
                                                   : "custom";
    // Rounded figures go over: a computed weight of 0.3333 is shown as 0.333 and arrives as 0.333.
    yl_.RetrieveCropInfo(cropNumber, true, Text3->text().toStdString(), value(Text1), value(Text2),
                         weights, weighting);
}

void frmSaltTol::Command1_Click() {
    close();
}

void frmSaltTol::CHelp_Click() {
    common::ShowHelpDoc(st_, "72");
}

void frmSaltTol::closeEvent(QCloseEvent* e) {
    // The base class goes first, since isUnloaded tells only afterwards whether the window really
    // closed. ylGone_ keeps the call off a yield loss window that has been destroyed, as yl_ is a
    // plain reference to it.
    FormWindow::closeEvent(e);
    if (isUnloaded() && !ylGone_)
        yl_.saltTolClosed();
}

} // namespace doreridoz
