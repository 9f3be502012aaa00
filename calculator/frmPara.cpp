// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmPara.h"

#include "calculator/frmEccupmth.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace calculator {

// Lets the user pick the model and the clay equation through controls bound to the shared state in
// st_.model. The constructor places the controls and wires their clicks, then formLoad fills them
// from that state. Option handlers write a choice back at once and adapt what is visible, while
// typed B0 and B1 stay in their boxes until cmdOK_Click has them checked.
frmPara::frmPara(CalcState& state, frmEccupmth& main)
    : forms::FormWindow(main), st_(state), main_(main) {
    setObjectName("frmPara");
    setWindowTitle("Adjustable VUZE Model Parameters");

    Frame2 = place(new QGroupBox("VUZE Model Type"), "Frame2", 120, 120, 8640, 1920);
    optModel1 =
        place(new forms::OptionButton("use ordinary VUZE model (Vantry 1989 standard model)"),
              "optModel1", 240, 330, 8280, 315, Frame2);
    optModel2 = place(
        new forms::OptionButton("use dynamic water content partitioning (Dy-VUZE) model (Ollam and "
                                "Prael, 2003)"),
        "optModel2", 240, 690, 8280, 315, Frame2);
    chkAdjust = place(new forms::CheckBox("adjust Dy-VUZE model parameters"), "chkAdjust", 540,
                      1080, 3600, 315, Frame2);
    lblB0 = place(new QLabel("B0"), "lblB0", 840, 1485, 360, 285, Frame2);
    txtBeta0 = place(new forms::TextBox, "txtBeta0", 1260, 1455, 1020, 315, Frame2);
    txtBeta0->setAccessibleName(lblB0->text());
    lblB1 = place(new QLabel("B1"), "lblB1", 2640, 1485, 360, 285, Frame2);
    txtBeta1 = place(new forms::TextBox, "txtBeta1", 3060, 1455, 1020, 315, Frame2);
    txtBeta1->setAccessibleName(lblB1->text());

    Frame1 =
        place(new QGroupBox("Estimation of SP from % Clay: "), "Frame1", 120, 2160, 8640, 1140);
    optSP1 = place(new forms::OptionButton("use Vantry 1989 equation:  SP = 27.25 + 0.76(%clay)"),
                   "optSP1", 240, 330, 8280, 315, Frame1);
    optSP2 = place(new forms::OptionButton(
                       "use generalized Arid Southwest equation:  SP = 15.0 + 1.00(%clay)"),
                   "optSP2", 240, 690, 8280, 315, Frame1);

    cmdOK = place(new QPushButton("OK"), "cmdOK", 3840, 3420, 1200, 420);

    // Wired before formLoad selects any option, because ShowModelParameters relies on
    // optModel1_Click to hide the adjust box.
    connect(optModel1, &forms::OptionButton::Click, this, &frmPara::optModel1_Click);
    connect(optModel2, &forms::OptionButton::Click, this, &frmPara::optModel2_Click);
    connect(optSP1, &forms::OptionButton::Click, this, &frmPara::optSP1_Click);
    connect(optSP2, &forms::OptionButton::Click, this, &frmPara::optSP2_Click);
    connect(chkAdjust, &forms::CheckBox::Click, this, &frmPara::chkAdjust_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPara::cmdOK_Click);
    // The width is the 8640 of the frames plus a margin of 120 on either side; the height is the
    // button's bottom edge, 3420 + 420, plus 120.
    setClientSizeTwips(8880, 3960);
}

void frmPara::formLoad() {
    copyBackColour(st_.mainWindow);
    if (st_.mainWindow)
        placeFrom(st_.mainWindow, 600, 900);
    ShowModelParameters();
}

void frmPara::ShowModelParameters() {
    // Any value other than 1 selects the second option, here and for the model below.
    if (st_.model.SPEquation == 1)
        optSP1->select();
    else
        optSP2->select();
    if (st_.model.VUZEModel == 1)
        optModel1->select();
    else
        optModel2->select();
    txtBeta0->setText(QString::fromStdString(rt::format(st_.model.Beta0, "0.00")));
    txtBeta1->setText(QString::fromStdString(rt::format(st_.model.Beta1, "0.00")));
    // optModel2_Click leaves the B0 and B1 controls as they are, so they are hidden here for a
    // window that opens on model 2.
    showBetas(false);
    chkAdjust->setChecked(false);
}

void frmPara::showBetas(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(lblB0), static_cast<QWidget*>(lblB1),
                       static_cast<QWidget*>(txtBeta0), static_cast<QWidget*>(txtBeta1)})
        w->setVisible(shown);
}

void frmPara::optModel1_Click() {
    st_.model.VUZEModel = 1;
    // cmdOK_Click looks at the tick, not at visibility, so a tick left on the hidden box would
    // still have B0 and B1 checked.
    chkAdjust->setChecked(false);
    chkAdjust->hide();
    showBetas(false);
    // The call passes no model number, so VUZEModel has to be set before it.
    main_.showModelInUse();
}

void frmPara::optModel2_Click() {
    st_.model.VUZEModel = 2;
    chkAdjust->show();
    main_.showModelInUse();
}

void frmPara::optSP1_Click() {
    st_.model.SPEquation = 1;
}

void frmPara::optSP2_Click() {
    st_.model.SPEquation = 2;
}

void frmPara::chkAdjust_Click() {
    showBetas(chkAdjust->isChecked());
}

bool frmPara::ValidateModelParameters() {
    auto refuse = [this](const char* text) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(text);
        return false;
    };
    // Typed numbers read with "." whatever the locale.
    const auto b0 = rt::parseNumber(txtBeta0->text().toStdString());
    const auto b1 = rt::parseNumber(txtBeta1->text().toStdString());
    if (!b0 || !b1)
        return refuse("Error! Non-numeric Dy-VUZE model parameters detected!");
    // Checked before B0 because B0's limits scale with B1; with B1 at least 1, lower is always
    // below upper.
    if (*b1 < 1 || *b1 > 30)
        return refuse("Error! B1 model parameter is out of range.");
    // The water content (% of field capacity) at which the partition is half and half,
    // -100 B0 / B1, must lie between 25 and 75.
    const double lower = -0.75 * *b1;
    // For B1 = 20 the limits are -15 and -5, both allowed; B0 = -10 puts the midpoint at 50.
    const double upper = -0.25 * *b1;
    if (*b0 < lower || *b0 > upper)
        return refuse("Error! B0 model parameter is out of range.");
    // Stored only after every check has passed, so a refusal leaves the earlier pair untouched.
    st_.model.Beta0 = *b0;
    st_.model.Beta1 = *b1;
    return true;
}

void frmPara::cmdOK_Click() {
    // A refusal keeps the window open with the typed text; without the tick the text is not even
    // parsed.
    if (chkAdjust->isChecked() && !ValidateModelParameters())
        return;
    close();
}

} // namespace calculator
