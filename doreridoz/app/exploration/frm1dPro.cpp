// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frm1dPro.h"

#include "common/helpwindow.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "doreridoz/app/exploration/frm1dMain.h"
#include "doreridoz/app/main_view.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace doreridoz {

namespace {

// Profile column texts (labels, units) by 1-based column; empty where there is none.
std::string columnText(const std::vector<std::string>& texts, int column) {
    // Column 3 reads index 2. A column outside the list gives an empty text, so a profile with
    // fewer units than columns still shows blank fields.
    return column >= 1 && column <= static_cast<int>(texts.size())
               ? texts[static_cast<std::size_t>(column - 1)]
               : std::string();
}

} // namespace

frm1dPro::frm1dPro(CalState& state, MainView& main, frm1dMain& plot)
    : forms::FormWindow(plot), st_(state), main_(main), window_(plot) {
    // The dialog keeps references to the program state and to the plot window, and its handlers
    // write to both. It therefore has to close with that window and never outlive it.
    setObjectName("frm1dPro");
    // It writes its choices into the plot window.
    closeWith(&plot);
    setWindowTitle("1D Profile Plot Initialization");

    Frame1 = place(new QGroupBox("Profile Initialization"), "Frame1", 120, 120, 6120, 2400);
    Label1 = place(new QLabel("Please select data for profile analysis:"), "Label1", 120, 300, 3720,
                   255, Frame1);
    Combo1 = place(new forms::ComboBox, "Combo1", 3960, 255, 2040, 315, Frame1);
    Combo1->setToolTip(" select your data column from this list ");
    Label2 =
        place(new QLabel("Apply ln-fitting algorithm:"), "Label2", 120, 780, 3720, 255, Frame1);
    Label2->setToolTip("note: do NOT use this algorithm on ln-transformed data");
    Option1 = place(new forms::OptionButton("Yes"), "Option1", 3960, 780, 900, 255, Frame1);
    Option1->setToolTip(" apply the estimation algorithm to the log transformed profile data ");
    Option2 = place(new forms::OptionButton("No"), "Option2", 4980, 780, 900, 255, Frame1);
    Option2->setToolTip(
        " no NOT log transform the profile data before applying the estimation algorithm ");
    Label3 = place(new QLabel("Sampling units:"), "Label3", 120, 1335, 3000, 255, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 3960, 1290, 2040, 315, Frame1);
    Text1->setToolTip(" enter the profile data sample units here ");
    Label4 = place(new QLabel("Depth units:"), "Label4", 120, 1815, 3000, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 3960, 1770, 2040, 315, Frame1);
    Text2->setToolTip(" enter the depth units here ");
    // A text box has no caption of its own, so screen readers get the text of the label beside it.
    Text1->setAccessibleName(Label3->text());
    Text2->setAccessibleName(Label4->text());

    // Controls placed in a frame are positioned from the frame's corner, so the options below
    // start at 300 although the frame itself starts at 2640.
    Frame2 = place(new QGroupBox("Scale"), "Frame2", 120, 2640, 6120, 960);
    Frame2->setToolTip(" define the profile plot x-axis scales here ");
    Option3 = place(new forms::OptionButton("Same scale for raw and smoothed data plots"),
                    "Option3", 120, 300, 5100, 255, Frame2);
    Option4 = place(new forms::OptionButton("Different scales for raw and smoothed data plots"),
                    "Option4", 120, 600, 5100, 255, Frame2);

    Command1 = place(new QPushButton("Initialize Plot"), "Command1", 120, 3780, 1800, 375);
    Command1->setToolTip(" initialize the plotting options shown above ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2040, 3780, 1320, 375);
    Command2->setToolTip(" exit without initializing any plotting options ");
    CHelp = place(new QPushButton("H"), "CHelp", 5985, 3840, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");

    // Connected before formLoad runs, so the first list choice made there already reaches
    // Combo1_Click and copies the variable.
    connect(Combo1, &forms::ComboBox::Click, this, &frm1dPro::Combo1_Click);
    connect(Option1, &forms::OptionButton::Click, this, &frm1dPro::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frm1dPro::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frm1dPro::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frm1dPro::Option4_Click);
    connect(Command1, &QPushButton::clicked, this, &frm1dPro::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm1dPro::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frm1dPro::CHelp_Click);
}

void frm1dPro::formLoad() {
    setClientSizeTwips(6360, 4320);
    const exploration::ProfilePlot& p = st_.profilePlot;
    // The first two columns hold site and depth and are not offered, so a profile with 4 columns
    // has 2 variables. The row count is sites times depths, for example 3 x 3 = 9.
    ProVarCount = static_cast<std::int16_t>(st_.profileInfo.columns - 2);
    ProRowCount = static_cast<std::int16_t>(p.PlotSites * p.PlotDepths);
    {
        // Adding the first entry to an empty list already changes its current index. Signals stay
        // off until the list is complete, and the choice below then runs the handler.
        const QSignalBlocker quiet(Combo1);
        for (int c = 3; c <= ProVarCount + 2; ++c)
            Combo1->addItem(QString::fromStdString(columnText(st_.profile.ProLabel, c)));
    }
    Combo1->setListIndex(0);
    Text1->setText(QString::fromStdString(columnText(st_.profile.ProUnits, 3)));
    // Column 2 is the sample depth whichever variable is chosen, so this field is filled here and
    // left alone by later list choices.
    Text2->setText(QString::fromStdString(columnText(st_.profile.ProUnits, 2)));
    // The opener has set the plain fit and one scale: the options show them.
    for (forms::OptionButton* o : {Option2, Option3}) {
        // Checking the buttons must not run their handlers, since the state already holds these
        // defaults. The colours are therefore set separately below.
        const QSignalBlocker quiet(o);
        o->setChecked(true);
    }
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, true);
    forms::markChosen(Option3, true);
    forms::markChosen(Option4, false);
}

// Copies the chosen variable into the raw plot values, row by row in profile order. List index 1
// gives variable 2 and column 4, which is element 3 of each row.
void frm1dPro::takeVariable() {
    exploration::ProfilePlot& p = st_.profilePlot;
    p.DataCol = static_cast<std::int16_t>(Combo1->currentIndex() + 1);
    const int column = p.DataCol + 2;
    p.DataLabel = columnText(st_.profile.ProLabel, column);
    const auto& data = st_.profile.ProData;
    for (int k = 0; k < ProRowCount && k < static_cast<int>(p.PlotRaw.size()); ++k) {
        // A missing row, or one too short for the column, gives 0, so the vector keeps its full
        // length and later points keep their places.
        const bool held = k < static_cast<int>(data.size()) &&
                          column <= static_cast<int>(data[static_cast<std::size_t>(k)].size());
        p.PlotRaw[static_cast<std::size_t>(k)] =
            held ? data[static_cast<std::size_t>(k)][static_cast<std::size_t>(column - 1)] : 0;
    }
}

// Without a selected entry the index is -1 and nothing is copied. Otherwise the units field is
// overwritten with the new variable's units, which drops any text typed there.
void frm1dPro::Combo1_Click() {
    if (Combo1->currentIndex() < 0)
        return;
    takeVariable();
    Text1->setText(
        QString::fromStdString(columnText(st_.profile.ProUnits, st_.profilePlot.DataCol + 2)));
}

// The option goes straight into the shared plot state, so closing the dialog by "Cancel" does not
// bring the earlier value back. The other three options work the same way.
void frm1dPro::Option1_Click() {
    st_.profilePlot.LogFit = 1;
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
}

void frm1dPro::Option2_Click() {
    st_.profilePlot.LogFit = 0;
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, true);
}

void frm1dPro::Option3_Click() {
    // The scale flag uses -1 for one scale and 0 for separate scales, unlike the log flag, which
    // uses 1 and 0.
    st_.profilePlot.SameScale = -1;
    forms::markChosen(Option3, true);
    forms::markChosen(Option4, false);
}

void frm1dPro::Option4_Click() {
    st_.profilePlot.SameScale = 0;
    forms::markChosen(Option3, false);
    forms::markChosen(Option4, true);
}

// Hides both charts, because they still show the previous set-up. The units are stored only here,
// as typed, while the variable is copied again so that the raw values match the list.
void frm1dPro::Command1_Click() {
    window_.Chart2D1->setVisible(false);
    window_.Chart2D2->setVisible(false);
    st_.profilePlot.DataUnits = Text1->text().toStdString();
    st_.profilePlot.DepthUnits = Text2->text().toStdString();
    takeVariable();
    close();
    window_.mnuCNP->setEnabled(true);
}

// Withdraws the permission to plot, but the variable and options already written stay in the plot
// state.
void frm1dPro::Command2_Click() {
    window_.mnuCNP->setEnabled(false);
    close();
}

void frm1dPro::CHelp_Click() {
    common::ShowHelpDoc(st_, "46");
}

} // namespace doreridoz
