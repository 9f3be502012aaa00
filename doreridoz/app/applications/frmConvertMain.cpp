// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmConvertMain.h"

#include "common/helpwindow.h"
#include "doreridoz/app/applications/frmSetConduct.h"
#include "doreridoz/app/applications/frmSetSoil.h"
#include "doreridoz/app/main_view.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "runtime/numtext.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace doreridoz {

namespace {

// Builds the window that turns the loaded survey's conductivity signals into salinity estimates
// and writes them to a prediction file. Control runs in steps: the two parameter dialogs fill this
// window's labels and the shared ConvParam, mnuConvert_Click leaves the estimates in the shared
// ECeVec and shows their statistics, then Command1_Click picks a file name and Command2_Click
// writes it. The columns found and the depth used at conversion are kept in members, because the
// file is built from them later. Frames and buttons stay hidden until their step is reached, which
// keeps the order of the steps.
constexpr const char* Title = "TAVO-Doreridoz";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Creates every control and wires it up, but sets no starting state: formLoad hides, disables and
// colours what is made here, so a control added here may also need a line there.
frmConvertMain::frmConvertMain(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmConvertMain");
    // The estimates and their columns describe the survey as loaded when it opened; it reads
    // the signal values when it converts.
    holdData(SurveySites);
    setWindowTitle("Deterministic Conductivity to Salinity Conversion Routine");

    mnuParameters = addMenu("mnuParameters", "Parameters");
    mnuSetConduct = addItem(mnuParameters, "mnuSetConduct", "Set Conductivity Parameters");
    mnuSetSoil = addItem(mnuParameters, "mnuSetSoil", "Set Soil Parameters");
    mnuCalculate = addMenu("mnuCalculate", "Calculate");
    mnuConvert = addItem(mnuCalculate, "mnuConvert", "Convert Conductivity to Salinity");
    mnuPD = addMenu("mnuPD", "Print");
    mnuDPrint = addItem(mnuPD, "mnuDPrint", "Print screen");
    mnuDHelp = addMenu("mnuDHelp", "Help");
    mnuDHow = addItem(mnuDHelp, "mnuDHow", "How does a Deterministic Conversion Work");
    mnuDNav =
        addItem(mnuDHelp, "mnuDNav", "Navigating the Deterministic Conductivity to Salinity Menu");
    mnuExit = addMenu("mnuExit", "Exit");
    mnuReturn = addItem(mnuExit, "mnuReturn", "Return to Main Menu");

    // Makes a label of fixed height 255. The parent decides what left and top are measured from,
    // so labels in a frame use that frame's own coordinates.
    auto label = [this](QWidget* parent, const char* name, const QString& text, int left, int top,
                        int width) {
        return place(new QLabel(text), name, left, top, width, 255, parent);
    };

    // Conductivity parameters: a caption and its value on each row.
    Frame1 = place(new QGroupBox("Conductivity Parameters"), "Frame1", 120, 120, 4560, 6960);
    // Holds addresses of the member pointers, not the pointers themselves, so that the loop below
    // can fill members such as Label1 through the table.
    struct Row {
        QLabel** caption;
        const char* captionName;
        const char* text;
        QLabel** value;
        const char* valueName;
    };
    const Row rows[] = {
        {&Label1, "Label1", "Soil Temp (C):", &Label2, "Label2"},
        {&Label3, "Label3", "Signal Type:", &Label4, "Label4"},
        {&Label20, "Label20", "Signal Factor:", &Label5, "Label5"},
        {&Label6, "Label6", "s1:", &Label7, "Label7"},
        {&Label8, "Label8", "s2:", &Label9, "Label9"},
        {&Label10, "Label10", "Formula Type:", &Label11, "Label11"},
        {&Label13, "Label13", "Eqn Type:", &Label14, "Label14"},
    };
    // y is the running top of the next row. The seven rows take 360 to 2520, Label21 lands at 2880
    // and the three coefficients at 3240, 3600 and 3960, so a row added to the table moves
    // everything below it.
    int y = 360;
    for (const Row& r : rows) {
        *r.caption = label(Frame1, r.captionName, r.text, 240, y, 1800);
        *r.value = label(Frame1, r.valueName, "", 2100, y, 2280);
        y += 360;
    }
    Label21 = label(Frame1, "Label21", "Parameters:", 240, y, 1800);
    y += 360;
    const char* coeffNames[3] = {"a0:", "a1:", "a2:"};
    QLabel** coeffCaptions[3] = {&Label17, &Label18, &Label19};
    const char* coeffCaptionNames[3] = {"Label17", "Label18", "Label19"};
    const int coeffTop = y;
    for (std::size_t k = 0; k < 3; ++k) {
        *coeffCaptions[k] = label(Frame1, coeffCaptionNames[k], coeffNames[k], 600, y, 600);
        Label22[k] = label(Frame1, "", "", 1260, y, 2400);
        // The name is set afterwards with its index, giving Label22(0) to Label22(2).
        Label22[k]->setObjectName(QString("Label22(%1)").arg(k));
        y += 360;
    }
    // Starts at coeffTop, the same place as the first coefficient row, so this text and the
    // coefficients would overlap if they were shown together.
    LblVantry = label(Frame1, "LblVantry", "using Vantry Eqn for specified depth range ", 240,
                      coeffTop, 4200);
    // y is 4320 after the coefficients; the extra 120 sets the depth rows apart, at 4440 and 4800.
    y += 120;
    Label32 = label(Frame1, "Label32", "Depth Range:", 240, y, 1800);
    Label24 = label(Frame1, "Label24", "", 2100, y, 2280);
    y += 360;
    Label34 = label(Frame1, "Label34", "Midpoint:", 240, y, 1800);
    Label25 = label(Frame1, "Label25", "", 2100, y, 2280);

    // Soil parameters: three columns.
    Frame2 = place(new QGroupBox("Soil Parameters"), "Frame2", 4800, 120, 4695, 1320);
    Label26 = label(Frame2, "Label26", "Soil Texture:", 120, 330, 1440);
    Label27 = label(Frame2, "Label27", "", 120, 645, 1440);
    Label28 = label(Frame2, "Label28", "", 120, 960, 1440);
    Label29 = label(Frame2, "Label29", "Bulk Density:", 1620, 330, 1440);
    Label35 = label(Frame2, "Label35", "g/cm3", 1620, 645, 1440);
    Label30 = label(Frame2, "Label30", "", 1620, 960, 1440);
    Label31 = label(Frame2, "Label31", "% H2o | FC:", 3120, 330, 1440);
    Label36 = label(Frame2, "Label36", "% scale", 3120, 645, 1440);
    Label33 = label(Frame2, "Label33", "", 3120, 960, 1440);

    // Results: progress, statistics, output file.
    Frame3 = place(new QGroupBox("Salinity Conversion Results"), "Frame3", 4800, 1560, 4695, 5520);
    LblMsg = label(Frame3, "LblMsg", "processing record #:", 240, 360, 2760);
    LblSCR = label(Frame3, "LblSCR", "", 3060, 360, 1440);
    // Frame4 and Frame5 are children of Frame3: they can appear only while Frame3 is shown, yet
    // each keeps its own hidden state.
    Frame4 = place(new QGroupBox("Statistics"), "Frame4", 120, 780, 4455, 2760, Frame3);
    const char* statNames[4] = {"mean:", "std.dev:", "min:", "max:"};
    QLabel** statCaptions[4] = {&Label12, &Label37, &Label38, &Label39};
    const char* statCaptionNames[4] = {"Label12", "Label37", "Label38", "Label39"};
    for (std::size_t k = 0; k < 4; ++k) {
        const int top = 360 + static_cast<int>(k) * 330;
        *statCaptions[k] = label(Frame4, statCaptionNames[k], statNames[k], 120, top, 960);
        Lblss[k] = label(Frame4, "", "", 1080, top, 1020);
        Lblss[k]->setObjectName(QString("Lblss(%1)").arg(k));
    }
    // Takes the first row of the right half as a heading, so the three threshold rows begin one
    // step lower, at 690, 1020 and 1350, level with std.dev, min and max on the left.
    Label40 = label(Frame4, "Label40", "% sites w/ECe >", 2280, 360, 2040);
    for (std::size_t k = 0; k < 3; ++k) {
        const int top = 690 + static_cast<int>(k) * 330;
        Lblvv[k] = label(Frame4, "", "", 2280, top, 960);
        Lblvv[k]->setObjectName(QString("Lblvv(%1)").arg(k));
        Lblpp[k] = label(Frame4, "", "", 3300, top, 960);
        Lblpp[k]->setObjectName(QString("Lblpp(%1)").arg(k));
    }
    Frame5 = place(new QGroupBox("Create an Output Prediction File"), "Frame5", 120, 3660, 4455,
                   1680, Frame3);
    Command1 =
        place(new QPushButton("Specify Output File Name"), "Command1", 240, 420, 3960, 435, Frame5);
    Command1->setToolTip(" specify the output filename for the *.prd output prediction file ");
    Command2 = place(new QPushButton("Save File"), "Command2", 240, 1020, 3960, 435, Frame5);
    Command2->setToolTip(" save the *.prd output prediction file ");

    connect(mnuSetConduct, &QAction::triggered, this, &frmConvertMain::mnuSetConduct_Click);
    connect(mnuSetSoil, &QAction::triggered, this, &frmConvertMain::mnuSetSoil_Click);
    connect(mnuConvert, &QAction::triggered, this, &frmConvertMain::mnuConvert_Click);
    connect(mnuDPrint, &QAction::triggered, this, &frmConvertMain::mnuDPrint_Click);
    connect(mnuDHow, &QAction::triggered, this, &frmConvertMain::mnuDHow_Click);
    connect(mnuDNav, &QAction::triggered, this, &frmConvertMain::mnuDNav_Click);
    connect(mnuReturn, &QAction::triggered, this, &frmConvertMain::mnuReturn_Click);
    connect(Command1, &QPushButton::clicked, this, &frmConvertMain::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmConvertMain::Command2_Click);
}

// Puts the window in its state before any parameters are set. It needs the controls the
// constructor made, and must run before a dialog writes here, since it resets q_ChangeScale and
// hides the frames.
void frmConvertMain::formLoad() {
    placeFrom(main_.openerWidget(), 500, 250);
    // Leaves a small margin round the frames: the left and right columns both end at 7080 (120 +
    // 6960 and 1560 + 5520), and the right one reaches 9495 across.
    setClientSizeTwips(9615, 7290);
    // Nothing in this class enables these two entries again; that is left to the parameter
    // dialogs, so a conversion can't be started from the menu before they have done so.
    mnuSetSoil->setEnabled(false);
    mnuConvert->setEnabled(false);
    for (QWidget* w : {Frame1, Frame2, Frame3, Frame4, Frame5, static_cast<QGroupBox*>(nullptr)})
        if (w)
            w->setVisible(false);
    Command2->setVisible(false);
    q_ChangeScale = false;

    const QColor white = forms::qbColor(15);
    setBackColour(white);
    // The search goes through all levels, so labels inside nested frames are coloured too. It sees
    // only children that exist by now.
    for (QWidget* w : client()->findChildren<QWidget*>())
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QLabel*>(w) ||
            qobject_cast<QPushButton*>(w))
            forms::setBackColour(w, white);
}

void frmConvertMain::mnuSetConduct_Click() {
    // The dialog gets this window by reference because it writes into the labels and flags here,
    // so it must not use that reference once this window is gone.
    st_.windows.show<frmSetConduct>([this] { return new frmSetConduct(st_, main_, *this); });
}

void frmConvertMain::mnuSetSoil_Click() {
    st_.windows.show<frmSetSoil>([this] { return new frmSetSoil(st_, main_, *this); });
}

// Reports the failure itself, so a caller that gets no value only has to stop. The call inside is
// qualified because the plain name would find this member instead of the function in applications.
std::optional<applications::SurveyColumns> frmConvertMain::MakeRCIvec() {
    auto cols =
        applications::MakeRCIvec(st_.surveyInfo.type, st_.surveyInfo.signalCount);
    if (!cols)
        st_.dialogs().msgBox("Error!  Unknown column loc: Survey data file mis-specified.",
                             forms::Buttons::OK, Title);
    return cols;
}

// The label's text changes on each call, and only the forced repaint is limited. With calls at 0,
// 10, 29 and 31 ms after a reset, the first and the last are painted at once.
void frmConvertMain::showCount(int count, bool final) {
    LblSCR->setText(qs(rt::displayNumber(count)));
    const auto now = std::chrono::steady_clock::now();
    if (final || now - lastRepaint_ >= std::chrono::milliseconds(30)) {
        forms::repaintNow(LblSCR);
        lastRepaint_ = now;
    }
}

// Replaces the stored estimates only after a conversion succeeds. RCIvec is assigned before that,
// so a failed column lookup leaves it empty, and MakePrdFile then refuses to write.
void frmConvertMain::mnuConvert_Click() {
    Frame3->setVisible(true);
    // A conversion with unset columns would read the wrong values: it stops here.
    RCIvec = MakeRCIvec();
    if (!RCIvec)
        return;

    applications::ConversionInput in;
    // Only a pointer to the survey data is handed over, so the data must stay in place until
    // ConvertECaECe returns.
    in.svyData = &st_.SvyData;
    in.sites = st_.surveyInfo.sites;
    in.signalCount = st_.surveyInfo.signalCount;
    in.columns = *RCIvec;
    in.logFlag = st_.surveyInfo.logged();
    in.changeScale = q_ChangeScale;
    applications::ConversionResult r;
    {
        // The inner block ends the wait cursor before any of the message boxes below can open.
        forms::WaitCursor busy;
        // Back to the clock's epoch, so that a repaint from an earlier run does not hold back the
        // first count of this one.
        lastRepaint_ = {};
        r = applications::ConvertECaECe(in, st_.ConvParam, [this](int i) { showCount(i, false); });
    }
    auto& d = st_.dialogs();
    if (!r.ok) {
        // The log of a signal at or below 0 has no value: no estimate is made, and the last
        // conversion's estimates and statistics stay as they were.
        d.beep();
        d.msgBox("Error!  " + rt::shortNumber(r.badCount) +
                     " site(s) have a signal <= 0 that the log linear formula cannot use (first "
                     "site ID: " +
                     rt::shortNumber(r.firstBadSite) +
                     ").\nNo conversion was made: please check the signal factors and the data.",
                 forms::Buttons::OK, Title);
        return;
    }
    // The vector is moved out of r, so from here on the estimates must be read from ECeVec, as the
    // count below does.
    st_.ECeVec = std::move(r.ece);
    // Kept apart from ConvParam, which can change after the conversion: the file must carry the
    // depth these estimates were made for, not the one set last.
    convertedMidpoint_ = st_.ConvParam[11];
    showCount(static_cast<int>(st_.ECeVec.size()), true);
    // Unlike the failure above, this is only a warning: the estimates, with the negative ones at
    // 0, are already stored and go on to the statistics and the file.
    if (r.negCount > 0) {
        d.beep();
        d.msgBox("Warning!  " + rt::displayNumber(r.negCount) +
                     " estimated ECe values were < 0\nThese estimates have been reset to 0",
                 forms::Buttons::OK, Title);
    }
    // Reads together with LblSCR beside it, which now holds the number of estimates.
    LblMsg->setText("Conversion Finished: rc =");
    ComputeStats();
    Frame4->setVisible(true);
    Frame5->setVisible(true);
}

// Works from the stored ECeVec, so it must follow the assignment in mnuConvert_Click. Statistics
// get three decimals, thresholds two and percentages one: a mean of 2.5 shows as 2.500, a
// threshold of 4 as 4.00.
void frmConvertMain::ComputeStats() {
    const auto s = applications::ComputeStats(st_.ECeVec);
    const double values[4] = {s.mean, s.sd, s.min, s.max};
    for (std::size_t k = 0; k < 4; ++k)
        Lblss[k]->setText(qs(rt::format(values[k], "0.000")));
    for (std::size_t k = 0; k < 3; ++k) {
        Lblvv[k]->setText(qs(rt::format(s.threshold[k], "0.00")));
        Lblpp[k]->setText(qs(rt::format(s.percent[k], "0.0")));
    }
}

void frmConvertMain::Command1_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "TAVO-Lorvane prd file (*.prd)|*.prd";
    opts.folder = rt::joinPath(rt::joinPath(st_.appDir, "data"), st_.surveyInfo.project);
    // The name is for output, so a file that does not exist yet must be accepted.
    opts.mustExist = false;
    auto chosen = st_.dialogs().saveFile(opts);
    // Without a name there is nothing to save to.
    if (!chosen || chosen->empty()) {
        // Cancelling also drops a name chosen earlier, and the save button goes with it.
        PrdFileName.clear();
        Command2->setVisible(false);
        return;
    }
    PrdFileName = *chosen;
    // The dialog asked before replacing: the file as it stands now is the user's choice.
    rt::takeAsChosen(PrdFileName);
    Command2->setVisible(true);
    forms::focusNextStep(Command2);
}

// Hides the button however the save ended. Within this class only Command1_Click shows it again,
// so each further save begins with choosing a file.
void frmConvertMain::Command2_Click() {
    MakePrdFile();
    Command2->setVisible(false);
}

// Builds the whole text in memory before touching the disk, so an error while building it leaves
// an existing file alone. The wait cursor is restored by hand before each later message, as busy
// lives to the end of the method.
void frmConvertMain::MakePrdFile() {
    auto& d = st_.dialogs();
    // RCIvec is tested too because it is dereferenced below; it is empty until a conversion has
    // found its columns.
    if (PrdFileName.empty() || !RCIvec) {
        d.beep();
        d.msgBox("Error!  No output file name has been specified: nothing was saved.",
                 forms::Buttons::OK, Title);
        return;
    }
    forms::WaitCursor busy;
    LblMsg->setText("writing record #:");
    forms::repaintNow(LblMsg);
    lastRepaint_ = {};
    const common::PrdFileText text = applications::conversionPrdText(
        st_.SvyData, st_.surveyInfo.type, *RCIvec, convertedMidpoint_, st_.ECeVec,
        [this](int i) { showCount(i, false); });
    if (!text.ok) {
        busy.restore();
        d.beep();
        d.msgBox("Error!  " + text.message + "\nNothing was saved.", forms::Buttons::OK, Title);
        return;
    }
    // Written beside the old file and renamed over it: a failure leaves the old one whole.
    const forms::Saved saved = forms::saveFile(d, PrdFileName, text.bytes, {Title, {}});
    busy.restore();
    if (!saved) {
        // A save can also end without being carried out and without an error; that case returns
        // with no message from here.
        if (saved.failed()) {
            d.beep();
            d.msgBox("Error!  The output file " + PrdFileName.string() +
                         " could not be written: " + rt::sysErrorText(saved.error()),
                     forms::Buttons::OK, Title);
        }
        return;
    }
    showCount(static_cast<int>(st_.ECeVec.size()), true);
    LblMsg->setText("Output Finished: rc =");
    d.beep();
    d.msgBox(PrdFileName.string() + " output file saved.", forms::Buttons::OK, Title);
}

void frmConvertMain::mnuDPrint_Click() {
    // Restored as it was: before a conversion there is nothing to save.
    const bool shown = Frame5->isVisibleTo(Frame3);
    // Keeps the file buttons out of the picture. The state saved above is Frame5's own, asked
    // relative to Frame3, so it is right even while Frame3 itself is hidden.
    Frame5->setVisible(false);
    const std::string result = st_.platform.printer.printImage(
        client()->grab().toImage(), 0, 0, rt::joinPath(st_.appDir, "print"), "conversion");
    Frame5->setVisible(shown);
    // An empty result means there is nothing to report; any other text is shown to the user as it
    // is.
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, Title);
}

void frmConvertMain::mnuDHow_Click() {
    common::ShowHelpDoc(st_, "49");
}

void frmConvertMain::mnuDNav_Click() {
    common::ShowHelpDoc(st_, "50");
}

void frmConvertMain::mnuReturn_Click() {
    close();
}

} // namespace doreridoz
