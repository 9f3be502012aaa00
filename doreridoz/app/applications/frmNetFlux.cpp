// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmNetFlux.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/report_copy.h"
#include "doreridoz/applications/netflux.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {

// Leads the user from ticked depths and a site count through the import of a monitoring file to
// the tests, their report and a saved copy, enabling or showing controls as the steps are done.
// importData reads and matches the file, writes a log and fills the imported members only after
// everything has succeeded; calculate then reads those members without changing them. Row i of
// MonMat and row i of CaliMat belong to the same site, and their columns run in parallel. While
// either of the two works, busy_ points to the handler's wait cursor so that message() can restore
// the pointer before a box opens.
constexpr const char* Title = "TAVO-Doreridoz";

} // namespace

// Only builds the controls and connects them; starting values and visibility are set in formLoad.
// Positions and sizes are in twips, and those of controls inside a frame are relative to that
// frame.
frmNetFlux::frmNetFlux(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmNetFlux");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
    setWindowTitle("NetFlux Testing Procedure");

    Frame1 = place(new QGroupBox("Data File Structure"), "Frame1", 120, 120, 5925, 1500);
    Frame1->setToolTip(" specify the number of monitoring sites and sampling depths here ");
    Label1 =
        place(new QLabel("Number of monitoring sites:"), "Label1", 240, 375, 2640, 255, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 2940, 330, 900, 315, Frame1);
    Label2 = place(new QLabel("Depths:"), "Label2", 240, 795, 900, 255, Frame1);
    // The six boxes stand 930 twips apart: the last starts at 240 + 5 * 930 = 4890 and ends at
    // 5790, still inside the frame's width of 5925.
    for (int i = 0; i < 6; ++i)
        chkD[static_cast<std::size_t>(i)] =
            place(new forms::CheckBox(QString()), QString("chkD(%1)").arg(i).toUtf8().constData(),
                  240 + 930 * i, 1080, 900, 285, Frame1);

    Frame2 = place(new QGroupBox("Data File Input"), "Frame2", 120, 1740, 5925, 1020);
    Command2 =
        place(new QPushButton("Specify Input File Name"), "Command2", 240, 345, 2700, 420, Frame2);
    Command2->setToolTip(" specify the filename of your input monitoring file ");
    Command3 = place(new QPushButton("Import Data"), "Command3", 3060, 345, 1260, 420, Frame2);
    Command3->setToolTip(" import your input monitoring data ");
    Command1 = place(new QPushButton("View Log File"), "Command1", 4440, 345, 1365, 420, Frame2);
    Command1->setToolTip(" view the log file (which documents the data import process) ");

    Frame3 = place(new QGroupBox("NetFlux Testing Options"), "Frame3", 120, 2880, 5925, 1320);
    Frame3->setToolTip(" specify additional net-flux testing options here ");
    Check1 = place(new forms::CheckBox("log transform the input monitoring data values"), "Check1",
                   240, 300, 5565, 285, Frame3);
    Check2 = place(new forms::CheckBox("calculate a NetFlux test on the bulk average estimates"),
                   "Check2", 240, 630, 5565, 285, Frame3);
    Check3 = place(new forms::CheckBox("calculate NetFlux estimates for each monitoring site"),
                   "Check3", 240, 960, 5565, 285, Frame3);

    Command4 =
        place(new QPushButton("Calculate NetFlux Test Results"), "Command4", 120, 4320, 3240, 420);
    Command4->setToolTip(" calculate the net-flux test results ");
    Command5 = place(new QPushButton("View Test Results"), "Command5", 3480, 4320, 2565, 420);
    Command5->setToolTip(" display the net-flux test results ");
    Command6 = place(new QPushButton("Cancel"), "Command6", 120, 4860, 1800, 420);
    Command6->setToolTip(" exit without calculating any net-flux tests ");
    CHelp = place(new QPushButton("H"), "CHelp", 5565, 4860, 480, 420);
    CHelp->setToolTip(" OnLine Help... ");

    Frame4 =
        place(new QGroupBox("Save Results to ASCII Text File"), "Frame4", 120, 5400, 5925, 1320);
    Option2 = place(new forms::OptionButton("yes"), "Option2", 240, 345, 780, 285, Frame4);
    Option1 = place(new forms::OptionButton("no"), "Option1", 1080, 345, 780, 285, Frame4);
    Command7 =
        place(new QPushButton("Specify Output File Name"), "Command7", 240, 750, 2880, 420, Frame4);
    Command8 = place(new QPushButton("Save File"), "Command8", 3240, 750, 1800, 420, Frame4);
    // Enter typed on "yes" names the copy, and once named saves it.
    for (QPushButton* step : {Command7, Command8})
        forms::setFrameStep(step);
    // Leaves a margin of 120 twips around the frames: 120 + 5925 + 120 = 6165 across, and Frame4
    // ends at 5400 + 1320 = 6720, 120 short of the height.
    setClientSizeTwips(6165, 6840);

    // The index is captured by value, since the connection outlives the loop variable.
    for (int i = 0; i < 6; ++i)
        connect(chkD[static_cast<std::size_t>(i)], &forms::CheckBox::Click, this,
                [this, i] { chkD_Click(i); });
    connect(Command2, &QPushButton::clicked, this, &frmNetFlux::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmNetFlux::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmNetFlux::Command1_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmNetFlux::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmNetFlux::Check2_Click);
    connect(Check3, &forms::CheckBox::Click, this, &frmNetFlux::Check3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmNetFlux::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmNetFlux::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmNetFlux::Command6_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmNetFlux::CHelp_Click);
    connect(Option1, &forms::OptionButton::Click, this, &frmNetFlux::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmNetFlux::Option2_Click);
    connect(Command7, &QPushButton::clicked, this, &frmNetFlux::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &frmNetFlux::Command8_Click);
}

// The result is kept within 1 to 6 because it bounds loops over chkD and DepthSel, which have six
// entries: 8 depths give 6, and 0 gives 1.
int frmNetFlux::depths() const {
    return std::clamp(st_.calibration.depths, 1, 6);
}

// The depths start at entry 8 of MLRInfo, so i = 0 reads entry 8 and i = 2 entry 10. A depth of 15
// becomes "15.00".
std::string frmNetFlux::depthName(int i) const {
    return rt::format(st_.regression.MLRInfo[static_cast<std::size_t>(8 + i)], "0.00");
}

// The name is fixed, so an import replaces the log of the one before it in the same folder.
rt::Path frmNetFlux::logFile() const {
    return hub_.OutDir / "monitor.tmp";
}

// calculate writes this file; Command5_Click opens it and Command8_Click copies it, so the three
// must agree on the path.
rt::Path frmNetFlux::reportFile() const {
    return hub_.OutDir / "netflux.tmp";
}

// Sets the state before the first step: no depth counted, no file, and the later steps disabled or
// hidden.
void frmNetFlux::formLoad() {
    placeFrom(hub_.openerWidget(), 1000, -150);
    copyBackColour(main_.openerWidget());
    Text1->clear();
    DepthSel.fill(0);
    NumDepthSel = 0;
    const int d = depths();
    for (int i = 0; i < 6; ++i) {
        forms::CheckBox* box = chkD[static_cast<std::size_t>(i)];
        // Boxes beyond the calibration's depths are disabled and hidden, so DepthSel stays 0 for
        // them.
        const bool used = i < d;
        if (used)
            box->setText(QString::fromStdString(depthName(i)));
        box->setEnabled(used);
        box->setVisible(used);
        forms::markChosen(box, false);
    }
    // Stays disabled until chkD_Click has counted at least one ticked depth.
    Command2->setEnabled(false);
    Command3->setVisible(false);
    Command1->setVisible(false);
    Frame3->setVisible(false);
    // The log option can be changed only for a log transformed calibration, where it starts
    // ticked. Otherwise it stays off and disabled, so the warning in Check1_Click cannot come up
    // for untransformed data.
    const bool logged = st_.calibration.logged();
    Check1->setEnabled(logged);
    Check1->setChecked(logged);
    forms::markChosen(Check1, logged);
    Command4->setEnabled(false);
    Command5->setEnabled(false);
    Frame4->setVisible(false);
    Command8->setVisible(false);
    // Selecting "no" runs Option1_Click, which also hides Command7; the connections made in the
    // constructor are needed for this.
    Option1->select();
}

// The pointer is restored before the box opens, so the user does not answer it under an hourglass.
// busy_ is null outside the import and the calculation. Errors beep by default; notes of success
// pass false.
void frmNetFlux::message(const std::string& text, bool beep) {
    if (busy_)
        busy_->restore();
    if (beep)
        st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// NumDepthSel follows the ticks by one step per change: tick, tick, untick gives 1, 2, 1. Back at
// 0, the file button is disabled again.
void frmNetFlux::chkD_Click(int i) {
    forms::CheckBox* box = chkD[static_cast<std::size_t>(i)];
    const bool ticked = box->isChecked();
    DepthSel[static_cast<std::size_t>(i)] = ticked ? 1 : 0;
    NumDepthSel += ticked ? 1 : -1;
    forms::markChosen(box, ticked);
    Command2->setEnabled(NumDepthSel > 0);
}

// The site count is checked before the file dialog opens, so a bad number is reported before the
// user goes looking for a file.
void frmNetFlux::Command2_Click() {
    const applications::MonitoringCount c =
        applications::checkMonitoringCount(Text1->text().toStdString(), st_.calibration.sites);
    if (c.status != applications::MonitoringCount::Ok) {
        message(applications::monitoringCountMessage(c.status));
        return;
    }
    forms::FileDialogOptions opts;
    opts.filter = "all file types (*.*)|*.*";
    opts.mustExist = true;
    opts.folder = hub_.OutDir;
    const std::optional<rt::Path> chosen = st_.dialogs().openFile(opts);
    // A cancelled dialog leaves no file; the import then says it could not read one.
    MonFileName = chosen ? *chosen : rt::Path{};
    Command3->setVisible(true);
}

// Returns true only when the data, the site matches and the log are all in order. The imported
// members are assigned after the last check, so a refused import leaves them as they were.
bool frmNetFlux::importData() {
    // The count and the ticks stay editable until an import succeeds: check them again.
    const applications::MonitoringCount c =
        applications::checkMonitoringCount(Text1->text().toStdString(), st_.calibration.sites);
    if (c.status != applications::MonitoringCount::Ok) {
        message(applications::monitoringCountMessage(c.status));
        return false;
    }
    const int d = depths();
    std::vector<bool> ticked(static_cast<std::size_t>(d));
    // With three depths and the first and third ticked, the flags are {true, false, true} and s
    // becomes 2, the number of depth values expected per site.
    for (int j = 0; j < d; ++j)
        ticked[static_cast<std::size_t>(j)] = DepthSel[static_cast<std::size_t>(j)] != 0;
    const int s = static_cast<int>(std::count(ticked.begin(), ticked.end(), true));
    if (s == 0) {
        message(applications::MonitoringNotImportedMessage);
        return false;
    }
    // The bulk average needs every depth, so it is offered only when all are ticked and the hub
    // has a bulk fit. Frame3 is still hidden now, so the user cannot tick Check2 before this is
    // settled.
    const bool bulkOffered = s == d && hub_.BulkFit == -1;
    Check2->setEnabled(bulkOffered);

    applications::MonitoringRead r =
        applications::readMonitoringFile(MonFileName, c.m, s, bulkOffered);
    if (r.status != applications::MonitoringRead::Ok) {
        // The specific reason comes first, if there is one, and the general refusal follows in
        // either case.
        if (const std::string text = applications::monitoringReadMessage(r); !text.empty())
            message(text);
        message(applications::MonitoringNotImportedMessage);
        return false;
    }
    // Gives one calibration row per monitoring site, counted from 1, with -1 for an id that has no
    // match.
    std::vector<int> rows =
        applications::matchMonitoringSites(r.siteIds, st_.regression.MLRSiteTab);
    // One unmatched id refuses the whole import. The refusal waits until the log is written, so
    // the user can open it and see how the ids were matched.
    const bool matched = std::find(rows.begin(), rows.end(), -1) == rows.end();
    const forms::Saved saved = forms::saveFile(
        st_.dialogs(), logFile(), applications::monitorLogText(r.siteIds, rows), {Title, {}});
    // A log left by an earlier import is not this one's.
    Command1->setVisible(static_cast<bool>(saved));
    if (!saved) {
        // An import the user cannot review is not taken: the window stays ready to import again.
        if (saved.failed())
            message("Error!  The log file " + logFile().string() +
                    " could not be written: " + rt::sysErrorText(saved.error()));
        return false;
    }
    if (!matched) {
        message(applications::InvalidMonitoringIdsMessage);
        return false;
    }
    MonSiteID = std::move(r.siteIds);
    MonMat = std::move(r.values);
    MonMatchRow = std::move(rows);
    // The order matters: MonMatchRow must already hold the new rows, and ticked may be moved away
    // only after this call has used it.
    CaliMat = applications::buildCaliMat(MonMatchRow, st_.regression.MLRYMat, ticked);
    importedDepths_ = std::move(ticked);
    return true;
}

// busy_ points to a local object, so it is cleared as soon as the import returns and before any
// way out of this handler.
void frmNetFlux::Command3_Click() {
    forms::WaitCursor busy;
    busy_ = &busy;
    const bool imported = importData();
    busy_ = nullptr;
    if (!imported)
        return;
    Command4->setEnabled(true);
    Frame3->setVisible(true);
    // busy_ is null by now, so message() would not restore the pointer; it is done by hand before
    // the note.
    busy.restore();
    message("Note: monitoring data was successfully imported...", false);
    // The inputs are locked from here on because the stored matrices were built from this file,
    // count and set of depths. Changing one of them now would no longer match the imported data.
    Command2->setVisible(false);
    Command3->setVisible(false);
    Text1->setReadOnly(true);
    forms::setBackColour(Text1, forms::qbColor(7));
    for (forms::CheckBox* box : chkD)
        box->setEnabled(false);
    forms::focusNextStep(Command4);
}

// The button is visible only after the latest import wrote its log, so the file opened belongs to
// that import.
void frmNetFlux::Command1_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, logFile(),
                                Title);
}

// Ticking needs no question; clearing the box must be confirmed, because the tests would then take
// the monitoring values as already transformed.
void frmNetFlux::Check1_Click() {
    if (Check1->isChecked()) {
        forms::markChosen(Check1, true);
        return;
    }
    st_.dialogs().beep();
    const forms::Answer a = st_.dialogs().msgBox(
        "Warning!  Your calibration data is log transformed.  Hence, your monitoring\n"
        "data must also be log transformed to produce valid NetFlux test results.\n"
        "Therefore, you should NOT de-actify this log transformation option unless\n"
        "the input monitoring data has ALREADY been log transformed.\n"
        "\n"
        "Are you sure that this is the case?",
        forms::Buttons::YesNo, Title);
    // Any answer but Yes ticks the box again. That Click takes the early return above, which
    // restores the colour without asking twice.
    if (a == forms::Answer::Yes)
        forms::markChosen(Check1, false);
    else
        Check1->setChecked(true);
}

void frmNetFlux::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
}

void frmNetFlux::Check3_Click() {
    forms::markChosen(Check3, Check3->isChecked());
}

// calculate has several returns, so the wait cursor is set and cleared here, where one pair of
// lines covers them all.
void frmNetFlux::Command4_Click() {
    forms::WaitCursor busy;
    busy_ = &busy;
    calculate();
    busy_ = nullptr;
}

// Runs the planned tests, collects them in a report and unlocks viewing and saving only once that
// report is on disk.
void frmNetFlux::calculate() {
    // The values as read stay: a refused transform leaves them for another try.
    std::vector<std::vector<double>> mon = MonMat;
    // The transform works on the copy. It is skipped when the user confirmed that the file already
    // holds logarithms.
    if (Check1->isChecked() && !applications::logTransformMonitoring(mon)) {
        message(applications::LogTransformFailedMessage, false);
        return;
    }
    // Tells whether the calibration is log transformed, which is not the same as Check1: with
    // values transformed beforehand the box is clear and this is still true.
    const bool logged = st_.calibration.logged();
    const bool bulk = Check2->isChecked();
    const std::vector<applications::NetFluxTestPlan> plan =
        applications::planNetFluxTests(importedDepths_, bulk);

    applications::NetFluxReport rep;
    rep.header = hub_.reportHeader();
    rep.monitorFile = MonFileName.string();
    rep.siteIds = MonSiteID;
    rep.siteSection = Check3->isChecked();
    rep.logged = logged;
    const auto& aov = st_.regression.fit.MLRAovTab;
    // A plan entry carries separate indices: column finds the values in the two matrices, which
    // hold just the ticked depths and the bulk column, while depthIndex finds the depth in the
    // fit's table.
    for (const applications::NetFluxTestPlan& t : plan) {
        // Plan columns count from 1 and vectors from 0, so column 2 is read at k = 1.
        const auto k = static_cast<std::size_t>(t.column - 1);
        std::vector<double> x, y;
        for (std::size_t i = 0; i < mon.size(); ++i) {
            x.push_back(mon[i][k]);
            y.push_back(CaliMat[i][k]);
        }
        const applications::NetFluxStats stats = applications::CalcSimpleNetFlux(
            x, y, aov(2, 3, t.depthIndex), aov(2, 1, t.depthIndex), logged);
        // A warning does not end the run: the test still goes into the report, and the message can
        // appear once for each test concerned.
        if (stats.fWarning)
            message("Warning!  Possible F-Prob calculation error!");
        if (stats.tWarning)
            message("Warning!  Possible t-Prob calculation error!");
        // A negative box number marks the bulk average, which has no depth box to take a name
        // from.
        rep.labels.push_back(t.box < 0 ? "average" : depthName(t.box));
        rep.tests.push_back(stats);
        // x and y are moved only now, after the statistics have been computed from them. The four
        // lists grow together, so entry n of each describes the same test.
        rep.mon.push_back(std::move(x));
        rep.cali.push_back(std::move(y));
    }
    // If the report is not written, the handler ends with the options and Command4 still
    // available, and the user can calculate again.
    if (const forms::Saved saved = forms::saveFile(st_.dialogs(), reportFile(),
                                                   applications::NetFluxText(rep), {Title, {}});
        !saved) {
        if (saved.failed())
            message("Error!  The report file " + reportFile().string() +
                    " could not be written: " + rt::sysErrorText(saved.error()));
        return;
    }
    Command5->setEnabled(true);
    Command6->setText("Finished");
    Command6->setToolTip(" return to the Stochastic Calibration Modeling menu ");
    Frame4->setVisible(true);
    // The options are frozen so that they keep showing the settings the written report was made
    // with.
    for (forms::CheckBox* c : {Check1, Check2, Check3})
        c->setEnabled(false);
    Command4->setVisible(false);
    hub_.markCreated(4);
}

void frmNetFlux::Command5_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, reportFile(),
                                Title);
}

void frmNetFlux::Command6_Click() {
    close();
}

void frmNetFlux::CHelp_Click() {
    common::ShowHelpDoc(st_, "73");
}

// Only the naming step is shown; Save File has to wait until Command7_Click has a name.
void frmNetFlux::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
    Command7->setVisible(true);
}

void frmNetFlux::Option1_Click() {
    // Click reaches only the button that was chosen, so each of the two handlers recolours both.
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    // A declined save takes its Save File with it: left standing, it wrote the copy the user had
    // just declined, Enter on "no" included. "yes" offers it again only once a name is chosen.
    Command7->setVisible(false);
    Command8->setVisible(false);
}

// Choosing a name writes nothing; it only offers Save File and moves the focus there. A later
// cancelled choice hides that button again.
void frmNetFlux::Command7_Click() {
    // A cancelled dialog leaves no name, so Save File cannot copy to an earlier or empty one.
    OutFileName =
        pickCopyName(st_, hub_.OutDir, "ASCII text files (*.txt)|*.txt").value_or(rt::Path{});
    Command8->setVisible(!OutFileName.empty());
    if (!OutFileName.empty())
        forms::focusNextStep(Command8);
}

// Three outcomes are told apart: no value ends the handler without a further message, an error is
// shown and leaves the frame open for another try, and SysError::None means the copy exists.
void frmNetFlux::Command8_Click() {
    const std::optional<rt::SysError> e =
        OutFileName.empty() ? rt::SysError::FileNotFound
                            : forms::copyOwnReport(st_.dialogs(), reportFile(), OutFileName, Title);
    if (!e)
        return;
    if (*e != rt::SysError::None) {
        message(rt::sysErrorText(*e));
        return;
    }
    message(OutFileName.string() + " output netflux file saved.", false);
    // The frame goes only after a successful copy, and the hub is told then and not before.
    Frame4->setVisible(false);
    hub_.markSaved(4);
}

} // namespace doreridoz
