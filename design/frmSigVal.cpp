// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSigVal.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "frmSigDecorr.h"
#include "infofile.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace design {

// Builds the controls at twip positions and leaves both main choices open; formLoad makes them
// from the outlier count of the last decorrelation. Handlers are connected once every control
// exists, since they reach across to each other's buttons, boxes and labels.
frmSigVal::frmSigVal(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSigVal");
    setWindowTitle("Signal Validation");
    Frame1 = place(new QGroupBox("Validation Options"), "Frame1", 120, 120, 6945, 1080);
    Option1 =
        place(new forms::OptionButton("delete all outliers and perform new signal decorrelation"),
              "Option1", 240, 300, 6600, 300, Frame1);
    Option1->setToolTip(" indicates that all outlier sites should be deleted and a new signal "
                        "decorrelation should be performed ");
    Option2 = place(
        new forms::OptionButton("mask all outliers and accept current signal data configuration"),
        "Option2", 240, 660, 6600, 300, Frame1);
    Option2->setToolTip(" indicates that all outlier sites should be masked (but not deleted) ");

    Frame3 = place(new QGroupBox("Edge Buffering Option  (applicable only to transect signal data)"),
                   "Frame3", 120, 1320, 6945, 1320);
    ChkEB1 = place(new forms::CheckBox("Invoke Edge Buffering Algorithm"), "ChkEB1", 240, 330, 3600, 300, Frame3);
    ChkEB1->setToolTip(" click here to invoke the edge buffering algorithm ");
    LblRC = place(new QLabel("Row Count = n/a"), "LblRC", 4320, 360, 2400, 255, Frame3);
    Label2 = place(new QLabel("mask all sites in 1st and last rows:"), "Label2", 480, 780, 3360, 255, Frame3);
    OptEB1 = place(new forms::OptionButton("Yes"), "OptEB1", 3960, 750, 900, 300, Frame3);
    OptEB2 = place(new forms::OptionButton("No"), "OptEB2", 4920, 750, 900, 300, Frame3);

    Frame2 = place(new QGroupBox("Transition Analysis Option  (applicable only to transect signal data)"),
                   "Frame2", 120, 2760, 6945, 1920);
    Check2 = place(new forms::CheckBox("perform spatial transition analysis on primary z1 signal component "),
                   "Check2", 240, 330, 6600, 300, Frame2);
    Check2->setToolTip(" click here to perform a spatial transition analysis  ");
    Label1 = place(new QLabel("Note:  The Transition Analysis option should not be invoked unless you "
                              "understand how this algorithm works (refer to the OnLine Help "
                              "documentation for details)."),
                   "Label1", 480, 720, 6240, 900, Frame2);
    Label1->setWordWrap(true);
    Label1->setVisible(false);

    Command2 = place(new QPushButton("Invoke Validation"), "Command2", 1200, 5040, 2640, 420);
    Command2->setToolTip(" perform the validation actions selected above on the decorrelated signal data ");
    Command1 = place(new QPushButton("Cancel"), "Command1", 4080, 5040, 1440, 420);
    Command1->setToolTip(" exit without performing any signal validation actions ");
    CHelp = place(new QPushButton("H"), "CHelp", 6645, 5040, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");

    // The row treatments start disabled, and the code enables them just for transects. On a grid
    // survey they therefore stay unticked, and acceptData skips both algorithms. The casts give
    // the braced list one element type, as the pointers are of different classes.
    for (QWidget* wdg : {(QWidget*)ChkEB1, (QWidget*)Label2, (QWidget*)OptEB1, (QWidget*)OptEB2,
                         (QWidget*)LblRC, (QWidget*)Check2})
        wdg->setEnabled(false);

    connect(Option1, &forms::OptionButton::Click, this, &frmSigVal::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmSigVal::Option2_Click);
    connect(OptEB1, &forms::OptionButton::Click, this, &frmSigVal::OptEB1_Click);
    connect(OptEB2, &forms::OptionButton::Click, this, &frmSigVal::OptEB2_Click);
    connect(ChkEB1, &forms::CheckBox::Click, this, &frmSigVal::ChkEB1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmSigVal::Check2_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSigVal::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSigVal::Command1_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSigVal::CHelp_Click);
    setClientSizeTwips(7185, 5850);
    // Its choices were offered for the outliers and rows of the last decorrelation.
    holdData(kind::Survey | kind::Sites | kind::Scores | kind::Statuses);
}

bool frmSigVal::transect() const { return st_.header.transect; }

// The outlier count decides which action is offered. Below 1 there is nothing to delete, so
// Option1 is closed, Option2 is chosen and a transect gets its row treatments at once. From 1
// upwards deletion is preselected, and the row treatments wait until Option2_Click.
void frmSigVal::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    const int n = st_.decorrelation.outliers;
    if (n < 1) {
        Option1->clear();
        Option1->setEnabled(false);
        Option2->select();
        Option2->setText("no outliers detected:  current signal data configuration can be accepted");
        Option2->setToolTip("the current data configuration is acceptable");
        Command2->setText("Accept Configuration");
        Command2->setToolTip("accept current data configuration and return to main program menu");
        if (transect()) {
            Check2->setEnabled(true);
            InitEBA();
        }
    } else {
        Option1->select();
        Option2->setText("mask all outliers and accept current signal data configuration");
        Option2->clear();
        forms::markChosen(Option2, false);
        Command2->setText("Invoke Validation");
        Check2->setEnabled(false);
    }
}

// Deleting leads to a new decorrelation, so the row treatments are withdrawn. Check2 is merely
// disabled and keeps its tick, which counts again if the user returns to Option2; the delete path
// does not read it.
void frmSigVal::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    Check2->setEnabled(false);
    DeActEBA();
}

// Accepting the data is what makes the row treatments meaningful, and then just for a transect.
// InitEBA runs on each click, so the row table is rebuilt from the current survey.
void frmSigVal::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
    if (transect()) {
        Check2->setEnabled(true);
        InitEBA();
    }
}

// The row table has to be built before ChkEB1 can be ticked, because acceptData passes it to
// edgeBuffer. The Yes and No buttons stay disabled here; ChkEB1_Click opens them.
void frmSigVal::InitEBA() {
    rows = buildRowTable(st_.survey);
    LblRC->setText("Row Count = " +
                   QString::fromStdString(rt::displayNumber(static_cast<double>(rows.size()))));
    ChkEB1->setEnabled(true);
    LblRC->setEnabled(true);
    Label2->setEnabled(true);
}

// Undoes InitEBA and ChkEB1_Click together. Clearing the tick matters as well as disabling the
// box, since acceptData looks at isChecked() and not at whether the box is enabled.
void frmSigVal::DeActEBA() {
    LblRC->setEnabled(false);
    ChkEB1->setChecked(false);
    ChkEB1->setEnabled(false);
    Label2->setEnabled(false);
    for (auto* o : {OptEB1, OptEB2}) {
        o->clear();
        o->setEnabled(false);
    }
}

// Ticking the box preselects Yes, so edgeBuffer gets a definite answer even if the user touches
// neither button. Unticking clears both buttons and their marks, so no old answer shows beside an
// unticked box.
void frmSigVal::ChkEB1_Click() {
    if (ChkEB1->isChecked()) {
        forms::markChosen(ChkEB1, true);
        OptEB1->setEnabled(true);
        OptEB2->setEnabled(true);
        OptEB1->select();
    } else {
        forms::markChosen(ChkEB1, false);
        for (auto* o : {OptEB1, OptEB2}) {
            o->clear();
            o->setEnabled(false);
            forms::markChosen(o, false);
        }
    }
}

// This pair updates the marks alone. The answer itself is read from OptEB1->isChecked() when the
// data are accepted.
void frmSigVal::OptEB1_Click() {
    forms::markChosen(OptEB1, true);
    forms::markChosen(OptEB2, false);
}

void frmSigVal::OptEB2_Click() {
    forms::markChosen(OptEB2, true);
    forms::markChosen(OptEB1, false);
}

// The note of caution about the analysis is shown just while the box is ticked.
void frmSigVal::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
    Label1->setVisible(Check2->isChecked());
}

// Without outliers Option1 is cleared and disabled by formLoad, so the button then leads to
// acceptData.
void frmSigVal::Command2_Click() {
    if (Option1->isChecked())
        deleteOutliersAndDecorrelate();
    else
        acceptData();
}

// Masks the outliers, applies the ticked row treatments, writes the files and at last replaces the
// survey. Everything up to the write acts on a copy, so an early return needs no undoing.
void frmSigVal::acceptData() {
    auto& d = st_.dialogs();
    // Work on a copy and write every file of the step before anything changes: a file that
    // cannot be written leaves the files written before and the survey as they were.
    SurveyData s = st_.survey;
    maskOutliers(s);
    // The default differs by survey type so that the results can tell an algorithm that was not
    // chosen ("none", for a transect) from one that cannot apply ("n/a", for a grid).
    const Algorithm notRun = transect() ? Algorithm::NotRun : Algorithm::NotApplicable;
    ValidationInfo run{notRun, notRun};
    if (ChkEB1->isChecked()) {
        // The table comes from InitEBA, which has run whenever this box could be ticked. The last
        // argument is true for Yes, masking the sites of the first and last rows too.
        const int count = edgeBuffer(s, rows, OptEB1->isChecked());
        d.msgBox("Note:  " + rt::displayNumber(count) + " sites were masked by the edge buffering algorithm.",
                 forms::Buttons::OK, "TAVO-VEDI");
        run.edgeBuffering = Algorithm::Invoked;
    }
    bool ran = false;
    std::vector<std::pair<rt::Path, std::string>> files;
    const rt::Path folder = rt::joinPath(st_.appDir, "\\data\\" + st_.header.project);
    if (Check2->isChecked()) {
        // Rebuilt from the working copy, so that the table describes the very survey
        // transitionAnalysis is about to change.
        rows = buildRowTable(s);
        {
            // The inner block ends the wait cursor before the message box asks for the user's
            // attention.
            forms::WaitCursor busy;
            transitionAnalysis(s, rows);
        }
        d.msgBox("Note:  " + rt::displayNumber(countHighTV(s)) +
                     " sites exceed the global signal variability level.",
                 forms::Buttons::OK, "TAVO-VEDI");
        ran = true;
        run.transitionAnalysis = Algorithm::Invoked;
        const std::string& fid = st_.header.fieldId;
        // The answer decides about the file alone. The computed values are already in the copy and
        // are kept with it either way.
        if (d.msgBox("Would you like an output file of the TA data values created and saved?",
                     forms::Buttons::YesNo, "TAVO-VEDI") == forms::Answer::Yes)
            files.emplace_back(folder / (fid + "tstd.std"), transitionFileText(s, fid));
    }
    const std::string infoName = st_.header.fieldId + "info.txt";
    // The information file must stay last in the list, as the error text below tells the files
    // apart by position. Its text is made from the copy, because it has to describe the survey as
    // it will be once accepted.
    files.emplace_back(folder / infoName, MakeInfoFile(s, folder / infoName, run));
    std::size_t failed = 0;
    if (const forms::Saved saved = forms::saveFiles(
            d, files, {"TAVO-VEDI", "The signal data have not been changed."}, &failed);
        !saved) {
        // A result that is neither saved nor failed ends the step without a further message and
        // with the survey unchanged.
        if (!saved.failed())
            return;
        // With both files listed, index 0 is the TA file and index 1 the information file (1 + 1
        // == 2). With the information file alone, index 0 is already the last (0 + 1 == 1).
        const bool info = failed + 1 == files.size();
        d.beep();
        d.msgBox(std::string(info ? "Error!  The survey information file could not be written:\n"
                                  : "Error!  The TA data values file could not be written:\n") +
                     files[failed].first.string() + "\n" + rt::sysErrorText(saved.error()) +
                     ".\nThe signal data have not been changed.",
                 forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    d.msgBox("Data file information & statistics saved to " + infoName, forms::Buttons::OK,
             "TAVO-VEDI");
    // From here on the step is committed and there is no early return. The copy is moved from, so
    // nothing below may read it.
    st_.survey = std::move(s);
    if (ran)
        st_.TAFlag = 1;
    st_.validation = run;
    main_.ShowValidationInfo();
    main_.AnnounceValidation();
    // Opens the design steps and closes the two steps before them, so the accepted scores and
    // statuses are not reworked from those entries.
    main_.EnableEntries({Entry::ViewOutput, Entry::Design, Entry::ManualDesign}, true);
    main_.EnableEntries({Entry::Decorrelation, Entry::Validation}, false);
    // The object is still used after close(), so this order relies on the window not being
    // destroyed at once.
    close();
    st_.dataChanged(kind::Scores | kind::Statuses, this);
}

// Takes the survey and run as arguments because neither is in the shared state until the files are
// written. The path supplies text for the report; nothing is written here.
std::string frmSigVal::MakeInfoFile(const SurveyData& s, const rt::Path& path,
                                    const ValidationInfo& run) const {
    const SurveyHeader& h = st_.header;
    SurveyInfo info;
    info.importFile = h.importFile;
    info.outputPath = path.string();
    info.project = h.project;
    info.fileName = path.filename().string();
    info.dateTime = rt::generalDate(st_.platform.clock);
    info.fieldDesc = h.fieldDescription;
    info.fieldID = h.fieldId;
    info.fileType = h.typeText();
    // Counted afresh instead of taken from the member table, which is not filled for a grid
    // survey.
    info.rowCount = static_cast<int>(buildRowTable(s).size());
    info.numSites = s.NumSites;
    info.numSignals = s.NumSignals;
    info.sigUnits = s.SigUnits;
    info.sigTransform = st_.transformText();
    const SignalStatTexts a = signalStatTexts(st_.signalStats, 0);
    const SignalStatTexts b = signalStatTexts(st_.signalStats, 1);
    info.nm1 = a.name, info.sz1 = a.size, info.mu1 = a.mean;
    info.std1 = a.sd, info.mn1 = a.min, info.mx1 = a.max;
    info.nm2 = b.name, info.sz2 = b.size, info.mu2 = b.mean;
    info.std2 = b.sd, info.mn2 = b.min, info.mx2 = b.max;
    info.corr = corrText(st_.signalStats);
    const DecorrelationLevels& d = st_.decorrelation;
    // These counts date from the last decorrelation, so sites masked by edge buffering are not
    // among them.
    info.mstd = levelText(d.maskingSTD), info.mstdcnt = std::to_string(d.flagged);
    info.ostd = levelText(d.outlierSTD), info.ostdcnt = std::to_string(d.outliers);
    info.dcnt = std::to_string(st_.DeletedSites), info.vcnt = std::to_string(st_.ValIterations);
    info.edgeBuffering = algorithmText(run.edgeBuffering);
    info.transitionAnalysis = algorithmText(run.transitionAnalysis);
    return surveyInfoText(info);
}

// Works directly on the shared survey, with no copy to fall back on. The scores are not recomputed
// here: the decorrelation window is opened and the user starts the new run there.
void frmSigVal::deleteOutliersAndDecorrelate() {
    const int n = deleteOutliers(st_.survey, transect());
    // Both totals add up over repeated rounds and are raised before the main window is refreshed,
    // so that it shows and announces the new figures.
    st_.DeletedSites += n;
    st_.ValIterations += 1;
    main_.ShowDecorrelationInfo();
    main_.ComputeSignalStats();
    main_.AnnounceDecorrelation();
    // Every per-site array moved up over the deleted sites.
    st_.dataChanged(
        kind::Sites | kind::Signals | kind::Scores | kind::Statuses | kind::Coordinates, this);
    close();
    st_.windows.show<frmSigDecorr>([this] { return new frmSigDecorr(st_, main_); });
}

void frmSigVal::Command1_Click() { close(); }

void frmSigVal::CHelp_Click() { common::ShowHelpDoc(st_, "10"); }

} // namespace design
