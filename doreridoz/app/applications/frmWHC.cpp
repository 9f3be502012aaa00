// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmWHC.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/report_copy.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/clock.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <tuple>

namespace doreridoz {

namespace {

constexpr const char* Title = "TAVO-Doreridoz";

// Entries stay text until rt::parseNumber reads them, so validation and calculation each start
// from what the box holds at that moment.
std::string text(const QLineEdit* t) {
    return t->text().toStdString();
}

// Gives element i of a control array an object name such as "txtD(1)", with i counted from 0 while
// the captions count from 1. The returned array is a temporary, so constData() holds only until
// the end of the call it is passed to.
QByteArray indexed(const char* name, int i) {
    return QString("%1(%2)").arg(name).arg(i).toLatin1();
}

} // namespace

// Builds every control once and connects the handlers; the starting values and the hidden parts
// come from formLoad. Positions and sizes are in twips. The handlers work on the calibration state
// and the hub by reference, so both must outlive the window.
frmWHC::frmWHC(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmWHC");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
    setWindowTitle("SP or %Clay --> WHC (Water Holding Capacity) Conversion Routine");

    frameDpthInfo =
        place(new QGroupBox("Depth Information"), "frameDpthInfo", 120, 120, 2400, 2880);
    Label5 = place(new QLabel("Zone Width"), "Label5", 1080, 300, 1200, 255, frameDpthInfo);
    // All six rows are built whatever the calibration's depth count is; formLoad hides those
    // beyond it. A row is 360 twips high, so the last box ends at 600 + 5 * 360 + 315 = 2715,
    // inside the frame's 2880.
    for (int i = 0; i < 6; ++i) {
        lblD[i] = place(new QLabel(QString("Depth %1").arg(i + 1)), indexed("lblD", i).constData(),
                        120, 630 + 360 * i, 900, 255, frameDpthInfo);
        txtD[i] = place(new forms::TextBox, indexed("txtD", i).constData(), 1080, 600 + 360 * i,
                        1080, 315, frameDpthInfo);
    }

    frameTA = place(new QGroupBox("Total Area"), "frameTA", 2640, 120, 5160, 1140);
    txtArea = place(new forms::TextBox, "txtArea", 120, 330, 1320, 315, frameTA);
    optHector = place(new forms::OptionButton("Ha"), "optHector", 1680, 330, 900, 285, frameTA);
    optAcre = place(new forms::OptionButton("Ac"), "optAcre", 2700, 330, 900, 285, frameTA);
    optCM = place(new forms::OptionButton("cm"), "optCM", 1680, 720, 900, 285, frameTA);
    optInch = place(new forms::OptionButton("inches"), "optInch", 2700, 720, 1200, 285, frameTA);
    // The area units and the depth units are two choices of their own.
    auto* area = new QButtonGroup(this);
    area->addButton(optHector);
    area->addButton(optAcre);
    auto* depth = new QButtonGroup(this);
    depth->addButton(optCM);
    depth->addButton(optInch);

    Frame1 = place(new QGroupBox("WHC Conversion Options"), "Frame1", 2640, 1380, 5160, 2280);
    optTWHC = place(new forms::OptionButton("Calculate total WHC"), "optTWHC", 120, 300, 3600, 285,
                    Frame1);
    optAWHC = place(new forms::OptionButton("Calculate available WHC"), "optAWHC", 120, 630, 3600,
                    285, Frame1);
    lblTWa = place(new QLabel("Current soil water content (relative to field capacity):"), "lblTWa",
                   120, 1050, 4920, 255, Frame1);
    lblTWb = place(new QLabel("Depth:"), "lblTWb", 120, 1440, 780, 255, Frame1);
    // Starting water contents as percentages of field capacity, one for each depth from the top
    // down. Each lies in the 30 to 100 range that ValidateWHCInput accepts, so an untouched window
    // passes.
    static const char* const wcDefaults[6] = {"72", "83", "90", "95", "100", "100"};
    for (int i = 0; i < 6; ++i) {
        lblTWd[i] = place(new QLabel(QString::number(i + 1)), indexed("lblTWd", i).constData(),
                          960 + 690 * i, 1440, 600, 255, Frame1);
        lblTWd[i]->setAlignment(Qt::AlignCenter);
        txtTWd[i] = place(new forms::TextBox, indexed("txtTWd", i).constData(), 960 + 690 * i, 1740,
                          600, 315, Frame1);
        txtTWd[i]->setText(wcDefaults[i]);
        txtTWd[i]->setAccessibleName(QString("Current soil water content, depth %1").arg(i + 1));
    }

    lblSPstart =
        place(new QLabel("Processing SP prediction #"), "lblSPstart", 120, 3120, 2400, 255);
    lblSPcntr = place(new QLabel("XXX"), "lblSPcntr", 120, 3420, 2400, 255);
    lblSPdone = place(new QLabel("Processing Finished"), "lblSPdone", 120, 3720, 2400, 255);

    Label3 = place(new QLabel("Permanent wilting point pressure head is assumed to be -15,000 cm; "
                              "field capacity pressure head is assumed to be -330 cm."),
                   "Label3", 120, 4080, 7680, 480);
    Label4 = place(new QLabel("Note that all calculations based on estimated clay fraction in "
                              "soil, using Marbet and Quillery (1978) data.  Calculated WHC "
                              "values are approximations only, for typical soil classes under "
                              "moderately low salinity."),
                   "Label4", 120, 4620, 7680, 720);
    for (QLabel* l : {Label3, Label4}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    cmdCalculate = place(new QPushButton("Calculate WHC"), "cmdCalculate", 120, 5460, 1920, 495);
    cmdView = place(new QPushButton("View Results"), "cmdView", 2160, 5460, 1920, 495);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 4200, 5460, 1560, 495);
    cmdHelp4 = place(new QPushButton("Help"), "cmdHelp4", 5880, 5460, 1200, 495);

    // The table holds addresses of the member pointers, not the pointers themselves, because the
    // widgets do not exist yet: the loop below creates them and stores them through these
    // addresses.
    struct SaveSet {
        QGroupBox** frame;
        const char *frameName, *caption, *y, *n, *pickName, *save;
        forms::OptionButton **optY, **optN;
        QPushButton **cmdSpec, **cmdSave;
        int left;
    } sets[2] = {{&frameSaveStats, "frameSaveStats", "Save WHC Summary Statistics:", "optY1",
                  "optN1", "cmdSpec1", "cmdSave1", &optY1, &optN1, &cmdSpec1, &cmdSave1, 120},
                 {&frameSaveData, "frameSaveData", "Save Site Specific WHC Data:", "optY2", "optN2",
                  "cmdSpec2", "cmdSave2", &optY2, &optN2, &cmdSpec2, &cmdSave2, 4020}};
    for (const SaveSet& s : sets) {
        *s.frame = place(new QGroupBox(s.caption), s.frameName, s.left, 6120, 3780, 1200);
        *s.optY = place(new forms::OptionButton("Yes"), s.y, 120, 330, 780, 285, *s.frame);
        *s.optN = place(new forms::OptionButton("No"), s.n, 960, 330, 780, 285, *s.frame);
        *s.cmdSpec = place(new QPushButton("Specify Output File Name"), s.pickName, 120, 720, 2400,
                           375, *s.frame);
        *s.cmdSave = place(new QPushButton("Save File"), s.save, 2640, 720, 1020, 375, *s.frame);
        // Enter typed on "Yes" names the copy, and once named saves it.
        for (QPushButton* step : {*s.cmdSpec, *s.cmdSave})
            forms::setFrameStep(step);
    }
    // The right save frame ends at 4020 + 3780 = 7800 and both end at 6120 + 1200 = 7320, which
    // leaves a margin of 120 twips at the right and the bottom.
    setClientSizeTwips(7920, 7440);

    connect(cmdCalculate, &QPushButton::clicked, this, &frmWHC::cmdCalculate_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmWHC::cmdDone_Click);
    connect(cmdHelp4, &QPushButton::clicked, this, &frmWHC::cmdHelp4_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmWHC::cmdView_Click);
    // These connections must stand before formLoad runs, since its select() calls rely on the
    // handlers to colour the options and to show the water content row.
    const std::pair<forms::OptionButton*, void (frmWHC::*)()> options[] = {
        {optTWHC, &frmWHC::optTWHC_Click},     {optAWHC, &frmWHC::optAWHC_Click},
        {optHector, &frmWHC::optHector_Click}, {optAcre, &frmWHC::optAcre_Click},
        {optCM, &frmWHC::optCM_Click},         {optInch, &frmWHC::optInch_Click},
        {optY1, &frmWHC::optY1_Click},         {optN1, &frmWHC::optN1_Click},
        {optY2, &frmWHC::optY2_Click},         {optN2, &frmWHC::optN2_Click}};
    for (const auto& [o, handler] : options)
        connect(o, &forms::OptionButton::Click, this, handler);
    connect(cmdSpec1, &QPushButton::clicked, this, &frmWHC::cmdSpec1_Click);
    connect(cmdSave1, &QPushButton::clicked, this, &frmWHC::cmdSave1_Click);
    connect(cmdSpec2, &QPushButton::clicked, this, &frmWHC::cmdSpec2_Click);
    connect(cmdSave2, &QPushButton::clicked, this, &frmWHC::cmdSave2_Click);
}

// The control arrays have six elements, so each loop over the depths takes its bound from here: a
// calibration of 9 depths would give 6, and a negative count 0.
int frmWHC::depths() const {
    return std::clamp<int>(st_.calibration.depths, 0, 6);
}

// Puts the window into its starting state: results and save frames hidden, one input row for each
// depth, total WHC, and 40 acres with widths in inches.
void frmWHC::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    copyBackColour(main_.openerWidget());
    for (QWidget* w : std::initializer_list<QWidget*>{cmdView, frameSaveStats, frameSaveData,
                                                      lblSPstart, lblSPcntr, lblSPdone})
        w->setVisible(false);
    const int d = depths();
    for (int i = 0; i < 6; ++i) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblD[i], txtD[i], lblTWd[i], txtTWd[i]})
            w->setVisible(i < d);
        // Only visible rows get a width. The hidden ones stay as built, and no later step reads
        // them.
        if (i < d)
            txtD[i]->setText("12");
    }
    // Selecting runs optTWHC_Click, which shows the water content inputs again for the calibrated
    // depths only.
    optTWHC->select();
    optInch->select();
    txtArea->setText("40.0");
    optAcre->select();
    // Decides later whether the predictions are read as saturation percentage or as clay. It is
    // taken once, when the window loads.
    SoilVarType = hub_.PrdVarType;
}

// Recolours all six options each time: one click unchecks the other button of its group and may
// also switch the pair in the other unit group.
void frmWHC::paintOptions() {
    for (forms::OptionButton* o : {optTWHC, optAWHC, optHector, optAcre, optCM, optInch})
        forms::markChosen(o, o->isChecked());
}

// Total WHC depends on the current water contents, so their boxes appear with this choice and go
// with the other.
void frmWHC::optTWHC_Click() {
    paintOptions();
    SetWCInputs("On");
}
void frmWHC::optAWHC_Click() {
    paintOptions();
    SetWCInputs("Off");
}

// Centimetres go with hectares and inches with acres; each click brings its partner along.
void frmWHC::optHector_Click() {
    // The test ends the mutual calls. From acres and inches, a click on Ha selects cm; optCM_Click
    // then finds Ha already checked, selects nothing and returns. Without it the two handlers
    // would go on selecting each other.
    if (!optCM->isChecked())
        optCM->select();
    paintOptions();
}
void frmWHC::optAcre_Click() {
    if (!optInch->isChecked())
        optInch->select();
    paintOptions();
}
void frmWHC::optCM_Click() {
    if (!optHector->isChecked())
        optHector->select();
    paintOptions();
}
void frmWHC::optInch_Click() {
    if (!optAcre->isChecked())
        optAcre->select();
    paintOptions();
}

// Shows or hides the water content inputs; a mode other than "On" or "on" hides them. Only
// visibility changes, so typed values are still there when total WHC is chosen again.
void frmWHC::SetWCInputs(const QString& mode) {
    const bool on = mode == "On" || mode == "on";
    lblTWa->setVisible(on);
    lblTWb->setVisible(on);
    const int d = depths();
    for (int i = 0; i < 6; ++i) {
        lblTWd[i]->setVisible(on && i < d);
        txtTWd[i]->setVisible(on && i < d);
    }
}

// Returns void so that a check can report and leave in one statement, "return refuse(...)". The -1
// in status is what stops cmdCalculate_Click.
void frmWHC::refuse(const std::string& message, std::int16_t& status) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(message, forms::Buttons::OK, Title);
    status = -1;
}

// Checks area, then zone widths, then water contents, and stops at the first bad entry, so one
// attempt brings at most one message. Status ends as 0 when all is accepted and -1 otherwise.
void frmWHC::ValidateWHCInput(std::int16_t& status) {
    status = 0;
    const auto area = rt::parseNumber(text(txtArea));
    if (!area)
        return refuse("Error!  Invalid Total Area estimate.", status);
    if (*area <= 0)
        return refuse("Please enter a positive Total Area estimate.", status);
    const int d = depths();
    for (int i = 0; i < d; ++i) {
        const auto w = rt::parseNumber(text(txtD[i]));
        if (!w)
            return refuse("Error!  Invalid Sample Zone width estimate(s).", status);
        if (*w <= 0)
            return refuse("Please enter positive Sample Zone width estimates only.", status);
    }
    // Available WHC does not use the water contents, so text left in their hidden boxes must not
    // block the calculation.
    if (!optTWHC->isChecked())
        return;
    for (int i = 0; i < d; ++i) {
        const auto wc = rt::parseNumber(text(txtTWd[i]));
        if (!wc)
            return refuse("Error!  Invalid WC|FC estimate(s) detected.", status);
        // Both limits are allowed: 30 and 100 pass, 29.9 and 100.1 are refused.
        if (*wc < 30 || *wc > 100)
            return refuse("All WC|FC estimates must be between 30% to 100%.", status);
    }
}

// Runs validation, calculation and writing in that order and changes the window only when all
// three succeed. After a failure Calculate WHC is still there, so the user can correct the cause
// and try again.
void frmWHC::cmdCalculate_Click() {
    FCHead = -330;
    std::int16_t status = 0;
    ValidateWHCInput(status);
    if (status)
        return;
    const int d = depths();
    // Starts from fresh widths each time. A failed run may have left the summed width at the end,
    // and appending to that would give one zone too many.
    ZoneWidth.assign(static_cast<std::size_t>(d), 0.0);
    // Validation has just parsed these same boxes, so each optional holds a value here.
    for (int k = 0; k < d; ++k)
        ZoneWidth[static_cast<std::size_t>(k)] = *rt::parseNumber(text(txtD[k]));
    // With a bulk fit the predictions carry one more column for the whole profile, and its width
    // is the sum of the zones: 12, 10 and 12 become 12, 10, 12, 34.
    if (hub_.BulkFit == -1) {
        double sum = 0;
        for (double w : ZoneWidth)
            sum += w;
        ZoneWidth.push_back(sum);
    }
    applications::WHCStats stats;
    std::string sites;
    bool ok = false;
    {
        // The inner block ends the wait cursor's life before WriteWHCStats, which may need to talk
        // to the user through the dialogs.
        forms::WaitCursor busy;
        ok = CalcWHCValues(stats, sites);
    }
    // The order matters: nothing is written unless the calculation gave complete results.
    if (!ok || !WriteWHCStats(stats, sites))
        return;
    // Calculate WHC gives way to View Results, so one opening of the window makes one successful
    // run.
    cmdCalculate->setVisible(false);
    cmdView->setVisible(true);
    cmdDone->setText("Done");
    // Each save frame starts at "No", with neither the naming nor the saving button, until the
    // user asks for a copy.
    for (auto [frame, n, pickName, save] : {std::tuple{frameSaveStats, optN1, cmdSpec1, cmdSave1},
                                            std::tuple{frameSaveData, optN2, cmdSpec2, cmdSave2}}) {
        frame->setVisible(true);
        pickName->setVisible(false);
        save->setVisible(false);
        n->select();
    }
    // Row 5 of the hub's summary is the statistics report and row 6 the site data. The save
    // handlers pass the same numbers to saveCopy.
    hub_.markCreated(5);
    hub_.markCreated(6);
}

void frmWHC::showCount(int count, bool final) {
    // Repainting every 25 sites would cost more than the sites themselves: at most one repaint
    // each 30 ms, the last count always.
    const auto now = std::chrono::steady_clock::now();
    // The time moves only when a count is drawn, so skipped counts do not put off the next one. If
    // 25 is drawn at 0 ms, 50 arriving at 10 ms is skipped and 75 at 31 ms is drawn.
    if (final || now - lastRepaint_ >= std::chrono::milliseconds(30)) {
        lblSPcntr->setText(QString::number(count));
        forms::repaintNow(lblSPcntr);
        lastRepaint_ = now;
    }
}

// Gathers the window's choices into a WhcRun and hands it to the function of the same name in
// applications, which reads the prediction files in the hub's folder. The results go out through
// the two references, and only on success.
bool frmWHC::CalcWHCValues(applications::WHCStats& stats, std::string& sites) {
    applications::WhcRun run;
    run.fromSP = SoilVarType == "SP";
    run.kind =
        optTWHC->isChecked() ? applications::WhcKind::Total : applications::WhcKind::Available;
    run.fcHead = FCHead;
    run.zoneWidth = ZoneWidth;
    // Must agree with ZoneWidth, which has its extra summed entry under this same condition.
    run.bulkFit = hub_.BulkFit == -1;
    const int d = depths();
    // The calibrated depths stand in MLRInfo from index 8 on, so three depths are read from 8, 9
    // and 10, in the order of the zone widths.
    for (int k = 1; k <= d; ++k)
        run.depthValues.push_back(st_.regression.MLRInfo[static_cast<std::size_t>(7 + k)]);
    lblSPstart->setVisible(true);
    // The calculation runs inside this call and no events are handled meanwhile, so the label has
    // to be painted now to be seen at all.
    forms::repaintNow(lblSPstart);
    // Forgets the time of an earlier run, so it cannot hold back this run's first count.
    lastRepaint_ = {};
    applications::WhcResult r = applications::CalcWHCValues(hub_.OutDir, run, [this](int s) {
        lblSPcntr->setVisible(true);
        showCount(s, false);
    });
    if (!r.ok) {
        // Back to the loaded state: nothing was written, nothing is reported.
        hideProgress();
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  " + r.message, forms::Buttons::OK, Title);
        return false;
    }
    // The callback reports only at intervals, so the true total is set here: 30 sites end on 30,
    // not on 25. A run too short for a callback leaves the counter hidden.
    showCount(r.numSites, true);
    lblSPdone->setVisible(true);
    stats = std::move(r.stats);
    sites = std::move(r.sites);
    return true;
}

// Also takes away "Processing Finished", which CalcWHCValues has already shown by the time a write
// can fail.
void frmWHC::hideProgress() {
    for (QLabel* l : {lblSPstart, lblSPcntr, lblSPdone})
        l->setVisible(false);
}

// Builds the report from the same choices the calculation used and saves it with the site text. A
// false return keeps cmdCalculate_Click from showing results or marking the files as created.
bool frmWHC::WriteWHCStats(const applications::WHCStats& stats, const std::string& sites) {
    applications::WhcReportInput in;
    in.header = hub_.reportHeader();
    in.header.responseVar = hub_.PrdVarType.toStdString();
    in.kind =
        optTWHC->isChecked() ? applications::WhcKind::Total : applications::WhcKind::Available;
    in.cm = optCM->isChecked();
    in.hectare = optHector->isChecked();
    // The calibration's own count of survey sites, not the number of rows in the prediction file.
    in.numSites = std::to_string(st_.calibration.surveySites);
    in.areaText = text(txtArea);
    const int d = depths();
    for (int k = 1; k <= d; ++k) {
        in.depthValues.push_back(st_.regression.MLRInfo[static_cast<std::size_t>(7 + k)]);
        // For available WHC these boxes were never checked and may hold anything; an unreadable
        // one becomes 0 instead of an empty optional being read. For total WHC validation has
        // ruled that out.
        in.waterContent.push_back(rt::parseNumber(text(txtTWd[k - 1])).value_or(0));
    }
    in.zoneWidth = ZoneWidth;
    // The site file and its report are one run's: both replace the last run's, or neither.
    const std::vector<std::pair<rt::Path, std::string>> files = {
        {hub_.OutDir / "whcprd.tmp", sites},
        {hub_.OutDir / "whcstats.tmp", applications::WHCStatsText(in, stats)}};
    // Index into files of the one that failed: 0 is the site file and 1 the report. The message
    // below picks its wording and its path by it, so the order of the list must stay.
    std::size_t failed = 0;
    const forms::Saved saved = forms::saveFiles(st_.dialogs(), files, {Title, {}}, &failed);
    if (!saved) {
        hideProgress();
        // Saving can also end without success and without an error; then the method returns false
        // with no message of its own.
        if (saved.failed()) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The " + std::string(failed == 0 ? "site" : "report") +
                                     " file " + files[failed].first.string() +
                                     " could not be written: " + rt::sysErrorText(saved.error()),
                                 forms::Buttons::OK, Title);
        }
        return false;
    }
    return true;
}

void frmWHC::cmdView_Click() {
    // Opens the working report in the hub's folder, not a copy the user may have saved elsewhere.
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                hub_.OutDir / "whcstats.tmp", Title);
}

void frmWHC::cmdDone_Click() {
    close();
}

void frmWHC::cmdHelp4_Click() {
    common::ShowHelpDoc(st_, "94");
}

// Yes offers to name the copy; either choice takes back an offer to save under an old name.
void frmWHC::chooseSave(QWidget* yes, QWidget* no, QPushButton* pickName, QPushButton* save,
                        bool saving) {
    forms::markChosen(yes, saving);
    forms::markChosen(no, !saving);
    pickName->setVisible(saving);
    // Only the button goes; the stored path stays. The button returns through the naming handlers,
    // which replace that path first.
    save->setVisible(false);
}
void frmWHC::optY1_Click() {
    chooseSave(optY1, optN1, cmdSpec1, cmdSave1, true);
}
void frmWHC::optN1_Click() {
    chooseSave(optY1, optN1, cmdSpec1, cmdSave1, false);
}
void frmWHC::optY2_Click() {
    chooseSave(optY2, optN2, cmdSpec2, cmdSave2, true);
}
void frmWHC::optN2_Click() {
    chooseSave(optY2, optN2, cmdSpec2, cmdSave2, false);
}

// A cancelled dialog leaves no name, so Save File cannot copy to an earlier or empty one.
void frmWHC::cmdSpec1_Click() {
    const auto chosen = pickCopyName(st_, hub_.OutDir, "ASCII text files (*.txt)|*.txt");
    StatsOutFile = chosen.value_or(rt::Path{});
    // The button is visible exactly when a path was chosen, and it has to be shown before the
    // focus can move to it.
    cmdSave1->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(cmdSave1);
}
void frmWHC::cmdSpec2_Click() {
    const auto chosen = pickCopyName(st_, hub_.OutDir, "TAVO-Lorvane prd file (*.prd)|*.prd");
    PrdOutFile = chosen.value_or(rt::Path{});
    cmdSave2->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(cmdSave2);
}

void frmWHC::cmdSave1_Click() {
    // Success closes the offer by hiding the whole frame. After a failed copy the frame stays, so
    // another name can be given.
    if (saveCopy(st_, hub_, 5, hub_.OutDir / "whcstats.tmp", StatsOutFile))
        frameSaveStats->setVisible(false);
}
void frmWHC::cmdSave2_Click() {
    // The site data follow the same path as the report, with summary row 6 and whcprd.tmp. The two
    // offers are independent, so either can be saved without the other.
    if (saveCopy(st_, hub_, 6, hub_.OutDir / "whcprd.tmp", PrdOutFile))
        frameSaveData->setVisible(false);
}

} // namespace doreridoz
