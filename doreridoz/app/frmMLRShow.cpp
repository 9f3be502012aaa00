// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmMLRShow.h"

#include "common/helpwindow.h"
#include "common/prediction_file.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/regression/survey_prediction.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

namespace doreridoz {

namespace {
// Shows one report in the text editor or saves a copy of it under a name the user picks. The kind
// given at construction decides which file that is, where the window stands and whether the hub is
// needed: profile reports lie in the project folder, while regression, residual and prediction
// files lie in the hub's output folder. Loading has the hub write the regression or residual
// report afresh, and a failure there blocks both viewing and saving. Saving needs a name from the
// file dialog first, and predictions are saved as a pair with their variances.
constexpr const char* Title = "TAVO-Doreridoz";
constexpr const char* HandlingError = "Warning: Unknown file handling error encountered.";
} // namespace

frmMLRShow::frmMLRShow(CalState& state, MainView& main, Kind kind, QWidget& opener,
                       RegressionReports* hub)
    : forms::FormWindow(opener), st_(state), main_(main), kind_(kind), hub_(hub) {
    setObjectName("frmMLRShow");
    setWindowTitle("View / Print / Save Output");

    Frame1 =
        place(new QGroupBox("Save Results to ASCII text file"), "Frame1", 360, 240, 5895, 1215);
    Option1 = place(new forms::OptionButton("no"), "Option1", 480, 360, 855, 255, Frame1);
    Option2 = place(new forms::OptionButton("yes"), "Option2", 480, 720, 855, 255, Frame1);
    Command1 = place(new QPushButton("Specify Output File Name"), "Command1", 1800, 480, 2175, 375,
                     Frame1);
    Command1->setToolTip(" specify the output file name for the output text file ");
    // Hidden until "yes" is chosen. The Save button below appears one step later, once the name
    // dialog has been used.
    Command1->setVisible(false);
    Command2 = place(new QPushButton("Save File"), "Command2", 4200, 480, 1335, 375, Frame1);
    // Enter typed on "yes" names the copy, and once named saves it.
    for (QPushButton* step : {Command1, Command2})
        forms::setFrameStep(step);
    Command2->setToolTip(" save the output text file ");
    Command2->setVisible(false);
    Command4 = place(new QPushButton("View Output"), "Command4", 1200, 1800, 1935, 375);
    Command4->setToolTip(" view the output text file ");
    Command5 = place(new QPushButton("Finished"), "Command5", 3480, 1800, 1935, 375);
    Command5->setToolTip(" exit the output file view / save process ");
    CHelp = place(new QPushButton("H"), "CHelp", 6300, 2160, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");

    // Selecting an option in code runs its handler too, as a click would.
    connect(Option1, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            Option1_Click();
    });
    connect(Option2, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            Option2_Click();
    });
    connect(Command1, &QPushButton::clicked, this, &frmMLRShow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMLRShow::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMLRShow::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMLRShow::Command5_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMLRShow::CHelp_Click);
}

frmMLRShow* frmMLRShow::showKind(CalState& state, MainView& main, Kind kind) {
    // A window keeps its kind for life, so one that is open for another kind is closed and a new
    // one built. One of the same kind is left for windows.show to deal with.
    if (frmMLRShow* open = state.windows.find<frmMLRShow>(); open && open->kind() != kind)
        open->close();
    return state.windows.show<frmMLRShow>(
        [&state, &main, kind] { return new frmMLRShow(state, main, kind, *main.openerWidget()); });
}

rt::Path frmMLRShow::projectFolder() const {
    return rt::joinPath(st_.appDir, "\\data\\" + st_.profileInfo.project);
}

// The last three kinds read the hub's folder, so hub_ must be set for them; formLoad unloads the
// window when it is not. A value outside the list gives an empty path.
rt::Path frmMLRShow::reportFile(Kind k) const {
    switch (k) {
    case Kind::ProfileStats:
        return projectFolder() / "basics.tmp";
    case Kind::Correlation:
        return projectFolder() / "sca_cstats.tmp";
    case Kind::Regression:
        return hub_->outDir() / "regout.tmp";
    case Kind::Residuals:
        return hub_->outDir() / "resout.tmp";
    case Kind::Predictions:
        return hub_->outDir() / regression::PredictionFileName;
    }
    return {};
}

void frmMLRShow::formLoad() {
    setClientSizeTwips(6630, 2460);
    // The name and the failure flag start fresh at each load, so neither can carry over from an
    // earlier use.
    OutFileName.clear();
    reportFailed_ = false;
    // Its report describes the profile, or the hub's calibration, as they are now.
    holdData(profileKind() ? Profile : Calibration);
    if (profileKind()) {
        placeFrom(main_.openerWidget(), 1500, 750);
        // Checking the button raises toggled, which runs Option1_Click and hides the two file
        // buttons.
        Option1->setChecked(true);
        setWindowTitle(kind_ == Kind::Correlation ? "View Profile Correlation Estimates"
                                                  : "View Basic Profile Statistics");
        // Profile kinds are finished here, before the hub is looked at, since they do not use it.
        return;
    }
    if (!hub_) {
        // Without a hub there is no folder to read from and nobody to write the report, so the
        // window gives up while still loading.
        unloadDuringLoad();
        return;
    }
    placeFrom(hub_->hubWindow(), 1000, 500);
    Option1->setChecked(true);
    switch (kind_) {
    case Kind::Regression:
        setWindowTitle("View Model Summary Statistics");
        // The report is written anew at each load. A failure is remembered because an older
        // regout.tmp may still be on disk and would otherwise pass for the current one.
        reportFailed_ = !hub_->writeReport("mlr");
        break;
    case Kind::Residuals:
        setWindowTitle("View Residual Diagnostics");
        reportFailed_ = !hub_->writeReport("res");
        break;
    case Kind::Predictions:
        setWindowTitle("Save Output Predictions (for TAVO-Lorvane Program)");
        // Predictions are here to be saved and not viewed, so the view button is off and "yes" is
        // chosen at once, which brings up the naming button.
        Command4->setEnabled(false);
        Command1->setVisible(true);
        Option2->setChecked(true);
        break;
    default:
        break;
    }
}

void frmMLRShow::Option1_Click() {
    const bool no = Option1->isChecked();
    forms::markChosen(Option1, no);
    forms::markChosen(Option2, !no);
    if (no) {
        Command1->setVisible(false);
        // "Yes" shows only the naming button again, so after a change to "no" the Save button
        // returns only by way of the file dialog.
        Command2->setVisible(false);
    } else {
        Command1->setVisible(true);
    }
}

void frmMLRShow::Option2_Click() {
    const bool yes = Option2->isChecked();
    forms::markChosen(Option1, !yes);
    forms::markChosen(Option2, yes);
    if (yes) {
        Command1->setVisible(true);
    } else {
        Command1->setVisible(false);
        Command2->setVisible(false);
    }
}

void frmMLRShow::Command1_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "ASCII text files (*.txt)|*.txt";
    // The copy is normally a new file, so the dialog must accept a name that does not exist yet.
    opts.mustExist = false;
    if (profileKind()) {
        opts.folder = projectFolder();
    } else {
        opts.folder = hub_->outDir();
        if (kind_ == Kind::Predictions)
            opts.filter = "TAVO-Lorvane prd file (*.prd)|*.prd";
    }
    // Proposes the name chosen last time, without its folder. Before the first choice it is empty.
    opts.proposedName = OutFileName.filename().string();
    // A cancelled dialog leaves no name behind, so Save cannot write to an earlier one.
    const std::optional<rt::Path> chosen = st_.dialogs().saveFile(opts);
    OutFileName = chosen ? *chosen : rt::Path{};
    // The dialog asked before replacing: the file as it stands now is the user's choice.
    if (chosen)
        rt::takeAsChosen(*chosen);
    // The Save button appears after a cancelled dialog too. Command2_Click then meets the empty
    // name and warns instead of writing.
    Command2->setVisible(true);
    if (chosen)
        forms::focusNextStep(Command2);
}

// Gives the general warning, with the system's own text on a second line when the cause is known.
// With SysError::None the first line stands alone.
void frmMLRShow::warnFileHandling(rt::SysError cause) {
    std::string text = HandlingError;
    if (cause != rt::SysError::None)
        text += "\n" + rt::sysErrorText(cause);
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Used before viewing, where the user is told which file is absent. Saving does its own check and
// gives the general warning.
bool frmMLRShow::reportExists(const rt::Path& p) {
    if (rt::fileExists(p))
        return true;
    st_.dialogs().msgBox("Error!  The report file " + p.string() + " was not found.",
                         forms::Buttons::OK, Title);
    return false;
}

// Checks everything that can be checked before the first byte is written: a name, a report of this
// run, and for predictions the variance file and two distinct targets. Each early return leaves
// the window open, so the user can pick another name and try again.
void frmMLRShow::Command2_Click() {
    const Kind k = kind_;
    if (OutFileName.empty()) {
        warnFileHandling();
        return;
    }
    // A missing report is a failed copy like any other; it is looked for first so that no
    // variance file is left behind for predictions that were never saved.
    const rt::Path source = reportFile(k);
    // The flag is tested besides the file's existence, because a failed report may leave an older
    // file in its place.
    if (reportFailed_ || !rt::fileExists(source)) {
        warnFileHandling();
        return;
    }
    if (k == Kind::Predictions) {
        // The variance file travels beside the predictions: north.prd gives north.var.
        const std::string name = OutFileName.string();
        const rt::Path variance = hub_->outDir() / regression::VarianceFileName;
        // The last three characters are replaced by position. With fewer than three the unsigned
        // subtraction below would wrap round to a huge count, and "var" would be added to the
        // whole name.
        if (name.size() < 3) {
            warnFileHandling();
            return;
        }
        // Looked for before anything is saved, so that predictions are not written without their
        // variances.
        if (!rt::fileExists(variance)) {
            warnFileHandling();
            return;
        }
        // A name ending in "var" gives the variance file the predictions' own name: the
        // predictions would overwrite the variances.
        const rt::Path varName = name.substr(0, name.size() - 3) + "var";
        std::error_code ec1, ec2;
        const rt::Path varFile = std::filesystem::weakly_canonical(varName, ec1);
        const rt::Path prdFile = std::filesystem::weakly_canonical(OutFileName, ec2);
        // Two spellings can lead to one file, for instance through a link or a "..", so the
        // resolved paths are compared as well. The plain comparison still catches equal names when
        // a path cannot be resolved. The name north.var would give north.var for the variances
        // too.
        if (varName == OutFileName || (!ec1 && !ec2 && varFile == prdFile)) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The predictions would be saved as " + name +
                                     " and their variances as " + varName.string() +
                                     ", one and the same file: nothing was saved.\nPlease "
                                     "choose a name whose last three characters are not \"var\".",
                                 forms::Buttons::OK, Title);
            return;
        }
        // The map program takes the pair as one: a failure part way (a full disk) must leave
        // both old files, never a new variance file beside old predictions. Only this run's
        // pair is saved: another program on the project may have replaced either since.
        rt::SysError e = rt::SysError::None;
        // Both files are read into memory before either target is touched, so a read error cannot
        // leave half a pair behind. Each read has an upper limit on its size.
        std::optional<std::string> varBytes =
            rt::readOwnFile(variance, common::MaxVarFileBytes, &e);
        std::optional<std::string> prdBytes =
            varBytes ? rt::readOwnFile(source, common::MaxPrdFileBytes, &e) : std::nullopt;
        // The predictions are read only if the variances were, so an empty prdBytes covers a
        // failure of either read, and e holds the cause.
        if (!prdBytes) {
            warnFileHandling(e);
            return;
        }
        if (const forms::Saved saved = forms::saveFiles(
                st_.dialogs(),
                {{varName, std::move(*varBytes)}, {OutFileName, std::move(*prdBytes)}},
                {Title, {}});
            !saved) {
            // A save that ended without an error, but also without saving, returns with no further
            // warning. Only a real failure is reported with its cause.
            if (saved.failed())
                warnFileHandling(saved.error());
            return;
        }
    } else if (const std::optional<rt::SysError> e =
                   forms::copyOwnReport(st_.dialogs(), source, OutFileName, Title);
               !e) {
        // An empty result means that no copy was made and no error code came back, so this method
        // adds no message. A result of None is a finished copy, and any other value is the cause
        // of a failure.
        return;
    } else if (*e != rt::SysError::None) {
        warnFileHandling(*e);
        return;
    }
    // The hub shows "YES" only for a copy that exists.
    if (k == Kind::Regression)
        hub_->markSaved(0);
    else if (k == Kind::Residuals)
        hub_->markSaved(1);
    else if (k == Kind::Predictions)
        hub_->markSaved(3);
    // Reached only after a successful save of any kind, so the message and the closing of the
    // window both stand for files that are on disk.
    st_.dialogs().beep();
    st_.dialogs().msgBox(OutFileName.string() + " output file saved.", forms::Buttons::OK, Title);
    close();
}

void frmMLRShow::Command4_Click() {
    const Kind k = kind_;
    // Matches the view button that formLoad disables for predictions, and also covers a direct
    // call of this method.
    if (k == Kind::Predictions)
        return;
    const rt::Path report = reportFile(k);
    // When the hub could not write its report, a file left from an earlier run is not opened as if
    // it were the current one.
    if (reportFailed_ && (k == Kind::Regression || k == Kind::Residuals))
        return;
    if (!reportExists(report))
        return;
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor, report,
                                Title);
}

void frmMLRShow::Command5_Click() {
    close();
}

void frmMLRShow::CHelp_Click() {
    common::ShowHelpDoc(st_, "70");
}

} // namespace doreridoz
