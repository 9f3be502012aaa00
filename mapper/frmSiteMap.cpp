// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSiteMap.h"

#include "common/chartoutput.h"
#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "forms/picturebox.h"
#include "forms/printer.h"
#include "forms/processes.h"
#include "forms/screen_reader.h"
#include "frmDDSettings.h"
#include "mapper/data/ranges.h"
#include "mapper/main_view.h"
#include "mapper/tiles/drawdown.h"
#include "mapper/tiles/tlreport.h"
#include "runtime/convert.h"
#include "runtime/index.h"
#include "runtime/numtext.h"
#include "runtime/overwrite_guard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace mapper {

namespace {

// Shows survey sites on a square map and lets the user pick pairs of low draw-down points that
// define tile lines, then fits, draws, prints and saves those lines. The usual path is grid,
// Define, two clicks, Thread, Assign and Optimize, after which the report and the draw-down map
// open up; buttons and menu items are switched on and off to keep that order. The calculations are
// done by functions in tiles that work on the shared finder state f_, while the methods here
// handle input and painting. Some values travel through text boxes: the cursor position, the
// signal threshold and the line and point counts are read back from their text.
constexpr const char* Title = "TAVO-Lorvane";

using rt::at;

// How often the map is shown while many dots are drawn.
constexpr int RowsPerRefresh = 250;

} // namespace

// The finder data lives in the shared map state and can outlast a window, which is why formLoad
// resets the picking fields instead of relying on fresh ones.
frmSiteMap::frmSiteMap(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main), f_(state.finder) {
    setObjectName("frmSiteMap");
    setWindowTitle(" Tile Line Finder");
    buildControls();
    buildMenus();
    // The size leaves a margin of 120 around the controls: the right-hand frames start at 6780 and
    // are 3480 wide, so they end at 10260 of 10380.
    setClientSizeTwips(10380, 7200);
    // New rows, columns or coordinates leave the points and lines of this window behind.
    holdData(kind::All);
}

void frmSiteMap::buildControls() {
    lblSMT = place(new QLabel, "lblSMT", 120, 120, 6500, 300);
    lblSMT->setAlignment(Qt::AlignCenter);
    MGrid = place(new forms::PictureBox, "MGrid", 120, 480, 6500, 6500);
    // Drawing on the map uses fractions from 0 to 1, with 0,0 at the top left. Survey coordinates
    // must therefore be scaled by f_.Box, and their y turned over, before they are drawn.
    MGrid->setScale(0, 0, 1, 1);
    // Without tracking, Qt reports mouse moves only while a button is held, and the location boxes
    // would not follow the pointer.
    MGrid->setMouseTracking(true);
    MGrid->installEventFilter(this);

    const int fx = 6780;
    frameThread = place(new QGroupBox("Tile Line Threading"), "frameThread", fx, 120, 3480, 2880);
    auto button = [this](const char* name, const char* caption, int left, int top) {
        return place(new QPushButton(caption), name, left, top, 1560, 375, frameThread);
    };
    cmdDefine = button("cmdDefine", "Define", 120, 300);
    cmdThread = button("cmdThread", "Thread", 1800, 300);
    cmdUndo = button("cmdUndo", "Undo", 120, 735);
    cmdDone = button("cmdDone", "Assign", 1800, 735);
    // These boxes are locked because their text is also data: optimize and MakeTLInfoFile read the
    // line and point counts back from it.
    auto readout = [this](const char* name, const char* text, int top) {
        auto* t = place(new forms::TextBox, name, 2160, top, 1200, 315, frameThread);
        t->setText(text);
        t->setLocked(true);
        return t;
    };
    lblT = place(new QLabel("# of Threads:"), "lblT", 120, 1260, 1980, 255, frameThread);
    txtThreads = readout("txtThreads", "0", 1230);
    lblD = place(new QLabel("# of DD points:"), "lblD", 120, 1650, 1980, 255, frameThread);
    txtDDPs = readout("txtDDPs", "0", 1620);
    Label5 = place(new QLabel("Precision (%)"), "Label5", 120, 2070, 1980, 255, frameThread);
    txtP = readout("txtP", "1.5", 2040);
    HSP = place(new forms::ScrollBar(Qt::Horizontal), "HSP", 120, 2460, 3240, 255, frameThread);
    // The bar counts tenths of a percent, so 10 to 30 means 1.0 to 3.0 %. Its start value of 15 is
    // set before the signals are connected, so HSP_Change does not run for it; the "1.5" above and
    // the 0.015 in formLoad have to be kept in step with it by hand.
    HSP->setRange(10, 30);
    HSP->setPageStep(5);
    HSP->setSingleStep(1);
    HSP->setValue(15);
    HSP->setAccessibleName(Label5->text());
    forms::setReadOut(HSP, txtP);

    frameReDisplay =
        place(new QGroupBox("Pattern Re-display Options"), "frameReDisplay", fx, 3120, 3480, 2400);
    LblDDS = place(new QLabel("Lateral drawdown:"), "LblDDS", 120, 300, 2040, 255, frameReDisplay);
    static const char* names[5] = {"optLD0", "optLD1", "optLD2", "optLD3", "optLD4"};
    static const char* captions[5] = {"none", "narrow", "moderate", "moderately wide", "wide"};
    for (int i = 0; i < 5; ++i)
        optLD[at(i)] = place(new forms::OptionButton(captions[i]), names[i], 120, 600 + 330 * i,
                             2040, 300, frameReDisplay);
    optLD[0]->setChecked(true);
    Label2 = place(new QLabel("Signal"), "Label2", 2280, 300, 1140, 255, frameReDisplay);
    Label3 = place(new QLabel("Drop-off:"), "Label3", 2280, 540, 1140, 255, frameReDisplay);
    VSD = place(new forms::ScrollBar(Qt::Vertical), "VSD", 2280, 840, 255, 1200, frameReDisplay);
    VSD->setRange(0, 100);
    VSD->setPageStep(5);
    VSD->setSingleStep(1);
    VSD->setValue(0);
    txtSSD = place(new forms::TextBox, "txtSSD", 2640, 1260, 720, 315, frameReDisplay);
    txtSSD->setText("0");
    txtSSD->setLocked(true);
    // The bar and its read-out share the caption over them.
    VSD->setAccessibleName(Label2->text() + " " + Label3->text());
    txtSSD->setAccessibleName(VSD->accessibleName());
    forms::setReadOut(VSD, txtSSD);
    Label4 = place(new QLabel("0 to 100% msd"), "Label4", 1980, 2070, 1440, 255, frameReDisplay);

    lblCursor = place(new QLabel("Cursor Location:"), "lblCursor", fx, 5700, 1680, 255);
    opt1ddp = place(new forms::OptionButton("1 ddp"), "opt1ddp", fx + 1740, 5670, 840, 300);
    opt5ddp = place(new forms::OptionButton("5 ddp"), "opt5ddp", fx + 2640, 5670, 840, 300);
    lblXloc = place(new QLabel("X-location:"), "lblXloc", fx, 6090, 1260, 255);
    txtXloc = place(new forms::TextBox, "txtXloc", fx + 1320, 6060, 2160, 315);
    lblYloc = place(new QLabel("Y-location:"), "lblYloc", fx, 6480, 1260, 255);
    txtYloc = place(new forms::TextBox, "txtYloc", fx + 1320, 6450, 2160, 315);
    // The two places choices are one group of their own, apart from the other buttons.
    auto* places = new QButtonGroup(this);
    places->addButton(opt1ddp);
    places->addButton(opt5ddp);
    txtXloc->setLocked(true);
    txtYloc->setLocked(true);

    connect(cmdDefine, &QPushButton::clicked, this, &frmSiteMap::cmdDefine_Click);
    connect(cmdThread, &QPushButton::clicked, this, &frmSiteMap::cmdThread_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmSiteMap::cmdUndo_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmSiteMap::cmdDone_Click);
    // Change and Scroll lead to the same handler, here and for VSD, so that the read-out also
    // follows while the bar is being dragged.
    connect(HSP, &forms::ScrollBar::Change, this, &frmSiteMap::HSP_Change);
    connect(HSP, &forms::ScrollBar::Scroll, this, &frmSiteMap::HSP_Change);
    connect(VSD, &forms::ScrollBar::Change, this, &frmSiteMap::VSD_Change);
    connect(VSD, &forms::ScrollBar::Scroll, this, &frmSiteMap::VSD_Change);
    // The index is captured by value, so each button reports its own position, which optLD_Click
    // turns into the lateral level.
    for (int i = 0; i < 5; ++i)
        connect(optLD[at(i)], &forms::OptionButton::Click, this, [this, i] { optLD_Click(i); });
    connect(opt1ddp, &forms::OptionButton::Click, this, &frmSiteMap::opt1ddp_Click);
    connect(opt5ddp, &forms::OptionButton::Click, this, &frmSiteMap::opt5ddp_Click);
}

void frmSiteMap::buildMenus() {
    mnusubD = addMenu("mnusubD", "Display");
    mnusubGrid = addItem(mnusubD, "mnusubGrid",
                         "Display survey grid (with all minimum draw down points identified)");
    mnusubView = addItem(mnusubD, "mnusubView", "View optimized tile line equation(s)");
    mnusubCFM = addItem(mnusubD, "mnusubCFM", "Display a final, optimized draw-down map");
    mnusubOpts = addMenu("mnusubOpts", "Optimize");
    mnusubOTL = addMenu("mnusubOTL", "Optimize tile line threading", mnusubOpts);
    mnusubOTLP = addItem(mnusubOTL, "mnusubOTLP", "Force all tile lines to be parallel");
    mnusubOTLI = addItem(mnusubOTL, "mnusubOTLI", "Optimize each tile line individually");
    mnusubP = addMenu("mnusubP", "Print");
    mnusubPrintD = addItem(mnusubP, "mnusubPrintD", "Print currently displayed Tile Line Map");
    mnusubSaveAsBit = addItem(mnusubP, "mnusubSaveAsBit", "Save Map as Bitmap");
    mnusubSaveRawTLD = addItem(mnusubP, "mnusubSaveRawTLD", "Save identified TL-DD points");
    // The raw points can be saved only after optimize has succeeded, which is where this item is
    // enabled.
    mnusubSaveRawTLD->setEnabled(false);
    mnusubH = addMenu("mnusubH", "Help");
    mnusubGTLHelp =
        addItem(mnusubH, "mnusubGTLHelp", "Tips for identifying and mapping tile lines");
    mnusubSSMapHelp = addItem(mnusubH, "mnusubSSMapHelp", "Navigating the Tile Line Finder Menu");
    mnusubOSHelp = addItem(mnusubH, "mnusubOSHelp", "Using the On-screen interactive Controls");
    mnusubR = addMenu("mnusubR", "Return");
    mnusubRx = addItem(mnusubR, "mnusubRx", "Close Tile Line Finder Window");

    const std::pair<QAction*, void (frmSiteMap::*)()> handlers[] = {
        {mnusubGrid, &frmSiteMap::mnusubGrid_Click},
        {mnusubView, &frmSiteMap::mnusubView_Click},
        {mnusubCFM, &frmSiteMap::mnusubCFM_Click},
        {mnusubOTLP, &frmSiteMap::mnusubOTLP_Click},
        {mnusubOTLI, &frmSiteMap::mnusubOTLI_Click},
        {mnusubGTLHelp, &frmSiteMap::mnusubGTLHelp_Click},
        {mnusubSSMapHelp, &frmSiteMap::mnusubSSMapHelp_Click},
        {mnusubOSHelp, &frmSiteMap::mnusubOSHelp_Click},
        {mnusubRx, &frmSiteMap::mnusubRx_Click},
        {mnusubPrintD, &frmSiteMap::mnusubPrintD_Click},
        {mnusubSaveAsBit, &frmSiteMap::mnusubSaveAsBit_Click},
        {mnusubSaveRawTLD, &frmSiteMap::mnusubSaveRawTLD_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Brings window and finder back to the state before any line exists. The threading and re-display
// frames stay hidden until mnusubGrid_Click has drawn a map to work on, and the view and draw-down
// map items stay disabled until optimize has produced fitted lines.
void frmSiteMap::formLoad() {
    copyBackColour(main_.openerWidget());
    lblSMT->setText(QString());
    LoadDDPoints();
    frameReDisplay->setVisible(false);
    frameThread->setVisible(false);
    ShowCursorControls(false);
    f_.PrecisionFrac = 0.015;
    f_.ThreadCount = 0;
    // Lines are numbered from 1, so entry 0 is an unused filler and the table holds ThreadCount +
    // 1 entries. With no lines that makes one entry.
    f_.ThreadTable.assign(1, tiles::ThreadRecord{});
    // A line half picked before the window closed has no record any more.
    f_.PickMode = false;
    f_.PickCount = 0;
    mnusubView->setEnabled(false);
    mnusubCFM->setEnabled(false);
    // The last three values are the class limits that legendLines prints, and they must fall from
    // one to the next for its ranges to make sense.
    f_.DDCutOff = {0, 0, -10, -20, -30};
    f_.DDMapMode = false;
    cmdThread->setEnabled(false);
    cmdUndo->setEnabled(false);
    cmdDone->setEnabled(false);
}

void frmSiteMap::LoadDDPoints() {
    tiles::LoadDDPoints(f_, st_.data);
}

void frmSiteMap::FindXYMinMax() {
    tiles::FindXYMinMax(f_, st_.data);
}

// Rows are counted from 1 here, as in f_.DDRow and the picks.
void frmSiteMap::dot(int row) {
    MGrid->pset(tiles::ScreenX(f_, row), tiles::ScreenY(f_, row));
}

// Draws the border and then one dot for each site. Sites of class 2 are white and the remaining
// ones take the colour number passed in other: 4 for the survey and optimized maps, 1 for the
// draw-down map. The caller clears the picture first if old content must go.
void frmSiteMap::drawFrameAndSites(int other) {
    MGrid->setDrawWidth(2);
    MGrid->setForeColour(forms::qbColor(0));
    MGrid->box(0, 0, 1, 1, false);
    MGrid->setDrawWidth(1);
    const QColor white = forms::qbColor(15), below = forms::qbColor(other);
    for (int i = 1; i <= f_.MapRows; ++i) {
        // DDClass is indexed from 0 while map rows start at 1, hence i - 1: row 1 reads entry 0.
        MGrid->setForeColour(st_.data.DDClass[at(i - 1)] == 2 ? white : below);
        dot(i);
        if (i % RowsPerRefresh == 0)
            MGrid->refresh();
    }
    MGrid->refresh();
}

// The limits are found and the box squared before the first dot, because lines and the cursor
// position are later converted through the same f_.Box. The draw-down points come last, with a
// wider pen, so that they cover the small site dots under them.
void frmSiteMap::DrawSurveyGrid() {
    FindXYMinMax();
    tiles::SquareMapBox(f_.Box);
    drawFrameAndSites(4);
    MGrid->setDrawWidth(4);
    MGrid->setForeColour(forms::qbColor(4));
    for (int k = 1; k <= f_.NumDDP; ++k)
        dot(f_.DDRow[at(k)]);
    MGrid->refreshNow();
}

// Filters the view without redrawing the map. A point that is filtered out is painted over in
// white and one that passes gets colour 4, so every point has to be visited each time: one hidden
// by an earlier setting reappears only because it is painted again. The point data itself is left
// alone.
void frmSiteMap::RedisplayDDPoints(int level, double threshold) {
    forms::WaitCursor busy(*this);
    MGrid->setDrawWidth(4);
    for (int k = 1; k <= f_.NumDDP; ++k) {
        const bool hidden = tiles::FilteredOut(f_, st_.data, k, level, threshold);
        MGrid->setForeColour(forms::qbColor(hidden ? 15 : 4));
        dot(f_.DDRow[at(k)]);
    }
    MGrid->refreshNow();
}

// Showing the controls also goes back to one decimal place, whatever was chosen before; hiding
// them leaves the choice as it is.
void frmSiteMap::ShowCursorControls(bool show) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblCursor, lblXloc, lblYloc, txtXloc, txtYloc,
                                                      opt1ddp, opt5ddp})
        w->setVisible(show);
    if (show) {
        opt1ddp->select();
        forms::markChosen(opt1ddp, true);
        forms::markChosen(opt5ddp, false);
    }
}

void frmSiteMap::mnusubGrid_Click() {
    // Every site at one position leaves no window to map into: nothing is drawn, and the
    // threading that starts from the map stays closed.
    if (SitesAtOnePosition(st_.data.DataMat, st_.data.RowCount)) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(OnePositionMessage("A tile line map"), forms::Buttons::OK, Title);
        return;
    }
    MGrid->cls();
    DrawSurveyGrid();
    lblSMT->setText("Apparent Negative Draw Down Points");
    forms::repaintNow(lblSMT);
    frameReDisplay->setVisible(true);
    frameThread->setVisible(true);
    ShowCursorControls(true);
    for (int i = 0; i < 5; ++i)
        forms::markChosen(optLD[at(i)], i == 0);
    // The item serves for the first drawing only. Later changes to the map come from
    // cmdDone_Click, optimize and DrawFinalDDMap, which repaint it themselves.
    mnusubGrid->setEnabled(false);
}

void frmSiteMap::mnusubView_Click() {
    // After a failed write the file there is an earlier report, not this map's.
    if (MakeTLInfoFile())
        forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                    tlInfoPath(), Title);
}

void frmSiteMap::mnusubCFM_Click() {
    // This flag later makes mnusubPrintD_Click look for the settings window and take the legend
    // picture from it.
    f_.DDMapMode = true;
    st_.windows.show<frmDDSettings>([this] { return new frmDDSettings(st_, *this); });
}

void frmSiteMap::optLD_Click(int index) {
    for (int i = 0; i < 5; ++i)
        forms::markChosen(optLD[at(i)], i == index);
    // The level is the negated button index, so "none" gives 0 and "moderately wide", index 3,
    // gives -3. It is kept in f_ because VSD_Change filters with it too.
    f_.LateralLevel = -index;
    RedisplayDDPoints(f_.LateralLevel, 0);
}

// The text written here is more than a display: FindNearestDDPoint reads its threshold from
// txtSSD, so it must be updated together with the bar.
void frmSiteMap::VSD_Change() {
    txtSSD->setText(QString::number(VSD->value()));
    forms::repaintNow(txtSSD);
    RedisplayDDPoints(f_.LateralLevel, VSD->value());
}

// The bar value is turned into a percentage for display and a fraction for calculation: 15 becomes
// "1.5" and 0.015, and 30 becomes "3.0" and 0.03.
void frmSiteMap::HSP_Change() {
    txtP->setText(QString::fromStdString(rt::format(HSP->value() / 10.0, "0.0")));
    f_.PrecisionFrac = HSP->value() / 1000.0;
}

void frmSiteMap::opt1ddp_Click() {
    forms::markChosen(opt1ddp, true);
    forms::markChosen(opt5ddp, false);
}

void frmSiteMap::opt5ddp_Click() {
    forms::markChosen(opt5ddp, true);
    forms::markChosen(opt1ddp, false);
}

// Turns a position on the picture into survey coordinates. The picture's v grows downward and the
// survey's y upward, hence 1 - v. With a box from 100 to 300 in x and 0 to 200 in y, the position
// 0.25, 0.25 gives x = 150 and y = 150.
void frmSiteMap::MGrid_MouseMove(double u, double v) {
    MGrid->setCursor(f_.PickMode ? Qt::CrossCursor : Qt::ArrowCursor);
    const tiles::MapBox& b = f_.Box;
    const double x = u * (b.xmax - b.xmin) + b.xmin, y = (1 - v) * (b.ymax - b.ymin) + b.ymin;
    // The number of places also affects picking, since the nearest point is searched from the
    // rounded text: with "1 ddp" an x of 150.26 is searched as 150.3.
    const char* pattern = opt1ddp->isChecked() ? "0.0" : "0.00000";
    txtXloc->setText(QString::fromStdString(rt::format(x, pattern)));
    txtYloc->setText(QString::fromStdString(rt::format(y, pattern)));
    forms::repaintNow(txtXloc);
    forms::repaintNow(txtYloc);
}

// Searches from the position shown in the location boxes, not from the event, so MGrid_MouseMove
// must have run for the same position first; eventFilter sees to that. The caller treats a result
// of 0 or less as no point found.
int frmSiteMap::FindNearestDDPoint() {
    return tiles::FindNearestDDPoint(f_, st_.data, txtXloc->text().toDouble(),
                                     txtYloc->text().toDouble(), txtSSD->text().toDouble());
}

void frmSiteMap::MarkDDPoint(int row, bool picked) {
    MGrid->setDrawWidth(4);
    MGrid->setForeColour(forms::qbColor(picked ? 9 : 4));
    dot(row);
    MGrid->refresh();
}

// Starts a new line but adds no record yet; that happens at the first pick. Define and Assign stay
// disabled until the line has been drawn by cmdThread_Click or given up by cmdUndo_Click, so that
// no line is assigned with only one end.
void frmSiteMap::cmdDefine_Click() {
    f_.PickMode = true;
    f_.PickCount = 0;
    cmdDefine->setEnabled(false);
    cmdDone->setEnabled(false);
    cmdUndo->setEnabled(false);
}

// Takes the first and then the second end of a line. Clicks outside pick mode, or with no point
// found, change nothing.
void frmSiteMap::MGrid_MouseDown(double, double) {
    if (!f_.PickMode || f_.NumDDP == 0)
        return;
    const int r = FindNearestDDPoint();
    if (r <= 0)
        return;
    // A line needs two distinct places: a second pick on the first point gives it no direction.
    if (f_.PickCount == 1 && (r == f_.FirstPick || (f_.SiteX[at(r)] == f_.SiteX[at(f_.FirstPick)] &&
                                                    f_.SiteY[at(r)] == f_.SiteY[at(f_.FirstPick)])))
        return;
    ++f_.PickCount;
    cmdUndo->setEnabled(true);
    if (f_.PickCount == 1) {
        // The record is created at the first pick. For the first line ThreadCount becomes 1 and
        // the table grows to two entries, with the new record at index 1. The second pick fills
        // row2 of that same record.
        ++f_.ThreadCount;
        f_.FirstPick = r;
        f_.ThreadTable.resize(at(f_.ThreadCount + 1));
        f_.ThreadTable[at(f_.ThreadCount)].row1 = r;
    } else {
        f_.SecondPick = r;
        f_.ThreadTable[at(f_.ThreadCount)].row2 = r;
    }
    MarkDDPoint(r, true);
    if (f_.PickCount == 2) {
        cmdThread->setEnabled(true);
        // With both ends known, further clicks are ignored until Define is pressed or the second
        // pick is undone.
        f_.PickMode = false;
    }
}

// Draws the line between the two picks and only now raises the displayed count, so txtThreads
// counts drawn lines while f_.ThreadCount already includes one that is still being picked. Undo
// stays enabled and can still take the line back.
void frmSiteMap::cmdThread_Click() {
    MGrid->setDrawWidth(1);
    MGrid->setForeColour(forms::qbColor(9));
    MGrid->line(tiles::ScreenX(f_, f_.FirstPick), tiles::ScreenY(f_, f_.FirstPick),
                tiles::ScreenX(f_, f_.SecondPick), tiles::ScreenY(f_, f_.SecondPick));
    MGrid->refreshNow();
    txtThreads->setText(QString::number(f_.ThreadCount));
    forms::repaintNow(txtThreads);
    cmdThread->setEnabled(false);
    cmdDefine->setEnabled(true);
    cmdDone->setEnabled(true);
}

// Steps back one pick at a time. With one pick left the whole record is dropped and the count goes
// down. With two picks only the second is released: the record stays, PickCount returns to 1 and
// pick mode resumes, so the next click chooses a new second end.
void frmSiteMap::cmdUndo_Click() {
    if (f_.PickCount == 1) {
        MarkDDPoint(f_.FirstPick, false);
        --f_.ThreadCount;
        f_.ThreadTable.resize(at(f_.ThreadCount + 1));
        f_.PickCount = 0;
        cmdDone->setEnabled(true);
        cmdDefine->setEnabled(true);
        cmdUndo->setEnabled(false);
        return;
    }
    MarkDDPoint(f_.SecondPick, false);
    --f_.PickCount;
    // Thread is enabled between the second pick and the drawing, so a disabled button here means
    // the line is already on the map. It is then erased by drawing it again in white, and the
    // read-out drops by one: with two lines it goes from 2 to 1, although ThreadCount stays 2 for
    // the record still in progress.
    if (!cmdThread->isEnabled()) {
        MGrid->setDrawWidth(1);
        MGrid->setForeColour(forms::qbColor(15));
        MGrid->line(tiles::ScreenX(f_, f_.FirstPick), tiles::ScreenY(f_, f_.FirstPick),
                    tiles::ScreenX(f_, f_.SecondPick), tiles::ScreenY(f_, f_.SecondPick));
        MGrid->refreshNow();
        txtThreads->setText(QString::number(f_.ThreadCount - 1));
        forms::repaintNow(txtThreads);
    }
    cmdThread->setEnabled(false);
    f_.PickMode = true;
}

void frmSiteMap::AssignDDPoints() {
    const int n = tiles::AssignDDPoints(f_);
    txtDDPs->setText(QString::number(n));
    forms::repaintNow(txtDDPs);
}

// Colours the points by their assignment: a value above 0 in DDAssign gives colour 2, and the rest
// are painted white and so vanish from the map. DDAssign and DDRow share the index k.
void frmSiteMap::DrawAssignedPoints() {
    forms::WaitCursor busy(*this);
    MGrid->setDrawWidth(4);
    for (int k = 1; k <= f_.NumDDP; ++k) {
        MGrid->setForeColour(forms::qbColor(f_.DDAssign[at(k)] > 0 ? 2 : 15));
        dot(f_.DDRow[at(k)]);
    }
    MGrid->refreshNow();
}

// Draws each line across the middle 90 % of the box. Form 1 means y = a + b * x; otherwise x = a +
// b * y, which keeps the slope finite even for a vertical line.
void frmSiteMap::DrawThreadLines() {
    MGrid->setDrawWidth(1);
    MGrid->setForeColour(forms::qbColor(2));
    const tiles::MapBox& b = f_.Box;
    const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    for (int t = 1; t <= f_.ThreadCount; ++t) {
        const tiles::ThreadRecord& r = f_.ThreadTable[at(t)];
        if (r.form == 1) {
            const double xa = b.xmin + 0.05 * w, xb = b.xmin + 0.95 * w;
            const double ya = r.a + r.b * xa, yb = r.a + r.b * xb;
            // With a box from 0 to 100 both ways, a = 10 and b = 0.5, the ends are y = 12.5 at x =
            // 5 and y = 57.5 at x = 95, drawn from 0.05, 0.875 to 0.95, 0.425.
            MGrid->line(0.05, 1 - (ya - b.ymin) / h, 0.95, 1 - (yb - b.ymin) / h);
        } else {
            const double ya = b.ymin + 0.05 * h, yb = b.ymin + 0.95 * h;
            const double xa = r.a + r.b * ya, xb = r.a + r.b * yb;
            MGrid->line((xa - b.xmin) / w, 0.95, (xb - b.xmin) / w, 0.05);
        }
    }
    MGrid->refreshNow();
}

// Points are assigned first because the drawing below reads the result. The map is then rebuilt
// from scratch, which removes the pick marks, and the layers go on in order: sites, assigned
// points, lines. Undo is disabled, so lines drawn so far can no longer be taken back.
void frmSiteMap::cmdDone_Click() {
    // With no draw-down point there is nothing to assign.
    if (f_.NumDDP == 0)
        return;
    AssignDDPoints();
    MGrid->cls();
    DrawSurveyGrid();
    DrawAssignedPoints();
    DrawThreadLines();
    cmdDefine->setEnabled(true);
    cmdThread->setEnabled(false);
    cmdUndo->setEnabled(false);
    lblSMT->setText("Threaded (non-optimized) Tile Lines");
}

// Checks the input, asks for confirmation, fits the lines and shows the result. A parallel fit
// needs at least 5 assigned points and 2 lines, an individual one 3 and 1, so 4 points on 2 lines
// are refused for the first and pass this check for the second. The counts come from the
// read-outs, so points count only after Assign.
void frmSiteMap::optimize(bool parallel) {
    if (f_.NumDDP == 0)
        return;
    auto& dlg = st_.dialogs();
    const int points = txtDDPs->text().toInt(), lines = txtThreads->text().toInt();
    if (points < (parallel ? 5 : 3) || lines < (parallel ? 2 : 1)) {
        dlg.msgBox(parallel ? "You need to define and assign at least two tile lines before "
                              "invoking this procedure."
                            : "You need to define and assign at least one tile line before "
                              "invoking this procedure.",
                   forms::Buttons::OK, Title);
        return;
    }
    // A line needs two assigned points apart along it; refuse the run rather than fit some.
    const std::vector<int> bad = tiles::UnfittableLines(f_);
    if (!bad.empty()) {
        dlg.msgBox(tiles::UnfittableMessage(bad), forms::Buttons::OK, Title);
        return;
    }
    if (dlg.msgBox(std::string("Please be aware that you can define NO additional tile lines, "
                               "once this procedure is invoked.\n") +
                       (parallel ? "Note: this procedure will optimize all tile lines to have "
                                   "PARALLEL slopes.\n"
                                 : "Note: this procedure will optimize each tile line "
                                   "individually.\n") +
                       "Are you sure you wish to continue?",
                   forms::Buttons::YesNo, Title) != forms::Answer::Yes)
        return;
    forms::WaitCursor busy(*this);
    f_.FitMode = parallel ? "Parallel" : "Individual";
    tiles::DefineFinalLineMatrix(f_);
    // The lines were found fittable above; a fit that fails all the same stops here, before
    // anything is drawn from a half-filled table.
    rt::Outcome fitted = rt::Outcome::success();
    // The loop ends at the first line that fails, and fitted keeps that message for the user. The
    // values returned in b0 and b1 are not used here; the drawing takes its lines from
    // f_.FinalLineMatrix.
    for (int t = 1; t <= f_.ThreadCount && fitted.ok; ++t) {
        double b0 = 0, b1 = 0;
        fitted = tiles::CrunchTLDDPdata(f_, t, 2, b0, b1);
    }
    if (fitted.ok && parallel)
        fitted = tiles::ForceParallelSlopes(f_);
    if (!fitted.ok) {
        // The normal pointer has to be back before the message box opens, as busy would otherwise
        // hold the wait cursor until the method returns.
        busy.restore();
        dlg.msgBox(fitted.message, forms::Buttons::OK, Title);
        return;
    }
    tiles::SortFinalLineInfo(f_);
    DrawOptTileLineMap();
    // Hiding the threading frame enforces what the question announced: no more lines can be
    // defined. Both optimize items stay enabled, so the same lines can be fitted again in the
    // other mode.
    frameThread->setVisible(false);
    frameReDisplay->setVisible(false);
    mnusubGrid->setEnabled(false);
    mnusubView->setEnabled(true);
    mnusubCFM->setEnabled(true);
    mnusubSaveRawTLD->setEnabled(true);
    lblSMT->setText("Optimized Tile Line Locations");
}

void frmSiteMap::mnusubOTLI_Click() {
    optimize(false);
}

void frmSiteMap::mnusubOTLP_Click() {
    optimize(true);
}

// Repaints the map with the fitted lines only, without the enlarged draw-down points. Each number
// is the one stored in the line's record, not the loop index, and is set 0.005 of the map's width
// and height away from the line's second end so that it does not sit on the line.
void frmSiteMap::DrawOptTileLineMap() {
    MGrid->cls();
    drawFrameAndSites(4);
    MGrid->setDrawWidth(2);
    MGrid->setForeColour(forms::qbColor(0));
    QFont font = MGrid->font();
    font.setPointSize(8);
    font.setBold(false);
    MGrid->setTextFont(font);
    const tiles::MapBox& b = f_.Box;
    const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    for (int i = 1; i <= f_.ThreadCount; ++i) {
        const tiles::FinalLine& r = f_.FinalLineMatrix[at(i)];
        const tiles::Segment s = tiles::FittedSegment(f_, r);
        const double sx = (s.x1 - b.xmin) / w, sy = (s.y1 - b.ymin) / h;
        const double ex = (s.x2 - b.xmin) / w, ey = (s.y2 - b.ymin) / h;
        MGrid->line(sx, 1 - sy, ex, 1 - ey);
        MGrid->setCurrent(ex + 0.005, 1 - ey + 0.005);
        MGrid->printText(" " + QString::number(static_cast<int>(r.number)) + " ");
    }
    MGrid->refreshNow();
}

void frmSiteMap::mnusubGTLHelp_Click() {
    common::ShowHelpDoc(st_, "37");
}
void frmSiteMap::mnusubSSMapHelp_Click() {
    common::ShowHelpDoc(st_, "38");
}
void frmSiteMap::mnusubOSHelp_Click() {
    common::ShowHelpDoc(st_, "39");
}

void frmSiteMap::mnusubRx_Click() {
    close();
}

void frmSiteMap::SetCutOffs(double c) {
    tiles::SetCutOffs(f_, c);
}

// The crossings and line ends are computed before the drawing, which reads them from f_. It relies
// on fitted lines, so optimize must have succeeded first.
void frmSiteMap::DrawFinalDDMap() {
    forms::WaitCursor busy(*this);
    FindAllOptDDL();
    ComputeOptLineEndPoints();
    DrawOptDDLs();
    lblSMT->setText("Estimated Relative % Draw-down Map");
}

void frmSiteMap::FindAllOptDDL() {
    tiles::FindAllOptDDL(f_, st_.data);
}

void frmSiteMap::ComputeOptLineEndPoints() {
    tiles::ComputeOptLineEndPoints(f_);
}

// Paints the lines first and the crossings over them. With TLOnly set, only the lines appear, in
// colour 1; otherwise they recede to colour 7 and each crossing gets a pen width and colour chosen
// from its pd.
void frmSiteMap::DrawOptDDLs() {
    MGrid->cls();
    drawFrameAndSites(1);
    const tiles::MapBox& b = f_.Box;
    const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
    auto sx = [&](double x) { return (x - b.xmin) / w; };
    auto sy = [&](double y) { return 1 - (y - b.ymin) / h; };
    QFont font = MGrid->font();
    font.setPointSize(8);
    font.setBold(false);
    MGrid->setTextFont(font);
    for (int t = 1; t <= f_.ThreadCount; ++t) {
        const tiles::FinalLine& r = f_.FinalLineMatrix[at(t)];
        const tiles::Segment s = tiles::FittedSegment(f_, r);
        MGrid->setDrawWidth(2);
        MGrid->setForeColour(forms::qbColor(f_.TLOnly ? 1 : 7));
        MGrid->line(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2));
        // The number stands at the line's right end, or at the first end of a steep line.
        const bool second = r.form == 1;
        MGrid->setForeColour(forms::qbColor(0));
        MGrid->setCurrent(sx(second ? s.x2 : s.x1) + 0.005, sy(second ? s.y2 : s.y1) + 0.005);
        MGrid->printText(
            QString::fromStdString(rt::displayNumber(static_cast<int>(r.number)) + " "));
    }
    MGrid->refresh();
    if (!f_.TLOnly) {
        for (const tiles::DDCrossing& c : f_.OptDDL) {
            MGrid->setDrawWidth(tiles::SetDW(f_, c.pd));
            MGrid->setForeColour(forms::qbColor(tiles::SetFC(f_, c.pd)));
            MGrid->pset(sx(c.x), sy(c.y));
            // A crossing with pd above 0 also gets a thin ring in colour 4 around its dot.
            if (c.pd > 0) {
                MGrid->setDrawWidth(1);
                MGrid->setForeColour(forms::qbColor(4));
                MGrid->circle(sx(c.x), sy(c.y), 0.005);
            }
        }
    }
    MGrid->refreshNow();
}

// MakeTLInfoFile and the editor call in mnusubView_Click both take the path from here, so the file
// opened is the one just written.
rt::Path frmSiteMap::tlInfoPath() const {
    return rt::joinPath(st_.appDir, "data") / "TLInfo.txt";
}

bool frmSiteMap::MakeTLInfoFile() {
    const MapData& d = st_.data;
    // Text that does not give a 16-bit number counts as 0 in the report.
    auto count = [](const forms::TextBox* t) {
        return rt::toInt16(rt::leadingValue(t->text().toStdString())).value_or(0);
    };
    tiles::ReportHeader h;
    h.project = st_.imported.project;
    h.path = st_.imported.path;
    h.fileType = st_.imported.fileType;
    h.created = st_.imported.created;
    // The label index lies two below DeltaCol, so column 5 uses label 3. If the result falls
    // outside the label list, the header's signal is left as it was.
    const int signal = d.DeltaCol - 2;
    if (signal >= 0 && signal < static_cast<int>(d.ColLabel.size()))
        h.signal = d.ColLabel[at(signal)];
    h.threads = count(txtThreads);
    h.ddPoints = count(txtDDPs);
    h.oneDdp = opt1ddp->isChecked();
    if (const forms::Saved saved =
            forms::saveFile(st_.dialogs(), tlInfoPath(), tiles::TLInfoText(f_, h), {Title, {}});
        !saved) {
        // A file can remain unsaved without an error. Only a real failure is reported, but both
        // cases return false so that the caller does not open the editor.
        if (saved.failed())
            st_.dialogs().msgBox(rt::sysErrorText(saved.error()), forms::Buttons::OK, Title);
        return false;
    }
    return true;
}

rt::SysError frmSiteMap::DumpRawTLData(const rt::Path& path) {
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), path, tiles::RawTLDataText(f_), {Title, {}});
    if (saved)
        st_.dialogs().msgBox("All data has been saved to " + path.string(), forms::Buttons::OK,
                             Title);
    // Returns None also when nothing was saved but no error occurred, so saveThrough stays silent
    // then; the success message above appears only after an actual save.
    return saved.failed() ? saved.error() : rt::SysError::None;
}

// Builds the five legend texts from cut-offs 2 to 4. With -10, -20 and -30 they read "-10 < %DD <
// 0", "-20 < %DD < -10", "-30 < %DD < -20" and "%DD < -30", after the entry for no draw-down.
std::vector<std::string> frmSiteMap::legendLines() const {
    const auto& C = f_.DDCutOff;
    auto S = [](double x) { return rt::displayNumber(x); };
    return {"no DD (draw-down)", S(C[2]) + " < %DD < 0", S(C[3]) + " < %DD < " + S(C[2]),
            S(C[4]) + " < %DD < " + S(C[3]), "%DD < " + S(C[4])};
}

void frmSiteMap::mnusubPrintD_Click() {
    const QString old = lblSMT->text();
    const std::string answer =
        st_.dialogs().inputBox("If you would like to change the map title, please do so below:",
                               "Tavo-Lorvane Map Printing Routine", old.toStdString());
    lblSMT->setText(QString::fromStdString(answer));
    // An empty answer cancels the print and puts the old title back. Any other answer stays on the
    // window as the map's title after printing.
    if (answer.empty()) {
        lblSMT->setText(old);
        return;
    }
    std::optional<forms::MapLegend> legend;
    // The legend belongs to the draw-down map with crossings only. Its picture comes from the
    // settings window, so if that window is not found the map is printed without a legend.
    if (f_.DDMapMode && !f_.TLOnly)
        if (auto* s = st_.windows.find<frmDDSettings>())
            legend = forms::MapLegend{s->VC1->image(), legendLines()};
    const std::string result = st_.platform.printer.printTitledImage(
        answer, MGrid->image(), rt::joinPath(st_.appDir, "print"), "tile-line-map",
        legend ? &*legend : nullptr);
    st_.dialogs().msgBox(
        result.empty()
            ? "An image of the current tile line pattern has been spooled to your printer..."
            : result,
        forms::Buttons::OK, Title);
}

// Shared path for both save commands: ask for a file, then let write do the work and report its
// error. If no file is chosen, nothing is written and no message appears.
void frmSiteMap::saveThrough(const forms::FileDialogOptions& opts,
                             const std::function<rt::SysError(const rt::Path&)>& write) {
    const auto chosen = st_.dialogs().saveFile(opts);
    if (!chosen)
        return;
    // The dialog asked before replacing: the file as it stands now is the user's choice.
    rt::takeAsChosen(*chosen);
    if (const rt::SysError e = write(*chosen); e != rt::SysError::None)
        st_.dialogs().msgBox(rt::sysErrorText(e), forms::Buttons::OK, Title);
}

void frmSiteMap::mnusubSaveAsBit_Click() {
    saveThrough(common::bitmapSaveDialog(st_),
                [this](const rt::Path& p) { return MGrid->saveBmp(p); });
}

void frmSiteMap::mnusubSaveRawTLD_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "Text Files (*.txt)|*.txt";
    opts.folder = rt::joinPath(st_.appDir, "data");
    // The user may type the name of a file that does not exist yet.
    opts.mustExist = false;
    saveThrough(opts, [this](const rt::Path& p) { return DumpRawTLData(p); });
}

bool frmSiteMap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MGrid &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        const QPointF p = MGrid->toUser(static_cast<QMouseEvent*>(event)->position());
        // A press is first handled as a move, so that the location boxes hold the pressed position
        // before MGrid_MouseDown searches from them. The button is not checked, so any mouse
        // button picks.
        MGrid_MouseMove(p.x(), p.y());
        if (event->type() == QEvent::MouseButtonPress)
            MGrid_MouseDown(p.x(), p.y());
    }
    // The event is passed on to the base class, so handling it here does not take it away from the
    // picture.
    return FormWindow::eventFilter(watched, event);
}

} // namespace mapper
