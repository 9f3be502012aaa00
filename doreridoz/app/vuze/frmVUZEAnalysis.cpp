// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/report_copy.h"
#include "doreridoz/app/vuze/frmDPPCGOpts.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEGraphs.h"
#include "doreridoz/app/vuze/frmVUZELog.h"
#include "doreridoz/app/vuze/frmVUZEPara.h"
#include "doreridoz/regression/merge.h"
#include "doreridoz/vuze/signal_deterioration.h"
#include "doreridoz/vuze/vuze_correlations.h"
#include "doreridoz/vuze/vuze_model.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/clock.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {

// Leads the user from the loaded profile to a correlation report. formLoad builds the VUZE data in
// st_.vuze; a merge with the survey may add the z1 scores, which open the optimisation and one
// more set of correlations. Command1_Click calculates and writes the report, after which viewing,
// plotting and saving are offered. A merge or an analysis works on a copy of the VUZE data that is
// taken over once its file is written. Parameters from the two model windows come in through
// adoptModel, which recalculates the data and withdraws a finished analysis that no longer
// matches.
constexpr const char* Title = "TAVO-Doreridoz";

// Returns the widget with its own type, so that a call can wrap place() inside an assignment to a
// member.
template <class W> W* tipped(W* w, const char* tip) {
    w->setToolTip(tip);
    return w;
}

} // namespace

// Builds the menus, frames and buttons and connects them. Which of them can be seen is decided in
// formLoad and changes with each step of the work.
frmVUZEAnalysis::frmVUZEAnalysis(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmVUZEAnalysis");
    // Its matrix and counts are built from the profile and the survey when it opens.
    holdData(Survey | Profile);
    setWindowTitle("VUZE Profile Data Correlation Analysis");

    mnuP = addMenu("mnuP", "Model");
    mnuSpecMP = addItem(mnuP, "mnuSpecMP", "Advanced modeling options");
    mnuVUZEHelp = addMenu("mnuVUZEHelp", "Help");
    mnuVUZEWhat =
        addItem(mnuVUZEHelp, "mnuVUZEWhat", "What is a VUZE Profile Data Correlation Analysis");
    mnusubVUZEModel = addItem(mnuVUZEHelp, "mnusubVUZEModel", "Description of the VUZE Model");
    mnusubVUZEWindow =
        addItem(mnuVUZEHelp, "mnusubVUZEWindow", "Description of the VUZE-PDCA Window ");
    mnuPDCAsumrep =
        addItem(mnuVUZEHelp, "mnuPDCAsumrep", "Description of the VUZE-PDCA Summary Report");
    mnusubVUZEGraphs =
        addItem(mnuVUZEHelp, "mnusubVUZEGraphs", "Description of the VUZE-PDCA Data Plots");

    frmOpt = place(new QGroupBox("VUZE Model Optimization Option (survey data required)"), "frmOpt",
                   120, 120, 6960, 900);
    cmdOpt = tipped(place(new QPushButton("Determine Optimal VUZE Model Structure"), "cmdOpt", 240,
                          360, 4200, 375, frmOpt),
                    "optimize the VUZE model based on the input signal and soil sample data");

    Frame2 = place(new QGroupBox("File Merge Options"), "Frame2", 120, 1140, 6960, 1560);
    Check1 =
        tipped(place(new forms::CheckBox("Merge active Survey / Profile Data File Information"),
                     "Check1", 240, 330, 6480, 315, Frame2),
               " check this box if you wish to merge your survey and profile data files "
               "together ");
    Label1 = place(new QLabel("click the Merge button to begin merging these two data files..."),
                   "Label1", 240, 720, 6480, 255, Frame2);
    Command4 =
        tipped(place(new QPushButton("Merge Data"), "Command4", 240, 1050, 2400, 375, Frame2),
               " combine (merge) the survey and profile data files ");
    Command5 =
        tipped(place(new QPushButton("View Log File"), "Command5", 2880, 1050, 2400, 375, Frame2),
               " view the log file (which documents merging results) ");

    Frame1 = place(new QGroupBox("VUZE Analysis Options"), "Frame1", 120, 2820, 6960, 1440);
    Command1 = tipped(
        place(new QPushButton("Perform VUZE Analysis"), "Command1", 240, 360, 3120, 375, Frame1),
        " invoke and perform the VUZE correlation analysis ");
    Command9 = tipped(
        place(new QPushButton("Log Transform Columns"), "Command9", 3600, 360, 3120, 375, Frame1),
        " log transform one or more input data columns ");
    Command2 = tipped(
        place(new QPushButton("View Correlation Output"), "Command2", 240, 870, 3120, 375, Frame1),
        " view the VUZE correlation results ");
    Command3 = tipped(place(new QPushButton("Plot Data"), "Command3", 3600, 870, 3120, 375, Frame1),
                      " invoke the VUZE graphics routine ");

    Frame3 =
        place(new QGroupBox("Save Results to ASCII text file"), "Frame3", 120, 4380, 6960, 1215);
    Option1 = place(new forms::OptionButton("no"), "Option1", 240, 360, 855, 255, Frame3);
    Option2 = place(new forms::OptionButton("yes"), "Option2", 240, 720, 855, 255, Frame3);
    Command6 = tipped(
        place(new QPushButton("Specify Output Filename"), "Command6", 1440, 480, 3000, 375, Frame3),
        " specify an output file name for the correlation output file ");
    Command7 = tipped(place(new QPushButton("Save File"), "Command7", 4680, 480, 2040, 375, Frame3),
                      " save the correlation output file ");
    // Enter on the merge box merges, as the frame goes on; Enter typed on "yes" names the copy,
    // and once named saves it. Viewing the log is the user's own choice.
    for (QPushButton* step : {Command4, Command6, Command7})
        forms::setFrameStep(step);

    Command8 = tipped(place(new QPushButton("Cancel"), "Command8", 120, 5760, 2400, 375),
                      " exit without performing a VUZE correlation analysis ");
    setClientSizeTwips(7200, 6300);

    connect(Check1, &forms::CheckBox::Click, this, &frmVUZEAnalysis::Check1_Click);
    // Selecting an option in code runs its handler too, as a click would.
    connect(Option1, &QAbstractButton::toggled, this, &frmVUZEAnalysis::Option1_Click);
    // A switch between the two options toggles both, so both handlers run. Each works out the same
    // outcome from its own button, and the order they run in does not matter.
    connect(Option2, &QAbstractButton::toggled, this, &frmVUZEAnalysis::Option2_Click);
    // One table and one loop connect the buttons. The clicked signal carries a bool that the
    // handlers do not take, and Qt drops it.
    const std::pair<QPushButton*, void (frmVUZEAnalysis::*)()> buttons[] = {
        {Command1, &frmVUZEAnalysis::Command1_Click}, {Command2, &frmVUZEAnalysis::Command2_Click},
        {Command3, &frmVUZEAnalysis::Command3_Click}, {Command4, &frmVUZEAnalysis::Command4_Click},
        {Command5, &frmVUZEAnalysis::Command5_Click}, {Command6, &frmVUZEAnalysis::Command6_Click},
        {Command7, &frmVUZEAnalysis::Command7_Click}, {Command8, &frmVUZEAnalysis::Command8_Click},
        {Command9, &frmVUZEAnalysis::Command9_Click}, {cmdOpt, &frmVUZEAnalysis::cmdOpt_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
    const std::pair<QAction*, void (frmVUZEAnalysis::*)()> items[] = {
        {mnuSpecMP, &frmVUZEAnalysis::mnuSpecMP_Click},
        {mnuVUZEWhat, &frmVUZEAnalysis::mnuVUZEWhat_Click},
        {mnusubVUZEModel, &frmVUZEAnalysis::mnusubVUZEModel_Click},
        {mnusubVUZEWindow, &frmVUZEAnalysis::mnusubVUZEWindow_Click},
        {mnuPDCAsumrep, &frmVUZEAnalysis::mnuPDCAsumrep_Click},
        {mnusubVUZEGraphs, &frmVUZEAnalysis::mnusubVUZEGraphs_Click}};
    for (const auto& [item, handler] : items)
        connect(item, &QAction::triggered, this, handler);
}

// Puts the window in its state before any merge or analysis and builds the VUZE data from the
// profile.
void frmVUZEAnalysis::formLoad() {
    placeFrom(main_.openerWidget(), 750, 500);
    copyBackColour(main_.openerWidget());
    Frame3->setVisible(false);
    Option1->select();
    // Marked here as well because toggled is only sent on a change: an option that is already
    // selected would not run its handler.
    forms::markChosen(Option1, true);
    Check1->setChecked(false);
    forms::markChosen(Check1, false);
    // A merge needs both data files, so the box can not be ticked with only one loaded.
    Check1->setEnabled(st_.ProLoaded && st_.SvyLoaded);
    q_sigz1 = false;
    // These controls belong to later steps and appear when their step is reached. The casts give
    // the list one element type, which the loop needs because buttons and a label are mixed.
    for (QWidget* w : {static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5),
                       static_cast<QWidget*>(Command6), static_cast<QWidget*>(Command7),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(cmdOpt)})
        w->setVisible(false);

    // Both counts are kept for the life of the window, and the later calculations and row numbers
    // use them rather than reading the profile's counts again.
    n_ = st_.profileInfo.sites;
    d_ = st_.profileInfo.depths;
    // A new analysis replaces the VUZE data that the chart windows of the last one show.
    st_.dataChanged(VuzeAnalysis);
    // This overwrites st_.vuze, so the windows that show the old data are told beforehand.
    const VuzeBuild b = CreateDPPCM(st_.vuze, st_.profile, n_, d_, st_.profileInfo.columns);
    if (!b.ok) {
        // The main window's counts ask for more than the data hold: nothing can be built.
        message("Error!  The profile data hold fewer sites, depths or columns than their counts: "
                "the VUZE data can not be built.",
                true);
        // The window is still loading, so it is taken down from within the load, and the return
        // keeps the steps below from using data that were not built.
        unloadDuringLoad();
        return;
    }
    d_rr = st_.vuze.d_rr;
    d_cc = st_.vuze.d_cc;
    // A new window starts from the default model, whatever an earlier one had adopted.
    model = VuzeModelChoice{};
    PrintSecIII = false;
}

// The beep comes first because the message box waits for an answer.
void frmVUZEAnalysis::message(const std::string& text, bool beep) {
    if (beep)
        st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// For a project named Farm1 this is the folder data/Farm1 below the application folder. The
// report, the merge log and the optimisation results are written there.
rt::Path frmVUZEAnalysis::projectFolder() const {
    return rt::joinPath(st_.appDir, "\\data\\" + st_.profileInfo.project);
}

rt::Path frmVUZEAnalysis::reportFile() const {
    return projectFolder() / vuzeReportFileName;
}

// Each merge writes its log under this same name, so it replaces the one before.
rt::Path frmVUZEAnalysis::logFile() const {
    return projectFolder() / "summary.tmp";
}

// Ticking the box only offers the merge; the work is done by Command4_Click.
void frmVUZEAnalysis::Check1_Click() {
    const bool on = Check1->isChecked();
    forms::markChosen(Check1, on);
    Command4->setVisible(on);
    Label1->setVisible(on);
    if (on)
        forms::setForeColour(Label1, forms::qbColor(2));
}

// Merges the survey's signals into the profile sites. There are three outcomes: an unknown survey
// type leaves only the standard analysis, a complete merge adds the z1 scores, and a merge with
// unmatched sites leaves just the log to view and the way out.
void frmVUZEAnalysis::Command4_Click() {
    const int N = st_.surveyInfo.sites;
    // The merge is made on a copy and taken once its log is written: a merge the user cannot
    // review leaves the window as it was, ready to merge again.
    VuzeData v = st_.vuze;
    const MergeStatus r = MergeVUZESigPro(v, st_.profile, st_.SvyData, n_, d_, N,
                                          st_.surveyInfo.type, st_.surveyInfo.signalCount);
    if (r == MergeStatus::UnknownType) {
        // No record was built, so there is no log to view and nothing to optimise against;
        // the standard analysis needs neither.
        st_.vuze.VUZEMergeMat = std::move(v.VUZEMergeMat);
        // Without z1 scores Command1_Click skips CalcZ1Corr. Frame1 is left visible, so the
        // analysis can still be run.
        q_sigz1 = false;
        Command4->setVisible(false);
        Check1->setVisible(false);
        message(UnknownHeaderMessage, false);
        Label1->setText("file merge failure!");
        forms::setForeColour(Label1, forms::qbColor(12));
        return;
    }

    // The log lists every profile site with the design code of its survey site.
    const VuzeMatrix& m = v.VUZEMergeMat;
    // This matrix counts from 1 while the merge matrix counts from 0, hence the i + 1: merge row 0
    // goes to row 1, with the ID in column 1 and the status in column 2.
    regression::Matrix sites(m.rows, 2);
    for (int i = 0; i < m.rows; ++i) {
        sites(i + 1, 1) = m(i, mergecol::ID);
        sites(i + 1, 2) = m(i, mergecol::Status);
    }
    std::string log = regression::mergeLogText(sites);
    // Returning here changes nothing in st_.vuze or in the buttons, so the merge can be tried
    // again.
    if (!writeReport(st_, logFile(), log, "merge log"))
        return;
    // Only the merge matrix is taken from the copy. The reference m points into it, so the move
    // has to wait until the log has been built.
    st_.vuze.VUZEMergeMat = std::move(v.VUZEMergeMat);
    // Kept so that Command5_Click can show the log of this merge.
    log_ = std::move(log);
    // True only for a complete merge. It decides whether the optimisation is offered and whether
    // z1 correlations are calculated and reported.
    q_sigz1 = r == MergeStatus::Merged;
    Command4->setVisible(false);
    Check1->setVisible(false);
    // The log can be viewed after a complete merge and after one with invalid sites, where it is
    // needed to find them.
    Command5->setVisible(true);

    if (q_sigz1) {
        Label1->setText("finished merging data files...");
        forms::setForeColour(Label1, forms::qbColor(9));
        // The optimisation fits the sites' z1 scores: only a complete merge gives them all.
        cmdOpt->setVisible(true);
        return;
    }
    st_.dialogs().beep();
    st_.dialogs().msgBox("FileMerge Error!  1 or more INVALID Profile site ID numbers were "
                         "detected!  Please view Log File!",
                         forms::Buttons::OK, Title);
    Label1->setText("file merge failure!");
    forms::setForeColour(Label1, forms::qbColor(12));
    // With sites that do not match, no analysis is offered, so both its options and the saving of
    // its results go.
    Frame1->setVisible(false);
    Frame3->setVisible(false);
}

void frmVUZEAnalysis::Command5_Click() {
    // log_ is empty until a merge has written its log, and then there is nothing to show.
    if (!log_.empty())
        showReport(st_, logFile(), log_, "merge log");
}

// Calculates the correlations, writes the report and, if that worked, moves the window on to
// viewing, plotting and saving.
void frmVUZEAnalysis::Command1_Click() {
    // The analysis runs on a copy and is taken once its report is written: a report the user
    // cannot view leaves the VUZE data as they were.
    VuzeData v = st_.vuze;
    forms::WaitCursor busy(*this);
    // These steps fill v one after another and must all be done before PrintCorrEst turns it into
    // text.
    CalcECaCorr(v, n_, d_);
    CalcBulkCorr(v, n_, d_);
    CalcSoilCorr(v, n_, d_);
    DetermineSigDet(v, n_, d_, st_.profile.ProFlags.TextureKind);
    if (q_sigz1)
        CalcZ1Corr(v, n_, d_);
    // Logged columns carry "ln(...)" in the report only.
    SetVUZELabels(v);
    const std::string text =
        PrintCorrEst(v,
                     {n_, d_, q_sigz1, PrintSecIII, st_.profileInfo.file, st_.surveyInfo.file,
                      rt::generalDate(st_.platform.clock)},
                     model);
    // The plain labels have to be back before v is taken over, because the graph options window
    // fills its lists from VUZELabel.
    ReSetVUZELabels(v);
    const rt::Path report = reportFile();
    const forms::Saved saved = forms::saveFile(st_.dialogs(), report, text, {Title, {}});
    // Put back by hand because the function goes on: a message box below should not come up under
    // a wait cursor.
    busy.restore();
    if (!saved) {
        // Nothing to view or save: the analysis stays on offer.
        if (saved.failed())
            message("Error!  The correlation output file could not be written:\n" +
                        report.string() + "\n" + rt::sysErrorText(saved.error()),
                    true);
        return;
    }
    // From here on the plots and the Calc ECa offered by Finished come from the analysed data that
    // the report describes.
    st_.vuze = std::move(v);
    // Must be read before the loop below hides the button. isHidden() asks about the button
    // itself, whereas isVisible() would also be false when a parent is not shown. takeDownAnalysis
    // uses the answer to put the button back.
    optOffered_ = !cmdOpt->isHidden();
    for (QWidget* w : {Command1, Command9, cmdOpt})
        w->setVisible(false);
    for (QWidget* w : {static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Frame3)})
        w->setVisible(true);
    // Lets Command8_Click offer to add the Calc ECa column, and lets adoptModel know that there is
    // a report to withdraw.
    finished_ = true;
    Command8->setText("Finished");
    Command8->setToolTip(" return to main program menu ");
}

void frmVUZEAnalysis::Command2_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, reportFile(),
                                Title);
}

void frmVUZEAnalysis::Command3_Click() {
    forms::WaitCursor busy(*this);
    // The lambda builds the window when it is needed; one that is already open is brought forward
    // instead. The other windows started from here work the same way.
    st_.windows.show<frmDPPCGOpts>([this] { return new frmDPPCGOpts(st_, main_, *this); });
}

void frmVUZEAnalysis::Command9_Click() {
    st_.windows.show<frmVUZELog>([this] { return new frmVUZELog(st_, main_, *this); });
}

// The window started here gets its data through LoadOptMats and gives its parameters back through
// SetOptParas.
void frmVUZEAnalysis::cmdOpt_Click() {
    st_.windows.show<frmVUZE>([this] { return new frmVUZE(st_, main_, *this); });
}

void frmVUZEAnalysis::mnuSpecMP_Click() {
    st_.windows.show<frmVUZEPara>([this] { return new frmVUZEPara(st_, *this); });
}

// "No" hides both the naming and the saving of a copy.
void frmVUZEAnalysis::Option1_Click() {
    const bool no = Option1->isChecked();
    forms::markChosen(Option1, no);
    forms::markChosen(Option2, !no);
    Command6->setVisible(!no);
    if (no)
        Command7->setVisible(false);
}

// "Yes" offers only the naming of the file. Save File stays hidden until Command6_Click has a name
// for it.
void frmVUZEAnalysis::Option2_Click() {
    const bool yes = Option2->isChecked();
    forms::markChosen(Option1, !yes);
    forms::markChosen(Option2, yes);
    Command6->setVisible(yes);
    if (!yes)
        Command7->setVisible(false);
}

// Asks for the name of the copy and writes nothing itself.
void frmVUZEAnalysis::Command6_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "ASCII text files (*.txt)|*.txt";
    opts.folder = projectFolder();
    // The copy is usually a new file, so a name that does not exist yet has to be accepted.
    opts.mustExist = false;
    // A cancel leaves no earlier name behind for Save File to write to.
    const std::optional<rt::Path> chosen = st_.dialogs().saveFile(opts);
    // No answer and an empty path are both treated as a cancel, which also takes away Save File.
    if (!chosen || chosen->empty()) {
        q_file_save.clear();
        Command7->setVisible(false);
        return;
    }
    q_file_save = *chosen;
    Command7->setVisible(true);
    forms::focusNextStep(Command7);
}

// Copies the report that was written by the analysis; nothing is calculated or formatted again.
void frmVUZEAnalysis::Command7_Click() {
    if (q_file_save.empty())
        return;
    // The result has three cases: no value ends the handler without a message, SysError::None
    // means the copy was made, and any other value is the error to report.
    const std::optional<rt::SysError> e =
        forms::copyOwnReport(st_.dialogs(), reportFile(), q_file_save, Title);
    if (!e)
        return;
    if (*e != rt::SysError::None) {
        message("Error!  The correlation output file could not be saved as:\n" +
                    q_file_save.string() + "\n" + rt::sysErrorText(*e),
                true);
        return;
    }
    st_.dialogs().msgBox(q_file_save.string() + " output correlation file saved.",
                         forms::Buttons::OK, Title);
    // Once saved, the frame goes; the next analysis shows it again.
    Frame3->setVisible(false);
}

// Serves as Cancel before the analysis and as Finished after it. Only after an analysis, and with
// room for another column, does it offer to add Calc ECa to the profile in memory.
void frmVUZEAnalysis::Command8_Click() {
    const int p = st_.profileInfo.columns;
    ProfileData& pro = st_.profile;
    if (finished_ && p < MaxProfileColumns &&
        st_.dialogs().msgBox("Would you like to add the Calc ECa data into your Profile data file?",
                             forms::Buttons::YesNo, Title) == forms::Answer::Yes &&
        pro.rows() >= n_ * d_ && pro.columns() >= p) {
        for (int i = 0; i < n_; ++i)
            for (int j = 0; j < d_; ++j) {
                // Profile rows run site by site with d_ depths each, but the VUZE matrix has one
                // more row per site for the bulk average. With d_ = 3, site i = 2 and depth j = 1,
                // profile row 7 takes its value from VUZE row 9; the average rows are passed over.
                auto& row = pro.ProData[static_cast<std::size_t>(i * d_ + j)];
                // Makes each row exactly p + 1 long, so that index p is the new last column.
                row.resize(static_cast<std::size_t>(p + 1), 0.0);
                row[static_cast<std::size_t>(p)] =
                    st_.vuze.VUZEMat(i * (d_ + 1) + j, vuzecol::CalcECa);
            }
        pro.ProLabel.resize(static_cast<std::size_t>(p + 1));
        pro.ProLabel[static_cast<std::size_t>(p)] = "Calc ECa";
        pro.ProUnits.resize(static_cast<std::size_t>(p + 1));
        // The new column borrows the unit of the column at index 2. The size is tested after the
        // resize, so with p = 5 there are 6 entries and the unit is copied, while with p = 1 there
        // are 2 and it stays empty.
        pro.ProUnits[static_cast<std::size_t>(p)] = pro.ProUnits.size() > 2 ? pro.ProUnits[2] : "";
        // The count is raised only after the values, label and unit are in place, and before the
        // main window shows it.
        st_.profileInfo.columns = p + 1;
        main_.ShowProfileInfo();
        // The data in memory now differ from the file, and every window that holds the old
        // column count goes (this one among them).
        st_.profileInfo.saved = ProfileSave::Modified;
        main_.ShowProfileSaveStatus();
        // Comes last because it can take this window down; the changes above have to be complete
        // by then.
        st_.dataChanged(ProfileValues);
    }
    // dataChanged may already have unloaded this window, and then it must not be closed a second
    // time.
    if (!isUnloaded())
        close();
}

// The one way in for new parameters, whether fitted or typed. It brings the data in st_.vuze into
// line with the model at once, with or without a finished analysis.
void frmVUZEAnalysis::adoptModel(const VuzeModelChoice& m) {
    // Compared before the assignment, since afterwards the two would be equal. Adopting the same
    // model again leaves a finished report and its plots in place.
    const bool replaced = !(m == model);
    model = m;
    CalcFullCeca(st_.vuze, n_, d_, {model.optB0, model.optB1, model.MdlType},
                 st_.profile.ProFlags.TextureKind);
    // Runs after CalcFullCeca on the same data, so that the bulk matrix does not lag behind the
    // new model.
    CreateBulkMat(st_.vuze, n_, d_);
    if (finished_ && replaced)
        takeDownAnalysis();
}

// The report on offer and the plots describe the model that was analysed, and Finished would
// add the new model's Calc ECa beside them: they go, and the window asks for the analysis
// again, as before it ran.
void frmVUZEAnalysis::takeDownAnalysis() {
    // Cleared so that Command8_Click no longer offers Calc ECa values until the analysis has run
    // again.
    finished_ = false;
    for (QWidget* w : {static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Frame3)})
        w->setVisible(false);
    for (QWidget* w : {Command1, Command9})
        w->setVisible(true);
    // The button comes back only if it was on offer when the analysis hid it, so an analysis
    // without a complete merge does not gain an optimisation.
    cmdOpt->setVisible(optOffered_);
    Command8->setText("Cancel");
    Command8->setToolTip(" exit without performing a VUZE correlation analysis ");
    // The chart window was created with a reference to the options window, so it is closed first.
    // Either may not be open, in which case find() gives null.
    if (auto* graphs = st_.windows.find<frmVUZEGraphs>())
        graphs->close();
    if (auto* options = st_.windows.find<frmDPPCGOpts>())
        options->close();
}

void frmVUZEAnalysis::LoadOptMats(std::vector<double>& z, std::array<std::vector<double>, 4>& SV,
                                  std::array<std::vector<double>, 4>& PM, int Ns, int nd) const {
    // The namespace is spelled out because this member has the same name as the free function and
    // would otherwise hide it. The flag is true for a TextureKind of 2 alone.
    doreridoz::LoadOptMats(st_.vuze, st_.profile.ProFlags.TextureKind == 2, z, SV, PM, Ns, nd);
}

// Takes the parameters of an optimisation run. The third field is true here and false in
// SpecifyOptParas, which tells the two sources apart.
void frmVUZEAnalysis::SetOptParas(double b0, double b1, int MT) {
    adoptModel({b0, b1, true, false, MT});
}

// Takes parameters given by the user and passes MType on, where SetOptParas has a fixed false.
void frmVUZEAnalysis::SpecifyOptParas(double b0, double b1, bool MType, int MT) {
    adoptModel({b0, b1, false, MType, MT});
}

void frmVUZEAnalysis::mnuVUZEWhat_Click() {
    common::ShowHelpDoc(st_, "54");
}
void frmVUZEAnalysis::mnusubVUZEModel_Click() {
    common::ShowHelpDoc(st_, "55");
}
void frmVUZEAnalysis::mnusubVUZEWindow_Click() {
    common::ShowHelpDoc(st_, "56");
}
void frmVUZEAnalysis::mnuPDCAsumrep_Click() {
    common::ShowHelpDoc(st_, "57a");
}
void frmVUZEAnalysis::mnusubVUZEGraphs_Click() {
    common::ShowHelpDoc(st_, "57b");
}

} // namespace doreridoz
