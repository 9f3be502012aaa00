// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/diagnostics/frm2dScatter.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace doreridoz {

// Builds a dialog that collects how a prediction scatter plot is to be drawn and hands the result
// to the display window it was opened for. The constructor places and connects the controls, then
// formLoad resets the choices and narrows them to what the display's feed can serve. From then on
// a Click handler of an option or the check box writes one field of choice_, and the buttons'
// chosen look is derived from that value, so choice_ is the state to keep right. Command1_Click
// delivers it to the display, while Command2_Click reports a cancel instead.
frm2dScatter::frm2dScatter(CalState& state, MainView& main, frmScatterMain& display)
    : forms::FormWindow(display), st_(state), main_(main), display_(display) {
    setObjectName("frm2dScatter");
    // It hands its choices to the display window.
    closeWith(&display);
    setWindowTitle("2D Prediction Scatter Plot Initialization");

    Frame1 = place(new QGroupBox("Plot Type"), "Frame1", 120, 120, 4380, 4260);
    Frame1->setToolTip(" specify the plot type ");
    Option1 = place(new forms::OptionButton("Observed vs. Predicted"), "Option1", 240, 360, 3960,
                    255, Frame1);
    Option1->setToolTip("Click here to plot an observed vs. predicted plot");
    Option2 = place(new forms::OptionButton("Observed vs. Jack-Knifed Predicted"), "Option2", 240,
                    720, 3960, 255, Frame1);
    Option2->setToolTip("Click here to plot an observed vs. jack-knifed predicted plot");
    Frame2 = place(new QGroupBox("Data Stratification"), "Frame2", 240, 1200, 3900, 1560, Frame1);
    Frame2->setToolTip(" specify the data stratification (with respect to sampling depths) ");
    Option3 = place(new forms::OptionButton("By Depth"), "Option3", 240, 360, 3480, 255, Frame2);
    Option4 = place(new forms::OptionButton("All Depths Simultaneously"), "Option4", 240, 720, 3480,
                    255, Frame2);
    Option5 = place(new forms::OptionButton("Bulk Average Only"), "Option5", 240, 1080, 3480, 255,
                    Frame2);
    Check1 =
        place(new forms::CheckBox("Back-Transform Data"), "Check1", 240, 3000, 3000, 255, Frame1);
    Check1->setToolTip(" check this box to back-transform all log transformed data ");
    CHelp = place(new QPushButton("H"), "CHelp", 3960, 3840, 255, 255, Frame1);
    CHelp->setToolTip(" OnLine Help... ");
    Command1 = place(new QPushButton("Initialize Plot"), "Command1", 120, 4620, 2040, 375);
    Command1->setToolTip(" initialize the plot using the above specified options ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2460, 4620, 2040, 375);
    Command2->setToolTip(" exit without initializing the plot ");
    // The first button of each group is checked with its signals held back, so setting the
    // defaults runs no handler. The matching values of choice_ are set in formLoad.
    for (forms::OptionButton* o : {Option1, Option3}) {
        const QSignalBlocker quiet(o);
        o->setChecked(true);
    }

    connect(Option1, &forms::OptionButton::Click, this, &frm2dScatter::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frm2dScatter::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frm2dScatter::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frm2dScatter::Option4_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frm2dScatter::Option5_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frm2dScatter::Check1_Click);
    connect(Command1, &QPushButton::clicked, this, &frm2dScatter::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm2dScatter::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frm2dScatter::CHelp_Click);
}

// The display's feed must be filled before this runs, since the options on offer are worked out
// from it. The marks are first set for Option1 and Option3, to go with the choices just reset, and
// only then are the feed's limits applied.
void frm2dScatter::formLoad() {
    setClientSizeTwips(4620, 5220);
    placeFrom(&display_, 500, 250);
    copyBackColour(main_.openerWidget());
    choice_ = {};
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    forms::markChosen(Option3, true);
    forms::markChosen(Option4, false);
    forms::markChosen(Option5, false);
    // The choices the fit cannot serve are taken away: the bulk averages when it was not
    // fitted to them, the stepping through depths when there is only one, the back-transform
    // when nothing was logged.
    const ScatterFeed& feed = display_.feed();
    Option5->setEnabled(feed.bulkFit);
    // With a single depth Option3 loses its mark, its check and its use, and the selection moves
    // to Option4. In this class only Option4_Click writes StratType 2, so the selection has to
    // reach that handler for choice_ to follow.
    if (feed.depths == 1) {
        forms::markChosen(Option3, false);
        Option3->clear();
        Option3->setEnabled(false);
        Option4->select();
    }
    Check1->setEnabled(feed.logged);
}

// PlotType works as a flag: 0 marks Option1 and any other value marks Option2, which is why the -1
// from Option2_Click needs no test of its own.
void frm2dScatter::markPlotType() {
    forms::markChosen(Option1, choice_.PlotType == 0);
    forms::markChosen(Option2, choice_.PlotType != 0);
}

// StratType 1, 2 and 3 belong to Option3, Option4 and Option5: a value of 2 marks Option4 and
// unmarks the other two. A value outside that range would leave all three unmarked.
void frm2dScatter::markStrat() {
    forms::markChosen(Option3, choice_.StratType == 1);
    forms::markChosen(Option4, choice_.StratType == 2);
    forms::markChosen(Option5, choice_.StratType == 3);
}

void frm2dScatter::Option1_Click() {
    choice_.PlotType = 0;
    markPlotType();
}

void frm2dScatter::Option2_Click() {
    choice_.PlotType = -1;
    markPlotType();
}

void frm2dScatter::Option3_Click() {
    choice_.StratType = 1;
    markStrat();
}

void frm2dScatter::Option4_Click() {
    choice_.StratType = 2;
    markStrat();
}

void frm2dScatter::Option5_Click() {
    choice_.StratType = 3;
    markStrat();
}

void frm2dScatter::Check1_Click() {
    const bool ticked = Check1->isChecked();
    // A tick is stored as -1 and no tick as 0, the same pair of values that PlotType uses.
    choice_.BackTrans = ticked ? -1 : 0;
    forms::markChosen(Check1, ticked);
}

// The dialog closes before the display is called, so it is out of the way when the plot is set up.
// choice_ and display_ are still read after close(), so this object must outlive that call.
void frm2dScatter::Command1_Click() {
    close();
    display_.readyForPlot(choice_);
}

// Closes in the same order as Command1_Click, but no choices are passed on; the display learns
// only that the set-up was given up.
void frm2dScatter::Command2_Click() {
    close();
    display_.cancelPlot();
}

void frm2dScatter::CHelp_Click() {
    common::ShowHelpDoc(st_, "48");
}

} // namespace doreridoz
