// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMLRPara.h"

#include "common/helpwindow.h"
#include "doreridoz/regression/model_form.h"
#include "forms/controls.h"
#include "frmMLR1.h"
#include "frmMain2.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Lets the user choose the terms of the regression model, either from twelve standard models or by
// joining a signal set with a trend surface. A click in a group repaints its marks and turns the
// index of the checked button into a model number, from which the term code and the formula text
// follow. OK works the number out again for the active mode, writes the terms to the shared
// regression tables and passes the formula and the next stage to the hub window. The position of a
// button in its array is its meaning, so captions and indices must stay in step.
template <std::size_t N> int chosenIndex(forms::OptionButton* const (&group)[N]) {
    for (std::size_t k = 0; k < N; ++k)
        if (group[k]->isChecked())
            return static_cast<int>(k);
    // A group with no button checked counts as its first choice.
    return 0;
}

template <std::size_t N> void repaintGroup(forms::OptionButton* const (&group)[N]) {
    // Goes through the whole group, so the button chosen before loses its mark as the new one gets
    // it.
    for (forms::OptionButton* o : group)
        forms::markChosen(o, o->isChecked());
}

} // namespace

frmMLRPara::frmMLRPara(CalState& state, frmMain2& main, frmMLR1& hub)
    : st_(state), main_(main), hub_(hub) {
    setObjectName("frmMLRPara");
    setWindowTitle("MLR (Calibration) Model Identification");

    Frame5 = place(new QGroupBox("Model Identification Method"), "Frame5", 120, 60, 7980, 1290);
    Option4 = place(new forms::OptionButton("Auto-select an appropriate model"), "Option4", 240,
                    300, 7500, 285, Frame5);
    Option4->setToolTip(" allow TAVO to auto-select an appropriate regression model ");
    Option5 = place(new forms::OptionButton("Manually select a Standard model"), "Option5", 240,
                    630, 7500, 285, Frame5);
    Option6 = place(new forms::OptionButton("Define and specify a Custom model"), "Option6", 240,
                    960, 7500, 285, Frame5);

    // The three panels share one place below the method; only the active mode's is shown.
    const int top = 1470, height = 3960;
    Frame1 = place(new QGroupBox("Standard Models"), "Frame1", 120, top, 7980, height);
    // The order counts: three captions for each signal set, with no trend, 1st OT and 2nd OT. The
    // index goes to regression::standardModelNumber, and formLoad relies on the same steps of 3
    // and 1 for its default.
    const char* standard[12] = {"(z1)",
                                "(z1)  +  1st OT",
                                "(z1)  +  2nd OT",
                                "(z1,  z2)",
                                "(z1,  z2)  +  1st OT",
                                "(z1,  z2)  +  2nd OT",
                                "(z1,  z1^2)",
                                "(z1,  z1^2)  +  1st OT",
                                "(z1,  z1^2)  +  2nd OT",
                                "(z1,  z2,  z1^2)",
                                "(z1,  z2,  z1^2)  +  1st OT",
                                "(z1,  z2,  z1^2)  +  2nd OT"};
    for (int k = 0; k < 12; ++k) {
        const QByteArray name = QString("Option1(%1)").arg(k).toLatin1();
        // Six models to a column: k = 7 goes to the right column in row 1, at 4140 across and 360
        // + 450 = 810 down.
        Option1[k] = place(new forms::OptionButton(standard[k]), name.constData(),
                           k < 6 ? 360 : 4140, 360 + 450 * (k % 6), 3600, 285, Frame1);
        // k is captured by value, so each button keeps its own index after the loop has moved on.
        connect(Option1[k], &forms::OptionButton::Click, this, [this, k] { Option1_Click(k); });
    }
    Label1 = place(new QLabel("note:   1st OT = (x, y)     2nd OT = (x, y, xy, x^2, y^2)"),
                   "Label1", 360, 3300, 7380, 255, Frame1);

    Frame2 = place(new QGroupBox("Custom Model Definition"), "Frame2", 120, top, 7980, height);
    Frame3 = place(new QGroupBox("Signal Parameters"), "Frame3", 120, 300, 3720, 3540, Frame2);
    // The position in this list is the first argument of regression::customModelNumber, and the
    // position in the trend list below is the second.
    const char* signalSets[4] = {"z1", "z1,  z2", "z1,  z1^2", "z1,  z2,  z1^2"};
    for (int k = 0; k < 4; ++k) {
        const QByteArray name = QString("Option2(%1)").arg(k).toLatin1();
        Option2[k] = place(new forms::OptionButton(signalSets[k]), name.constData(), 240,
                           360 + 450 * k, 3360, 285, Frame3);
        connect(Option2[k], &forms::OptionButton::Click, this, [this, k] { Option2_Click(k); });
    }
    Frame4 =
        place(new QGroupBox("Trend Surface Parameters"), "Frame4", 3960, 300, 3900, 3540, Frame2);
    const char* trends[9] = {"none",        "x",           "y",
                             "x,  y",       "x,  x^2",     "y,  y^2",
                             "x,  x^2,  y", "x,  y,  y^2", "x,  y,  xy,  x^2,  y^2"};
    for (int k = 0; k < 9; ++k) {
        const QByteArray name = QString("Option3(%1)").arg(k).toLatin1();
        Option3[k] = place(new forms::OptionButton(trends[k]), name.constData(), 240, 330 + 345 * k,
                           3540, 285, Frame4);
        connect(Option3[k], &forms::OptionButton::Click, this, [this, k] { Option3_Click(k); });
    }

    // The automatic search's panel; its controls come with the search.
    Frame6 = place(new QGroupBox("Automatic Model Identification Method"), "Frame6", 120, top, 7980,
                   height);

    Command3 = place(new QPushButton("OK"), "Command3", 120, 5580, 1800, 495);
    Command3->setToolTip(" initialize the currently selected model ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2040, 5580, 1800, 495);
    CHelp = place(new QPushButton(" OnLine Help... "), "CHelp", 6240, 5580, 1860, 495);
    // The window stands 8340 x 6840 twips with its caption and borders.
    setClientSizeTwips(8220, 6435);

    connect(Option4, &forms::OptionButton::Click, this, &frmMLRPara::Option4_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frmMLRPara::Option5_Click);
    connect(Option6, &forms::OptionButton::Click, this, &frmMLRPara::Option6_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMLRPara::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMLRPara::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMLRPara::CHelp_Click);
}

void frmMLRPara::formLoad() {
    placeFrom(&hub_, 500, 250);
    copyBackColour(&main_);

    // The two other modes are cleared before the standard mode is selected, so the window opens
    // with one mode chosen.
    Option4->clear();
    Option6->clear();
    Option5->select();

    const int s = frmMain2::count(main_.LblSSC);
    // A caption that holds no number counts as 0 sites and so leads to a default without trend
    // terms. One signal and 10 sites give index 0, "(z1)"; two signals and 11 sites give 3 + 1 =
    // 4, "(z1,  z2)  +  1st OT".
    const int n = forms::captionInt16(hub_.Lblssn).value_or(0);
    // The default is chosen before the restrictions and stays chosen even where they then
    // disable its button.
    Option1[(s == 1 ? 0 : 3) + (n < 11 ? 0 : 1)]->select();
    Option2[0]->select();
    Option3[0]->select();
    // Both restrictions only disable buttons and neither enables one again, so their order does
    // not matter and a button stays disabled if either rules it out.
    RestrictSMbySS(n);
    RestrictMbySig();
}

// The index passed in is not used. IDStandardModel looks for the checked button itself, so the
// button must be checked before this runs.
void frmMLRPara::Option1_Click(int) {
    repaintGroup(Option1);
    IDStandardModel();
}

void frmMLRPara::Option2_Click(int) {
    repaintGroup(Option2);
    IDCustomModel();
}

void frmMLRPara::Option3_Click(int) {
    repaintGroup(Option3);
    IDCustomModel();
}

void frmMLRPara::showMode(QGroupBox* panel) {
    for (forms::OptionButton* o : {Option4, Option5, Option6})
        forms::markChosen(o, o->isChecked());
    // The automatic panel accepts through its own answer, not through OK.
    Command3->setEnabled(panel != Frame6);
    // With Frame6 as the argument neither panel matches, so both are hidden and the space is free
    // for the automatic panel.
    for (QGroupBox* f : {Frame1, Frame2})
        f->setVisible(f == panel);
    // The automatic panel is filled by the model search, which shows it itself.
    if (panel != Frame6)
        Frame6->setVisible(false);
}

void frmMLRPara::Option4_Click() {
    showMode(Frame6);
}

void frmMLRPara::Option5_Click() {
    showMode(Frame1);
}

void frmMLRPara::Option6_Click() {
    showMode(Frame2);
}

// Keeps the term code and the formula text of model m1 together. Command3_Click later writes the
// code to the tables and shows the text in the hub, so the two must come from the same model.
void frmMLRPara::SetStructureForm(std::int16_t m1) {
    const regression::ModelForm f = regression::SetStructureForm(m1);
    TermCode = f.termCode;
    ModelFormText = f.text;
}

void frmMLRPara::IDStandardModel() {
    CurModelNum = static_cast<std::int16_t>(regression::standardModelNumber(chosenIndex(Option1)));
    SetStructureForm(CurModelNum);
}

void frmMLRPara::IDCustomModel() {
    // Takes both custom groups together, so a click in either one gives a new number for the pair.
    CurModelNum = static_cast<std::int16_t>(
        regression::customModelNumber(chosenIndex(Option2), chosenIndex(Option3)));
    SetStructureForm(CurModelNum);
}

void frmMLRPara::RestrictSMbySS(int n) {
    // Starts at 1, so the simplest model, "(z1)", stays available however few sites there are.
    for (int k = 1; k < 12; ++k)
        if (n < regression::standardModelMinSites(k))
            Option1[k]->setEnabled(false);
}

void frmMLRPara::RestrictMbySig() {
    // With a single signal there is no z2, so the standard models and custom signal sets that need
    // it are disabled. With any other count nothing is restricted here.
    if (frmMain2::count(main_.LblSSC) != 1)
        return;
    for (int k = 0; k < 12; ++k)
        if (regression::standardModelNeedsZ2(k))
            Option1[k]->setEnabled(false);
    for (int k = 0; k < 4; ++k)
        if (regression::customSignalsNeedZ2(k))
            Option2[k]->setEnabled(false);
}

void frmMLRPara::Command3_Click() {
    // The number is worked out again because the last click may have been in the other panel.
    // After a click on a custom trend and a return to the standard mode, TermCode would still
    // describe the custom model.
    if (Option5->isChecked())
        IDStandardModel();
    if (Option6->isChecked())
        IDCustomModel();
    regression::RegressionTables& t = st_.regression;
    // The terms go into the tables first, as CreateCMXMat and the caption below both work on the
    // table they are stored in.
    regression::setTerms(t, TermCode);
    regression::CreateCMXMat(t);
    const QString form = QString::fromStdString(ModelFormText);
    // A first term of 1 means that the response is modelled as its logarithm, so its name is shown
    // inside ln( ).
    hub_.LblCMF->setText(t.MLRTerms[0] == 1 ? "ln(" + hub_.LblRV->text() + ")  =  " + form
                                            : hub_.LblRV->text() + "  =  " + form);
    hub_.LblSDT->setText(main_.LblStrans->text() == "log"
                             ? "note: signal data has been log transformed"
                             : "note: signal data is not log transformed");
    hub_.Frame2->setVisible(true);
    hub_.Frame3->setVisible(false);
    hub_.ResetFrame4();
    // The hub is brought to its new stage before this window closes, so its menus already fit the
    // model when the user returns to it.
    hub_.setMenus(frmMLR1::Stage::ModelIdentified);
    close();
}

// Clicks change only this window's own members. The tables and the hub are written by
// Command3_Click alone, so cancelling leaves the previous model in place.
void frmMLRPara::Command2_Click() {
    close();
}

void frmMLRPara::CHelp_Click() {
    common::ShowHelpDoc(st_, "68");
}

} // namespace doreridoz
