// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmBasicStats.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "frmStructure.h"
#include "main_view.h"
#include "signal_transform.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace design {

// Builds the controls; their values come later, in formLoad. Positions are in twips, and those of
// controls inside a frame count from that frame: two frames of 4800 with margins of 120 fill the
// width of 5040.
frmBasicStats::frmBasicStats(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmBasicStats");
    setWindowTitle("Signal Transformation / Scaling Options");
    Frame1 = place(new QGroupBox("Signal Transformation Options"), "Frame1", 120, 120, 4800, 2040);
    Check1 = place(new forms::CheckBox("Apply Natural Log Transformation"), "Check1", 240, 330, 4320, 285, Frame1);
    Check1->setToolTip(" apply log transform to signal data ");
    Check2 = place(new forms::CheckBox("Remove Natural Log Transformation"), "Check2", 240, 660, 4320, 285, Frame1);
    Check2->setToolTip(" remove log transform from signal data ");
    Label1 = place(new QLabel("New s1 label:"), "Label1", 240, 1080, 1500, 255, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 1800, 1050, 1800, 315, Frame1);
    Text1->setMaxLength(10);
    Text1->setToolTip(" enter a new s1 label, if necessary ");
    Text1->setAccessibleName(Label1->text());
    Label2 = place(new QLabel("New s2 label:"), "Label2", 240, 1500, 1500, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 1800, 1470, 1800, 315, Frame1);
    Text2->setMaxLength(10);
    Text2->setToolTip(" enter a new s2 label, if necessary");
    Text2->setAccessibleName(Label2->text());
    // The second label row starts hidden and formLoad shows it for two signals. Command1_Click
    // reads Text2 either way, so with one signal the hidden box hands back the label it was loaded
    // with.
    Label2->setVisible(false);
    Text2->setVisible(false);

    Frame2 = place(new QGroupBox("Signal Scaling Options"), "Frame2", 120, 2280, 4800, 1080);
    Frame2->setToolTip(" change the scale of the conductivity units ");
    Check3 = place(new forms::CheckBox("Change scale from dS/m to mS/m"), "Check3", 240, 330, 4320, 285, Frame2);
    Check4 = place(new forms::CheckBox("Change scale from mS/m to dS/m"), "Check4", 240, 660, 4320, 285, Frame2);

    Command1 = place(new QPushButton("Compute "), "Command1", 840, 3540, 1320, 420);
    Command1->setToolTip(" calculate new signal statistics ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2400, 3540, 1320, 420);
    Command2->setToolTip(" exit without recalculating signal statistics ");
    CHelp = place(new QPushButton("H"), "CHelp", 4500, 3540, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");

    // The handler captures the pointer by value, because the loop variable is gone when a click
    // arrives.
    for (forms::CheckBox* c : {Check1, Check2, Check3, Check4})
        connect(c, &forms::CheckBox::Click, this, [c] { forms::markChosen(c, c->isChecked()); });
    connect(Command1, &QPushButton::clicked, this, &frmBasicStats::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmBasicStats::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmBasicStats::CHelp_Click);
    setClientSizeTwips(5040, 4080);
    // It changes the signals it was opened on, and only while no scores exist: scores made
    // from the signals fix them.
    holdData(kind::Survey | kind::Sites | kind::Signals | kind::Scores);
}

void frmBasicStats::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    const SurveyData& s = st_.survey;
    Text1->setText(QString::fromStdString(s.SigLabel[0]));
    Text2->setText(QString::fromStdString(s.SigLabel[1]));
    // LogTrans enables exactly one of the two log boxes, so a log cannot be chosen for data
    // already in logs, nor removed from data that are not.
    Check2->setEnabled(st_.LogTrans != 0);
    Check1->setEnabled(st_.LogTrans == 0);
    if (s.NumSignals == 2) {
        Label2->setVisible(true);
        Text2->setVisible(true);
    }
    // Any unit text other than "dS/m" is treated as mS/m, so one of the two scale boxes is always
    // enabled.
    const bool inDS = s.SigUnits == "dS/m";
    Check3->setEnabled(inDS);
    Check4->setEnabled(!inDS);
    (inDS ? Check3 : Check4)->setChecked(false);
}

// Applies the choices in a fixed order: labels, log on or off, scale, then statistics. The scale
// step depends on the log state the earlier steps leave.
void frmBasicStats::Command1_Click() {
    // Refused labels end the click before anything is changed, and the window stays open.
    if (!acceptSignalLabels(st_, {Text1, Text2}))
        return;
    SurveyData& s = st_.survey;
    s.SigLabel[0] = Text1->text().toStdString();
    s.SigLabel[1] = Text2->text().toStdString();
    if (Check1->isChecked() && st_.LogTrans == 0) {
        // Checked before applyLog runs, since zero and negative values have no logarithm. On
        // failure the scale choice is skipped as well and the window stays open.
        if (!allSignalsPositive(s)) {
            st_.dialogs().msgBox("Error!  Non-positive signal data detected!\n"
                                 "This signal data can not be log transformed.",
                                 forms::Buttons::OK, "TAVO-VEDI");
            // The labels are taken all the same: the statistics panel, which the survey files
            // name the signals from, and the open windows show them too.
            main_.ComputeSignalStats();
            st_.dataChanged(kind::Signals, this);
            return;
        }
        applyLog(s);
        // Must change together with the signals: the rescaling below reads it.
        st_.LogTrans = 1;
        main_.ShowSurveyInfo();
    }
    if (Check2->isChecked() && st_.LogTrans == 1) {
        removeLog(s);
        st_.LogTrans = 0;
        main_.ShowSurveyInfo();
    }
    if (Check3->isChecked()) {
        // 1.5 dS/m becomes 150 mS/m. On logs a factor of 100 is an added ln 100, about 4.605, so
        // the call is told which form the data have.
        rescaleSignals(s, 100, st_.LogTrans != 0);
        s.SigUnits = "mS/m";
    }
    if (Check4->isChecked()) {
        // The inverse step: 150 mS/m becomes 1.5 dS/m.
        rescaleSignals(s, 0.01, st_.LogTrans != 0);
        s.SigUnits = "dS/m";
    }
    // Comes after the last change to the signals, so that the statistics describe the final
    // values. The window object is still used after close(), as the sender of the change.
    main_.ComputeSignalStats();
    close();
    st_.dataChanged(kind::Signals, this);
}

// Drops the choices, which are read only on Compute. Labels already taken by a failed log attempt
// are not put back.
void frmBasicStats::Command2_Click() { close(); }

void frmBasicStats::CHelp_Click() { common::ShowHelpDoc(st_, "01"); }

} // namespace design
