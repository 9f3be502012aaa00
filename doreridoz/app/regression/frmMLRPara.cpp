// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRPara.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/regression/model_form.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/files.h"
#include "runtime/syserror.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Lets the user settle the form of the regression model in one of three ways: a standard model, a
// custom pair of signal and trend terms, or a search over the candidate models. The choices lead
// to a model number, from which SetStructureForm derives TermCode and ModelFormText.
// Command3_Click then writes the terms, the design matrix and the equation text into the shared
// state and moves the hub on. The search preselects its optimum in the custom panel, so accepting
// it takes the same path as a custom model.
constexpr const char* Title = "TAVO-Doreridoz";

// Returns the position of the first checked button, or 0 when none is checked, so callers get a
// valid index either way. The array size is taken from the argument, which lets groups of
// different length share it.
template <std::size_t N> int chosenIndex(forms::OptionButton* const (&group)[N]) {
    for (std::size_t k = 0; k < N; ++k)
        if (group[k]->isChecked())
            return static_cast<int>(k);
    return 0;
}

// The whole group is painted again because choosing one button also takes the mark from another.
template <std::size_t N> void repaintGroup(forms::OptionButton* const (&group)[N]) {
    for (forms::OptionButton* o : group)
        forms::markChosen(o, o->isChecked());
}

} // namespace

frmMLRPara::frmMLRPara(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmMLRPara");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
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
    // The order carries meaning: each signal set takes three places, with no trend, 1st order and
    // 2nd order. Index 3 is thus (z1, z2) alone and index 4 adds the 1st order trend, which
    // formLoad relies on when it computes its default.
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
    // Two columns of six: button 8 goes to the right column at 4140 and to the third row, 360 +
    // 450 * 2 = 1260.
    for (int k = 0; k < 12; ++k) {
        // The name is kept in a variable so that the pointer from constData stays valid during the
        // call to place.
        const QByteArray name = QString("Option1(%1)").arg(k).toLatin1();
        Option1[k] = place(new forms::OptionButton(standard[k]), name.constData(),
                           k < 6 ? 360 : 4140, 360 + 450 * (k % 6), 3600, 285, Frame1);
        // k is captured by value, so a button keeps its own index after the loop has moved on.
        connect(Option1[k], &forms::OptionButton::Click, this, [this, k] { Option1_Click(k); });
    }
    Label1 = place(new QLabel("note:   1st OT = (x, y)     2nd OT = (x, y, xy, x^2, y^2)"),
                   "Label1", 360, 3300, 7380, 255, Frame1);

    Frame2 = place(new QGroupBox("Custom Model Definition"), "Frame2", 120, top, 7980, height);
    Frame3 = place(new QGroupBox("Signal Parameters"), "Frame3", 120, 300, 3720, 3540, Frame2);
    for (int k = 0; k < 4; ++k) {
        const QByteArray name = QString("Option2(%1)").arg(k).toLatin1();
        Option2[k] = place(new forms::OptionButton(regression::signalSetCaption(k)),
                           name.constData(), 240, 360 + 450 * k, 3360, 285, Frame3);
        connect(Option2[k], &forms::OptionButton::Click, this, [this, k] { Option2_Click(k); });
    }
    Frame4 =
        place(new QGroupBox("Trend Surface Parameters"), "Frame4", 3960, 300, 3900, 3540, Frame2);
    for (int k = 0; k < 9; ++k) {
        const QByteArray name = QString("Option3(%1)").arg(k).toLatin1();
        Option3[k] = place(new forms::OptionButton(regression::trendSetCaption(k)),
                           name.constData(), 240, 330 + 345 * k, 3540, 285, Frame4);
        connect(Option3[k], &forms::OptionButton::Click, this, [this, k] { Option3_Click(k); });
    }

    Frame6 = place(new QGroupBox("Automatic Model Identification Method"), "Frame6", 120, top, 7980,
                   height);
    Label2 = place(new QLabel("Unrestricted Analysis:"), "Label2", 240, 300, 3000, 255, Frame6);
    Label3 = place(new QLabel("Restricted Analysis:"), "Label3", 240, 1440, 3000, 255, Frame6);
    const char* restrictions[6] = {
        "Analyze all possible models",
        "Eliminate all models which use x-location trend surface components",
        "Eliminate all models which use y-location trend surface components",
        "Eliminate all models which use 2nd order trend surface components",
        "Eliminate all models which use any trend surface components",
        "Eliminate all non-standard type models"};
    // Button 0 stands alone under the unrestricted heading. The others follow the second heading
    // 300 twips apart, from 1710 for button 1 to 2910 for button 5.
    for (int k = 0; k < 6; ++k) {
        const QByteArray name = QString("OptionID(%1)").arg(k).toLatin1();
        OptionID[k] = place(new forms::OptionButton(restrictions[k]), name.constData(), 480,
                            k == 0 ? 570 : 1710 + 300 * (k - 1), k == 0 ? 3600 : 7260, 285, Frame6);
        connect(OptionID[k], &forms::OptionButton::Click, this, [this, k] { OptionID_Click(k); });
    }
    // This button and the progress label LblAM lie over the same spot. Command1_Click hides the
    // button as it shows the label.
    Command1 = place(new QPushButton("Invoke Auto-Selection Algorithm"), "Command1", 240, 3330,
                     3600, 450, Frame6);
    forms::setFrameStep(Command1); // Enter on a chosen analysis starts the search
    LblAM = place(new QLabel("currently analyzing model [signal]+[trend]"), "LblAM", 240, 3270,
                  7500, 255, Frame6);
    Command4 = place(new QPushButton("View Results"), "Command4", 6120, 3330, 1680, 450, Frame6);
    Frame7 = place(new QGroupBox("Accept Selection"), "Frame7", 4200, 600, 3600, 720, Frame6);
    Command5 = place(new QPushButton("Yes"), "Command5", 240, 285, 1440, 360, Frame7);
    Command6 = place(new QPushButton("No"), "Command6", 1920, 285, 1440, 360, Frame7);
    for (QPushButton* b : {Command5, Command6})
        b->setToolTip(" do you wish to accept the auto-selected model? ");

    Command3 = place(new QPushButton("OK"), "Command3", 120, 5580, 1800, 495);
    Command3->setDefault(true); // Enter accepts what the window shows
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
    connect(Command1, &QPushButton::clicked, this, &frmMLRPara::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMLRPara::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMLRPara::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmMLRPara::Command6_Click);
}

// Opens in standard mode with a default model chosen from the signal count and the number of
// sites, then disables the models that these do not support.
void frmMLRPara::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    copyBackColour(main_.openerWidget());

    Option4->clear();
    Option6->clear();
    // Selecting the option runs its handler, which shows the standard panel and hides the other
    // two.
    Option5->select();

    const int s = st_.surveyInfo.signalCount;
    // The signal count picks the first index of a group, and 11 or more sites add the 1st order
    // trend. Two signals and 12 sites give 3 + 1 = 4; one signal and 8 sites give 0, plain (z1).
    const int n = st_.calibration.sites;
    // The default is chosen before the restrictions and stays chosen even where they then
    // disable its button.
    Option1[(s == 1 ? 0 : 3) + (n < 11 ? 0 : 1)]->select();
    // The handlers of these two also identify a model, so CurModelNum and TermCode end up
    // describing the custom choice although the standard panel is on show. Command3_Click
    // therefore works the model out again.
    Option2[0]->select();
    Option3[0]->select();
    RestrictSMbySS(n);
    RestrictMbySig();
}

// The index is not needed: the model is read from whichever button is checked.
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

// Brings the window in line with the chosen method: the painted options, the OK button and the
// visible panel.
void frmMLRPara::showMode(QGroupBox* panel) {
    for (forms::OptionButton* o : {Option4, Option5, Option6})
        forms::markChosen(o, o->isChecked());
    // The automatic panel accepts through its own answer, not through OK.
    Command3->setEnabled(panel != Frame6);
    for (QGroupBox* f : {Frame1, Frame2})
        f->setVisible(f == panel);
    // The automatic panel is shown by AutoModel once it is set up.
    if (panel != Frame6)
        Frame6->setVisible(false);
}

// The order matters: showMode first clears the other panels and disables OK, then AutoModel resets
// the automatic panel and shows it.
void frmMLRPara::Option4_Click() {
    showMode(Frame6);
    AutoModel();
}

void frmMLRPara::Option5_Click() {
    showMode(Frame1);
}

void frmMLRPara::Option6_Click() {
    showMode(Frame2);
}

// Turns a model number into the term code and the readable formula. Both are stored together, so
// the text shown later belongs to the terms that are used.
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
    CurModelNum = static_cast<std::int16_t>(
        regression::customModelNumber(chosenIndex(Option2), chosenIndex(Option3)));
    SetStructureForm(CurModelNum);
}

// Disables the standard models that need more sites than there are. The loop starts at 1, so model
// 0 is never withdrawn for lack of sites.
void frmMLRPara::RestrictSMbySS(int n) {
    for (int k = 1; k < 12; ++k)
        if (n < regression::standardModelMinSites(k))
            Option1[k]->setEnabled(false);
}

// With a single signal there is no z2, so standard models and custom signal sets that use it are
// disabled. Any other count leaves the buttons as they are.
void frmMLRPara::RestrictMbySig() {
    if (st_.surveyInfo.signalCount != 1)
        return;
    for (int k = 0; k < 12; ++k)
        if (regression::standardModelNeedsZ2(k))
            Option1[k]->setEnabled(false);
    for (int k = 0; k < 4; ++k)
        if (regression::customSignalsNeedZ2(k))
            Option2[k]->setEnabled(false);
}

// Writes the chosen model into the shared calibration and closes. The auto-selected model also
// comes through here, from Command5_Click.
void frmMLRPara::Command3_Click() {
    // The model is identified again from the active panel, because the members may still describe
    // a choice made in the other one.
    if (Option5->isChecked())
        IDStandardModel();
    if (Option6->isChecked())
        IDCustomModel();
    regression::RegressionTables& t = st_.regression;
    // The terms have to be set before the matrix is built from the same tables.
    regression::setTerms(t, TermCode);
    regression::CreateCMXMat(t);
    const std::string& response = st_.calibration.response;
    // Entry 0 of the terms was set when the merge was accepted. A response named Y gives "ln(Y)  =
    // " before the formula when it was logged, and "Y  =  " otherwise.
    st_.calibration.modelForm = t.MLRTerms[0] == 1 ? "ln(" + response + ")  =  " + ModelFormText
                                                   : response + "  =  " + ModelFormText;
    hub_.ShowCalibration();
    hub_.showStageFrames(RegressionHub::Stage::ModelIdentified);
    hub_.ResetFrame4();
    hub_.setMenus(RegressionHub::Stage::ModelIdentified);
    close();
}

void frmMLRPara::Command2_Click() {
    close();
}

// Returns the automatic panel to its state before a search: the start button in view, the results,
// progress text and acceptance frame hidden, and the restriction against 2nd order trends chosen.
void frmMLRPara::AutoModel() {
    for (forms::OptionButton* o : OptionID)
        forms::markChosen(o, false);
    // The mark and the candidate table for this preset are set directly here and at the end,
    // instead of through OptionID_Click.
    OptionID[3]->setChecked(true);
    forms::markChosen(OptionID[3], true);
    Command1->setVisible(true);
    Command4->setVisible(false);
    LblAM->setVisible(false);
    Frame7->move(Frame7->x(), forms::px(600));
    Frame7->setVisible(false);
    Frame6->setVisible(true);
    SetValidModel(3);
}

// A changed restriction rebuilds the candidate table, so the next search covers the models that it
// still admits.
void frmMLRPara::OptionID_Click(int k) {
    for (int j = 0; j < 6; ++j)
        forms::markChosen(OptionID[j], j == k);
    SetValidModel(k);
}

// Element 1 of MLRInfo is the number of sites. Together with the signal count and the restriction
// it decides which models enter ValidModelTab.
void frmMLRPara::SetValidModel(int num) {
    regression::SetValidModel(ValidModelTab, num, static_cast<int>(st_.regression.MLRInfo[1]),
                              st_.surveyInfo.signalCount);
}

// The folder is the one fixed when the merge was accepted, so the report lies in the chosen
// project.
rt::Path frmMLRPara::pressFile() const {
    return rt::joinPath(hub_.OutDir, "press.tmp");
}

// Runs the search over the candidates in ValidModelTab and offers the ranking for acceptance. The
// search works through a const reference, so the calibration itself does not change until a model
// is accepted.
void frmMLRPara::Command1_Click() {
    const regression::RegressionTables& t = st_.regression;
    Command1->setVisible(false);
    LblAM->setVisible(true);
    const int d = static_cast<int>(t.MLRInfo[2]);
    forms::WaitCursor wait;
    std::string shown;
    // Keeps the text on show so that progress can be appended to it: "A" followed by "b" and "c"
    // is shown as "A", "Ab" and "Abc", until the next model starts a new text.
    const auto caption = [this, &shown](const std::string& text) {
        shown = text;
        LblAM->setText(QString::fromStdString(text));
        // The search runs inside this handler and holds up the event loop, so the label has to be
        // repainted at once to be seen.
        forms::repaintNow(LblAM);
    };
    const regression::SearchOutcome out = regression::runModelSearch(
        t, ValidModelTab, d,
        [&](int m, const std::string& text) {
            CurModelNum = static_cast<std::int16_t>(m);
            caption(text);
        },
        [&](const std::string& more) { caption(shown + more); });
    // The cursor is restored before the message boxes open, and the start button returns so that
    // the search can be tried again.
    if (out.status != regression::FitStatus::Ok) {
        wait.restore();
        for (const std::string& m : regression::driverFailureMessages(out.status))
            warn(m);
        warn(regression::NotEstimatedMessage);
        Command1->setVisible(true);
        return;
    }
    // The ranking and its report still belong to the wait, so the cursor is restored after them.
    const bool reported = ChooseVM();
    wait.restore();
    if (!reported) {
        // The ranking cannot be reviewed without its report: the search stays on offer.
        LblAM->setVisible(false);
        Command1->setVisible(true);
        return;
    }
    st_.dialogs().beep();
    LblAM->setText("Finished with Auto-Selection Analysis");
}

void frmMLRPara::warn(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Ranks the searched models, writes the report and preselects the optimum in the custom panel. It
// returns false when no report was saved, and then nothing has been selected or offered.
bool frmMLRPara::ChooseVM() {
    const regression::SearchRanking r = regression::ChooseVM(ValidModelTab);
    const std::string text = regression::pressReportText(
        ValidModelTab, r,
        {st_.calibration.response, st_.calibration.transform, std::to_string(st_.calibration.sites),
         std::to_string(st_.calibration.depths)});
    // A save that did not take place without having failed returns false with no message of its
    // own.
    if (const forms::Saved saved = forms::saveFile(st_.dialogs(), pressFile(), text, {Title, {}});
        !saved) {
        // Without its report the ranking cannot be reviewed, so it is neither offered for
        // acceptance nor preselected in the custom model panel.
        if (saved.failed())
            warn("Error!  The model selection report " + pressFile().string() +
                 " could not be written: " + rt::sysErrorText(saved.error()));
        return false;
    }
    // The optimal model is the last of rank 1 in catalogue order, so selecting every model of
    // rank 1 in that order leaves the optimum selected.
    for (int i = 1; i <= 4; ++i)
        for (int j = 0; j <= 8; ++j) {
            // The tens digit is the signal set from 1 and the units digit the trend set from 0, so
            // 24 means Option2[1] with Option3[4].
            const int m = 10 * i + j;
            // Numbers that are not candidates are passed over before their rank is looked at.
            if (!ValidModelTab.candidate(m) || r.rank[static_cast<std::size_t>(m)] != 1)
                continue;
            Option2[i - 1]->select();
            Option3[j]->select();
        }
    Command4->setVisible(true);
    Frame7->setVisible(true);
    return true;
}

void frmMLRPara::Command4_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, pressFile(),
                                Title);
}

// Accepting the search result is treated as a custom choice: the option switches the mode and
// enables OK, and Command3_Click then reads the signal and trend buttons that ChooseVM selected.
void frmMLRPara::Command5_Click() {
    // select() runs the option's click handler.
    Option6->select();
    Command3_Click();
}

// Declining goes back to the standard panel. The optimum stays selected in the custom panel, and
// choosing the automatic method again starts from a reset panel.
void frmMLRPara::Command6_Click() {
    Option5->select();
}

void frmMLRPara::CHelp_Click() {
    common::ShowHelpDoc(st_, "68");
}

} // namespace doreridoz
