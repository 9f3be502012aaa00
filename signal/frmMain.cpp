// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "column_stats.h"
#include "common/aboutbox.h"
#include "common/frmHistForm.h"
#include "common/frmSigCorrStruct.h"
#include "common/helpwindow.h"
#include "common/interface_controls.h"
#include "common/settings.h"
#include "fixed_import.h"
#include "forms/chart.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "frmAdjustData.h"
#include "frmClip.h"
#include "frmDataControl.h"
#include "frmDataEdit.h"
#include "frmGeneric.h"
#include "frmIniDisplay.h"
#include "frmOutput.h"
#include "frmStat.h"
#include "grid_lag_plots.h"
#include "rows.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace quendle {

namespace {

// Runs the main window of the survey signal program: it builds the menus and plot charts, opens
// the other windows and reads fixed-column files. The sites live in the shared store, reached
// through st_, and the handlers here read or replace them. An import goes through Import, which
// picks the file and opens the column position window, and then Import2, which reads the file,
// replaces the sites, and works out distances, rows and menu states before it tells the other
// windows. SetMenuStates turns the store into flags, and ShowMenus puts those flags on the
// entries. The constructor has to run before Form_Load, which uses the menus, the panel and the
// timer.
constexpr const char* Title = "TAVO-Quendle";
const common::InterfaceTexts Texts{Title};

} // namespace

// The length of this text sets how long the typing lasts: Timer1_Timer shows one more character at
// each tick and measures the same string.
QString frmMain::bannerText() {
    return "The TAVO Project  -  TAVO Software Suite for Soil Salinity";
}

frmMain::frmMain(QuendleState& state) : forms::FormWindow(forms::programWindow), st_(state) {
    setObjectName("frmMain");
    setWindowTitle("TAVO-Quendle  (Survey Signal Preparation)   Version 2.35R");
    buildMenus();
    buildPlotAreas();
    // The panel receives this window while the constructor is still running. The menus and charts
    // are set by now, but Timer1 and RowPanel itself are not, so this call must stay below the two
    // build methods.
    RowPanel = new RowPlotPanel(st_, *this, *this);
    // Registers for changes of every kind; heldDataChanged answers them by closing the row plot
    // panel.
    holdData(kind::All);
    setClientSizeTwips(11520, 7680);

    // Created here but not started. Form_Load starts it once BannerTyping is set, as a tick
    // without that flag would show the whole banner at once.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

// Builds each menu from top to bottom, since entries and separators appear in the order they are
// added. A submenu needs its parent menu to exist first, so mnuInvokeIDE comes before mnuRow. The
// handlers are connected at the end from one table.
void frmMain::buildMenus() {
    mnuFile = addMenu("mnuFile", "File");
    mnuOpen = addItem(mnuFile, "mnuOpen", "Import a Trimble/EM-38 Sensor file");
    mnuOpen2 = addItem(mnuFile, "mnuOpen2", "Inport a generic Sensor file");
    sep6 = mnuFile->addSeparator();
    sep6->setObjectName("sep6");
    mnuSave = addItem(mnuFile, "mnuSave", "Export an TAVO-95 Transect file");
    sep2 = mnuFile->addSeparator();
    sep2->setObjectName("sep2");
    mnuExit = addItem(mnuFile, "mnuExit", "Exit");

    mnuEdit = addMenu("mnuEdit", "Edit");
    mnuInvokeIDE = addMenu("mnuInvokeIDE", "Interactive Data Editing", mnuEdit);
    mnuIDEW = addItem(mnuInvokeIDE, "mnuIDEW", "Edit the full survey grid");
    mnuRow = addMenu("mnuRow", "Edit individual row plots", mnuInvokeIDE);
    mnuX = addItem(mnuRow, "mnuX", "plot by X coordinate (use for E-W runs)");
    mnuY = addItem(mnuRow, "mnuY", "plot by Y coordinate (use for N-S runs)");
    mnuData = addItem(mnuEdit, "mnuData", "Delete / Join / Re-calculate Rows");
    sep5 = mnuEdit->addSeparator();
    sep5->setObjectName("sep5");
    mnuAdjust = addItem(mnuEdit, "mnuAdjust", "Adjust EM Data (advanced)");

    mnuRv = addMenu("mnuRv", "Review");
    mnuStat = addItem(mnuRv, "mnuStat", "Review Row Statistics");
    mnuEL = addItem(mnuRv, "mnuEL", "Display the Error_log.dat file");

    mnuPlot = addMenu("mnuPlot", "Plot");
    mnuDistance = addMenu("mnuDistance", "Lag Distance Plots", mnuPlot);
    mnuTrue_Dis = addItem(mnuDistance, "mnuTrue_Dis", "plot by True Distance");
    // The advice on run direction is the reverse of the row plot entries above: by X means N-S
    // runs here, but E-W runs for mnuX. The captions are not to be made alike.
    mnuX_Dis = addItem(mnuDistance, "mnuX_Dis", "plot by X Coordinate (use for N-S runs)");
    mnuY_Dis = addItem(mnuDistance, "mnuY_Dis", "plot by Y Coordinate (use for E-W runs)");
    mnuGrid = addItem(mnuPlot, "mnuGrid", "Survey Grid");
    mnuSigCorr = addItem(mnuPlot, "mnuSigCorr", "Signal Correlation Structure");
    mnuHist = addItem(mnuPlot, "mnuHist", "Histogram(s)");
    sep4 = mnuPlot->addSeparator();
    sep4->setObjectName("sep4");
    mnuPlotHelp = addItem(mnuPlot, "mnuPlotHelp", "Info (about each plot)");
    sep1 = mnuPlot->addSeparator();
    sep1->setObjectName("sep1");
    mnuClear = addItem(mnuPlot, "mnuClear", "Clear Screen");

    mnuHelp = addMenu("mnuHelp", "Help");
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", "About TAVO-Quendle");
    mnuEIC = addMenu("mnuEIC", "TAVO Interface Controls", mnuHelp);
    mnusetDTE = addItem(mnuEIC, "mnusetDTE", "Temporarily reset default Text Editor");
    mnuresetDPI = addMenu("mnuresetDPI", "Redefine printer DPI value", mnuEIC);
    mnuDPI300 = addItem(mnuresetDPI, "mnuDPI300", "300 DPI");
    mnuDPI600 = addItem(mnuresetDPI, "mnuDPI600", "600 DPI");
    mnuDPI1200 = addItem(mnuresetDPI, "mnuDPI1200", "1200 DPI");
    mnuHelpOnLine = addMenu("mnuHelpOnLine", "OnLine Help", mnuHelp);
    mnuHmain1 = addItem(mnuHelpOnLine, "mnuHmain1", "What is TAVO-Quendle");
    mnuHmain2 = addItem(mnuHelpOnLine, "mnuHmain2", "Navigating the Main Menu");

    // The table copies the action pointers, so it has to come after the last addItem call. An
    // entry left out of it would show in the menu and do nothing when chosen.
    const std::pair<QAction*, void (frmMain::*)()> handlers[] = {
        {mnuOpen, &frmMain::mnuOpen_Click},     {mnuOpen2, &frmMain::mnuOpen2_Click},
        {mnuSave, &frmMain::mnuSave_Click},     {mnuExit, &frmMain::mnuExit_Click},
        {mnuIDEW, &frmMain::mnuIDEW_Click},     {mnuX, &frmMain::mnuX_Click},
        {mnuY, &frmMain::mnuY_Click},           {mnuData, &frmMain::mnuData_Click},
        {mnuAdjust, &frmMain::mnuAdjust_Click}, {mnuStat, &frmMain::mnuStat_Click},
        {mnuEL, &frmMain::mnuEL_Click},         {mnuTrue_Dis, &frmMain::mnuTrue_Dis_Click},
        {mnuX_Dis, &frmMain::mnuX_Dis_Click},   {mnuY_Dis, &frmMain::mnuY_Dis_Click},
        {mnuGrid, &frmMain::mnuGrid_Click},     {mnuSigCorr, &frmMain::mnuSigCorr_Click},
        {mnuHist, &frmMain::mnuHist_Click},     {mnuPlotHelp, &frmMain::mnuPlotHelp_Click},
        {mnuClear, &frmMain::mnuClear_Click},   {mnuHelpAbout, &frmMain::mnuHelpAbout_Click},
        {mnusetDTE, &frmMain::mnusetDTE_Click}, {mnuDPI300, &frmMain::mnuDPI300_Click},
        {mnuDPI600, &frmMain::mnuDPI600_Click}, {mnuDPI1200, &frmMain::mnuDPI1200_Click},
        {mnuHmain1, &frmMain::mnuHmain1_Click}, {mnuHmain2, &frmMain::mnuHmain2_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Places the line, the banner and the two charts. Both charts take the same rectangle, so a plot
// handler hides the other views before it shows its own.
void frmMain::buildPlotAreas() {
    Line1 = place(new QFrame, "Line1", 0, 30, 11520, 30);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);

    Label20 = place(new QLabel(bannerText()), "Label20", 120, 150, 11280, 420);
    QFont serif("Times New Roman");
    serif.setStyleHint(QFont::Serif);
    serif.setPointSizeF(14.25);
    serif.setBold(true);
    Label20->setFont(serif);
    Label20->setAlignment(Qt::AlignCenter);
    // The label starts empty, and the timer types the banner into it.
    Label20->setText(QString());

    auto chart = [this](const char* name) {
        auto* c = place(new forms::Chart, name, 240, 720, 11040, 6720);
        c->setVisible(false);
        return c;
    };
    Chart2D1 = chart("Chart2D1");
    // Only the lag chart is prepared once here; the grid chart is handed to plotSurveyGrid at each
    // plot.
    prepareLagChart(*Chart2D1);
    Chart2D2 = chart("Chart2D2");
}

// Submenus are listed by their menuAction, so turning that off closes the way to the entries
// inside, such as mnuX and mnuY under mnuRow. Some entries listed here get a narrower state later
// in ShowMenus.
std::vector<QAction*> frmMain::dataMenus() const {
    return {mnuSave,
            mnuSigCorr,
            mnuHist,
            mnuClear,
            mnuData,
            mnuInvokeIDE->menuAction(),
            mnuIDEW,
            mnuDistance->menuAction(),
            mnuGrid,
            mnuStat,
            mnuRow->menuAction(),
            mnuAdjust};
}

// These entries are also in dataMenus, so ShowMenus must go through this list second for the row
// state to win.
std::vector<QAction*> frmMain::rowMenus() const {
    return {mnuStat, mnuDistance->menuAction(), mnuGrid, mnuRow->menuAction()};
}

// Puts the window in its starting state and may be called again on the same window. OutputSaved is
// cleared, so that closing the program asks its question until something has been exported.
void frmMain::Form_Load() {
    RowPanel->PickCount = 0;
    st_.store.OutputSaved = false;
    SetMenuStates();
    HidePlots();
    RowPanel->Command3->setEnabled(false);
    BannerTyping = 1;
    Timer1->start();
    // The folder has to be known before the settings are read from it. The reject log is later
    // written to and opened from this stored folder, so a later change of the current directory
    // does not move it.
    st_.appDir = rt::currentDir();
    const common::EditorAndDPI settings = common::readTEinfo(st_.appDir);
    st_.textEditor = settings.textEditor;
    common::takePrinterFactor(st_, settings.dpiFactor);
}

// Works out every flag afresh and then shows them, so no earlier state can linger. With one site
// in one row, for example, the data and row entries are on and the lag plots are off.
void frmMain::SetMenuStates() {
    const SignalStore& s = st_.store;
    const bool sites = s.SiteCount() >= 1;
    // A row assignment that stopped at the row limit, or a file with more rows than the
    // per-row table holds, leaves numbers that the row views cannot show; they wait until
    // the rows are renumbered.
    const bool rows = sites && s.rowsValid() && s.NumRows <= MaxRows;
    QuendleState::MenuStates& m = st_.menus;
    // The row editor needs sites but not valid rows: after an assignment stopped at the row limit
    // it is the way to renumber them.
    m.data = m.rowEditor = m.adjust = sites;
    m.rows = rows;
    // A lag is the step between two consecutive sites, so a single site has none to plot.
    m.distance = rows && s.SiteCount() >= 2;
    // Follows the import and not the sites, since a file whose records were all rejected still
    // leaves a log to read.
    m.rejectLog = st_.imported;
    ShowMenus();
}

// Goes from the broad states to the narrow ones, and later lines overrule earlier ones. When the
// row limit was hit, the first loop turns on all the data entries and the second turns the row
// entries off again.
void frmMain::ShowMenus() {
    const QuendleState::MenuStates& m = st_.menus;
    for (QAction* a : dataMenus())
        a->setEnabled(m.data);
    for (QAction* a : rowMenus())
        a->setEnabled(m.rows);
    // The loop above has just given this entry the row state; the stricter one, which also asks
    // for two sites, must come after it.
    mnuDistance->menuAction()->setEnabled(m.distance);
    mnuData->setEnabled(m.rowEditor);
    mnuAdjust->setEnabled(m.adjust);
    mnuEL->setEnabled(m.rejectLog);
}

void frmMain::HidePlots() {
    HideLagAndGridPlots();
    RowPanel->hide();
}

void frmMain::HideLagAndGridPlots() {
    Chart2D1->setVisible(false);
    Chart2D2->setVisible(false);
}

// Any answer but Yes keeps the window open, so a dismissed question does not end the program. The
// question depends on OutputSaved alone and therefore comes up even when no sites are loaded.
bool frmMain::formUnload() {
    if (st_.store.OutputSaved)
        return false;
    return st_.dialogs().msgBox("Attention: you have not exported an output TAVO data file yet!\n"
                                "Are you sure that you wish to exit the program?",
                                forms::Buttons::YesNo, Title) != forms::Answer::Yes;
}

// The kinds are ignored, because the panel closes whatever has changed.
void frmMain::heldDataChanged(unsigned) {
    RowPanel->closeForChange();
}

// Types the banner and then stops the timer, taking two ticks more than the banner has characters.
// Its 58 characters appear in ticks 1 to 58, tick 59 clears BannerTyping and tick 60 stops the
// timer: 60 ticks of 50 ms, or about three seconds.
void frmMain::Timer1_Timer() {
    const QString banner = bannerText();
    if (BannerTyping == 1) {
        // Counted up before the comparison, so the first tick already shows one character and the
        // tick after the last character is the one that ends the typing.
        ++BannerChars;
        forms::setForeColour(Label20, forms::qbColor(1));
        if (BannerChars <= banner.size()) {
            Label20->setText(banner.left(BannerChars));
            Label20->setVisible(true);
        } else {
            BannerTyping = 0;
        }
        return;
    }
    Label20->setText(banner);
    Label20->setVisible(true);
    BannerTyping = 0;
    Timer1->stop();
}

void frmMain::mnuOpen_Click() {
    st_.windows.show<frmDataControl>([this] { return new frmDataControl(st_, *this); });
}

void frmMain::mnuOpen2_Click() {
    st_.windows.show<frmGeneric>([this] { return new frmGeneric(st_, *this); });
}

void frmMain::mnuSave_Click() {
    st_.windows.show<frmOutput>([this] { return new frmOutput(st_, *this); });
}

void frmMain::mnuExit_Click() {
    // Goes through close(), so formUnload asks the same question as when the window is closed by
    // its frame.
    close();
}

void frmMain::mnuIDEW_Click() {
    st_.windows.show<frmClip>([this] { return new frmClip(st_, *this); });
}

void frmMain::mnuX_Click() {
    RowPanel->mnuX_Click();
}

void frmMain::mnuY_Click() {
    RowPanel->mnuY_Click();
}

void frmMain::mnuData_Click() {
    // The rows can be deleted, joined or renumbered in the window opened next, so the plots of the
    // present rows go first.
    HidePlots();
    st_.windows.show<frmDataEdit>([this] { return new frmDataEdit(st_, *this); });
}

void frmMain::mnuAdjust_Click() {
    st_.windows.show<frmAdjustData>([this] { return new frmAdjustData(st_, *this); });
}

void frmMain::mnuStat_Click() {
    st_.windows.show<frmStat>([this] { return new frmStat(st_, *this); });
}

void frmMain::mnuEL_Click() {
    // The log of this program's last import: another program started from the same folder
    // may have imported, and written its own log, since.
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                rt::joinPath(st_.appDir, ErrorLogName), Title);
}

// Shared by the three lag entries, which differ only in the distance they plot. The chart is
// filled while hidden and shown last, and the wait cursor ends with the method.
void frmMain::lagPlot(DistanceKind kind) {
    forms::WaitCursor wait;
    HidePlots();
    plotLagDistances(*Chart2D1, st_.store, kind);
    Chart2D1->setVisible(true);
}

void frmMain::mnuTrue_Dis_Click() {
    lagPlot(DistanceKind::True);
}

void frmMain::mnuX_Dis_Click() {
    lagPlot(DistanceKind::X);
}

void frmMain::mnuY_Dis_Click() {
    lagPlot(DistanceKind::Y);
}

void frmMain::mnuGrid_Click() {
    forms::WaitCursor wait;
    HidePlots();
    const GridLimits l = plotSurveyGrid(*Chart2D2, st_.store);
    // All the limits are taken over together, so none from an earlier row chart stays mixed in
    // with those of this grid.
    CoordMargin = l.CoordMargin, EMMargin = l.EMMargin;
    AxisXMax = l.AxisXMax, AxisXMin = l.AxisXMin, AxisYMax = l.AxisYMax, AxisYMin = l.AxisYMin;
    Chart2D2->setVisible(true);
}

void frmMain::mnuSigCorr_Click() {
    // The menu entry is on as soon as sites are loaded, whether or not they have a second signal,
    // so that has to be checked here.
    if (!st_.store.HasEM2) {
        st_.dialogs().msgBox(
            "This option is only available when 2 signal data columns are present.",
            forms::Buttons::OK, Title);
        return;
    }
    common::SigCorrSetup setup;
    setup.dxTwips = 700;
    setup.dyTwips = 500;
    setup.helpDoc = "115";
    // The function below keeps a reference to the store and no copy of the columns, so it reads
    // whatever the store holds when it is called. The store must outlive the window.
    SignalStore& store = st_.store;
    // The axes span the two columns exactly, as their ranges give them.
    setup.points = [&store]() -> std::optional<common::CorrelationPoints> {
        common::CorrelationPoints p;
        p.x = columnValues(store, ColEM1);
        p.y = columnValues(store, ColEM2);
        const ColumnRangeResult x = ColumnRange(store, ColEM1);
        const ColumnRangeResult y = ColumnRange(store, ColEM2);
        p.xmin = x.minimum, p.xmax = x.maximum, p.ymin = y.minimum, p.ymax = y.maximum;
        return p;
    };
    // The factory moves the local setup out by reference, so it has to run before this method
    // returns, and no more than once.
    st_.windows.show<common::frmSigCorrStruct>([&] {
        // Its chart and print are of the readings it plotted, and its entry needs a second
        // signal: other sites or readings close it.
        auto* w = new common::frmSigCorrStruct(st_, std::move(setup), *this);
        w->holdData(kind::Sites | kind::Readings);
        return w;
    });
}

void frmMain::mnuHist_Click() {
    common::HistFormSetup setup;
    setup.dxTwips = 1000;
    setup.dyTwips = 500;
    setup.plotCaption = "Plot histogram(s)";
    setup.helpItem = "mnuHisthelp";
    setup.helpCaption = "Creating and printing histogram plots";
    setup.helpDoc = "116";
    setup.frameCaption = "Histogram Stats: ";
    SignalStore& store = st_.store;
    // The second signal is asked for at each plot: an import between plots may add or drop it.
    setup.columns = [&store](bool) {
        std::vector<common::HistColumn> out;
        // The first signal always gives a column. The second gives one only when the store has it,
        // so the result holds one or two columns.
        for (int c : {int(ColEM1), int(ColEM2)}) {
            if (c == ColEM2 && !store.HasEM2)
                break;
            common::HistColumn h;
            h.values = columnValues(store, c);
            const ColumnMeanSDResult ms = ColumnMeanSD(store, c);
            const ColumnRangeResult range = ColumnRange(store, c);
            // Filled by position: mean, standard deviation, minimum, maximum.
            h.stats = {ms.mean, ms.sd, range.minimum, range.maximum};
            out.push_back(std::move(h));
        }
        return out;
    };
    st_.windows.show<common::frmHistForm>([&] {
        // Its bars, statistics and print are of the readings it plotted.
        auto* w = new common::frmHistForm(st_, std::move(setup), *this);
        w->holdData(kind::Sites | kind::Readings);
        return w;
    });
}

void frmMain::mnuPlotHelp_Click() {
    common::ShowHelpDoc(st_, "111");
}

void frmMain::mnuClear_Click() {
    // Nothing is drawn on the window itself; the row plot panel and its charts stay.
    HideLagAndGridPlots();
    client()->update();
}

void frmMain::mnuHelpAbout_Click() {
    st_.windows.show<common::frmAbout>([this] {
        return new common::frmAbout(
            st_,
            {"About TAVO-Quendle", "TAVO-Quendle", "Release Version 2.35R",
             "TAVO-Quendle is the survey signal preparation program of the TAVO Software "
             "Suite.\n\n"
             "It reads the raw files of a conductivity sensor logger, rejects bad records "
             "into a reject log, splits the survey sites into transect rows by the distance "
             "between consecutive sites, and exports a clean survey text file for the "
             "sample design program.\n\n"
             "The TAVO Software Suite is free software under the GNU General Public "
             "License, version 3 or later."},
            *this);
    });
}

void frmMain::mnusetDTE_Click() {
    common::resetTextEditor(st_, Texts);
}

// The three entries pass the resolution itself. The factor kept in the state is that number
// divided by 300, so 300, 600 and 1200 give 1, 2 and 4.
void frmMain::mnuDPI300_Click() {
    common::setPrinterDPI(st_, 300, Texts);
}
void frmMain::mnuDPI600_Click() {
    common::setPrinterDPI(st_, 600, Texts);
}
void frmMain::mnuDPI1200_Click() {
    common::setPrinterDPI(st_, 1200, Texts);
}

void frmMain::mnuHmain1_Click() {
    common::ShowHelpDoc(st_, "101");
}
void frmMain::mnuHmain2_Click() {
    common::ShowHelpDoc(st_, "102");
}

void frmMain::Import() {
    forms::FileDialogOptions opts;
    opts.filter = "All Files (*.*)|*";
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    // A cancelled choice and an empty path both end here, before InputFile is touched, so the
    // store still names the earlier file.
    if (!chosen || chosen->empty())
        return;
    // Stored before the position window opens, because Import2, started from that window, takes
    // the path from the store.
    st_.store.InputFile = chosen->string();
    // A position window still open from an earlier choice previews the old file: it goes.
    if (frmIniDisplay* open = st_.windows.find<frmIniDisplay>())
        open->closeWithoutAsking();
    st_.windows.show<frmIniDisplay>([this] { return new frmIniDisplay(st_, *this); });
}

// Reads InputFile with the layout and options held in the store, so those must be set first. A
// failed read returns false and leaves the sites alone, and so does a file without valid records
// when sites are already loaded. Any other result replaces the sites and returns true.
bool frmMain::Import2() {
    SignalStore& s = st_.store;
    forms::WaitCursor wait;
    client()->update();

    // The reader gets copies of the settings and hands the sites back in its result, so the store
    // is not changed while the read can still fail.
    FixedImportOptions options;
    options.emCutoff = s.EMCutoff;
    options.negateEM = s.NegateEM;
    options.rescaleEM = s.RescaleEM;
    options.minLineLength = s.MinLineLength;
    FixedLayout layout;
    layout.hasSiteNum = s.HasSiteNum;
    layout.hasEM2 = s.HasEM2;
    layout.site = s.Site;
    layout.x = s.X;
    layout.y = s.Y;
    layout.em1 = s.EM1;
    layout.em2 = s.EM2;

    const rt::Path input = s.InputFile;
    const rt::Path log = rt::joinPath(st_.appDir, ErrorLogName);
    forms::Saved logSaved;
    // Has the reject log written through saveFile, which can ask the user about a log that another
    // program changed. The object needs its name to live through the read below, and logSaved is
    // declared before it because the function refers to it.
    const SavingRejectLogs saving([this, &logSaved](const rt::Path& p, std::string_view bytes) {
        logSaved = forms::saveFile(st_.dialogs(), p, bytes, {Title, "The file was not imported."});
        return logSaved.error();
    });
    FixedImportResult r = readFixedColumnFile(input, log, options, layout);
    if (!r.ok()) {
        // Nothing was read into the store: the sites loaded before stay as they were.
        wait.restore();
        const bool logFailed = r.status == FixedImportResult::LogFailed;
        // When saveFile has already told the user why the log was not written, a second message
        // would only repeat it.
        if (logFailed && logSaved.told())
            return false;
        st_.dialogs().beep();
        st_.dialogs().msgBox(logFailed ? rejectLogFailureText(log, r.error)
                                       : "Error!  The input file could not be read:\n" +
                                             input.string() + "\n" + r.error,
                             forms::Buttons::OK, Title);
        return false;
    }

    // Only loaded sites are protected. With an empty store the same file goes on to the code
    // below, ends with 0 sites and returns true.
    if (r.sites.empty() && s.SiteCount() > 0) {
        // A file without one valid record replaces nothing: the sites loaded before stay
        // until an import brings others. Its reject log is there to read.
        st_.imported = true;
        wait.restore();
        st_.dialogs().msgBox(importReportText(0, r.rejectCount) +
                                 "\n\nThe survey data imported before are kept.",
                             forms::Buttons::OK, "TAVO-Quendle File Import Message");
        SetMenuStates();
        return false;
    }
    // The vectors are moved out of the result, so from here on the number of sites has to come
    // from the store; rejectCount can still be read from r.
    s.replaceSites(std::move(r.sites), std::move(r.siteNum));
    st_.imported = true;
    wait.restore();
    st_.dialogs().msgBox(importReportText(s.SiteCount(), r.rejectCount), forms::Buttons::OK,
                         "TAVO-Quendle File Import Message");
    // The new sites have not been exported, so an export of the old ones no longer counts at exit.
    s.OutputSaved = false;
    if (s.SiteCount() >= 1) {
        // Rows are split by the distance between consecutive sites, so the distances must be fresh
        // before Assign_Row. Without sites there is nothing to measure or split.
        calculateCurrentDistance(s);
        Assign_Row();
    }
    // Assign_Row sets the menus itself, but it is skipped when there are no sites, and the entries
    // must follow the store then too.
    SetMenuStates();
    // Told once the sites, their distances and rows are all in place. The row plot panel
    // showed the old sites.
    RowPanel->closeForChange();
    st_.dataChanged(kind::All, this);
    return true;
}

void frmMain::Calculate_Distance() {
    // The namespace is needed in these methods: the bare name would find the member itself and not
    // the free function.
    quendle::Calculate_Distance(st_.store);
}
void frmMain::Calculate_X_Distance() {
    quendle::Calculate_X_Distance(st_.store);
}
void frmMain::Calculate_Y_Distance() {
    quendle::Calculate_Y_Distance(st_.store);
}
void frmMain::Calculate_NumPoints() {
    quendle::Calculate_NumPoints(st_.store);
}

// Splits the sites into rows and sets the menus whatever the result. When the row limit is reached
// it shows the message and opens the row editor, where the rows can be calculated again; the
// caller gets the result but need not report it.
RowAssignment frmMain::Assign_Row() {
    const RowAssignment r = quendle::Assign_Row(st_.store);
    if (r == RowAssignment::TooManyRows) {
        st_.dialogs().msgBox("Too many rows: Please specify a larger distance value");
        st_.windows.show<frmDataEdit>([this] { return new frmDataEdit(st_, *this); });
    }
    SetMenuStates();
    return r;
}

} // namespace quendle
