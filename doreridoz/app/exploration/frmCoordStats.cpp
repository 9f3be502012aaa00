// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmCoordStats.h"

#include "common/helpwindow.h"
#include "doreridoz/app/exploration/frmSigStats.h"
#include "doreridoz/app/main_view.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "runtime/clock.h"
#include "runtime/convert.h"
#include "runtime/syserror.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
// Runs a dialog that computes coordinate statistics from the loaded survey, writes them to a
// report in the project's data folder and then lets the user view or copy that report. Loading the
// form fixes the column numbers by survey type; calculation fills the summary, line and area
// members, and CreateCordStatFile turns them into text. The report buttons are offered only after
// a successful write, and viewing and copying both work from the file on disk, not from the
// members. A filename must be picked before a copy is saved, since the pick sets the path that the
// save uses.
constexpr const char* Title = "TAVO-Doreridoz";
// Runs in step with opt and OptNames: button 3 is opt[2] and takes the pattern with three
// decimals.
constexpr const char* Patterns[5] = {"0.0", "0.00", "0.000", "0.0000", "0.00000"};
constexpr const char* OptNames[5] = {"opt1", "opt2", "opt3", "opt4", "opt5"};
} // namespace

frmCoordStats::frmCoordStats(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmCoordStats");
    setWindowTitle("X,Y Field Coordinate Statistics");

    frameDDA = place(new QGroupBox("Decimal degree accuracy for output stats: "), "frameDDA", 240,
                     120, 5400, 660);
    for (int k = 0; k < 5; ++k) {
        opt[k] = place(new forms::OptionButton(QString::number(k + 1)), OptNames[k], 240 + k * 1020,
                       300, 780, 255, frameDDA);
        // k is captured by value, so the handler still has its own number after the loop ends;
        // opt_Click counts from 1, hence k + 1.
        connect(opt[k], &forms::OptionButton::Click, this, [this, k] { opt_Click(k + 1); });
    }
    frameLT = place(new QGroupBox("Line Transect Statistics: "), "frameLT", 240, 900, 5400, 660);
    chkLT = place(new forms::CheckBox("compute line transect statistics"), "chkLT", 240, 300, 4800,
                  255, frameLT);
    frameArea =
        place(new QGroupBox("Area Calculation Statistics: "), "frameArea", 240, 1680, 5400, 1560);
    chkArea = place(new forms::CheckBox("calculate approximate coverage area"), "chkArea", 240, 300,
                    4800, 255, frameArea);
    lblUTM = place(new QLabel("Are you using a UTM coordinate system?"), "lblUTM", 240, 660, 3600,
                   255, frameArea);
    optUTMy = place(new forms::OptionButton("Yes"), "optUTMy", 3960, 660, 660, 255, frameArea);
    optUTMn = place(new forms::OptionButton("No"), "optUTMn", 4680, 660, 600, 255, frameArea);
    lblUTMCF = place(new QLabel("Enter UTM conversion factor:"), "lblUTMCF", 240, 1080, 3600, 255,
                     frameArea);
    txtUTMCF = place(new forms::TextBox, "txtUTMCF", 3960, 1050, 1200, 285, frameArea);
    // The label is a separate widget, so its text is handed to the box for assistive tools to read
    // out.
    txtUTMCF->setAccessibleName(lblUTMCF->text());

    cmdCalculate =
        place(new QPushButton("Calculate Statistics"), "cmdCalculate", 240, 3360, 2580, 375);
    cmdView = place(new QPushButton("View Statistics"), "cmdView", 3060, 3360, 2580, 375);
    frameFS = place(new QGroupBox("Save Report Statistics"), "frameFS", 240, 3900, 4560, 840);
    cmdFName =
        place(new QPushButton("Specify Output Filename"), "cmdFName", 240, 330, 2280, 375, frameFS);
    cmdFSave =
        place(new QPushButton("Save Report File"), "cmdFSave", 2640, 330, 1800, 375, frameFS);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 4920, 4230, 1080, 375);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 5745, 4860, 255, 255);

    connect(chkLT, &forms::CheckBox::Click, this, &frmCoordStats::chkLT_Click);
    connect(chkArea, &forms::CheckBox::Click, this, &frmCoordStats::chkArea_Click);
    connect(optUTMy, &forms::OptionButton::Click, this, &frmCoordStats::optUTMy_Click);
    connect(optUTMn, &forms::OptionButton::Click, this, &frmCoordStats::optUTMn_Click);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmCoordStats::cmdCalculate_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmCoordStats::cmdView_Click);
    connect(cmdFName, &QPushButton::clicked, this, &frmCoordStats::cmdFName_Click);
    connect(cmdFSave, &QPushButton::clicked, this, &frmCoordStats::cmdFSave_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCoordStats::cmdHelp_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmCoordStats::cmdDone_Click);
}

void frmCoordStats::formLoad() {
    setClientSizeTwips(6240, 5220);
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    // One button is chosen from the start, so CreateCordStatFile finds a checked one to take the
    // number format from.
    opt[0]->select();
    // The casts give the braced list a single element type; with the mixed pointer types the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(lblUTM), static_cast<QWidget*>(optUTMy),
                       static_cast<QWidget*>(optUTMn), static_cast<QWidget*>(lblUTMCF),
                       static_cast<QWidget*>(txtUTMCF)})
        w->setVisible(false);
    // Columns are counted from 1. A transect row carries its line number in column 2, which pushes
    // X and Y one place right, to 4 and 5. LineCol 0 means the survey has no lines, and
    // cmdCalculate_Click relies on that.
    const bool transect = st_.surveyInfo.type == "Transect";
    XCol = transect ? 4 : 3;
    YCol = transect ? 5 : 4;
    LineCol = transect ? 2 : 0;
    for (forms::CheckBox* c : {chkLT, chkArea}) {
        c->setChecked(false);
        c->setEnabled(transect);
    }
    frameFS->setVisible(false);
    cmdView->setEnabled(false);
}

// The path is rebuilt from the current project at each call, so writing, viewing and copying meet
// at one fixed name, and a new calculation replaces the project's previous report.
rt::Path frmCoordStats::reportFile() const {
    return rt::joinPath(st_.appDir,
                        "\\data\\" + st_.surveyInfo.project + "\\cstats.tmp");
}

void frmCoordStats::message(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

void frmCoordStats::opt_Click(int k) {
    // Passing over all five takes the mark off the earlier choice as well as setting the new one.
    for (int i = 0; i < 5; ++i)
        forms::markChosen(opt[i], i + 1 == k);
}

void frmCoordStats::chkLT_Click() {
    forms::markChosen(chkLT, chkLT->isChecked());
}

void frmCoordStats::chkArea_Click() {
    const bool on = chkArea->isChecked();
    forms::markChosen(chkArea, on);
    lblUTM->setVisible(on);
    optUTMy->setVisible(on);
    optUTMn->setVisible(on);
    // The factor row is hidden whichever way the box goes: ticking selects Yes, which needs no
    // factor, and unticking removes the whole question.
    lblUTMCF->setVisible(false);
    txtUTMCF->setVisible(false);
    if (on)
        optUTMy->select();
}

void frmCoordStats::optUTMy_Click() {
    forms::markChosen(optUTMy, true);
    forms::markChosen(optUTMn, false);
    lblUTMCF->setVisible(false);
    txtUTMCF->setVisible(false);
}

void frmCoordStats::optUTMn_Click() {
    forms::markChosen(optUTMy, false);
    forms::markChosen(optUTMn, true);
    lblUTMCF->setVisible(true);
    txtUTMCF->setVisible(true);
    // Choosing No puts back the neutral factor, so a value typed before switching to Yes and back
    // is lost.
    txtUTMCF->setText("1.0000");
}

void frmCoordStats::cmdCalculate_Click() {
    double cf = 1.0;
    // Both boxes are tested because No can stay chosen after the area box is unticked; the hidden
    // factor must not stop a calculation that does not use it. Both refusals return before any
    // member changes, leaving the previous results and report in place.
    if (chkArea->isChecked() && optUTMn->isChecked()) {
        const std::optional<double> v = rt::parseNumber(txtUTMCF->text().toStdString());
        if (!v) {
            message("Error!  Please enter a numeric UTM correction factor!");
            return;
        }
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!(*v > 0)) {
            message("Error!  Please enter a valid, positive UTM correction factor!");
            return;
        }
        cf = *v;
    }
    const int n = st_.surveyInfo.sites;
    summary_ = exploration::CalcCoordStats(st_.SvyData, n, XCol, YCol, LineCol);
    // Emptied first, so lines and area from an earlier run cannot reach a report whose boxes are
    // now unticked.
    lines_.clear();
    area_ = {};
    // Either tick runs the whole chain, since the area is worked out from the lines; the flags in
    // the report tell which sections were asked for. The order matters: the transects are found
    // first, then measured, then spaced, and the area comes last.
    if (LineCol > 0 && (chkLT->isChecked() || chkArea->isChecked())) {
        lines_ = exploration::FindTransects(st_.SvyData, n, LineCol);
        exploration::CalcLineStats(st_.SvyData, XCol, YCol, lines_);
        exploration::CalcLineSpacings(lines_);
        // The factor applies to lengths, so the area grows with its square: 1200 square meters at
        // factor 1 becomes 4800 at factor 2.
        area_ = exploration::CalcCoverageArea(lines_, cf);
    }
    bool ok = false;
    CreateCordStatFile(ok);
    if (!ok) {
        // An earlier calculation's report is not this one's: it is no longer offered.
        cmdView->setEnabled(false);
        frameFS->setVisible(false);
        message("Warning!  Coordinate statistics text file cound not be created!");
        return;
    }
    cmdView->setEnabled(true);
    frameFS->setVisible(true);
    cmdFName->setEnabled(true);
    // Saving waits for a new pick in cmdFName_Click, even when OutFileName still holds the name
    // used for an earlier report.
    cmdFSave->setEnabled(false);
    cmdDone->setText("Done");
}

void frmCoordStats::CreateCordStatFile(bool& ok) {
    ok = true;
    exploration::CoordReport r;
    r.surveyFile = st_.surveyInfo.file;
    r.surveyType = st_.surveyInfo.type;
    r.stamp = rt::generalDate(st_.platform.clock);
    for (int i = 0; i < 5; ++i)
        if (opt[i]->isChecked())
            r.fmt = Patterns[i];
    r.lineStats = chkLT->isChecked();
    r.area = chkArea->isChecked();
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), reportFile(),
                        exploration::cordStatText(r, summary_, lines_, area_), {Title, {}});
    // A save can end without success and without a system error; only a real failure has error
    // text to show. Both clear ok, and the caller then adds its own warning.
    if (!saved) {
        if (saved.failed())
            message(reportFile().string() + "\n" + rt::sysErrorText(saved.error()));
        ok = false;
    }
}

void frmCoordStats::cmdView_Click() {
    viewReport(st_, reportFile());
}

void frmCoordStats::cmdFName_Click() {
    OutFileName = pickReportCopy(
        st_, rt::joinPath(st_.appDir, "\\data\\" + st_.surveyInfo.project));
    // A cancelled pick returns an empty path, which also discards the earlier name and disables
    // saving again.
    cmdFSave->setEnabled(!OutFileName.empty());
    if (!OutFileName.empty())
        forms::focusNextStep(cmdFSave);
}

void frmCoordStats::cmdFSave_Click() {
    // The frame goes away only on success; after a failure it stays, so another name can be tried.
    if (saveReportCopy(st_, reportFile(), OutFileName, "coordinate statistics"))
        frameFS->setVisible(false);
}

void frmCoordStats::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "84");
}

void frmCoordStats::cmdDone_Click() {
    close();
}

} // namespace doreridoz
