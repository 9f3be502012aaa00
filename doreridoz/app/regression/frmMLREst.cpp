// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLREst.h"

#include "common/helpwindow.h"
#include "doreridoz/regression/least_squares.h"
#include "doreridoz/regression/model_form.h"
#include "doreridoz/regression/moran.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace doreridoz {

namespace {

constexpr const char* Title = "TAVO-Doreridoz";

constexpr const char* SecondaryError =
    "Warning!  An numerical error occurred in the secondary MLR estimation process.\n"
    "Hence, the requested MLR model can not be estimated...";

} // namespace

// The window is built on the hub's opener widget and tied to it by closeWith, so it goes when the
// hub's window goes. The constructor only builds and wires the controls; the texts and states that
// depend on the loaded model are set in formLoad.
frmMLREst::frmMLREst(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmMLREst");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
    setWindowTitle("MLR Model Estimation");

    // The four numbers are left, top, width and height in twips. A control given a frame as its
    // last argument is placed from that frame's corner: LblMLRForm ends at 555 + 465 = 1020,
    // inside the frame's height of 1080.
    Frame1 = place(new QGroupBox("Current Model Structure"), "Frame1", 60, 60, 6750, 1080);
    Label1 = place(new QLabel("The selected model structure is:"), "Label1", 120, 300, 6510, 255,
                   Frame1);
    LblMLRForm = place(new QLabel, "LblMLRForm", 120, 555, 6510, 465, Frame1);
    // The longest forms take a second line.
    LblMLRForm->setWordWrap(true);

    Frame2 = place(new QGroupBox("Additional modeling and residual estimation options"), "Frame2",
                   60, 1200, 6750, 1095);
    Check1 = place(new forms::CheckBox("Fit this model to the bulk average sample values"),
                   "Check1", 120, 330, 6570, 285, Frame2);
    Check2 = place(
        new forms::CheckBox("Calculate the Moran Residual Spatial Autocorrelation test statistics"),
        "Check2", 120, 690, 6570, 285, Frame2);

    LblProcess = place(new QLabel, "LblProcess", 120, 2430, 6630, 495);
    LblProcess->setWordWrap(true);

    Command2 = place(new QPushButton("Estimate "), "Command2", 120, 3120, 1800, 495);
    Command1 = place(new QPushButton("Cancel"), "Command1", 2040, 3120, 1800, 495);
    CHelp = place(new QPushButton(" OnLine Help... "), "CHelp", 4890, 3120, 1860, 495);
    // The window stands 6990 x 4515 twips with its caption and borders.
    setClientSizeTwips(6870, 4110);

    connect(Check1, &forms::CheckBox::Click, this, &frmMLREst::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmMLREst::Check2_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMLREst::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMLREst::Command1_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMLREst::CHelp_Click);
}

// MLRInfo[2] holds the number of depths. With one depth the bulk average equals that depth's own
// value, so the bulk option is disabled.
void frmMLREst::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    copyBackColour(main_.openerWidget());
    LblMLRForm->setText(QString::fromStdString(st_.calibration.modelForm));
    forms::setForeColour(LblProcess, forms::qbColor(1));
    LblProcess->setText("click the Estimate button to begin the model estimation process...");
    if (st_.regression.MLRInfo[2] == 1)
        Check1->setEnabled(false);
}

void frmMLREst::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}

void frmMLREst::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
}

// The estimation runs inside the button's slot, so the event loop gets no turn to paint the label.
// Without the forced repaint the user would see only the last text.
void frmMLREst::progress(const std::string& text) {
    LblProcess->setText(QString::fromStdString(text));
    forms::repaintNow(LblProcess);
}

// Shows the texts one after another, each with a beep. With done left false the window stays open,
// so the user can change the options and estimate again; with done true it closes itself unless
// that already happened during a message.
void frmMLREst::warn(const std::vector<std::string>& texts, bool done) {
    // The window may be closed while a message is up (a screen reader reaches its Cancel):
    // the messages come after everything else, through the program's dialogs.
    forms::Dialogs& dialogs = st_.dialogs();
    for (const std::string& text : texts) {
        dialogs.beep();
        dialogs.msgBox(text, forms::Buttons::OK, Title);
    }
    if (done && !isUnloaded())
        close();
}

void frmMLREst::Command2_Click() {
    const regression::RegressionTables& t = st_.regression;
    // This check comes before any table entry is read, since the counts below are taken straight
    // from MLRInfo.
    if (!t.usable()) {
        st_.dialogs().msgBox("Matrix Definition ERROR");
        return;
    }
    forms::WaitCursor wait;
    // The flags use -1 for yes and 0 for no. The hub stores them in this form and summaryRows
    // compares against -1, so a plain 1 would lose the bulk row.
    const std::int16_t bulkFit = Check1->isChecked() ? -1 : 0;
    const std::int16_t moranDone = Check2->isChecked() ? -1 : 0;
    const int n = static_cast<int>(t.MLRInfo[1]);
    const int d = static_cast<int>(t.MLRInfo[2]);
    const int p = regression::parameterCount(t);
    const bool bulk = bulkFit == -1;
    forms::setForeColour(LblProcess, forms::qbColor(4));

    // The run fits a copy of the tables: until it has succeeded, the hub's options, fit,
    // summary and entries stay those of the last run that did, and a failure leaves them so.
    regression::RegressionTables run = t;
    const auto show = [this](const std::string& s) { progress(s); };
    // The depth values start at MLRInfo[8]; d = 3 gives entries 8, 9 and 10. The clamp limits the
    // span to six depths, the same limit summaryRows applies, and turns a negative count into an
    // empty span.
    const std::size_t depthCount = static_cast<std::size_t>(std::clamp(d, 0, 6));
    const std::span<const double> depths(run.MLRInfo.data() + 8, depthCount);
    const regression::FitStatus fit =
        regression::EstMLRModel(run.fit, run.MLRYMat, run.MLRXMat, d, bulk, depths, show);
    if (fit != regression::FitStatus::Ok) {
        wait.restore();
        std::vector<std::string> messages = regression::driverFailureMessages(fit);
        messages.emplace_back(regression::NotEstimatedMessage);
        return warn(messages);
    }

    // Warnings met on the way are shown when the run is over, in the order met.
    std::vector<std::string> warnings;
    // Shared exit for failures after the main fit. The error goes behind the warnings collected so
    // far, and since nothing has yet been written to st_ or hub_, the earlier results stay whole.
    const auto secondaryFailure = [&] {
        wait.restore();
        warnings.emplace_back(SecondaryError);
        warn(warnings);
    };
    progress("Calculating predictions / residuals / summary stats...");
    if (regression::CalcRStudent(run.fit, bulk) != regression::FitStatus::Ok)
        return secondaryFailure();
    const regression::ParaTestsResult tests = regression::CalcParaTests(run.fit, bulk);
    // One copy of the text is added per warning counted, so a count of 2 gives two messages. The
    // max keeps a negative count from becoming a huge unsigned one. This precedes the status check
    // so that the warnings also appear when the tests fail.
    warnings.insert(warnings.end(), static_cast<std::size_t>(std::max(tests.fprobWarnings, 0)),
                    regression::FProbWarning);
    if (tests.status != regression::FitStatus::Ok)
        return secondaryFailure();
    // Built from the copy before anything is stored, because a summary that can't be computed must
    // still be able to stop the run.
    const std::optional<std::vector<FitSummaryRow>> rows = summaryRows(run, d, bulkFit);
    if (!rows)
        return secondaryFailure();

    if (moranDone == -1) {
        progress("Calculating Moran Residual Test Scores...");
        const regression::MoranResult moran = regression::MoranTest(run, n, p, d, bulk, show);
        warnings.insert(warnings.end(), static_cast<std::size_t>(std::max(moran.fprobWarnings, 0)),
                        regression::MoranFProbWarning);
        if (moran.status != regression::MoranStatus::Ok)
            return secondaryFailure();
    }

    // From here on no step returns early, so the fit, the hub's flags and the summary change
    // together. The run's fit is moved out and must not be read below; the rows were computed
    // beforehand.
    wait.restore();
    st_.regression.fit = std::move(run.fit);
    if (moranDone == -1)
        st_.regression.MoranTab = std::move(run.MoranTab);
    hub_.BulkFit = bulkFit;
    hub_.MoranDone = moranDone;
    hub_.ShowFitSummary(*rows, run.MLRTerms[0] == 1);
    hub_.ResetFrame4();
    hub_.setMenus(RegressionHub::Stage::ModelEstimated);
    // The reports, charts and tests open on the fit this one replaced show it no longer.
    st_.dataChanged(Calibration, this);
    warnings.emplace_back("Model estimation process finished.");
    warn(warnings, true);
}

// Gives either a complete table or nothing: one depth whose summary fails discards them all.
std::optional<std::vector<FitSummaryRow>>
frmMLREst::summaryRows(const regression::RegressionTables& t, int d, std::int16_t bulk) {
    const bool logged = t.MLRTerms[0] != 0;
    // The bulk average is fitted as one more depth after the last. With d = 3 and bulk set, k runs
    // from 1 to 4 and s[3] holds the bulk summary.
    const int rows = bulk == -1 ? d + 1 : d;
    regression::DepthSummary s[7];
    for (int k = 1; k <= rows && k <= 7; ++k) {
        const std::optional<regression::DepthSummary> one =
            regression::depthSummary(t.fit, k, logged);
        if (!one)
            return std::nullopt;
        s[k - 1] = *one;
    }
    // The depth rows, then the bulk average right below them; a row past the seventh is not
    // shown.
    std::vector<FitSummaryRow> shown;
    for (int r = 0; r < 7; ++r) {
        // For d = 3 with bulk, rows 0 to 2 are depths, row 3 is the bulk average, and row 4 is
        // neither and ends the loop.
        const bool depthRow = r < d && r < 6, bulkRow = r == d && bulk == -1;
        if (!depthRow && !bulkRow)
            break;
        shown.push_back({depthRow ? QString::fromStdString(rt::format(t.MLRInfo[8 + r], "0.00"))
                                  : QString("bulk ave"),
                         s[r].rSquare, s[r].spread});
    }
    return shown;
}

// Rebuilds the hub's summary from the stored fit without estimating again. On false the hub's
// display is left untouched.
bool frmMLREst::ShowMSumStats(std::int16_t d, std::int16_t bulk) {
    const regression::RegressionTables& t = st_.regression;
    const std::optional<std::vector<FitSummaryRow>> rows = summaryRows(t, d, bulk);
    if (!rows)
        return false;
    hub_.ShowFitSummary(*rows, t.MLRTerms[0] == 1);
    return true;
}

// Nothing needs undoing, since the options are passed on only by a successful run.
void frmMLREst::Command1_Click() {
    close();
}

void frmMLREst::CHelp_Click() {
    common::ShowHelpDoc(st_, "69");
}

} // namespace doreridoz
