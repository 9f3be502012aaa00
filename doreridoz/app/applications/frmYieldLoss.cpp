// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmYieldLoss.h"

#include "common/helpwindow.h"
#include "doreridoz/app/applications/frmSaltTol.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/report_copy.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {

// Runs yield loss estimation as a fixed sequence of steps. A crop count enables that many crop
// buttons, a crop button opens the salt tolerance dialog, and the dialog's answer returns through
// RetrieveCropInfo into Crops and CropDefined. cmdCalculate_Click requires the first NumCrops
// entries to be defined, hands them to CalcYieldLoss with the depth count and unit, and writes the
// site file and report together into the hub's OutDir. Only after that do the view button and the
// two save frames appear, and each frame copies one of the two files to a name the user picks.
constexpr const char* Title = "TAVO-Doreridoz";

// Gives control names in array style, such as cmdCrop(0). The bytes belong to the returned
// QByteArray, so a constData() pointer taken from the temporary lasts only to the end of the full
// expression that made it.
QByteArray indexed(const char* name, int i) {
    return QString("%1(%2)").arg(name).arg(i).toUtf8();
}

} // namespace

// Creates and connects the controls, and leaves list contents, visibility and starting values to
// formLoad. The control pointers have no initial value in the class, so each must be assigned here
// before a handler can touch it.
frmYieldLoss::frmYieldLoss(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmYieldLoss");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    // Ties this window to the hub, so closing the hub closes it too and hub_ is not left behind an
    // open window.
    closeWith(hub.openerWidget());
    setWindowTitle("ECe --> Yield Loss Conversion Routine");

    Frame1 = place(new QGroupBox("Basic Information:"), "Frame1", 120, 120, 7080, 1200);
    Label1 = place(new QLabel("ECe Units:"), "Label1", 240, 375, 1260, 255, Frame1);
    optdSm = place(new forms::OptionButton("dS/m, mS/cm"), "optdSm", 1560, 345, 1920, 285, Frame1);
    optmSm = place(new forms::OptionButton("mS/m"), "optmSm", 3600, 345, 1200, 285, Frame1);
    Label2 = place(new QLabel("# of Crops:"), "Label2", 240, 795, 1260, 255, Frame1);
    Combo1 = place(new forms::ComboBox, "Combo1", 1560, 750, 900, 315, Frame1);

    Frame2 = place(new QGroupBox("Salt Tolerance Parameters:"), "Frame2", 120, 1440, 7080, 3000);
    // Rows are 435 twips apart: the sixth button starts at 330 + 435 * 5 = 2505 and ends at 2880,
    // inside the frame's height of 3000. A seventh row would not fit.
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        cmdCrop[k] =
            place(new QPushButton(QString("Define Crop %1").arg(i + 1)),
                  indexed("cmdCrop", i).constData(), 240, 330 + 435 * i, 1560, 375, Frame2);
        // The label starts 60 twips below its button's top, which centres a height of 255 on a
        // height of 375.
        lblCInfo[k] = place(new QLabel("not yet defined"), indexed("lblCInfo", i).constData(), 1920,
                            390 + 435 * i, 5040, 255, Frame2);
    }

    lblCalc = place(new QLabel("Processing salinity prediction ####..."), "lblCalc", 240, 4560,
                    6840, 255);
    cmdCalculate =
        place(new QPushButton("Calculate Yield Loss"), "cmdCalculate", 120, 4920, 2400, 420);
    // Shares the rectangle of cmdCalculate, so just one of the two may be visible at a time.
    // formLoad and cmdCalculate_Click keep it so.
    cmdView = place(new QPushButton("View Results"), "cmdView", 120, 4920, 2400, 420);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 2640, 4920, 1800, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6720, 4920, 480, 420);
    cmdHelp->setToolTip(" OnLine Help... ");

    frameSaveStats = place(new QGroupBox("Save Yield Summary Statistics:"), "frameSaveStats", 120,
                           5460, 7080, 780);
    optY1 = place(new forms::OptionButton("Yes"), "optY1", 240, 345, 780, 285, frameSaveStats);
    optN1 = place(new forms::OptionButton("No"), "optN1", 1080, 345, 780, 285, frameSaveStats);
    cmdSpec1 = place(new QPushButton("Specify Output File Name"), "cmdSpec1", 2040, 255, 2880, 420,
                     frameSaveStats);
    cmdSave1 =
        place(new QPushButton("Save File"), "cmdSave1", 5040, 255, 1800, 420, frameSaveStats);
    frameSaveData = place(new QGroupBox("Save Site Specific Yield Loss Predictions:"),
                          "frameSaveData", 120, 6360, 7080, 780);
    optY2 = place(new forms::OptionButton("Yes"), "optY2", 240, 345, 780, 285, frameSaveData);
    optN2 = place(new forms::OptionButton("No"), "optN2", 1080, 345, 780, 285, frameSaveData);
    cmdSpec2 = place(new QPushButton("Specify Output File Name"), "cmdSpec2", 2040, 255, 2880, 420,
                     frameSaveData);
    cmdSave2 = place(new QPushButton("Save File"), "cmdSave2", 5040, 255, 1800, 420, frameSaveData);
    // Enter typed on "yes" names the copy, and once named saves it.
    for (QPushButton* step : {cmdSpec1, cmdSave1, cmdSpec2, cmdSave2})
        forms::setFrameStep(step);
    // The size follows from the frames: 120 + 7080 + 120 across, and 6360 + 780 + 120 down to
    // below the last save frame.
    setClientSizeTwips(7320, 7260);

    connect(Combo1, &forms::ComboBox::Click, this, &frmYieldLoss::Combo1_Click);
    connect(optdSm, &forms::OptionButton::Click, this, &frmYieldLoss::optdSm_Click);
    connect(optmSm, &forms::OptionButton::Click, this, &frmYieldLoss::optmSm_Click);
    // The lambda copies i, so each button keeps its own zero-based index after the loop ends.
    for (int i = 0; i < 6; ++i)
        connect(cmdCrop[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { cmdCrop_Click(i); });
    connect(cmdCalculate, &QPushButton::clicked, this, &frmYieldLoss::cmdCalculate_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmYieldLoss::cmdView_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmYieldLoss::cmdDone_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmYieldLoss::cmdHelp_Click);
    connect(optY1, &forms::OptionButton::Click, this, &frmYieldLoss::optY1_Click);
    connect(optN1, &forms::OptionButton::Click, this, &frmYieldLoss::optN1_Click);
    connect(optY2, &forms::OptionButton::Click, this, &frmYieldLoss::optY2_Click);
    connect(optN2, &forms::OptionButton::Click, this, &frmYieldLoss::optN2_Click);
    connect(cmdSpec1, &QPushButton::clicked, this, &frmYieldLoss::cmdSpec1_Click);
    connect(cmdSpec2, &QPushButton::clicked, this, &frmYieldLoss::cmdSpec2_Click);
    connect(cmdSave1, &QPushButton::clicked, this, &frmYieldLoss::cmdSave1_Click);
    connect(cmdSave2, &QPushButton::clicked, this, &frmYieldLoss::cmdSave2_Click);
}

// Puts the window into its defining state: no crops, dS/m chosen, and the result controls hidden.
void frmYieldLoss::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    copyBackColour(main_.openerWidget());
    {
        // The first item added to an empty combo box becomes the current one, which counts as a
        // change. Blocking signals keeps Combo1_Click from running on a half-filled list.
        const QSignalBlocker quiet(Combo1);
        for (int i = 0; i <= 6; ++i)
            Combo1->addItem(QString::number(i));
    }
    Combo1->setListIndex(0);
    // Set outright, so the count is zero whether or not setListIndex announces the selection.
    NumCrops = 0;
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lblCInfo[k]->setText("not yet defined");
        // Colour 4 marks a crop still to be defined; RetrieveCropInfo changes it to colour 9.
        forms::setForeColour(lblCInfo[k], forms::qbColor(4));
        lblCInfo[k]->setVisible(false);
        cmdCrop[k]->setEnabled(false);
    }
    lblCalc->setVisible(false);
    frameSaveStats->setVisible(false);
    frameSaveData->setVisible(false);
    cmdView->setVisible(false);
    Ece_is_dsm = true;
    optdSm->select();
    CropDefined.fill(false);
    Crops = {};
    // Taken once at load and used for the calculation. The clamp turns a depth count of 0 into 1
    // and one of 8 into 6.
    depths_ = std::clamp(st_.calibration.depths, 1, 6);
}

// The list starts at "0", so an item's index is also its number. Without a selection the index is
// -1, which becomes 0 crops.
void frmYieldLoss::Combo1_Click() {
    NumCrops = std::max(0, Combo1->currentIndex());
    SetCropButtons(NumCrops);
}

// Opens the first n rows and shuts the rest: with n = 2, indexes 0 and 1 are usable. Definitions
// in the closed rows are kept and return when the count is raised again.
void frmYieldLoss::SetCropButtons(int n) {
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<std::size_t>(i);
        cmdCrop[k]->setEnabled(i < n);
        lblCInfo[k]->setVisible(i < n);
    }
}

void frmYieldLoss::optdSm_Click() {
    Ece_is_dsm = true;
    forms::markChosen(optdSm, true);
    forms::markChosen(optmSm, false);
}

void frmYieldLoss::optmSm_Click() {
    Ece_is_dsm = false;
    forms::markChosen(optdSm, false);
    forms::markChosen(optmSm, true);
}

// Disabling the two buttons leaves the chosen unit as it is.
void frmYieldLoss::lockUnits() {
    optdSm->setEnabled(false);
    optmSm->setEnabled(false);
}

// CC_num must be set before the dialog is shown, because the dialog reads it while loading. A
// dialog that is already open comes forward and stays with the crop it was opened for.
void frmYieldLoss::cmdCrop_Click(int index) {
    CC_num = index + 1;
    // The dialog converts the table thresholds with the unit it reads now, and stored crops
    // hold thresholds in that unit: the unit is fixed from here on.
    lockUnits();
    st_.windows.show<frmSaltTol>([this] { return new frmSaltTol(st_, main_, hub_, *this); });
}

// Looks at all six entries, not just the first NumCrops. A crop defined and then left out by a
// lower count still holds a threshold in the current unit, so the unit must stay locked for it
// too.
void frmYieldLoss::saltTolClosed() {
    const bool anyDefined =
        std::find(CropDefined.begin(), CropDefined.end(), true) != CropDefined.end();
    optdSm->setEnabled(!anyDefined);
    optmSm->setEnabled(!anyDefined);
}

// Crop numbers count from 1, so k = 1 fills index 0, and a k outside 1 to 6 is dropped without a
// message. An earlier definition of the same crop is replaced.
void frmYieldLoss::RetrieveCropInfo(int k, bool defined, const std::string& name, double threshold,
                                    double slope, const std::vector<double>& weights,
                                    const std::string& weighting) {
    if (k < 1 || k > 6)
        return;
    const auto i = static_cast<std::size_t>(k - 1);
    Crops[i] = {name, threshold, slope, weights, weighting};
    CropDefined[i] = defined;
    lblCInfo[i]->setText(QString::fromStdString(applications::cropInfoLine(Crops[i])));
    forms::setForeColour(lblCInfo[i], forms::qbColor(9));
    forms::repaintNow(lblCInfo[i]);
    lockUnits();
}

void frmYieldLoss::message(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

void frmYieldLoss::cmdCalculate_Click() {
    if (NumCrops == 0) {
        message("At least 1 crop must be defined before yield loss calculations can be produced.");
        return;
    }
    // Only the chosen number of crops is checked, so an undefined crop past the count does not
    // hold up the run.
    for (int c = 0; c < NumCrops; ++c)
        if (!CropDefined[static_cast<std::size_t>(c)]) {
            message("One or more crops still need to be defined before proceeding.");
            return;
        }
    lblCalc->setVisible(true);
    applications::YieldLossRun run;
    // Copies the first NumCrops definitions, so crops past the count reach neither the site file
    // nor the report.
    run.crops.assign(Crops.begin(), Crops.begin() + NumCrops);
    run.depths = depths_;
    run.eceIsDsm = Ece_is_dsm;
    forms::WaitCursor busy;
    const applications::YieldLossResult r =
        applications::CalcYieldLoss(hub_.OutDir, run, [this](int s) {
            // The calculation runs inside this handler and ordinary paint events wait for it to
            // return, so each new number is painted at once.
            lblCalc->setText("Processing salinity prediction #" + QString::number(s));
            forms::repaintNow(lblCalc);
        });
    // The normal cursor has to be back before a message box asks the user for an answer.
    busy.restore();
    // The second box carries the system's own words, under the program's default title.
    const auto sysText = [this](const std::string& text) {
        // Some failures carry no system text, and then the first message stands alone.
        if (!text.empty())
            st_.dialogs().msgBox(text, forms::Buttons::OK);
    };
    // Every failure returns before the window changes over, so cmdCalculate stays available for
    // another try and the hub is not marked.
    if (r.status == applications::YieldLossResult::OpenError) {
        message("Error opening one or more data files! Calculations aborted!");
        sysText(r.sysText);
        return;
    }
    if (r.status != applications::YieldLossResult::Ok) {
        message("Data processing error encountered! Calculations aborted!");
        sysText(r.sysText);
        return;
    }
    lblCalc->setText("Finished processing all " + QString::number(r.numSites) +
                     " salinity predictions.");

    // The site file and its report are one run's: both replace the last run's, or neither.
    const std::string stats = applications::YieldStatsText(
        hub_.reportHeader(), std::to_string(st_.calibration.surveySites), run, r.avgYL);
    // Receives the position of the file that failed in the list below: 0 is the site file and 1
    // the report. It selects the message.
    std::size_t failed = 0;
    if (const forms::Saved saved = forms::saveFiles(
            st_.dialogs(),
            {{hub_.OutDir / "yldprd.tmp", r.sites}, {hub_.OutDir / "ylstats.tmp", stats}},
            {Title, {}}, &failed);
        !saved) {
        // A save that did not happen but did not fail either ends the run without a message.
        if (saved.failed()) {
            message(failed == 0 ? "Data processing error encountered! Calculations aborted!"
                                : "Summary statistics file creation error! Process aborted!");
            sysText(rt::sysErrorText(saved.error()));
        }
        return;
    }

    cmdCalculate->setVisible(false);
    cmdView->setVisible(true);
    cmdDone->setText("Done");
    // Both save frames start on "No" with their buttons hidden. The buttons are hidden here
    // directly, so this does not depend on select() raising a click.
    for (auto [frame, no, pickName, save] :
         {std::tuple{frameSaveStats, optN1, cmdSpec1, cmdSave1},
          std::tuple{frameSaveData, optN2, cmdSpec2, cmdSave2}}) {
        frame->setVisible(true);
        no->select();
        pickName->setVisible(false);
        save->setVisible(false);
    }
    // Row 5 stands for the report and row 6 for the site file, the same rows that cmdSave1_Click
    // and cmdSave2_Click pass on.
    hub_.markCreated(5);
    hub_.markCreated(6);
}

// Opens the report in the output folder, not a copy saved under another name.
void frmYieldLoss::cmdView_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                hub_.OutDir / "ylstats.tmp", Title);
}

void frmYieldLoss::cmdDone_Click() {
    close();
}

void frmYieldLoss::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "93");
}

// Reads both buttons' checked state, so the handlers for "yes" and "no" can share it.
void frmYieldLoss::markYesNo(forms::OptionButton* yes, forms::OptionButton* no) {
    forms::markChosen(yes, yes->isChecked());
    forms::markChosen(no, no->isChecked());
}

void frmYieldLoss::optY1_Click() {
    markYesNo(optY1, optN1);
    // Save stays hidden until a name is picked, even when one was chosen earlier: going to "No"
    // and back asks for it again.
    cmdSpec1->setVisible(true);
    cmdSave1->setVisible(false);
}
void frmYieldLoss::optN1_Click() {
    markYesNo(optY1, optN1);
    cmdSpec1->setVisible(false);
    cmdSave1->setVisible(false);
}
void frmYieldLoss::optY2_Click() {
    markYesNo(optY2, optN2);
    cmdSpec2->setVisible(true);
    cmdSave2->setVisible(false);
}
void frmYieldLoss::optN2_Click() {
    markYesNo(optY2, optN2);
    cmdSpec2->setVisible(false);
    cmdSave2->setVisible(false);
}

// The file part of the previous name is handed to the dialog before name is overwritten, and Save
// File appears only for a name that is not empty.
void frmYieldLoss::chooseSaveName(const char* filter, rt::Path& name, QPushButton* save) {
    // A cancelled dialog leaves no name, so Save File cannot copy to an earlier or empty one.
    name = pickCopyName(st_, hub_.OutDir, filter, name.filename().string()).value_or(rt::Path{});
    save->setVisible(!name.empty());
    if (!name.empty())
        forms::focusNextStep(save);
}

void frmYieldLoss::cmdSpec1_Click() {
    chooseSaveName("ASCII text files (*.txt)|*.txt", YLStatsFile, cmdSave1);
}
void frmYieldLoss::cmdSpec2_Click() {
    chooseSaveName("TAVO-Lorvane prd file (*.prd)|*.prd", YLPrdFile, cmdSave2);
}

// Copies one result file from the output folder and hides its frame on success. The namespace must
// be spelled out in the call, because this member hides the free function of the same name.
void frmYieldLoss::saveCopy(const char* tmpName, const rt::Path& name, int row, QGroupBox* frame) {
    // On a failure the frame stays, so the user can pick another name.
    if (doreridoz::saveCopy(st_, hub_, row, hub_.OutDir / tmpName, name))
        frame->setVisible(false);
}

void frmYieldLoss::cmdSave1_Click() {
    saveCopy("ylstats.tmp", YLStatsFile, 5, frameSaveStats);
}
void frmYieldLoss::cmdSave2_Click() {
    saveCopy("yldprd.tmp", YLPrdFile, 6, frameSaveData);
}

} // namespace doreridoz
