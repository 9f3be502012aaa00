// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/diagnostics/frmResPlot.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"

#include "common/helpwindow.h"
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/applications/frmWHC.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/regression/reports.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/screen_reader.h"
#include "runtime/clock.h"
#include "runtime/numtext.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace doreridoz {

namespace {

// Runs the hub window from which a calibration model is built step by step: merge, model,
// estimation, field statistics and tests. Menu entries open the window for a step, and that window
// gets a reference to the hub. The setMenus stages decide which entries are on, and a window tied
// to an entry that goes off is closed. Results live in the shared state st_ and in flags such as
// BulkFit and PrdVarType; the Show methods copy them into the frames. PrdVarType has to be set
// before the field-statistics stage, whose conversion entries depend on it.
constexpr const char* Title = "TAVO-Doreridoz";

// The object name matters for Label1 to Label6: ShowCalibration finds the captions by these names
// to pair them with their values.
QLabel* caption(forms::FormWindow* w, QWidget* frame, const char* name, const QString& text,
                int left, int top, int width) {
    return w->place(new QLabel(text), name, left, top, width, 255, frame);
}

QLabel* value(forms::FormWindow* w, QWidget* frame, const QString& name, int left, int top,
              int width) {
    // The bytes are kept in a local so that the pointer passed to place stays valid for the whole
    // call.
    const QByteArray n = name.toLatin1();
    return w->place(new QLabel(QString()), n.constData(), left, top, width, 255, frame);
}

// The word changes together with the colour, so the status can be read without telling colours
// apart.
void setStatus(QLabel* l, bool yes) {
    l->setText(yes ? "YES" : "no");
    forms::setForeColour(l, forms::qbColor(yes ? 1 : 0));
}

} // namespace

frmMLR1::frmMLR1(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmMLR1");
    // Its merge and everything built on it come from the survey and the profile.
    holdData(Survey | Profile);
    // The title and menus come before formLoad, which switches the entries built here through
    // setMenus.
    setWindowTitle("Stochastic Calibration Modeling");
    buildMenus();
    buildFrames();
    // With its caption and menu bar the window stands 7620 twips high.
    setClientSizeTwips(7500, 6930);
}

// Entries appear in the order in which they are added. The two submenus are switched through their
// menuAction, because a QMenu is not itself an action.
void frmMLR1::buildMenus() {
    mnusub1 = addMenu("mnusub1", "Model");
    mnusubSelect = addItem(mnusub1, "mnusubSelect", "Select response variable");
    mnusubID = addItem(mnusub1, "mnusubID", "Identify model parameters");
    mnusubEst = addItem(mnusub1, "mnusubEst", "Estimate calibration equation");
    mnusubAdv = addMenu("mnusubAdv", "Advanced modeling options", mnusub1);
    mnusubMSS = addItem(mnusubAdv, "mnusubMSS", "View model summary statistics");
    mnusubRes1 = addItem(mnusubAdv, "mnusubRes1", "View residual summary diagnostics");
    mnusubResPlots = addItem(mnusubAdv, "mnusubResPlots", "View residual plots");
    mnusubS = addMenu("mnusubS", "Predict");
    mnusubPrdPlots = addItem(mnusubS, "mnusubPrdPlots", "View prediction plots");
    mnusubCalcDR = addItem(mnusubS, "mnusubCalcDR", "Calculate field summary statistics ");
    mnusubManipPrd = addMenu("mnusubManipPrd", "Manipulate prediction data", mnusubS);
    mnusubPrd = addItem(mnusubManipPrd, "mnusubPrd", "Save output predictions ");
    mnusubConvertEC =
        addItem(mnusubManipPrd, "mnusubConvertEC", "Convert predictions (ECe into Yield Loss)");
    mnusubConvertSP =
        addItem(mnusubManipPrd, "mnusubConvertSP", "Convert predictions (SP or %Clay into WHC)");
    mnusubT = addMenu("mnusubT", "Test");
    mnusubMeanShift = addItem(mnusubT, "mnusubMeanShift", "Calculate mean-shift tests");
    mnusubNetFlux = addItem(mnusubT, "mnusubNetFlux", "Calculate net-flux tests");
    mnusubHelp = addMenu("mnusubHelp", "Help");
    mnusubWhat = addItem(mnusubHelp, "mnusubWhat", "What is a Stochastic Calibration Model");
    mnusubAdvOpt = addItem(mnusubHelp, "mnusubAdvOpt",
                           "What information is produced by the Advanced modeling options");
    mnusubNav = addItem(mnusubHelp, "mnusubNav", "Navigating the SCM Menu");
    mnusubFAQ = addItem(mnusubHelp, "mnusubFAQ", "Frequently Asked SCM Questions");
    mnusubE = addMenu("mnusubE", "Exit");
    mnusubExit = addItem(mnusubE, "mnusubExit", "Return to Main Menu");

    // Pairs an entry with its handler. A new entry needs a row here, or choosing it does nothing.
    const std::pair<QAction*, void (frmMLR1::*)()> handlers[] = {
        {mnusubSelect, &frmMLR1::mnusubSelect_Click},
        {mnusubID, &frmMLR1::mnusubID_Click},
        {mnusubEst, &frmMLR1::mnusubEst_Click},
        {mnusubMSS, &frmMLR1::mnusubMSS_Click},
        {mnusubRes1, &frmMLR1::mnusubRes1_Click},
        {mnusubResPlots, &frmMLR1::mnusubResPlots_Click},
        {mnusubPrdPlots, &frmMLR1::mnusubPrdPlots_Click},
        {mnusubCalcDR, &frmMLR1::mnusubCalcDR_Click},
        {mnusubPrd, &frmMLR1::mnusubPrd_Click},
        {mnusubConvertEC, &frmMLR1::mnusubConvertEC_Click},
        {mnusubConvertSP, &frmMLR1::mnusubConvertSP_Click},
        {mnusubMeanShift, &frmMLR1::mnusubMeanShift_Click},
        {mnusubNetFlux, &frmMLR1::mnusubNetFlux_Click},
        {mnusubWhat, &frmMLR1::mnusubWhat_Click},
        {mnusubAdvOpt, &frmMLR1::mnusubAdvOpt_Click},
        {mnusubNav, &frmMLR1::mnusubNav_Click},
        {mnusubFAQ, &frmMLR1::mnusubFAQ_Click},
        {mnusubExit, &frmMLR1::mnusubExit_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void frmMLR1::buildFrames() {
    Frame1 = place(new QGroupBox("Response Variable Information"), "Frame1", 120, 60, 7260, 2310);
    const char* rows[6][2] = {
        {"Label1", "Active Project Directory:"}, {"Label2", "Response Variable:"},
        {"Label3", "Transformation:"},           {"Label4", "# of sample sites (n):"},
        {"Label5", "# of sample depths (d):"},   {"Label6", "# of survey sites (N):"}};
    // Captions, member pointers and object names run in parallel, so index i has to mean the same
    // line in all three. For i = 2 that is Transformation, LblRVtrans, at 330 + 2 * 315 = 960
    // twips.
    QLabel** values[6] = {&LblPJout, &LblRV, &LblRVtrans, &Lblssn, &Lblssd, &LblNtotal};
    const char* names[6] = {"LblPJout", "LblRV", "LblRVtrans", "Lblssn", "Lblssd", "LblNtotal"};
    for (int i = 0; i < 6; ++i) {
        const int y = 330 + 315 * i;
        caption(this, Frame1, rows[i][0], rows[i][1], 120, y, 2700);
        *values[i] = value(this, Frame1, names[i], 2880, y, 4260);
    }

    Frame2 = place(new QGroupBox("Calibration Model Form"), "Frame2", 120, 2430, 7260, 1185);
    LblCMF = value(this, Frame2, "LblCMF", 120, 270, 7020);
    // The longest model forms take a second line.
    LblCMF->resize(LblCMF->width(), forms::px(480));
    // At 480 twips the label reaches from 270 to 750, just above LblSDT at 795. A third line of
    // text would not fit.
    LblCMF->setWordWrap(true);
    LblCMF->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblSDT = value(this, Frame2, "LblSDT", 120, 795, 7020);

    Frame3 = place(new QGroupBox("Model Summary Statistics"), "Frame3", 120, 3675, 3180, 3195);
    caption(this, Frame3, "Label7", "Depth", 120, 300, 840);
    caption(this, Frame3, "Label8", "R-square", 1020, 300, 1020);
    // This heading is kept as a member because ShowFitSummary changes it between Root-MSE and
    // Est-CV.
    Label9 = caption(this, Frame3, "Label9", "Root-MSE", 2100, 300, 960);
    Frame4 = place(new QGroupBox("Output File Summary Notes"), "Frame4", 3420, 3675, 3960, 3195);
    caption(this, Frame4, "Label10", "Output File Type", 120, 300, 2100);
    caption(this, Frame4, "Label11", "Created ", 2340, 300, 840);
    caption(this, Frame4, "Label12", "Saved", 3240, 300, 600);
    // The position in this list is the row number that markCreated and markSaved take: writeReport
    // uses 0 for the model summary and 1 for the residual diagnostics.
    const char* outputs[7] = {"model summary stats",  "residual diagnostics", "field summary stats",
                              "output predictions",   "shift a/o flux tests", "secondary stats",
                              "secondary predictions"};
    // Both lower frames share this loop because both have seven rows. The last one stands at 600 +
    // 6 * 360 = 2760 twips, inside the frame height of 3195.
    for (int k = 0; k < 7; ++k) {
        const int y = 600 + 360 * k;
        LblD[k] = value(this, Frame3, QString("LblD(%1)").arg(k), 120, y, 840);
        LblR[k] = value(this, Frame3, QString("LblR(%1)").arg(k), 1020, y, 1020);
        LblM[k] = value(this, Frame3, QString("LblM(%1)").arg(k), 2100, y, 960);
        caption(this, Frame4, "", outputs[k], 120, y, 2100)
            ->setObjectName(QString("LblSumT(%1)").arg(k));
        LblSumC[k] = value(this, Frame4, QString("LblSumC(%1)").arg(k), 2340, y, 840);
        LblSumS[k] = value(this, Frame4, QString("LblSumS(%1)").arg(k), 3240, y, 600);
        setStatus(LblSumC[k], false);
        setStatus(LblSumS[k], false);
    }
}

// Empties what an earlier model could have left: frames, output notes, flags and the calibration.
// setMenus comes last, when nothing of the old state remains to be offered.
void frmMLR1::formLoad() {
    placeFrom(main_.openerWidget(), 750, 500);
    copyBackColour(main_.openerWidget());
    for (QGroupBox* f : {Frame1, Frame2, Frame3})
        f->setVisible(false);
    ResetFrame4();
    // These flags hold -1 for yes, and the code below tests for exactly -1, so 0 means not done.
    BulkFit = MoranDone = 0;
    OutDir.clear();
    NSites = NDepths = 0;
    PrdVarType.clear();
    st_.calibration = regression::CalibrationInfo{};
    setMenus(Stage::HubLoaded);
}

// Switches the entries for a stage, then brings submenu entries and open windows into line with
// them. Entries left unchanged by a stage keep what the stages before gave them.
void frmMLR1::setMenus(Stage s) {
    // Per event the state of ID, Est, Adv, PrdPlots, CalcDR, ManipPrd, Prd, ConvertEC,
    // ConvertSP, MeanShift, NetFlux: '1' on, '0' off, '-' unchanged, 'E' on for ECe
    // predictions, 'S' on for SP or % clay predictions. An accepted merge also turns the
    // prediction plots off: they would read the last fit's residuals with the new n and d.
    const char* row = "";
    // A row needs exactly 11 characters in the order of the menus array below, since the loop
    // reads row[0] to row[10].
    switch (s) {
    case Stage::HubLoaded:
        row = "00000000000";
        break;
    case Stage::MergeAccepted:
        row = "10000000000";
        break;
    case Stage::ModelIdentified:
        // A newly identified model has no fit yet, so the advanced options and all that builds on
        // predictions go off, and estimation comes on.
        row = "-10-0000000";
        break;
    case Stage::ModelEstimated:
        // Estimation opens the diagnostics, the prediction plots, the field statistics and the
        // net-flux tests. Saving, conversions and mean-shift tests go off until the field
        // statistics are calculated from this fit.
        row = "--111000001";
        break;
    case Stage::FieldStatsCalculated:
        // With PrdVarType "SP", for example, the yield loss conversion goes off and the WHC
        // conversion on. A variable that is neither ECe, SP nor %Clay turns both off.
        row = "-----11ES1-";
        break;
    }
    // The order of this array is the order of the characters in a row. Adding an entry means
    // adding a character to all five rows as well.
    QAction* menus[11] = {mnusubID,        mnusubEst,       mnusubAdv->menuAction(),
                          mnusubPrdPlots,  mnusubCalcDR,    mnusubManipPrd->menuAction(),
                          mnusubPrd,       mnusubConvertEC, mnusubConvertSP,
                          mnusubMeanShift, mnusubNetFlux};
    for (int i = 0; i < 11; ++i) {
        switch (row[i]) {
        case '1':
            menus[i]->setEnabled(true);
            break;
        case '0':
            menus[i]->setEnabled(false);
            break;
        case 'E':
            menus[i]->setEnabled(PrdVarType == "ECe");
            break;
        case 'S':
            menus[i]->setEnabled(PrdVarType == "SP" || PrdVarType == "%Clay");
            break;
        default:
            break;
        }
    }
    // The entries reached through a submenu are on only with it: none may report a fit or
    // predictions that are gone (a reopened hub still holds the tables of its last fit).
    for (QAction* a : {mnusubMSS, mnusubRes1, mnusubResPlots})
        a->setEnabled(mnusubAdv->menuAction()->isEnabled());
    // A window opened from an entry that goes off works on a merge, a model, a fit or
    // predictions the hub no longer offers.
    for (const auto& [entry, w] : opened_)
        if (w && !w->isUnloaded() && !entry->isEnabled())
            w->closeWithoutAsking();
}

// Shows the window of type W and ties it to the entry it was opened from, so that setMenus can
// close it once that entry goes off. The window is handed over as a function that makes it, not as
// a finished object.
template <class W> W* frmMLR1::openFrom(QAction* entry, const std::function<W*()>& make) {
    W* w = st_.windows.show<W>(make);
    tie(entry, w);
    return w;
}

// Records which entry a window belongs to. A null window is ignored.
void frmMLR1::tie(QAction* entry, forms::FormWindow* w) {
    if (!w)
        return;
    // Drops records whose window is gone and any older record of this window. A window thus stands
    // in the list once, under the entry it was last opened from.
    std::erase_if(opened_, [w](const auto& o) { return !o.second || o.second == w; });
    opened_.emplace_back(entry, w);
}

// Sets rows 0 to 4 back to "no" and hides the notes until markCreated shows them again.
void frmMLR1::ResetFrame4() {
    for (int k = 0; k <= 4; ++k) {
        setStatus(LblSumC[k], false);
        setStatus(LblSumS[k], false);
    }
    Frame4->setVisible(false);
}

// Copies st_.calibration into the labels, so the calibration has to be filled in before this is
// called.
void frmMLR1::ShowCalibration() {
    const regression::CalibrationInfo& c = st_.calibration;
    LblPJout->setText(QString::fromStdString(c.project));
    LblRV->setText(QString::fromStdString(c.response));
    LblRVtrans->setText(QString::fromStdString(c.transform));
    Lblssn->setText(QString::number(c.sites));
    Lblssd->setText(QString::number(c.depths));
    LblNtotal->setText(QString::number(c.surveySites));
    LblCMF->setText(QString::fromStdString(c.modelForm));
    // The hub has no control of its own: Tab goes through what it shows, each value heard with
    // its caption.
    QLabel* const values[6] = {LblPJout, LblRV, LblRVtrans, Lblssn, Lblssd, LblNtotal};
    // Label1 to Label6 are the captions built in buildFrames, in the same order as the values
    // here. A caption that is not found leaves its value without a spoken result.
    for (int i = 0; i < 6; ++i)
        if (auto* caption = Frame1->findChild<QLabel*>(QString("Label%1").arg(i + 1)))
            forms::showResult(values[i], caption);
    // The model form is empty until a model has been identified; after a merge alone there is no
    // model to read out.
    if (!c.modelForm.empty()) {
        const QString model = Frame2->title() + ": " + LblCMF->text();
        forms::showResult(LblCMF, model);
        forms::announce(this, model);
    }
}

// Shows the frames that fit a stage. A merge brings back the response data and hides the old
// model, while identification adds the model frame with its note on the signal data.
void frmMLR1::showStageFrames(Stage s) {
    switch (s) {
    case Stage::MergeAccepted:
        Frame1->setVisible(true);
        Frame2->setVisible(false);
        break;
    case Stage::ModelIdentified:
        LblSDT->setText(st_.surveyInfo.logged() ? "note: signal data has been log transformed"
                                                : "note: signal data is not log transformed");
        forms::showResult(LblSDT);
        Frame2->setVisible(true);
        break;
    default:
        break;
    }
    // The fit summary is hidden at any stage, since it may describe an earlier model.
    // ShowFitSummary makes it visible again and so has to be called after this method.
    Frame3->setVisible(false);
}

// Fills the table with one line per entry of rows, up to the seven label lines there are; further
// entries are not shown.
void frmMLR1::ShowFitSummary(const std::vector<FitSummaryRow>& rows, bool cv) {
    for (std::size_t r = 0; r < 7; ++r) {
        const bool shown = r < rows.size();
        for (QLabel* l : {LblD[r], LblR[r], LblM[r]})
            l->setVisible(shown);
        if (!shown)
            continue;
        LblD[r]->setText(rows[r].depth);
        LblR[r]->setText(QString::fromStdString(rt::format(rows[r].rSquare, "0.0000")));
        LblM[r]->setText(QString::fromStdString(rt::format(rows[r].spread, "0.000")));
    }
    // The heading has to be set before the spoken rows are put together below, because they read
    // it from the label.
    Label9->setText(cv ? "Est-CV" : "Root-MSE");
    Frame3->setVisible(true);
    // Each depth's fit is one stop, heard as a row of the table reads.
    QStringList told;
    // Both bounds are needed: rows may hold fewer entries than there are label lines, or more.
    for (std::size_t r = 0; r < rows.size() && r < 7; ++r) {
        const QString row = "Depth " + LblD[r]->text() + ": R-square " + LblR[r]->text() + ", " +
                            Label9->text() + " " + LblM[r]->text();
        forms::showResult(LblD[r], row);
        told << row;
    }
    forms::announce(this, Frame3->title() + ": " + told.join("; "));
}

// Takes a row number of the output list. The first output created also brings up the notes frame.
void frmMLR1::markCreated(int row) {
    setStatus(LblSumC[row], true);
    Frame4->setVisible(true);
}

void frmMLR1::markSaved(int row) {
    setStatus(LblSumS[row], true);
}

// The values are given by position and must keep the order of the fields in ReportHeader. The date
// is taken from the clock at the call, so it is the time of writing.
regression::ReportHeader frmMLR1::reportHeader() const {
    return {st_.profileInfo.file,     st_.surveyInfo.file, rt::generalDate(st_.platform.clock),
            st_.surveyInfo.fieldId,   st_.surveyInfo.type, st_.calibration.response,
            st_.calibration.modelForm};
}

// Writes the regression report for "mlr" or the residual report for "res" into the output folder.
// Any other mode returns false without touching a file.
bool frmMLR1::writeReport(const QString& mode) {
    const bool fitReport = mode == "mlr";
    if (!fitReport && mode != "res")
        return false;
    const regression::RegressionTables& t = st_.regression;
    // The number of depths comes from the tables of the fit itself, not from the current
    // calibration.
    const int d = static_cast<int>(t.MLRInfo[2]);
    const bool bulk = BulkFit == -1;
    const regression::ReportHeader h = reportHeader();
    const rt::Path file = OutDir / (fitReport ? "regout.tmp" : "resout.tmp");
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), file,
                        fitReport ? regression::RegReportText(t, d, bulk, h)
                                  : regression::ResReportText(t, st_.calibration.sites, d, bulk,
                                                              MoranDone == -1, h),
                        {Title, {}});
    // A save can end without success in two ways. A real failure is reported with a beep and a
    // message; otherwise the method just returns false. In both cases the report is not marked as
    // created.
    if (!saved) {
        if (saved.failed()) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The report file " + file.string() +
                                     " could not be written.",
                                 forms::Buttons::OK, Title);
        }
        return false;
    }
    // Marked only after the file has been written, so a "YES" in the notes stands for an existing
    // report.
    markCreated(fitReport ? 0 : 1);
    return true;
}

void frmMLR1::mnusubSelect_Click() {
    // The identify entry is off in a new hub and comes on with an accepted merge. Being on, it
    // means there is work that a new response variable would erase, so the user is asked first.
    // Any answer but Yes leaves everything as it was.
    if (mnusubID->isEnabled()) {
        st_.dialogs().beep();
        if (st_.dialogs().msgBox("Warning: selecting a new response variable will erase all of\n"
                                 "the currently displayed estimation & prediction results.\n\n"
                                 "Do you still wish to select a new response variable?",
                                 forms::Buttons::YesNo, Title) != forms::Answer::Yes)
            return;
    }
    openFrom<frmMLRMerge>(mnusubSelect, [this] { return new frmMLRMerge(st_, main_, *this); });
}

void frmMLR1::mnusubID_Click() {
    openFrom<frmMLRPara>(mnusubID, [this] { return new frmMLRPara(st_, main_, *this); });
}
void frmMLR1::mnusubEst_Click() {
    openFrom<frmMLREst>(mnusubEst, [this] { return new frmMLREst(st_, main_, *this); });
}

// The residual and prediction charts draw from the last fit: their entries hand it over only
// while the accepted merge's n and d are still the ones it was estimated on.
bool frmMLR1::chartFeedsReady(int& n, int& d) {
    // Both counts are filled in even when the answer is false, so a caller must look at the result
    // before using them.
    n = st_.calibration.sites;
    d = st_.calibration.depths;
    // A merge or a site deletion after the estimation changes the labels or the tables but
    // not the fit: reading it with the new counts would run past its rows or depths.
    if (regression::chartFeedsMatch(st_.regression, n, d))
        return true;
    st_.dialogs().beep();
    st_.dialogs().msgBox("Error!  The calibration data set has changed since the last model "
                         "estimation.\nPlease re-estimate the calibration equation first.",
                         forms::Buttons::OK, Title);
    return false;
}

void frmMLR1::mnusubResPlots_Click() {
    int n = 0, d = 0;
    if (!chartFeedsReady(n, d))
        return;
    const bool bulk = BulkFit == -1;
    // Information and data are built anew at each call, so the charts show the present fit and not
    // the one of an earlier click.
    regression::buildResPlotInfo(ResPlotInfo, st_.regression, n, d, st_.surveyInfo.signalCount,
                                 bulk);
    ResPlotData = regression::buildResPlotData(st_.regression, n, d, bulk);
    ResPlotFeed feed{ResPlotInfo, ResPlotData, bulk, st_.calibration.depths,
                     st_.surveyInfo.signalCount};
    // An open window takes the new feed and comes forward; it draws from it at its next view.
    if (auto* open = st_.windows.find<frmResPlot>()) {
        open->setFeed(std::move(feed));
        open->raise();
        open->activateWindow();
        // tie is called here because this path does not go through openFrom; its record replaces
        // the older one of the same window.
        tie(mnusubResPlots, open);
        return;
    }
    // The function refers to the local feed and moves out of it, so it may run once and only while
    // this call lasts.
    openFrom<frmResPlot>(mnusubResPlots, [this, &feed] {
        return new frmResPlot(st_, main_, *this, std::move(feed));
    });
}

void frmMLR1::mnusubPrdPlots_Click() {
    int n = 0, d = 0;
    if (!chartFeedsReady(n, d))
        return;
    // The counts are stored after the check, so a refused call leaves the former values in place.
    NSites = n;
    NDepths = d;
    PrdPlotData = regression::buildPrdPlotData(st_.regression, n, d, BulkFit == -1);
    ScatterFeed feed{PrdPlotData, n, d, BulkFit == -1, st_.calibration.logged(), {}};
    // Depth values start at index 8 of MLRInfo: for d = 3 the entries 8, 9 and 10 are taken. The
    // second condition stops at the end of a shorter list, which then gives fewer depth values
    // than d.
    for (int k = 1; k <= d && 7 + k < static_cast<int>(st_.regression.MLRInfo.size()); ++k)
        feed.depthValues.push_back(st_.regression.MLRInfo[static_cast<std::size_t>(7 + k)]);
    // An open window takes the new feed with its counts and comes forward; it draws from it
    // at its next plot.
    if (auto* open = st_.windows.find<frmScatterMain>()) {
        open->setFeed(std::move(feed));
        open->raise();
        open->activateWindow();
        tie(mnusubPrdPlots, open);
        return;
    }
    openFrom<frmScatterMain>(mnusubPrdPlots, [this, &feed] {
        return new frmScatterMain(st_, main_, *this, std::move(feed));
    });
}
// The step windows below need no check of their own here, since setMenus keeps their entries off
// until the stage they build on has been reached.
void frmMLR1::mnusubCalcDR_Click() {
    openFrom<frmMLRFSS>(mnusubCalcDR, [this] { return new frmMLRFSS(st_, main_, *this); });
}
void frmMLR1::mnusubConvertEC_Click() {
    openFrom<frmYieldLoss>(mnusubConvertEC, [this] { return new frmYieldLoss(st_, main_, *this); });
}
void frmMLR1::mnusubConvertSP_Click() {
    openFrom<frmWHC>(mnusubConvertSP, [this] { return new frmWHC(st_, main_, *this); });
}
void frmMLR1::mnusubMeanShift_Click() {
    openFrom<frmMeanShift>(mnusubMeanShift, [this] { return new frmMeanShift(st_, main_, *this); });
}
void frmMLR1::mnusubNetFlux_Click() {
    openFrom<frmNetFlux>(mnusubNetFlux, [this] { return new frmNetFlux(st_, main_, *this); });
}

// One viewer window serves all three kinds of report. An open one is closed first, so the new
// window is made for the kind asked for and tied to the matching entry.
void frmMLR1::showViewer(QAction* entry, ReportKind kind) {
    // The viewer writes its report when it loads: an open one is built afresh.
    if (auto* old = st_.windows.find<frmMLRShow>())
        old->close();
    openFrom<frmMLRShow>(entry, [this, kind] {
        auto* v = new frmMLRShow(st_, main_, kind, *this, this);
        // It writes and marks the reports of this hub.
        v->closeWith(this);
        return v;
    });
}

void frmMLR1::mnusubMSS_Click() {
    showViewer(mnusubMSS, ReportKind::Regression);
}
void frmMLR1::mnusubRes1_Click() {
    showViewer(mnusubRes1, ReportKind::Residuals);
}
void frmMLR1::mnusubPrd_Click() {
    showViewer(mnusubPrd, ReportKind::Predictions);
}

// Help documents are opened without openFrom, so they are not tied to an entry and stay open when
// the stage changes.
void frmMLR1::mnusubWhat_Click() {
    common::ShowHelpDoc(st_, "63");
}
void frmMLR1::mnusubAdvOpt_Click() {
    common::ShowHelpDoc(st_, "64a");
}
void frmMLR1::mnusubNav_Click() {
    common::ShowHelpDoc(st_, "64b");
}
void frmMLR1::mnusubFAQ_Click() {
    common::ShowHelpDoc(st_, "65");
}

// Goes through closeEvent, so the menu entry and the window's own close button end the hub in the
// same way.
void frmMLR1::mnusubExit_Click() {
    close();
}

void frmMLR1::closeEvent(QCloseEvent* e) {
    // The base class decides first whether the window really goes. If the close is refused,
    // isUnloaded stays false and the calibration with its windows is kept.
    FormWindow::closeEvent(e);
    // Its calibration goes with it (the tables stay, but a hub opens on none): the windows
    // opened on it close, those that work for the hub with it.
    if (isUnloaded())
        st_.calibrationChanged();
}

} // namespace doreridoz
