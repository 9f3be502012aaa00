// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZE.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/clock.h"
#include "runtime/files.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {
// Runs the search for better model parameters and offers its outcome in several ways. formLoad
// sizes the input and chart matrices and has the analysis window fill them; cmdOpt_Click checks
// that input, runs the optimisation and keeps the result in run. The report, the chart and the
// handing back of parameters come after it, and the report and the hand-back do nothing while run
// is empty. Dmat holds the rows for the charts, which fetch them through RetrieveDmat.
constexpr const char* Title = "TAVO-Doreridoz";
}

// Creates and connects the controls only; the data arrive in formLoad.
frmVUZE::frmVUZE(CalState& state, MainView& main, frmVUZEAnalysis& analysis)
    : forms::FormWindow(analysis), st_(state), main_(main), analysis_(analysis) {
    setObjectName("frmVUZE");
    // It works on the analysis' data and counts.
    closeWith(&analysis);
    setWindowTitle("VUZE Model Optimization Routine");

    Frame1 = place(new QGroupBox("Model (to be optimized):"), "Frame1", 120, 120, 6240, 1080);
    optNEq =
        place(new forms::OptionButton("Non-Equivalence Dy-H2o VUZE model will be optimized..."),
              "optNEq", 240, 330, 5880, 285, Frame1);
    optDyH2o = place(new forms::OptionButton("Abbreviated Logistic H2o model"), "optDyH2o", 240,
                     660, 5880, 285, Frame1);
    frm1 = place(new QGroupBox("Model optimization options"), "frm1", 120, 1320, 6240, 720);
    chkLT = place(new forms::CheckBox("log transform bulk average ECe and CECa data"), "chkLT", 240,
                  330, 5880, 285, frm1);
    cmdOpt = place(new QPushButton("Optimize VUZE Model"), "cmdOpt", 120, 2220, 3000, 375);
    cmdView = place(new QPushButton("View Summary Statistics"), "cmdView", 3360, 2220, 3000, 375);
    cmdPlot = place(new QPushButton("Plot Data"), "cmdPlot", 120, 2700, 3000, 375);
    cmdSavePara =
        place(new QPushButton("Save new model Parameters"), "cmdSavePara", 3360, 2700, 3000, 375);
    Label3 = place(new QLabel("model not optimized"), "Label3", 120, 3240, 3960, 285);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 4320, 3180, 480, 375);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 4920, 3180, 1440, 375);
    setClientSizeTwips(6480, 3720);

    connect(optNEq, &forms::OptionButton::Click, this, &frmVUZE::optNEq_Click);
    connect(optDyH2o, &forms::OptionButton::Click, this, &frmVUZE::optDyH2o_Click);
    connect(chkLT, &forms::CheckBox::Click, this, &frmVUZE::chkLT_Click);
    // Pairs each button with its handler so that one loop can connect them all. A new button needs
    // only a new entry here.
    const std::pair<QPushButton*, void (frmVUZE::*)()> buttons[] = {
        {cmdOpt, &frmVUZE::cmdOpt_Click},   {cmdView, &frmVUZE::cmdView_Click},
        {cmdPlot, &frmVUZE::cmdPlot_Click}, {cmdSavePara, &frmVUZE::cmdSavePara_Click},
        {cmdDone, &frmVUZE::cmdDone_Click}, {cmdHelp, &frmVUZE::cmdHelp_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
}

// Takes the sites from the analysis window and puts the window in its state before a run.
void frmVUZE::formLoad() {
    placeFrom(&analysis_, 1500, 1000);
    copyBackColour(&analysis_);
    // A negative count would turn into a huge size once cast to size_t, so it is taken as 0 and
    // the vectors below stay empty.
    const int n = std::max(st_.profileInfo.sites, 0);
    const int depths = st_.profileInfo.depths;
    NumOptSites = n;
    const auto size = static_cast<std::size_t>(n);
    // The vectors get their length here, before LoadOptMats receives them by reference together
    // with n.
    in_.ObsZ1.assign(size, 0.0);
    for (auto& row : in_.BulkSoilMat)
        row.assign(size, 0.0);
    for (auto& row : Dmat)
        row.assign(size, 0.0);
    // Keeps -1 and turns every other kind into 1, so a TextureKind of 2 goes into the optimisation
    // as 1.
    in_.textureKind = st_.profile.ProFlags.TextureKind == -1 ? -1 : 1;
    analysis_.LoadOptMats(in_.ObsZ1, in_.BulkSoilMat, Dmat, n, depths);
    // A result from earlier data must not be viewed or saved against the new input.
    run.reset();
    optNEq->select();
    chkLT->setChecked(true);
    forms::markChosen(chkLT, true);
    for (QWidget* w : {cmdView, cmdPlot, cmdSavePara})
        w->setEnabled(false);
}

// Model 1 marks optNEq and any other number marks optDyH2o. The choice takes effect at the next
// run; a finished run keeps its own MT.
void frmVUZE::chooseModel(int mt) {
    MT = mt;
    forms::markChosen(optNEq, mt == 1);
    forms::markChosen(optDyH2o, mt != 1);
}

void frmVUZE::optNEq_Click() {
    chooseModel(1);
}

void frmVUZE::optDyH2o_Click() {
    chooseModel(2);
}

void frmVUZE::chkLT_Click() {
    forms::markChosen(chkLT, chkLT->isChecked());
}

// Checks the input, runs the search and opens the buttons that depend on its result.
void frmVUZE::cmdOpt_Click() {
    const bool LogCeca = chkLT->isChecked();
    // A text that is not empty is the reason the input can not be used. Returning here leaves an
    // earlier run and its buttons untouched.
    if (const std::string why = OptInputError(in_, LogCeca); !why.empty()) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(why, forms::Buttons::OK, Title);
        return;
    }
    {
        forms::WaitCursor wait;
        run = RunOptimisation(in_, LogCeca, MT);
    }
    // Rows 1 to 3 are replaced with this run's values. Row 0 is not touched and keeps what
    // LoadOptMats put there.
    Dmat[1] = in_.ObsZ1;
    Dmat[2] = run->eqCeca;
    Dmat[3] = run->optCeca;
    Label3->setText("Optimization Complete");
    forms::setForeColour(Label3, QColor::fromRgb(forms::LightBlue));
    forms::repaintNow(Label3);
    cmdView->setEnabled(true);
    cmdPlot->setEnabled(true);
    // The run can still be viewed and plotted, but there are no better parameters to save, so the
    // save button goes and the way out reads "Done".
    if (!run->improved) {
        cmdSavePara->setVisible(false);
        cmdDone->setText("Done");
        return;
    }
    // A run that improves on the ordinary model offers its parameters, even after an
    // earlier run found nothing and hid the button.
    cmdSavePara->setEnabled(true);
    cmdSavePara->setVisible(true);
}

void frmVUZE::cmdView_Click() {
    // The handler is public and can be called without the button, so it checks for a run itself.
    if (!run)
        return;
    const std::string text = PrintOptResults(
        in_, *run,
        {st_.profileInfo.file, st_.surveyInfo.file, rt::generalDate(st_.platform.clock)});
    const rt::Path file = analysis_.projectFolder() / optResultsFileName;
    // A result that is false but not failed() ends quietly; only a real failure is reported.
    // Either way the editor is not started, as this text was not written.
    if (const forms::Saved saved = forms::saveFile(st_.dialogs(), file, text, {Title, {}});
        !saved) {
        if (saved.failed()) {
            // The window may be closed while the first message is up.
            forms::Dialogs& dialogs = st_.dialogs();
            // From here on only the local dialogs and saved are used, because the members go with
            // the window if it is closed during the first message.
            dialogs.msgBox("Error!  Output file error!", forms::Buttons::OK, Title);
            dialogs.msgBox(rt::sysErrorText(saved.error()), forms::Buttons::OK, Title);
        }
        return;
    }
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, file, Title);
}

// Hands the fitted parameters to the analysis window, which recalculates its data with them, and
// then closes.
void frmVUZE::cmdSavePara_Click() {
    if (!run || !run->improved)
        return;
    // The model type the parameters were fitted for, whatever option is chosen now.
    analysis_.SetOptParas(run->b0, run->b1, run->MT);
    st_.dialogs().msgBox("Note: Optimized parameters have been saved...", forms::Buttons::OK,
                         Title);
    // This must follow SetOptParas: taking down a finished analysis sets the visibility of this
    // button anew and could bring it back.
    analysis_.cmdOpt->setVisible(false);
    close();
}

void frmVUZE::cmdPlot_Click() {
    // An open chart window keeps the run it was loaded with; it only comes forward.
    st_.windows.show<frmVUZEOptGraph>([this] { return new frmVUZEOptGraph(st_, main_, *this); });
}

void frmVUZE::cmdDone_Click() {
    close();
}

void frmVUZE::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "90");
}

// Copies into the elements that out already has and never resizes it; elements past the copied
// part keep their values.
void frmVUZE::RetrieveDmat(std::array<std::vector<double>, 4>& out, int n) const {
    for (std::size_t k = 0; k < 4; ++k) {
        // The shortest of the three lengths wins, so neither vector is overrun: n = 10 with 8
        // places in out and 12 sites in Dmat copies 8. A negative n copies nothing.
        const std::size_t m =
            std::min({static_cast<std::size_t>(std::max(n, 0)), out[k].size(), Dmat[k].size()});
        std::copy_n(Dmat[k].begin(), m, out[k].begin());
    }
}

} // namespace doreridoz
