// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/frmSigStats.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/clock.h"
#include "runtime/numtext.h"
#include "runtime/syserror.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
constexpr const char* Title = "TAVO-Doreridoz";
// One word for each cut-off box, indexed by the constructor's loop; the array must keep the same
// length as `Label` and `txtCU`.
constexpr const char* Ordinals[10] = {"1st", "2nd", "3rd", "4th", "5th",
                                      "6th", "7th", "8th", "9th", "10th"};
} // namespace

rt::Path pickReportCopy(CalState& st, const rt::Path& folder) {
    forms::FileDialogOptions opts;
    opts.filter = "ASCII text files (*.txt)|*.txt";
    opts.folder = folder;
    // The copy is usually a new file, so a name that does not exist yet must be accepted.
    opts.mustExist = false;
    // A cancel leaves no earlier name behind for Save to write to.
    return st.dialogs().saveFile(opts).value_or(rt::Path{});
}

// There are three ways to fail. An empty name and a system error are both reported with a beep; no
// result from copyOwnReport, as when the user answers No to copying a changed report, returns
// false without a further message. Callers may therefore take false as "nothing saved, already
// dealt with".
bool saveReportCopy(CalState& st, const rt::Path& report, const rt::Path& to,
                    const std::string& what) {
    std::string error;
    if (to.empty())
        error = "Error!  No output file name has been specified: nothing was saved.";
    else if (const std::optional<rt::SysError> e =
                 forms::copyOwnReport(st.dialogs(), report, to, Title);
             !e)
        return false;
    else if (*e != rt::SysError::None)
        error = "Error!  The " + what + " file could not be saved as:\n" + to.string() + "\n" +
                rt::sysErrorText(*e);
    // `error` is filled only by the failing branches, so an empty text here means that the copy
    // was made.
    if (!error.empty()) {
        st.dialogs().beep();
        st.dialogs().msgBox(error, forms::Buttons::OK, Title);
        return false;
    }
    st.dialogs().msgBox(to.string() + " " + what + " file saved.", forms::Buttons::OK, Title);
    return true;
}

void viewReport(CalState& st, const rt::Path& report) {
    forms::startEditorOnOwnFile(st.platform.processes, st.dialogs(), st.textEditor, report, Title);
}

// Builds the controls and connects them, but chooses nothing: formLoad() sets the starting unit
// and preset once the handlers are connected. The numbers are left, top, width and height,
// relative to the frame where one is given. The lowest control, the help button, ends at 6480 by
// 5235, inside the 6720 by 5340 set in formLoad().
frmSigStats::frmSigStats(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSigStats");
    setWindowTitle("Basic Signal Data Statistics");

    Frame1 = place(new QGroupBox("Conductivity scale"), "Frame1", 240, 120, 3000, 900);
    // The two units sit in a frame apart from the presets, so one of each can be chosen together.
    optmSm = place(new forms::OptionButton("mS/m"), "optmSm", 240, 300, 2520, 255, Frame1);
    optdSm = place(new forms::OptionButton("dS/m, mS/cm"), "optdSm", 240, 570, 2520, 255, Frame1);

    Frame3 = place(new QGroupBox("Distribution cut-off levels:"), "Frame3", 240, 1140, 6240, 2760);
    optLow = place(new forms::OptionButton("non-saline"), "optLow", 240, 300, 2760, 255, Frame3);
    optMed =
        place(new forms::OptionButton("moderately saline"), "optMed", 3120, 300, 2880, 255, Frame3);
    optHigh =
        place(new forms::OptionButton("highly saline"), "optHigh", 240, 600, 2760, 255, Frame3);
    optCustom = place(new forms::OptionButton("enter custom levels"), "optCustom", 3120, 600, 2880,
                      255, Frame3);
    // Two columns of five, filled downwards: i = 7 gives column 1 and row 2, so x = 3240 and y =
    // 1680.
    for (int i = 0; i < 10; ++i) {
        const int col = i / 5, row = i % 5;
        const int x = 240 + col * 3000, y = 1020 + row * 330;
        // The byte arrays are named variables because constData() points into them and they must
        // outlive the calls to place(). Labels are numbered from 1 and boxes from 0, so Label1
        // belongs to txtCU0.
        const QByteArray name = QString("Label%1").arg(i + 1).toUtf8();
        const QByteArray box = QString("txtCU%1").arg(i).toUtf8();
        Label[i] = place(new QLabel(QString(Ordinals[i]) + " cut-off:"), name.constData(), x,
                         y + 30, 1380, 255, Frame3);
        Label[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtCU[i] = place(new forms::TextBox, box.constData(), x + 1500, y, 1200, 285, Frame3);
        // Gives the box its label's words as a name for screen readers, which would otherwise find
        // ten boxes without one.
        txtCU[i]->setAccessibleName(Label[i]->text());
    }

    cmdCalculate =
        place(new QPushButton("Calculate Statistics"), "cmdCalculate", 3480, 240, 3000, 375);
    cmdView = place(new QPushButton("View Statistics"), "cmdView", 3480, 660, 3000, 375);

    frameFS = place(new QGroupBox("Save Report Statistics"), "frameFS", 240, 4020, 4920, 840);
    cmdFName =
        place(new QPushButton("Specify Output Filename"), "cmdFName", 240, 330, 2520, 375, frameFS);
    cmdFSave =
        place(new QPushButton("Save Report File"), "cmdFSave", 2880, 330, 1920, 375, frameFS);

    // Reads "Cancel" until a report has been written; cmdCalculate_Click() then changes it to
    // "Done".
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 5400, 4230, 1080, 375);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6225, 4980, 255, 255);

    connect(optLow, &forms::OptionButton::Click, this, &frmSigStats::optLow_Click);
    connect(optMed, &forms::OptionButton::Click, this, &frmSigStats::optMed_Click);
    connect(optHigh, &forms::OptionButton::Click, this, &frmSigStats::optHigh_Click);
    connect(optCustom, &forms::OptionButton::Click, this, &frmSigStats::optCustom_Click);
    connect(optmSm, &forms::OptionButton::Click, this, &frmSigStats::optmSm_Click);
    connect(optdSm, &forms::OptionButton::Click, this, &frmSigStats::optdSm_Click);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmSigStats::cmdCalculate_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmSigStats::cmdView_Click);
    connect(cmdFName, &QPushButton::clicked, this, &frmSigStats::cmdFName_Click);
    connect(cmdFSave, &QPushButton::clicked, this, &frmSigStats::cmdFSave_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSigStats::cmdHelp_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmSigStats::cmdDone_Click);
}

void frmSigStats::formLoad() {
    setClientSizeTwips(6720, 5340);
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    // select() also runs the click handler. The unit comes first and fills the boxes with
    // multiplier 1, as no preset is checked yet; the moderate preset then replaces them with 20 to
    // 400 mS/m.
    optmSm->select();
    optMed->select();
    // Viewing and saving are offered only after a calculation has written its report.
    cmdView->setVisible(false);
    frameFS->setVisible(false);
}

// The name is fixed for each project, so a new calculation writes over the report of the last one.
// Writing, viewing and copying all ask here, which keeps them on the same file.
rt::Path frmSigStats::reportFile() const {
    return rt::joinPath(st_.appDir, "\\data\\" + st_.surveyInfo.project + "\\emstats.tmp");
}

void frmSigStats::message(const std::string& text, bool beep) {
    if (beep)
        st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Changes only how the buttons look, not which is checked. All four are gone through so that the
// earlier choice loses its mark.
void frmSigStats::markPreset(forms::OptionButton* chosen) {
    for (forms::OptionButton* b : {optLow, optMed, optHigh, optCustom})
        forms::markChosen(b, b == chosen);
}

// Reads the checked states instead of taking the button, so one call serves a click on either
// unit.
void frmSigStats::markUnit() {
    forms::markChosen(optmSm, optmSm->isChecked());
    forms::markChosen(optdSm, optdSm->isChecked());
}

// Gives 1 for the low preset, and also when custom or nothing is checked. A caller that must leave
// typed levels alone has to test for custom itself, as optmSm_Click() does.
int frmSigStats::presetMultiplier() const {
    if (optMed->isChecked())
        return 2;
    return optHigh->isChecked() ? 3 : 1;
}

// The boxes are the only place the levels are kept until a calculation reads them back. Multiplier
// 2 shows 20, 40, 60 and so on in mS/m, or 0.2, 0.4, 0.6 in dS/m.
void frmSigStats::showPreset(int multiplier) {
    const exploration::Levels levels = exploration::presetLevels(multiplier, optdSm->isChecked());
    for (std::size_t i = 0; i < levels.size(); ++i)
        txtCU[i]->setText(QString::fromStdString(rt::shortNumber(levels[i])));
}

void frmSigStats::optLow_Click() {
    markPreset(optLow);
    showPreset(1);
}

void frmSigStats::optMed_Click() {
    markPreset(optMed);
    showPreset(2);
}

void frmSigStats::optHigh_Click() {
    markPreset(optHigh);
    showPreset(3);
}

// A blank is not a number, so a calculation is refused until all ten boxes have been filled in.
void frmSigStats::optCustom_Click() {
    markPreset(optCustom);
    for (forms::TextBox* t : txtCU)
        t->setText(" ");
}

void frmSigStats::optmSm_Click() {
    markUnit();
    // Typed levels are the user's own numbers: a unit change never converts them.
    if (!optCustom->isChecked())
        showPreset(presetMultiplier());
}

// The shared handler looks up which unit is checked, so it is right for this button too.
void frmSigStats::optdSm_Click() {
    optmSm_Click();
}

// Works in a fixed order: levels, statistics, counts, report, then the buttons. Each step uses the
// members the one before has filled, and the report is written from all of them.
void frmSigStats::cmdCalculate_Click() {
    std::array<std::string, 10> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = txtCU[i]->text().toStdString();
    // Besides checking the texts, this fills `CutOffLevels`, which the counts and the report use
    // below.
    const exploration::LevelCheck c = exploration::checkLevels(texts, CutOffLevels);
    if (c != exploration::LevelCheck::Ok) {
        message(exploration::levelCheckMessage(c), true);
        // Leaves before the statistics, the counts or the report file are touched, so an earlier
        // report stays on offer.
        return;
    }
    const int n = st_.surveyInfo.sites;
    // The chosen unit is not passed on: it sets the preset levels and is named in the report,
    // while the signals are taken as loaded.
    stats_ = exploration::LoadSignalStats(st_.SvyData, n, st_.surveyInfo.signalCount,
                                          st_.surveyInfo.type, st_.surveyInfo.transform);
    DistTable = exploration::CalcDistCounts(stats_, CutOffLevels);
    bool ok = false;
    CreateSigStatFile(ok);
    if (!ok) {
        // An earlier calculation's report is not this one's: it is no longer offered.
        cmdView->setVisible(false);
        frameFS->setVisible(false);
        message("Warning!  Signal statistics text file cound not be created!", true);
        return;
    }
    cmdView->setVisible(true);
    frameFS->setVisible(true);
    cmdFName->setEnabled(true);
    // A name picked for an earlier report does not carry over; Save waits until one is chosen
    // again.
    cmdFSave->setEnabled(false);
    cmdDone->setText("Done");
    forms::repaintNow(cmdDone);
}

// `ok` comes back false whenever the file was not saved. Only a system error is explained here,
// with the path and the reason; the caller then adds its general warning, so such a failure shows
// two messages.
void frmSigStats::CreateSigStatFile(bool& ok) {
    ok = true;
    exploration::SigStatHeader h;
    h.surveyFile = st_.surveyInfo.file;
    h.surveyType = st_.surveyInfo.type;
    h.signalCount = std::to_string(st_.surveyInfo.signalCount);
    h.transform = st_.surveyInfo.transform;
    h.stamp = rt::generalDate(st_.platform.clock);
    h.dSm = optdSm->isChecked();
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), reportFile(),
                        exploration::sigStatText(h, stats_, CutOffLevels, DistTable), {Title, {}});
    if (!saved) {
        if (saved.failed())
            message(reportFile().string() + "\n" + rt::sysErrorText(saved.error()), true);
        ok = false;
    }
}

void frmSigStats::cmdView_Click() {
    viewReport(st_, reportFile());
}

void frmSigStats::cmdFName_Click() {
    OutFileName =
        pickReportCopy(st_, rt::joinPath(st_.appDir, "\\data\\" + st_.surveyInfo.project));
    // A cancelled dialog returns an empty path, which also turns off a Save that an earlier name
    // had enabled.
    cmdFSave->setEnabled(!OutFileName.empty());
    if (!OutFileName.empty())
        forms::focusNextStep(cmdFSave);
}

void frmSigStats::cmdFSave_Click() {
    // The frame goes only when the copy was made, so that a failed or declined one can be tried
    // again; the next calculation brings it back.
    if (saveReportCopy(st_, reportFile(), OutFileName, "signal statistics"))
        frameFS->setVisible(false);
}

void frmSigStats::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "83");
}

void frmSigStats::cmdDone_Click() {
    close();
}

} // namespace doreridoz
