// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZEPara.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

// Offers the choice between the ordinary, the optimised and a user-specified VUZE model and passes
// it to the analysis window. The constructor builds the controls, sets the bars' ranges and
// connects the signals; formLoad then sets the starting choice from the analysis window's model.
// The click and bar handlers change only what this window shows. Nothing reaches the analysis
// window until cmdOK_Click reads the controls, so closing by Cancel has nothing to undo.
frmVUZEPara::frmVUZEPara(CalState& state, frmVUZEAnalysis& analysis)
    : forms::FormWindow(analysis), st_(state), analysis_(analysis) {
    setObjectName("frmVUZEPara");
    // It works on the analysis' model choice.
    closeWith(&analysis);
    setWindowTitle("Advanced VUZE Model Options");

    Frame1 = place(new QGroupBox("VUZE model specification"), "Frame1", 120, 120, 6000, 3780);
    optM1 = place(new forms::OptionButton("use ordinary VUZE model"), "optM1", 240, 300, 5520, 285,
                  Frame1);
    optM2 = place(new forms::OptionButton("use currently optimized VUZE model"), "optM2", 240, 600,
                  5520, 285, Frame1);
    optM3 = place(new forms::OptionButton("use a user specified VUZE model"), "optM3", 240, 900,
                  5520, 285, Frame1);
    // The box is the parent of the model type buttons, bars and text boxes below, so hiding it
    // hides them together.
    frameUserSpec = place(new QGroupBox("SWC (scaled water content) parameter estimates:"),
                          "frameUserSpec", 240, 1260, 5520, 2400, Frame1);
    optDyW = place(new forms::OptionButton("Use Logistic Model"), "optDyW", 240, 300, 2400, 285,
                   frameUserSpec);
    optNEq = place(new forms::OptionButton("Use NonEq Model"), "optNEq", 2880, 300, 2400, 285,
                   frameUserSpec);
    Label2 = place(new QLabel("Slope parameter (range: 2 to 25):"), "Label2", 240, 720, 3600, 255,
                   frameUserSpec);
    TextA1 = place(new forms::TextBox, "TextA1", 3960, 660, 1080, 315, frameUserSpec);
    HScrollSlope = place(new forms::ScrollBar(Qt::Horizontal), "HScrollSlope", 240, 1080, 4800, 255,
                         frameUserSpec);
    Label1 = place(new QLabel("Pivot-point (range 25% to 75%):"), "Label1", 240, 1500, 3600, 255,
                   frameUserSpec);
    TextA0 = place(new forms::TextBox, "TextA0", 3960, 1440, 1080, 315, frameUserSpec);
    HScrollPivot = place(new forms::ScrollBar(Qt::Horizontal), "HScrollPivot", 240, 1860, 4800, 255,
                         frameUserSpec);
    // Each bar sets the value of the box its caption names.
    HScrollSlope->setAccessibleName(Label2->text());
    HScrollPivot->setAccessibleName(Label1->text());
    forms::setReadOut(HScrollSlope, TextA1);
    forms::setReadOut(HScrollPivot, TextA0);
    Frame2 = place(new QGroupBox("VUZE output options"), "Frame2", 120, 4020, 6000, 720);
    chkSecIII = place(new forms::CheckBox("include VUZE section III output in report"), "chkSecIII",
                      240, 330, 5520, 285, Frame2);
    cmdOK = place(new QPushButton("OK"), "cmdOK", 120, 4920, 1800, 375);
    cmdOK->setDefault(true); // Enter accepts what the window shows
    cmdCancel = place(new QPushButton("Cancel"), "cmdCancel", 2100, 4920, 1800, 375);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 5640, 4920, 480, 375);
    setClientSizeTwips(6240, 5400);

    // The bar holds whole numbers, so it counts quarters of the slope: 8 to 100 stands for 2 to
    // 25. A single step is 0.25 and a page step 3. HScrollSlope_Change and cmdOK_Click both divide
    // by 4 and must change with this range.
    HScrollSlope->setRange(8, 100);
    HScrollSlope->setSingleStep(1);
    HScrollSlope->setPageStep(12);
    // The pivot is held as a whole percentage and needs no scaling for display; cmdOK_Click
    // divides it by 100.
    HScrollPivot->setRange(25, 75);
    HScrollPivot->setSingleStep(1);
    HScrollPivot->setPageStep(5);

    connect(optM1, &forms::OptionButton::Click, this, &frmVUZEPara::optM1_Click);
    connect(optM2, &forms::OptionButton::Click, this, &frmVUZEPara::optM2_Click);
    connect(optM3, &forms::OptionButton::Click, this, &frmVUZEPara::optM3_Click);
    connect(optDyW, &forms::OptionButton::Click, this, &frmVUZEPara::optDyW_Click);
    connect(optNEq, &forms::OptionButton::Click, this, &frmVUZEPara::optNEq_Click);
    connect(chkSecIII, &forms::CheckBox::Click, this, &frmVUZEPara::chkSecIII_Click);
    // The text boxes follow the bars while the thumb is dragged too.
    for (auto sig : {&forms::ScrollBar::Change, &forms::ScrollBar::Scroll}) {
        connect(HScrollSlope, sig, this, &frmVUZEPara::HScrollSlope_Change);
        connect(HScrollPivot, sig, this, &frmVUZEPara::HScrollPivot_Change);
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmVUZEPara::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmVUZEPara::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmVUZEPara::cmdHelp_Click);
}

void frmVUZEPara::formLoad() {
    placeFrom(&analysis_, 1500, 1000);
    copyBackColour(&analysis_);
    // These values and the texts below belong together: 60 / 4 is 15.00, and 50 is shown as 50.0.
    // Setting the texts directly makes them right whether or not setValue raises a change.
    HScrollSlope->setValue(60);
    HScrollPivot->setValue(50);
    TextA1->setText("15.00");
    TextA0->setText("50.0");
    chkSecIII->setChecked(false);
    forms::markChosen(chkSecIII, false);
    // The optimised model can be chosen only once the analysis window holds one, and is then the
    // starting choice. Otherwise the window opens on the ordinary model, whatever was used before,
    // and an immediate OK sends that.
    optM2->setEnabled(analysis_.model.MdlOpt);
    if (analysis_.model.MdlOpt)
        optM2->select();
    else
        optM1->select();
    markModels();
    frameUserSpec->setVisible(false);
    optNEq->select();
    optNEq_Click();
}

// Choosing one option button clears the others, so the three marks are refreshed together from the
// buttons' state.
void frmVUZEPara::markModels() {
    forms::markChosen(optM1, optM1->isChecked());
    forms::markChosen(optM2, optM2->isChecked());
    forms::markChosen(optM3, optM3->isChecked());
}

void frmVUZEPara::optM1_Click() {
    markModels();
    frameUserSpec->setVisible(false);
}

void frmVUZEPara::optM2_Click() {
    markModels();
    frameUserSpec->setVisible(false);
}

// Hiding the frame does not reset its bars, so values set earlier are still there when the user
// comes back to this option.
void frmVUZEPara::optM3_Click() {
    markModels();
    frameUserSpec->setVisible(true);
}

// Only the marks change here. The model type is read from optDyW when OK is pressed.
void frmVUZEPara::optDyW_Click() {
    forms::markChosen(optDyW, true);
    forms::markChosen(optNEq, false);
}

void frmVUZEPara::optNEq_Click() {
    forms::markChosen(optDyW, false);
    forms::markChosen(optNEq, true);
}

void frmVUZEPara::chkSecIII_Click() {
    forms::markChosen(chkSecIII, chkSecIII->isChecked());
}

// Two decimals show a quarter exactly: bar value 61 gives 15.25.
void frmVUZEPara::HScrollSlope_Change() {
    TextA1->setText(QString::fromStdString(rt::format(HScrollSlope->value() / 4.0, "0.00")));
    forms::repaintNow(TextA1);
}

void frmVUZEPara::HScrollPivot_Change() {
    TextA0->setText(QString::fromStdString(rt::format(HScrollPivot->value(), "0.0")));
    forms::repaintNow(TextA0);
}

// With optM2 chosen neither branch runs, and the analysis window keeps the optimised parameters it
// already has.
void frmVUZEPara::cmdOK_Click() {
    if (optM1->isChecked()) {
        // Intercept 30 with slope 0 is the pair used for the ordinary model; an optimisation run
        // that finds nothing better reports the same pair.
        analysis_.SpecifyOptParas(30, 0, false, 0);
    } else if (optM3->isChecked()) {
        // The bars, not the text boxes: typed text is display only.
        b1 = HScrollSlope->value() / 4.0;
        // Places the zero of b0 + b1 * x at x = pivot / 100. With slope 15 and pivot 50, b0 is -15
        // * 50 / 100 = -7.5, and the line is 0 at x = 0.5.
        b0 = -b1 * HScrollPivot->value() / 100;
        // Model type 2 is the logistic model and 1 the NonEq model; the ordinary model above is
        // sent as 0.
        analysis_.SpecifyOptParas(b0, b1, true, optDyW->isChecked() ? 2 : 1);
    }
    // Sent whichever model is chosen, so the report switch can be changed alone while the
    // optimised model stays.
    analysis_.PrintSecIII = chkSecIII->isChecked();
    close();
}

void frmVUZEPara::cmdCancel_Click() {
    close();
}

void frmVUZEPara::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "92");
}

} // namespace doreridoz
