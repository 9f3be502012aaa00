// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmDPPCGOpts.h"

#include "common/helpwindow.h"
#include "doreridoz/vuze/vuze_panels.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEGraphs.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Gathers the choices for the panel graphs and passes them on to be drawn. formLoad clears the old
// panel data in st_.vuze and fills the lists and depth boxes from the same structure, and the
// option handlers record the layout there and show the frame that goes with it. OK copies the
// controls into a PanelChoice, has fillPanels turn it into panel data and then opens the chart
// window. Ticked depth boxes are counted in st_.vuze.NumPlot as they change, and that count
// governs both OK and the boxes still open. List positions stand for data columns, so formLoad and
// Command1_Click must agree on them.
constexpr const char* Title = "TAVO-Doreridoz";
const char* const Ordinal[4] = {"1st", "2nd", "3rd", "4th"};

} // namespace

// Builds the controls and wires their signals; nothing here reads the VUZE data. The lists stay
// empty and the depth boxes have no captions until formLoad fills them.
frmDPPCGOpts::frmDPPCGOpts(CalState& state, MainView& main, frmVUZEAnalysis& analysis)
    : forms::FormWindow(analysis), st_(state), main_(main), analysis_(analysis) {
    setObjectName("frmDPPCGOpts");
    // It works on the analysis' data and counts.
    closeWith(&analysis);
    setWindowTitle("VUZE Graph Options");

    Frame1 = place(new QGroupBox("Panel Graph Options"), "Frame1", 120, 120, 8160, 1440);
    Option1 =
        place(new forms::OptionButton(
                  "Standard Panel:  Calc ECa v.s. (ECe, Texture, VolH2o, BulkDen):  by depth"),
              "Option1", 240, 330, 7800, 315, Frame1);
    Option1->setToolTip(" plot hte calculated ECa against ECe, Texture, VolH2o, and Bulk Density, "
                        "by depth ");
    Option2 = place(
        new forms::OptionButton("Custom Panel:  Calc ECa v.s. 4 Secondary Variables:  by depth"),
        "Option2", 240, 690, 7800, 315, Frame1);
    Option2->setToolTip(" plot the calculated ECa against 4 user selected secondary variables, by "
                        "depth ");
    Option3 = place(new forms::OptionButton(
                        "Custom Panel:  Average Calc ECa v.s. depth specific Secondary Variable"),
                    "Option3", 240, 1050, 7800, 315, Frame1);
    Option3->setToolTip(" plot the calculated bulk average ECa against a depth specific secondary "
                        "variable (up to 4 depths can be displayed) ");

    Frame2 =
        place(new QGroupBox("Depth Specific Calc ECa v.s. Depth Specific Secondary Variables "),
              "Frame2", 120, 1680, 8160, 2880);
    Check1 = place(new forms::CheckBox("Log-transform ECa"), "Check1", 240, 330, 3000, 315, Frame2);
    Check1->setToolTip(" log transform the calculated ECa ");
    // The four variables stand in rows 480 twips apart, at 780, 1260, 1740 and 2220, each with its
    // log box beside it at the same height. Index k ties a list to its box, and Command1_Click
    // relies on that pairing.
    for (int k = 0; k < 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        Combo1[i] = place(new forms::ComboBox, qPrintable(QString("Combo1(%1)").arg(k)), 240,
                          780 + 480 * k, 3600, 315, Frame2);
        Combo1[i]->setToolTip(
            QString(" select the %1 secondary variable to plot from this list ").arg(Ordinal[k]));
        // These lists have no label of their own, so the frame's title serves as the name that
        // assistive tools read out.
        Combo1[i]->setAccessibleName(Frame2->title());
        Check2[i] =
            place(new forms::CheckBox("Log-transform"), qPrintable(QString("Check2(%1)").arg(k)),
                  4080, 780 + 480 * k, 2400, 315, Frame2);
        Check2[i]->setToolTip(QString(" log transform the %1 secondary variable ").arg(Ordinal[k]));
        // The index is captured by value because the loop variable is gone by the time the box is
        // clicked.
        connect(Check2[i], &forms::CheckBox::Click, this, [this, k] { Check2_Click(k); });
    }

    // The third layout's frame covers the second's controls inside the same frame.
    Frame3 = place(new QGroupBox("Ave Calc ECa v.s. Depth Specific Secondary Variable"), "Frame3",
                   120, 270, 7920, 2490, Frame2);
    // A child widget normally lets its parent show through. Without a filled background the lists
    // and boxes of the second layout would be visible behind this frame.
    Frame3->setAutoFillBackground(true);
    Label1 = place(new QLabel("Secondary Variable:"), "Label1", 240, 390, 1800, 255, Frame3);
    Combo2 = place(new forms::ComboBox, "Combo2", 2100, 360, 2700, 315, Frame3);
    Combo2->setToolTip(" select the secondary variable to plot from this list ");
    Combo2->setAccessibleName(Label1->text());
    Check4 = place(new forms::CheckBox("Log-transform"), "Check4", 5040, 360, 2400, 315, Frame3);
    Check4->setToolTip(" log transform the secondary variable ");
    Check3 = place(new forms::CheckBox("Log-transform ECa"), "Check3", 240, 780, 3000, 315, Frame3);
    Check3->setToolTip(" log transform the calculated ECa ");
    Frame4 =
        place(new QGroupBox("Depths (Secondary Variable)"), "Frame4", 240, 1260, 7440, 960, Frame3);
    Frame4->setToolTip(" select the depths to plot by checking the appropriate boxes ");
    // Seven boxes, 1035 twips apart, fill the frame's width: the last starts at 6390 and ends at
    // 7395 of 7440. Seven is also the bound of the loops over Check5, so a change here must be
    // carried through to them.
    for (int i = 0; i < 7; ++i) {
        Check5[static_cast<std::size_t>(i)] =
            place(new forms::CheckBox(QString()), qPrintable(QString("Check5(%1)").arg(i)),
                  180 + 1035 * i, 420, 1005, 315, Frame4);
        connect(Check5[static_cast<std::size_t>(i)], &forms::CheckBox::Click, this,
                [this, i] { Check5_Click(i); });
    }

    Command1 = place(new QPushButton("OK"), "Command1", 2160, 4740, 1800, 375);
    Command1->setToolTip(" initialize and display the VUZE panel graphs ");
    Command2 = place(new QPushButton("Finished"), "Command2", 4440, 4740, 1800, 375);
    Command2->setToolTip(" exit the graphing mode and return to the VUZE-PDCA window ");
    CHelp = place(new QPushButton("H"), "CHelp", 8025, 4800, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(8400, 5280);

    connect(Option1, &forms::OptionButton::Click, this, &frmDPPCGOpts::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmDPPCGOpts::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmDPPCGOpts::Option3_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmDPPCGOpts::Check1_Click);
    connect(Check3, &forms::CheckBox::Click, this, &frmDPPCGOpts::Check3_Click);
    connect(Check4, &forms::CheckBox::Click, this, &frmDPPCGOpts::Check4_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDPPCGOpts::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDPPCGOpts::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmDPPCGOpts::CHelp_Click);
}

// Prepares the window for the current VUZE data. The old chart window has to go before resetPanels
// clears what it draws from, and both inner frames start hidden because the first layout needs no
// further choices.
void frmDPPCGOpts::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(&analysis_, 500, 250);
    VuzeData& v = st_.vuze;
    const int d = static_cast<int>(v.VUZEDims[1]);
    const int n = static_cast<int>(v.VUZEDims[2]);
    // A graphics window left open from an earlier opening draws from the panel data cleared
    // here: it goes.
    if (auto* g = st_.windows.find<frmVUZEGraphs>())
        g->close();
    resetPanels(v, n, d);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    Option1->select();

    // The soil variables, ECe first.
    for (forms::ComboBox* c : {Combo1[0], Combo1[1], Combo1[2], Combo1[3], Combo2}) {
        c->clear();
        // Entry 0 is column vuzecol::ECe, entry 1 the column after it, and so on up to d_cc - 1.
        // Command1_Click adds ECe to the list position to get the column back, so no entry may be
        // skipped or sorted.
        for (int col = vuzecol::ECe; col < v.d_cc; ++col)
            c->addItem(QString::fromStdString(v.VUZELabel[static_cast<std::size_t>(col)]));
        c->setListIndex(0);
    }

    // One box per depth and, with more than one depth, one for the bulk average.
    const int boxes = d > 1 ? v.numDepth : 1;
    // Boxes past the count stay hidden. With d = 3 and numDepth = 4, boxes 0 to 2 show the depths
    // held from VUZEDims[4] on and box 3 reads "Average"; with d = 1 only box 0 appears, with its
    // depth.
    for (int i = 0; i < 7; ++i) {
        forms::CheckBox* box = Check5[static_cast<std::size_t>(i)];
        box->setVisible(i < boxes);
        if (i < boxes)
            box->setText(i < d ? QString::fromStdString(
                                     rt::shortNumber(v.VUZEDims[static_cast<std::size_t>(4 + i)]))
                               : QString("Average"));
    }
}

// Records the layout, numbered from 1, where Command1_Click reads it back, and moves the mark to
// its option. The array counts from 0, so layout 2 marks options[1].
void frmDPPCGOpts::chooseLayout(int layout) {
    st_.vuze.format_option = layout;
    forms::OptionButton* options[3] = {Option1, Option2, Option3};
    for (int k = 0; k < 3; ++k)
        forms::markChosen(options[k], k + 1 == layout);
}

// The first layout has nothing more to choose. Hiding Frame2 hides Frame3 inside it too, and OK is
// enabled again because the third layout may have left it disabled.
void frmDPPCGOpts::Option1_Click() {
    chooseLayout(1);
    Frame2->setVisible(false);
    Command1->setEnabled(true);
}

// Frame3 lies over this layout's controls, so it must be hidden for them to be reached. The lists
// and log boxes return to their starting values at each choice of the layout.
void frmDPPCGOpts::Option2_Click() {
    chooseLayout(2);
    Frame2->setVisible(true);
    Frame3->setVisible(false);
    Command1->setEnabled(true);
    Check1->setChecked(false);
    forms::markChosen(Check1, false);
    for (std::size_t k = 0; k < 4; ++k) {
        Combo1[k]->setListIndex(0);
        Check2[k]->setChecked(false);
        forms::markChosen(Check2[k], false);
    }
}

// Shows Frame3 on top of Frame2 and starts with no depth chosen.
void frmDPPCGOpts::Option3_Click() {
    chooseLayout(3);
    Frame2->setVisible(true);
    Frame3->setVisible(true);
    // Each untick counts its panel off again.
    for (forms::CheckBox* box : Check5) {
        // If four depths were ticked, the first untick brings NumPlot from 4 to 3, which opens the
        // closed boxes again, and the last brings it to 0. NumPlot must not be set directly here
        // as well, or the count would be off.
        box->setChecked(false);
        forms::markChosen(box, false);
    }
    for (forms::CheckBox* box : {Check3, Check4}) {
        box->setChecked(false);
        forms::markChosen(box, false);
    }
    // Without a depth there is no panel to draw; Check5_Click enables OK at the first tick.
    Command1->setEnabled(false);
    Combo2->setListIndex(0);
}

void frmDPPCGOpts::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}
void frmDPPCGOpts::Check2_Click(int i) {
    forms::CheckBox* box = Check2[static_cast<std::size_t>(i)];
    forms::markChosen(box, box->isChecked());
}
void frmDPPCGOpts::Check3_Click() {
    forms::markChosen(Check3, Check3->isChecked());
}
void frmDPPCGOpts::Check4_Click() {
    forms::markChosen(Check4, Check4->isChecked());
}

// Keeps NumPlot equal to the number of ticked depth boxes, and OK and the other boxes in step with
// it.
void frmDPPCGOpts::Check5_Click(int i) {
    VuzeData& v = st_.vuze;
    forms::CheckBox* box = Check5[static_cast<std::size_t>(i)];
    const bool on = box->isChecked();
    // The count moves by one per call, so this handler must run exactly once for each change of a
    // box.
    v.NumPlot += on ? 1 : -1;
    forms::markChosen(box, on);
    Command1->setEnabled(v.NumPlot >= 1);
    // At most four panels: with four chosen the other depths are closed.
    for (int k = 0; k < v.numDepth && k < 7; ++k) {
        forms::CheckBox* b = Check5[static_cast<std::size_t>(k)];
        // A ticked box stays enabled even at four, since unticking one is the way back to three,
        // where the rest open again.
        b->setEnabled(v.NumPlot != 4 || b->isChecked());
    }
}

// Turns the controls into panel data and shows the charts. When the data are refused, the window
// stays as it is so that the choice can be changed.
void frmDPPCGOpts::Command1_Click() {
    VuzeData& v = st_.vuze;
    PanelChoice c;
    c.layout = v.format_option;
    // Layout 1 passes through neither branch and leaves the columns and log settings of the
    // PanelChoice at their defaults.
    if (c.layout == 2) {
        c.logY = Check1->isChecked();
        for (std::size_t k = 0; k < 4; ++k) {
            c.logX[k] = Check2[k]->isChecked();
            c.column[k] = vuzecol::ECe + Combo1[k]->currentIndex();
        }
    } else if (c.layout == 3) {
        c.logY = Check3->isChecked();
        // The third layout plots one variable at several depths, so only slot 0 is filled.
        c.logX[0] = Check4->isChecked();
        c.column[0] = vuzecol::ECe + Combo2->currentIndex();
    }
    // Rebuilt at each OK, or the depths of an earlier one would remain in the list. Ticked boxes 0
    // and 2 give {1, 3}.
    PanelDepth.clear();
    for (int i = 0; i < 7; ++i)
        if (Check5[static_cast<std::size_t>(i)]->isChecked())
            PanelDepth.push_back(i + 1);
    c.PanelDepth = PanelDepth;

    // The wait cursor lives only inside this lambda, so it is gone before a message box can come
    // up.
    const PanelRefusal r = [&] {
        forms::WaitCursor busy(*this);
        return fillPanels(v, c);
    }();
    // A logarithm needs values above 0. The message names the column and how many values stand in
    // the way, with "value" for a count of 1 and "values" otherwise.
    if (r.refused) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  The data column " + r.column + " holds " +
                                 rt::shortNumber(r.count) + (r.count == 1 ? " value" : " values") +
                                 " of 0 or less: its natural logarithm can not be plotted.",
                             forms::Buttons::OK, Title);
        return;
    }
    // An open graphics window is only brought forward: it draws the new panel data at its
    // next depth step.
    st_.windows.show<frmVUZEGraphs>([this] { return new frmVUZEGraphs(st_, main_, *this); });
}

void frmDPPCGOpts::Command2_Click() {
    close();
}

void frmDPPCGOpts::CHelp_Click() {
    common::ShowHelpDoc(st_, "58");
}

} // namespace doreridoz
