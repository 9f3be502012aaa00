// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmReCalc.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Recomputes the PC vectors with the log transform applied to the survey's signals or removed from
// them, and puts the result back into the survey. Loading takes a working copy of the signals and
// sorts it into one of three states: logged, not logged, or not logged with readings at or below
// zero. The third state must first be given new minimum levels, so it shows the shift boxes and
// hides the calculate button until the shift is ticked. Calculation works on further copies and
// commits matrix, signals and labels together only on success, then tells the other windows.
constexpr const char* Title = "TAVO-Doreridoz";

// Three decimals; a value that rounds to zero is shown as zero, never as "-0.000", so that
// the shift computed from the shown text starts from the same zero the user reads.
QString threeDecimals(double v) {
    // For example, -0.0004 rounds to zero and becomes "0.000", while -0.0006 keeps its sign and
    // shows as "-0.001".
    if (rt::roundVia(v, "0.000") == 0)
        v = 0;
    return QString::fromStdString(rt::format(v, "0.000"));
}

} // namespace

frmReCalc::frmReCalc(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmReCalc");
    setWindowTitle("Signal Transformation / PC Recalculation");

    lblMssg = place(new QLabel("message goes here..."), "lblMssg", 240, 120, 6960, 900);
    lblMssg->setWordWrap(true);
    lblMssg->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frameReg =
        place(new QGroupBox("Reg Info ( s2 = b0 + b1[s1] ):"), "frameReg", 240, 1140, 3240, 1140);
    lblb0 = place(new QLabel("b0:"), "lblb0", 240, 390, 480, 255, frameReg);
    txtb0 = place(new forms::TextBox, "txtb0", 780, 360, 2220, 315, frameReg);
    lblb1 = place(new QLabel("b1:"), "lblb1", 240, 750, 480, 255, frameReg);
    txtb1 = place(new forms::TextBox, "txtb1", 780, 720, 2220, 315, frameReg);
    // The coefficients are results to read; ShowRegInfo fills them and nothing reads them back.
    txtb0->setLocked(true);
    txtb1->setLocked(true);

    frameSigLables = place(new QGroupBox("New labels for signal vector(s):"), "frameSigLables",
                           3720, 1140, 3480, 1140);
    lbls1 = place(new QLabel("New s1 label:"), "lbls1", 240, 390, 1320, 255, frameSigLables);
    txts1 = place(new forms::TextBox, "txts1", 1620, 360, 1620, 315, frameSigLables);
    lbls2 = place(new QLabel("New s2 label:"), "lbls2", 240, 750, 1320, 255, frameSigLables);
    txts2 = place(new forms::TextBox, "txts2", 1620, 720, 1620, 315, frameSigLables);

    frameShift =
        place(new QGroupBox("Minimum Conductivity Levels:"), "frameShift", 240, 2400, 6960, 1680);
    lblCurrent = place(new QLabel("Current"), "lblCurrent", 780, 300, 1200, 255, frameShift);
    lblNew = place(new QLabel("New"), "lblNew", 2160, 300, 1200, 255, frameShift);
    lblminS1 = place(new QLabel("s1:"), "lblminS1", 240, 630, 480, 255, frameShift);
    txtms1old = place(new forms::TextBox, "txtms1old", 780, 600, 1200, 315, frameShift);
    txtms1new = place(new forms::TextBox, "txtms1new", 2160, 600, 1200, 315, frameShift);
    lblminS2 = place(new QLabel("s2:"), "lblminS2", 240, 990, 480, 255, frameShift);
    txtms2old = place(new forms::TextBox, "txtms2old", 780, 960, 1200, 315, frameShift);
    txtms2new = place(new forms::TextBox, "txtms2new", 2160, 960, 1200, 315, frameShift);
    // The current minima are locked because cmdCalc_Click reads them back from these boxes to work
    // out the shift.
    txtms1old->setLocked(true);
    txtms2old->setLocked(true);
    // Named by their row and their column.
    txtms1old->setAccessibleName(lblminS1->text() + " " + lblCurrent->text());
    txtms1new->setAccessibleName(lblminS1->text() + " " + lblNew->text());
    txtms2old->setAccessibleName(lblminS2->text() + " " + lblCurrent->text());
    txtms2new->setAccessibleName(lblminS2->text() + " " + lblNew->text());
    chk_Newmin = place(new forms::CheckBox("Recalculate using new minimum conductivity values"),
                       "chk_Newmin", 240, 1320, 6480, 300, frameShift);

    cmdCalc = place(new QPushButton("Recalculate Data"), "cmdCalc", 240, 4320, 2400, 435);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 2880, 4320, 1560, 435);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6840, 4380, 360, 315);

    connect(chk_Newmin, &forms::CheckBox::Click, this, &frmReCalc::chk_Newmin_Click);
    connect(cmdCalc, &QPushButton::clicked, this, &frmReCalc::cmdCalc_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmReCalc::cmdDone_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmReCalc::cmdHelp_Click);
}

void frmReCalc::formLoad() {
    setClientSizeTwips(7440, 4980);
    placeFrom(main_.openerWidget(), 500, 1000);
    copyBackColour(main_.openerWidget());
    // The order of these texts is tied to the state numbers 1, 2 and 3: the message is picked by
    // state_ - 1, so state 3 takes the last one, which demands new minimum levels.
    status_ = {
        "Your signal data is currently log transformed.  If you wish, you can use the "
        "[Recalculate Data] command button to remove this log transformation and re-calculate "
        "the PC vectors (using the raw signal data).",
        "Your signal data is currently not log transformed.  If you wish, you can use the "
        "[Recalculate Data] command button to apply a log transformation and re-calculate the "
        "PC vectors (using log transformed signal data).",
        "Your signal data is currently not log transformed, and one or more signal readings <= "
        "0 have been detected.  New minimum conductivity levels must be specified."};

    // The working copies are taken now; a new survey import closes the window (its opener
    // sees to that), so they never go back into another survey's rows.
    signals_ = exploration::loadSignals(
        st_.SvyData, st_.surveyInfo.sites, st_.surveyInfo.signalCount,
        st_.surveyInfo.type, st_.surveyInfo.transform);
    state_ = exploration::loadState(signals_);
    lblMssg->setText(status_[static_cast<std::size_t>(state_ - 1)]);
    forms::repaintNow(lblMssg);

    // The suggested labels describe the data after recalculation, not before: logged signals are
    // about to become raw, so they get the names without "ln". The user may edit them, and they
    // reach the survey only if the recalculation succeeds.
    txts1->setText(signals_.logged ? "EMv" : "lnEMv");
    txts2->setText(signals_.logged ? "EMh" : "lnEMh");
    forms::setForeColour(txts1, forms::qbColor(9));
    forms::setForeColour(txts2, forms::qbColor(9));
    if (signals_.signalCount == 1) {
        lbls2->setVisible(false);
        txts2->setVisible(false);
    }
    ShowRegInfo();
    frameShift->setVisible(false);
    // Readings at or below zero have no logarithm, so the button stays hidden until chk_Newmin is
    // ticked. In the other two states the shift frame stays hidden and the button is available at
    // once.
    if (state_ == 3) {
        ShowMinLevels();
        frameShift->setVisible(true);
        cmdCalc->setVisible(false);
    }
}

void frmReCalc::ShowRegInfo() {
    // The line fits s2 on s1, so with a single signal there is nothing to show.
    if (signals_.signalCount != 2) {
        frameReg->setVisible(false);
        return;
    }
    const exploration::SignalLine line = exploration::RegressS2onS1(signals_);
    // With every s1 the same the line has no slope to show.
    txtb0->setText(line.defined ? QString::fromStdString(rt::format(line.b0, "0.000")) : "n/a");
    txtb1->setText(line.defined ? QString::fromStdString(rt::format(line.b1, "0.000")) : "n/a");
    frameReg->setVisible(true);
}

void frmReCalc::ShowMinLevels() {
    const exploration::SignalMinima m = exploration::FindSignalMinima(signals_);
    txtms1old->setText(threeDecimals(m.min1));
    txtms2old->setText(threeDecimals(m.min2));
    // The new levels start blank, with no suggestion, so the user has to enter them;
    // CheckNewMinima examines them only when the calculation is asked for.
    txtms1new->setText(" ");
    txtms2new->setText(" ");
    if (signals_.signalCount == 1) {
        txtms2old->setVisible(false);
        txtms2new->setVisible(false);
        lblminS2->setVisible(false);
    }
}

void frmReCalc::chk_Newmin_Click() {
    const bool ticked = chk_Newmin->isChecked();
    forms::setForeColour(chk_Newmin, forms::qbColor(ticked ? 9 : 0));
    // Unticking hides the button again, so in state 3 it cannot be pressed without agreeing to the
    // shift.
    cmdCalc->setVisible(ticked);
}

// Returns false in every case, so a check can report and fail in one statement; cmdCalc_Click
// ignores the result and returns by itself.
bool frmReCalc::refuse(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
    return false;
}

bool frmReCalc::CheckNewMinima() {
    const char* numeric = "Error!  Please enter a numeric new minimum conductivity value.";
    const char* positive = "Error!  Please enter a positive new minimum conductivity value.";
    std::vector<forms::TextBox*> boxes{txtms1new};
    // The s2 box is hidden for a one-signal survey, and checking its blank text would block the
    // calculation.
    if (signals_.signalCount == 2)
        boxes.push_back(txtms2new);
    // Stops at the first bad box, s1 before s2, so the user gets one message at a time.
    for (forms::TextBox* box : boxes) {
        const std::optional<double> v = rt::parseNumber(box->text().toStdString());
        if (!v)
            return refuse(numeric);
        // A minimum has to be above zero for its logarithm to exist. The negated comparison
        // refuses NaN too.
        if (!(*v > 0))
            return refuse(positive);
    }
    return true;
}

void frmReCalc::cmdCalc_Click() {
    // Nothing is changed in the window's copies until every check has passed: a refused
    // recalculation leaves the window as it was, ready for another try.
    exploration::SignalSet work = signals_;
    // The frame is visible only when loading found state 3, so signals that can be logged as they
    // are never get shifted.
    if (frameShift->isVisibleTo(this) && chk_Newmin->isChecked()) {
        if (!CheckNewMinima())
            return;
        auto value = [](const forms::TextBox* b) {
            // The fallback only satisfies the optional: the new boxes have just passed
            // CheckNewMinima and the current ones hold text written by threeDecimals.
            return rt::parseNumber(b->text().toStdString()).value_or(0);
        };
        // The shift is the distance from the shown minimum to the new one: with -2.500 shown and 1
        // entered, d1 is 3.5, which takes a reading of -2.5 to 1. It starts from the rounded text,
        // so the true minimum can land up to half a thousandth away from the level entered.
        const double d1 = value(txtms1new) - value(txtms1old);
        const double d2 = work.signalCount == 2 ? value(txtms2new) - value(txtms2old) : 0;
        exploration::ShiftSignals(work, d1, d2);
        st_.dialogs().msgBox("Data shifting completed.  Press OK to continue with log transform...",
                             forms::Buttons::OK, Title);
    }

    forms::WaitCursor busy(*this);
    // The recalculation writes into a copy, so a failure part of the way through leaves the
    // survey's matrix as it was.
    exploration::SurveyMatrix data = st_.SvyData;
    const exploration::RecalcResult r = exploration::RecalcPCVectors(work, data);
    if (!r.ok) {
        // The ordinary cursor comes back before the message box opens, so the user does not face a
        // question under a wait cursor.
        busy.restore();
        refuse(r.message);
        return;
    }
    // From here on nothing can be refused. The matrix, the window's signals, the transform label
    // and the signal labels change together, because they describe the same data.
    st_.SvyData = std::move(data);
    signals_ = std::move(work);
    st_.surveyInfo.transform = r.transformLabel;
    // Two labels are joined by a comma and a space, as in "lnEMv, lnEMh"; with one signal the
    // hidden second box is left out.
    st_.surveyInfo.signalLabels = (signals_.signalCount == 2 ? txts1->text() + ", " + txts2->text()
                                                             : txts1->text())
                                      .toStdString();
    // Comes after the new labels are stored, so the main window shows the new transform and not
    // the old one.
    main_.ShowSurveyInfo();
    busy.restore();
    // Windows that hold copies of the signals or scores (a regression merge) are told; this
    // window and the other survey windows hold the survey's sites and read the values afresh.
    st_.dataChanged(SurveySignals);

    // The regression and the minima were worked out on the signals before the change, so they are
    // taken off the screen.
    frameShift->setVisible(false);
    frameReg->setVisible(false);
    lblMssg->setText("PC Vector re-calculation FINISHED.");
    forms::setForeColour(lblMssg, forms::qbColor(1));
    forms::repaintNow(lblMssg);
    // One recalculation per opening: state_ and the suggested labels still describe the data as
    // loaded, so turning the transform back takes a newly loaded window.
    cmdCalc->setVisible(false);
    cmdDone->setText("Done");
}

void frmReCalc::cmdDone_Click() {
    close();
}

void frmReCalc::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "87");
}

} // namespace doreridoz
