// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrmGraph.h"

#include "FrmMV.h"
#include "FrmPictMap.h"
#include "common/chartoutput.h"
#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "forms/picturebox.h"
#include "forms/screen_reader.h"
#include "mapper/main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/overwrite_guard.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace mapper {

namespace {

// Leads the user from a survey table to a raster map in steps: scale the sites to a unit square,
// mask areas out if wanted, choose a kernel, interpolate, accept the grid, choose a variable,
// draw, and copy the map to two output windows for printing. The steps hand their results on
// through fields of the window, chiefly XRange, YRange, ClipMask, Kernel, Grid and Raster. Order
// is kept mainly by enabling and showing controls, so a change to what one handler enables also
// changes what later handlers may rely on.
constexpr const char* Title = "TAVO-Lorvane";
constexpr const char* BoundaryFilter = "TAVO Boundary Files (*.bdy)|*.bdy";

// A half-width of n nodes spans 2n + 1 nodes, and a node is 2% of the map's side, which makes 4n +
// 2. So 0 gives 2% and 3 gives 14%.
QString kernelPercent(int halfWidth) {
    return QString::fromStdString(rt::displayNumber(4 * halfWidth + 2)) + "%";
}

// Window 1 is FrmPictMap and any other number is frmPictMap2. With make the registry shows the
// window and has a factory to build it; without make it is merely looked up, and callers must
// expect null. The casts give both branches of the conditional the same pointer type.
RasterMapWindow* outputWindow(MapState& st, RasterView& raster, int window, bool make) {
    if (window == 1)
        return make ? static_cast<RasterMapWindow*>(
                          st.windows.show<FrmPictMap>([&] { return new FrmPictMap(st, raster); }))
                    : st.windows.find<FrmPictMap>();
    return make ? static_cast<RasterMapWindow*>(
                      st.windows.show<frmPictMap2>([&] { return new frmPictMap2(st, raster); }))
                : st.windows.find<frmPictMap2>();
}

} // namespace

// Builds the controls and menus and leaves the state that depends on the table to formLoad.
FrmGraph::FrmGraph(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("FrmGraph");
    setWindowTitle("Raster Map Initialization");
    buildControls();
    buildMenus();
    setClientSizeTwips(8400, 5760);
    // A new table leaves the copies and grids of this window behind: it closes.
    holdData(kind::All);
}

FrmGraph::~FrmGraph() = default;

void FrmGraph::buildControls() {
    PictGW = place(new forms::PictureBox, "PictGW", 120, 120, 5000, 5000);
    // The map is the square from 0 to 1, with a margin of 0.05 around it for frame ticks. The y
    // axis runs downwards, so code that plots data uses 1 - v.
    PictGW->setScale(-0.05, -0.05, 1.1, 1.1);
    // Without tracking, Qt sends moves just while a button is held, and the clip rectangle has to
    // follow the pointer between two separate clicks.
    PictGW->setMouseTracking(true);
    PictGW->installEventFilter(this);
    PictGW->setAccessibleName("Raster map");

    auto button = [this](const char* name, const char* caption, const char* tip, int top,
                         int left = 5280, int width = 3000) {
        QPushButton* b = place(new QPushButton(caption), name, left, top, width, 375);
        b->setToolTip(tip);
        return b;
    };
    Command1 = button("Command1", "Initialize Raster Window",
                      " Step 1.  Initialize the raster window ", 120);
    Command3 = button("Command3", "Show I-Grid / Survey Sites",
                      " Step 2.  Load the interpolation and survey grids ", 555);
    Command2 = button("Command2", "Clip Grid", " Step 3.  (optional) Clip the interpolation grid ",
                      990, 5280, 2040);
    Command7 = button("Command7", "Done", " click here when you are done clipping the grid ", 990,
                      7380, 900);
    Command6 = button("Command6", "Load a Clip (Boundary) File",
                      " Step 3b. (optional)  Load a previously saved clip (boundary) file ", 1425);
    Command5 =
        button("Command5", "Set Kernal Size", " Step 4.  Set the interpolation kernal size ", 1860);
    HScroll1 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 5280, 2310, 2160, 255);
    HScroll2 = place(new forms::ScrollBar(Qt::Horizontal), "HScroll2", 5280, 2640, 2160, 255);
    Label1 = place(new QLabel("02%"), "Label1", 7560, 2310, 720, 255);
    Label2 = place(new QLabel("02%"), "Label2", 7560, 2640, 720, 255);
    // No caption names the bars: the percentages beside them are their values.
    HScroll1->setAccessibleName("Kernel half-width along X");
    HScroll2->setAccessibleName("Kernel half-width along Y");
    forms::setReadOut(HScroll1, Label1);
    forms::setReadOut(HScroll2, Label2);
    for (forms::ScrollBar* s : {HScroll1, HScroll2}) {
        s->setRange(0, raster::MaxHalfWidth);
        s->setSingleStep(1);
        s->setPageStep(3);
        // Set before the signals are connected further down, so building the window does not run
        // HScroll_Change on a kernel box that has no position yet.
        s->setValue(0);
    }
    Command8 =
        button("Command8", "Done", " click here after the kernal size has been defined ", 2970);
    Command4 =
        button("Command4", "Perform  Interpolation", " Step 5.  Perform the interpolation ", 3405);
    Frame1 = place(new QGroupBox("Accept Interpolation Grid"), "Frame1", 5280, 3840, 3000, 1035);
    Frame1->setToolTip(" Step 6.  Indicate if the interpolation is satisfactory ");
    Option1 = place(new forms::OptionButton("Yes"), "Option1", 240, 300, 1200, 300, Frame1);
    Option2 = place(new forms::OptionButton("No"), "Option2", 1560, 300, 1200, 300, Frame1);
    Command9 = place(new QPushButton("OK"), "Command9", 240, 630, 2520, 315, Frame1);
    forms::setFrameStep(Command9); // Enter on the answer given takes it
    Label3 = place(new QLabel("X Coordinate:"), "Label3", 5280, 4920, 1320, 255);
    Text1 = place(new forms::TextBox, "Text1", 6600, 4890, 1680, 315);
    Text1->setText("x location");
    Label4 = place(new QLabel("Y Coordinate:"), "Label4", 5280, 5280, 1320, 255);
    Text2 = place(new forms::TextBox, "Text2", 6600, 5250, 1680, 315);
    Text2->setText("y location");
    Label5 = place(new QLabel("Interpolations finished through grid node # 000"), "Label5", 120,
                   5220, 5000, 255);

    // Command1 is the one step button left usable; the handlers open the others as their input
    // becomes ready.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Command2, Command3, Command4, Command5, Command6})
        w->setEnabled(false);
    // Hidden until their step comes. The two options and Command9 are children of Frame1, so they
    // hide and show with it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Command7, Command8, HScroll1, HScroll2, Label1, Label2,
                                         Label5, Frame1, Label3, Text1, Label4, Text2})
        w->setVisible(false);

    Timer1 = new QTimer(this);
    // Not started here. Command6_Click starts it, and five ticks of 100 ms delay the load of a
    // boundary file by about half a second.
    Timer1->setInterval(100);

    connect(Command1, &QPushButton::clicked, this, &FrmGraph::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmGraph::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmGraph::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &FrmGraph::Command7_Click);
    connect(Command6, &QPushButton::clicked, this, &FrmGraph::Command6_Click);
    connect(Command5, &QPushButton::clicked, this, &FrmGraph::Command5_Click);
    connect(Command8, &QPushButton::clicked, this, &FrmGraph::Command8_Click);
    connect(Command4, &QPushButton::clicked, this, &FrmGraph::Command4_Click);
    connect(Command9, &QPushButton::clicked, this, &FrmGraph::Command9_Click);
    connect(Option1, &forms::OptionButton::Click, this, &FrmGraph::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &FrmGraph::Option2_Click);
    // Change and Scroll lead to the same handler, so the kernel box and its percentage follow
    // whichever of the two the bar sends.
    connect(HScroll1, &forms::ScrollBar::Change, this, [this] { HScroll_Change(true); });
    connect(HScroll1, &forms::ScrollBar::Scroll, this, [this] { HScroll_Change(true); });
    connect(HScroll2, &forms::ScrollBar::Change, this, [this] { HScroll_Change(false); });
    connect(HScroll2, &forms::ScrollBar::Scroll, this, [this] { HScroll_Change(false); });
    connect(Timer1, &QTimer::timeout, this, &FrmGraph::Timer1_Timer);
    // Closed while a boundary file waits to load (its timer stops with the window), the load
    // ends as a cancelled one does: the hourglass goes at once, also while the window is kept
    // for a message that is up.
    connect(this, &FormWindow::unloaded, this, [this] { loading_.reset(); });
}

void FrmGraph::buildMenus() {
    mnuP = addMenu("mnuP", "Plot");
    mnuSaveCB = addMenu("mnuSaveCB", "Save Clipping Boundaries", mnuP);
    mnuCBName = addItem(mnuSaveCB, "mnuCBName", "Specify clip (boundary) file name");
    mnuSaveCBF = addItem(mnuSaveCB, "mnuSaveCBF", "Save clip (boundary) file");
    mnuSpecs = addItem(mnuP, "mnuSpecs", "Specify Map Variable");
    mnuCreate = addItem(mnuP, "mnuCreate", "Create Map");
    mnuEnlarge = addMenu("mnuEnlarge", "Enlarge Map for Output", mnuP);
    mnuRMW1 = addItem(mnuEnlarge, "mnuRMW1", "Send to Raster Map Window 1");
    mnuViewRMW1 = addItem(mnuEnlarge, "mnuViewRMW1", "View Raster Map Window 1");
    mnuRMW2 = addItem(mnuEnlarge, "mnuRMW2", "Send to Raster Map Window 2");
    mnuViewRMW2 = addItem(mnuEnlarge, "mnuViewRMW2", "View Raster Map Window 2");
    mnuP2on1 = addItem(mnuP, "mnuP2on1", "Print both Maps");
    mnuHelp = addMenu("mnuHelp", "Help");
    mnuInstruct = addItem(mnuHelp, "mnuInstruct", "About the Raster Map Creation Process");
    mnuOS = addItem(mnuHelp, "mnuOS", "Using the On-Screen Interpolation Controls");
    mnuNav = addItem(mnuHelp, "mnuNav", "Navigating the Raster Map Menu");
    mnuR = addMenu("mnuR", "Exit");
    mnuReturn = addItem(mnuR, "mnuReturn", "Return to Main Menu");

    connect(mnuCBName, &QAction::triggered, this, &FrmGraph::mnuCBName_Click);
    connect(mnuSaveCBF, &QAction::triggered, this, &FrmGraph::mnuSaveCBF_Click);
    connect(mnuInstruct, &QAction::triggered, this, &FrmGraph::mnuInstruct_Click);
    connect(mnuOS, &QAction::triggered, this, &FrmGraph::mnuOS_Click);
    connect(mnuNav, &QAction::triggered, this, &FrmGraph::mnuNav_Click);
    connect(mnuReturn, &QAction::triggered, this, &FrmGraph::mnuReturn_Click);
    connect(mnuSpecs, &QAction::triggered, this, &FrmGraph::mnuSpecs_Click);
    connect(mnuCreate, &QAction::triggered, this, &FrmGraph::mnuCreate_Click);
    connect(mnuRMW1, &QAction::triggered, this, [this] { mnuRMW_Click(1); });
    connect(mnuRMW2, &QAction::triggered, this, [this] { mnuRMW_Click(2); });
    connect(mnuViewRMW1, &QAction::triggered, this, [this] { mnuViewRMW_Click(1); });
    connect(mnuViewRMW2, &QAction::triggered, this, [this] { mnuViewRMW_Click(2); });
    connect(mnuP2on1, &QAction::triggered, this, &FrmGraph::mnuP2on1_Click);
}

void FrmGraph::formLoad() {
    copyBackColour(main_.openerWidget());
    for (QAction* a : {mnuSaveCB->menuAction(), mnuCBName, mnuSaveCBF, mnuSpecs, mnuCreate,
                       mnuEnlarge->menuAction(), mnuViewRMW1, mnuViewRMW2, mnuP2on1})
        a->setEnabled(false);
    // 1 waits for the first corner of a clip rectangle, -1 for the second; PictGW_MouseDown flips
    // the sign.
    ClipClickState = 1;
    ClipMode = false;
    // Copied once for the life of the window. That holds because the window closes when a new
    // table arrives.
    DataRows = st_.data.RowCount;
    DataCols = st_.data.ColCount;
    Grid.reset(DataCols);
    Map1Ready = false;
    Map2Ready = false;
    // Four class colours for five palettes. The fifth starts all white and is the one SetCPCode5
    // can change.
    static const int palette[5][4][3] = {
        {{255, 239, 0}, {255, 192, 0}, {192, 128, 64}, {128, 64, 64}},
        {{0, 255, 64}, {128, 192, 64}, {64, 128, 128}, {0, 64, 192}},
        {{128, 64, 64}, {192, 64, 128}, {255, 0, 192}, {255, 0, 32}},
        {{192, 192, 192}, {128, 128, 128}, {64, 64, 64}, {0, 0, 0}},
        {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}}};
    // Shifted by one, so palette and class numbers that count from 1 index the table directly:
    // palette[0][0] lands in PaletteColor[1][1], and slot 0 stays unused.
    for (int p = 0; p < 5; ++p)
        for (int c = 0; c < 4; ++c)
            PaletteColor[static_cast<std::size_t>(p + 1)][static_cast<std::size_t>(c + 1)] =
                QColor(palette[p][c][0], palette[p][c][1], palette[p][c][2]);
    // Windows an earlier raster window left open work for this one now.
    if (FrmMV* mv = st_.windows.find<FrmMV>())
        mv->setRaster(*this);
    for (int window : {1, 2})
        if (RasterMapWindow* w = outputWindow(st_, *this, window, false))
            w->setRaster(*this);
}

// Wipes the whole picture, margin included, and then draws the frame with ticks at the quarters
// along the bottom and right edges. It leaves a black pen of width 2 behind, so a caller that
// needs another pen must set it afterwards.
void FrmGraph::drawFrame() {
    PictGW->setForeColour(Qt::white);
    PictGW->box(-0.05, -0.05, 1.05, 1.05, true);
    PictGW->setDrawWidth(2);
    PictGW->setForeColour(Qt::black);
    PictGW->box(0, 0, 1, 1, false);
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        PictGW->line(t, 1.02, t, 1.0);
        PictGW->line(1, t, 1.02, t);
    }
}

// Fills the cell of one grid node. Nodes count from 1 and j counts upwards from the bottom: i = 1
// is centred on x = 0.01 and i = 50 on 0.99, while j = 1 is centred on y = 0.99.
void FrmGraph::nodeSquare(int i, int j, const QColor& c) {
    const double xc = 0.02 * i - 0.01, yc = 1 - (0.02 * j - 0.01);
    PictGW->setForeColour(c);
    PictGW->box(xc - 0.01, yc - 0.01, xc + 0.01, yc + 0.01, true);
}

// Serves as the first step and as the way back after a grid was turned down. The mask and the grid
// are both emptied, so clips from an earlier round do not carry over.
void FrmGraph::Command1_Click() {
    drawFrame();
    PictGW->refreshNow();
    ClipMask.clear();
    Command3->setEnabled(true);
    Grid.reset(DataCols);
    forms::focusNextStep(Command3);
}

// Works XRange and YRange out afresh from the table. On false the user has already been told and
// the caller must return before drawing: Command3_Click divides by both spans, and Command4_Click
// bins with these ranges.
bool FrmGraph::frameSites() {
    GetXYRange(st_.data.DataMat, DataRows, XRange, YRange);
    SquareXYRange(XRange, YRange);
    if (!SitesAtOnePosition(st_.data.DataMat, DataRows))
        return true;
    // Every site at one position leaves no window to map into; nothing is drawn or binned.
    st_.dialogs().beep();
    st_.dialogs().msgBox(OnePositionMessage("A raster map"), forms::Buttons::OK, Title);
    return false;
}

void FrmGraph::Command3_Click() {
    if (!frameSites())
        return;
    PictGW->setDrawWidth(1);
    PictGW->setForeColour(Qt::black);
    for (int i = 1; i <= raster::GridN; ++i) {
        // The row is not flipped as in nodeSquare. The centres lie evenly about 0.5, so the same
        // set of points comes out either way.
        for (int j = 1; j <= raster::GridN; ++j)
            PictGW->pset(0.02 * i - 0.01, 0.02 * j - 0.01);
        PictGW->refresh();
    }
    // Kept from this step for the axis figures that mnuRMW_Click prints much later.
    XTick = QuarterTicks(XRange);
    YTick = QuarterTicks(YRange);

    PictGW->setDrawWidth(2);
    PictGW->setForeColour(QColor(255, 0, 0));
    const DataMatrix& m = st_.data.DataMat;
    for (int r = 0; r < DataRows; ++r) {
        // Scales a site into the unit square: with lo = 100 and a span of 200, a coordinate of 150
        // becomes 0.25. On the y axis the same value is drawn at 1 - 0.25 = 0.75.
        const double u = (m(r, 0) - XRange.lo) / XRange.span();
        const double v = (m(r, 1) - YRange.lo) / YRange.span();
        PictGW->pset(u, 1 - v);
        if (r % 50 == 0)
            PictGW->refresh();
    }
    PictGW->refreshNow();
    PictGW->setDrawWidth(1);
    // Three ways lead on from here: clip with the mouse, load a boundary file, or go straight to
    // the kernel.
    Command2->setEnabled(true);
    Command6->setEnabled(true);
    Command5->setEnabled(true);
    // Comes back through Command1_Click, which also clears the picture, so the sites are not drawn
    // again over clip rectangles.
    Command3->setEnabled(false);
}

// Closes the kernel and file steps while clipping is going on. Command7_Click gives back the
// kernel step but not Command6, so a boundary file can no longer be loaded until Command3_Click
// has run again.
void FrmGraph::Command2_Click() {
    ClipMode = true;
    Command7->setVisible(true);
    Command5->setEnabled(false);
    Command6->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Text1, Label4, Text2})
        w->setVisible(true);
}

// PictGW_MouseDown keeps this button disabled between the two corners, so clip mode does not end
// with a rectangle half drawn.
void FrmGraph::Command7_Click() {
    ClipMode = false;
    Command7->setVisible(false);
    Command2->setEnabled(false);
    Command5->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Label3, Label4})
        w->setVisible(false);
}

// Outlines a rectangle with the two points as opposite corners; it does not draw a line between
// them. The colour is an index for qbColor.
void FrmGraph::DrawLine(double x1, double y1, double x2, double y2, int colour) {
    PictGW->setForeColour(forms::qbColor(colour));
    PictGW->box(x1, y1, x2, y2, false);
    PictGW->refresh();
}

// Hands the corners on as they were clicked, in picture units with y running down. They are not
// sorted: the second can lie to the left of the first or above it.
void FrmGraph::CVLocs(double x1, double y1, double x2, double y2) {
    forms::WaitCursor busy;
    raster::CVLocs(ClipMask, x1, y1, x2, y2);
}

void FrmGraph::PictGW_MouseMove(double x, double y) {
    if (!ClipMode)
        return;
    Text1->setText(QString::fromStdString(rt::format(x * XRange.span() + XRange.lo, "0.000")));
    // Undoes the flip of the y axis before scaling: y = 0.25 with lo = 100 and a span of 200 reads
    // 0.75 * 200 + 100 = 250.
    Text2->setText(
        QString::fromStdString(rt::format((1 - y) * YRange.span() + YRange.lo, "0.000")));
    if (ClipClickState < 0) {
        // The old outline has to be painted over before the corner moves, since ClipX2 and ClipY2
        // are the sole record of where it was drawn.
        DrawLine(ClipX1, ClipY1, ClipX2, ClipY2, 15);
        ClipX2 = x;
        ClipY2 = y;
        DrawLine(ClipX1, ClipY1, ClipX2, ClipY2, 2);
    }
}

void FrmGraph::PictGW_MouseDown(double x, double y) {
    if (!ClipMode)
        return;
    if (ClipClickState == 1) {
        // Both corners start on the click, so the first move has a valid, empty outline to paint
        // over.
        ClipX1 = ClipX2 = x;
        ClipY1 = ClipY2 = y;
        Command7->setEnabled(false);
    } else {
        // The rectangle closes at the last position the pointer was seen at.
        PictGW->setForeColour(QColor(255, 255, 0));
        PictGW->box(ClipX1, ClipY1, ClipX2, ClipY2, true);
        PictGW->refreshNow();
        // Works on the mask as it stands, without clearing it, so one session in clip mode can
        // mark several rectangles.
        CVLocs(ClipX1, ClipY1, ClipX2, ClipY2);
        Command7->setEnabled(true);
    }
    ClipClickState = -ClipClickState;
}

// Turns mouse events on the picture from pixels into map units and passes them to the two
// handlers. The button is not looked at, so a press of any button sets a corner. The event then
// goes on to the base class and is not used up here.
bool FrmGraph::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PictGW &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF p = PictGW->toUser(me->position());
        if (event->type() == QEvent::MouseMove)
            PictGW_MouseMove(p.x(), p.y());
        else
            PictGW_MouseDown(p.x(), p.y());
    }
    return FormWindow::eventFilter(watched, event);
}

// The project's own folder under data, where the open and save dialogs for boundary files both
// start.
std::string FrmGraph::projectFolder() const {
    return rt::joinPath(rt::joinPath(st_.appDir, "data"), st_.imported.project).string();
}

void FrmGraph::Command6_Click() {
    ClipFileName.clear();
    forms::FileDialogOptions opts;
    opts.filter = BoundaryFilter;
    opts.folder = projectFolder();
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    if (!chosen || chosen->empty())
        return; // no file chosen: the clipping choices stay as they were
    ClipFileName = chosen->string();
    // Mouse clipping is closed while the load waits. LoadBoundaryData opens it again if the file
    // cannot be used.
    Command2->setEnabled(false);
    Timer1->start();
    // Puts the hourglass up until LoadBoundaryData or the closing of the window resets it.
    loading_.emplace();
}

void FrmGraph::Timer1_Timer() {
    ++TimerTicks;
    if (TimerTicks >= 5) {
        // Stopped before the load because LoadBoundaryData puts up message boxes. Ticks arriving
        // while a box is open would find TimerTicks still at 5 or more and load the file again.
        Timer1->stop();
        LoadBoundaryData();
        TimerTicks = 0;
    }
}

// Reads the whole file into a separate result first, and touches the mask and the bars after that
// result is known to be good.
void FrmGraph::LoadBoundaryData() {
    const raster::BoundaryRead r = raster::readBoundaryFile(ClipFileName);
    if (!r.ok) {
        // A file that cannot be used changes nothing; mouse clipping is open again.
        loading_.reset();
        Command2->setEnabled(true);
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  The boundary file " + ClipFileName +
                                 " cannot be imported:\n" + r.message + ".",
                             forms::Buttons::OK, Title);
        return;
    }
    // The mask has one more row and column than the grid has nodes; stopping at GridN would leave
    // the last ones with their old values.
    for (int i = 1; i <= raster::GridN + 1; ++i)
        for (int j = 1; j <= raster::GridN + 1; ++j)
            ClipMask(i, j) = r.mask(i, j);
    st_.dialogs().beep();
    st_.dialogs().msgBox("The boundary file " + ClipFileName + " has been imported.",
                         forms::Buttons::OK, Title);
    // Has to come before the values from the file, because it sets both bars back to 0. Setting
    // them afterwards also lets HScroll_Change draw the kernel box at its loaded size.
    Command5_Click();
    HScroll1->setValue(r.kx);
    HScroll2->setValue(r.ky);
    Label1->setText(kernelPercent(r.kx));
    Label2->setText(kernelPercent(r.ky));
    loading_.reset();
}

void FrmGraph::Command5_Click() {
    Command2->setEnabled(false);
    Command6->setEnabled(false);
    Command8->setVisible(true);
    PictGW->setForeColour(forms::qbColor(4));
    PictGW->setDrawWidth(2);
    PictGW->box(0.48, 0.48, 0.5, 0.5, false);
    PictGW->refreshNow();
    // The box starts as one node cell, 0.02 on a side. These fields are set before the bars below,
    // whose change would make HScroll_Change paint over the box they describe.
    KBoxLeft = 0.48;
    KBoxTop = 0.48;
    KBoxRight = 0.5;
    KBoxBottom = 0.5;
    HScroll1->setValue(0);
    HScroll2->setValue(0);
    // Written out here because a bar that is already at 0 does not change, and the labels were
    // built with the text "02%".
    Label1->setText("2%");
    Label2->setText("2%");
    for (QWidget* w : std::initializer_list<QWidget*>{HScroll1, HScroll2, Label1, Label2})
        w->setVisible(true); // The kernel is set on the bars now shown.
    forms::focusNextStep(HScroll1);
}

// Moves the kernel box to match both bars, but rewrites the percentage of one: first stands for
// the X bar, otherwise it is the Y bar.
void FrmGraph::HScroll_Change(bool first) {
    const int a = HScroll1->value(), b = HScroll2->value();
    PictGW->setForeColour(Qt::white);
    PictGW->setDrawWidth(2);
    // Paints over the box at its old place, so this must run before the four fields take their new
    // values.
    PictGW->box(KBoxLeft, KBoxTop, KBoxRight, KBoxBottom, false);
    // A half-width of n adds n cells of 0.02 on either side of the middle one: 3 gives 0.42 to
    // 0.56, a width of 0.14, which agrees with the 14% of kernelPercent.
    KBoxLeft = 0.48 - 0.02 * a;
    KBoxTop = 0.48 - 0.02 * b;
    KBoxRight = 0.02 * a + 0.5;
    KBoxBottom = 0.02 * b + 0.5;
    PictGW->setForeColour(forms::qbColor(4));
    PictGW->box(KBoxLeft, KBoxTop, KBoxRight, KBoxBottom, false);
    PictGW->refresh();
    (first ? Label1 : Label2)->setText(kernelPercent(first ? a : b));
}

// Fixes the kernel from the bars and opens the interpolation. The bars are hidden but keep their
// values, and mnuSaveCBF_Click reads them again when it writes the boundary file.
void FrmGraph::Command8_Click() {
    Command8->setVisible(false);
    Command5->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{HScroll1, HScroll2, Label1, Label2})
        w->setVisible(false);
    Command4->setEnabled(true);
    KernelX = HScroll1->value();
    KernelY = HScroll2->value();
    Kernel = raster::DefineKernal(KernelX, KernelY);
    // The button just used has gone: the focus goes on to the next step, not round to the first.
    forms::focusNextStep(Command4);
}

// Bins the sites into the grid, fills the nodes column by column, shows which nodes were covered
// and then asks whether the result will do. All of it runs inside this one click, so the picture
// and the count are repainted explicitly along the way.
void FrmGraph::Command4_Click() {
    if (!frameSites())
        return;
    forms::WaitCursor busy;
    Grid.bin(st_.data.DataMat, DataRows, XRange, YRange);
    // Marks the nodes that hold at least one site. These squares are a sign of progress and go
    // when drawFrame wipes the picture below.
    for (int i = 1; i <= raster::GridN; ++i) {
        for (int j = 1; j <= raster::GridN; ++j)
            if (Grid.count(i, j) > 0)
                nodeSquare(i, j, forms::qbColor(1));
        PictGW->refresh();
    }
    Label5->setVisible(true);
    for (int i = 1; i <= raster::GridN; ++i) {
        Grid.interpolateColumn(i, Kernel, ClipMask);
        // One column is 50 nodes, so after column 3 the count reads 150.
        Label5->setText("Interpolations finished through grid node # " +
                        QString::fromStdString(rt::displayNumber(50 * i)));
        forms::repaintNow(Label5);
    }
    drawFrame();
    // Unmasked nodes alone are coloured: one colour where the interpolation set the flag to 1, red
    // where it did not. Clipped nodes keep the white that drawFrame laid down.
    for (int i = 1; i <= raster::GridN; ++i) {
        for (int j = 1; j <= raster::GridN; ++j)
            if (ClipMask(i, j) == 0)
                nodeSquare(i, j, Grid.flag(i, j) == 1 ? forms::qbColor(2) : QColor(255, 0, 0));
        PictGW->refresh();
    }
    PictGW->refreshNow();
    busy.restore();
    Command4->setEnabled(false);
    // Neither answer is set beforehand, which lets Command9_Click tell a missing answer from a
    // "No" left over from an earlier round.
    Option1->clear();
    Option2->clear();
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, false);
    Frame1->setVisible(true);
    // The count ends the step: told as it shows, before the question the focus goes on to.
    forms::showResult(Label5);
    forms::announce(this, Label5->text().simplified());
    // The next step is to accept the grid or not: the button just used has gone grey, and the
    // focus it leaves must not fall on "Initialize Raster Window".
    forms::focusNextStep(Option1);
}

void FrmGraph::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
}

void FrmGraph::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
}

// Yes opens the menus for the map, No sends the user back to the first step, and with no answer
// the question stays up. The node count is put back and hidden in all three cases.
void FrmGraph::Command9_Click() {
    Label5->setText("Interpolations finished through grid node # 000");
    Label5->setVisible(false);
    auto& d = st_.dialogs();
    if (Option1->isChecked()) {
        d.beep();
        d.msgBox("       Grid Interpolations Accepted\nYou may now specify a variable to Map",
                 forms::Buttons::OK, Title);
        // With the first step gone the accepted grid can no longer be emptied from this window.
        Command1->setVisible(false);
        mnuSaveCB->menuAction()->setEnabled(true);
        // The item that saves stays grey until mnuCBName_Click has a file name for it.
        mnuCBName->setEnabled(true);
        mnuSpecs->setEnabled(true);
        Frame1->setVisible(false);
        setWindowTitle("Raster Map Display");
        // Its buttons are done with: the map is what the window shows now, and the focus rests
        // on it, the menus a key away, rather than nowhere.
        PictGW->setFocusPolicy(Qt::StrongFocus);
        PictGW->setFocus();
    } else if (Option2->isChecked()) {
        d.beep();
        d.msgBox("Please re-initialize the grid and begin again.", forms::Buttons::OK, Title);
        Frame1->setVisible(false);
        forms::focusNextStep(Command1);
    } else {
        d.beep();
        d.msgBox(" Attention: you need to indicate if the coverage area of grid interpolations\n"
                 " are acceptable before you can proceed with the raster map creation process...",
                 forms::Buttons::OK, Title);
    }
}

void FrmGraph::mnuCBName_Click() {
    // The same field holds the name of a file to load and of a file to save, so it is emptied
    // before the dialog opens and a cancel leaves no old name behind.
    ClipFileName.clear();
    forms::FileDialogOptions opts;
    opts.filter = BoundaryFilter;
    opts.folder = projectFolder();
    opts.mustExist = false;
    auto chosen = st_.dialogs().saveFile(opts);
    const bool named = chosen && !chosen->empty();
    if (named) {
        ClipFileName = chosen->string();
        // The dialog asked before replacing it: as it stands now, it is the user's to replace.
        rt::takeAsChosen(*chosen);
    }
    // A cancelled name never falls back on an earlier one: there is nothing to save to.
    mnuSaveCBF->setEnabled(named);
}

void FrmGraph::mnuSaveCBF_Click() {
    if (ClipFileName.empty())
        return;
    // The file holds the two half-widths and the mask, the same three things LoadBoundaryData puts
    // back.
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), ClipFileName,
                        raster::boundaryText(HScroll1->value(), HScroll2->value(), ClipMask),
                        {Title, "The boundary file has not been saved."});
    if (!saved) {
        // A result that is neither saved nor failed ends without a message, and the menu stays
        // open for another try.
        if (saved.failed()) {
            // A folder under the name (named so, or made there since the name was chosen) is
            // what the system's "Bad file name" would leave the user to guess.
            std::error_code ec;
            // The overload with an error code does not throw. If the check itself fails it returns
            // false, and the system's text is shown instead.
            const std::string why =
                std::filesystem::is_directory(ClipFileName, ec)
                    ? "That name is a folder's. Specify another clip (boundary) file name."
                    : rt::sysErrorText(saved.error());
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The output boundary file " + ClipFileName +
                                     " could not be saved:\n" + why,
                                 forms::Buttons::OK, Title);
        }
        return;
    }
    st_.dialogs().beep();
    st_.dialogs().msgBox("The output boundary file " + ClipFileName + " has been saved.",
                         forms::Buttons::OK, Title);
    // One save closes the submenu; a failed save returns above and leaves it open, so another name
    // can be chosen.
    mnuSaveCB->menuAction()->setEnabled(false);
}

// Rebuilds the whole raster from the grid for the one column in MapVarCol, so it has to run again
// after a different variable is chosen.
void FrmGraph::ExpandRasterGrid() {
    Raster = raster::ExpandRasterGrid(Grid, MapVarCol);
}

void FrmGraph::mnuInstruct_Click() {
    common::ShowHelpDoc(st_, "27");
}
void FrmGraph::mnuOS_Click() {
    common::ShowHelpDoc(st_, "33");
}
void FrmGraph::mnuNav_Click() {
    common::ShowHelpDoc(st_, "34");
}

// The two flags tell whether the user has returned from an output window. A flag can still be set
// after that window was closed, so the lookup is tested as well.
void FrmGraph::mnuReturn_Click() {
    // An output window the user returned from goes with the raster window; one still open
    // stays for the user to finish with.
    if (Map1Ready)
        if (auto* w = st_.windows.find<FrmPictMap>())
            w->closeWithoutAsking();
    if (Map2Ready)
        if (auto* w = st_.windows.find<frmPictMap2>())
            w->closeWithoutAsking();
    close();
}

// Takes over the whole set of map choices without drawing anything; the map changes with the next
// Create Map. That item is first enabled here, so mnuCreate_Click can count on the cut-offs, the
// column and the palette having been set.
void FrmGraph::applyMapChoices(const MapChoices& c) {
    CutOff = c.cutOffs;
    ClassLabel = raster::classLabels(CutOff);
    MapVarCol = c.column;
    MapVarName = c.label;
    MapUnits = c.units;
    MapTitle = c.title;
    CoordSysName = c.coordSys;
    XAxisLabel = "X: " + c.xName;
    YAxisLabel = "Y: " + c.yName;
    WholeTicks = c.wholeTicks;
    PaletteNum = c.palette;
    OverlayOn = c.overlay;
    // Without the overlay, the colour and design of an earlier one stay for the next.
    if (c.overlay)
        SetSamOverlayInfo(true, c.overlayColour, c.overlayDesign);
    mnuCreate->setEnabled(true);
}

void FrmGraph::SetSamOverlayInfo(bool on, const QColor& colour, int design) {
    OverlayOn = on;
    OverlayColor = colour;
    OverlayDesign = design;
}

// Changes a colour of the fifth palette. A class outside 1 to 4 is ignored, which keeps the unused
// slot 0 and the end of the array out of reach.
void FrmGraph::SetCPCode5(int k, const QColor& colour) {
    if (k >= 1 && k <= 4)
        PaletteColor[5][static_cast<std::size_t>(k)] = colour;
}

// Numbers outside the table give white rather than an index error.
QColor FrmGraph::paletteColour(int p, int k) const {
    return p >= 1 && p <= 5 && k >= 1 && k <= 4
               ? PaletteColor[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)]
               : QColor(Qt::white);
}

QColor FrmGraph::RetrieveCPCode5(int k) const {
    return k >= 1 && k <= 4 ? PaletteColor[5][static_cast<std::size_t>(k)] : QColor(Qt::white);
}

void FrmGraph::mnuSpecs_Click() {
    st_.windows.show<FrmMV>([this] { return new FrmMV(st_, main_, *this); });
}

// Draws the accepted grid as a finer raster coloured by class. The frame is redrawn first, so a
// second run replaces the earlier map instead of painting over it.
void FrmGraph::mnuCreate_Click() {
    drawFrame();
    ExpandRasterGrid();
    const auto& colours = PaletteColor[static_cast<std::size_t>(PaletteNum)];
    // Half the side of a raster square: 0.00671 across on a pitch of 0.01, which leaves 0.00329
    // between neighbours in map units.
    constexpr double half = 0.003355;
    for (int i = 1; i <= raster::RasterN; ++i) {
        for (int j = 1; j <= raster::RasterN; ++j) {
            // Points without a valid value are skipped and stay white.
            if (Raster.valid(i, j) != 1)
                continue;
            const int c = raster::classOf(Raster.at(i, j), CutOff);
            // Raster points lie at whole hundredths with j counting upwards: i = 25, j = 75 is
            // drawn at x = 0.25, y = 0.25.
            const double x = 0.01 * i, y = 1 - 0.01 * j;
            PictGW->setForeColour(colours[static_cast<std::size_t>(c)]);
            PictGW->box(x - half, y - half, x + half, y + half, true);
        }
        PictGW->refresh();
    }
    // Drawn after the raster, so the site marks lie on top of it.
    if (OverlayOn)
        PlotSamSites();
    PictGW->refreshNow();
    mnuEnlarge->menuAction()->setEnabled(true);
}

void FrmGraph::PlotSamSites() {
    GetXYRange(st_.data.DataMat, DataRows, XRange, YRange);
    SquareXYRange(XRange, YRange);
    // Sites all at one place leave no window to place marks in.
    if (XRange.span() <= 0 || YRange.span() <= 0)
        return;
    const DataMatrix& m = st_.data.DataMat;
    const std::vector<int>& code = st_.data.RowDesignCode;
    PictGW->setForeColour(OverlayColor);
    // Bounded by both counts: a list of design codes shorter than the table ends the loop early
    // instead of being read past its end.
    for (int r = 0; r < DataRows && r < static_cast<int>(code.size()); ++r) {
        if (code[static_cast<std::size_t>(r)] != OverlayDesign)
            continue;
        const double x = (m(r, 0) - XRange.lo) / XRange.span();
        const double y = 1 - (m(r, 1) - YRange.lo) / YRange.span();
        PictGW->setDrawWidth(2);
        PictGW->pset(x, y);
        PictGW->setDrawWidth(1);
        PictGW->box(x - 0.01, y - 0.01, x + 0.01, y + 0.01, false);
    }
    PictGW->refreshNow();
    PictGW->setDrawWidth(1);
}

// Composes a page in an output window: the current map as an image, a legend at the left, a title
// above and axis figures at the bottom and right. Positions are in the output picture's own units.
void FrmGraph::mnuRMW_Click(int window) {
    const QImage picture = PictGW->image();
    const bool ready = window == 1 ? Map1Ready : Map2Ready;
    // A window the user has already returned from is closed and asked for again. One that is still
    // in use is kept and drawn into.
    if (ready)
        if (RasterMapWindow* old = outputWindow(st_, *this, window, false))
            old->closeWithoutAsking();
    RasterMapWindow* w = outputWindow(st_, *this, window, true);
    if (!w)
        return;
    forms::PictureBox* p = w->Picture;
    QFont font("MS Sans Serif", 10);
    font.setBold(true);
    p->setTextFont(font);
    p->setForeColour(Qt::black);
    auto text = [p](double x, double y, const std::string& s) {
        p->setCurrent(x, y);
        p->printText(QString::fromStdString(s));
    };
    // The map goes down first and the texts over its white margin, which would otherwise
    // cover the end of a class text; a class text longer than the room up to the map's frame
    // is set smaller, so that every limit reads whole.
    p->paintPicture(picture, 2000, 620, 6700, 6700);
    // The map image shows 1.1 units over a width of 6700, so its frame begins 6700 * 0.05 / 1.1,
    // about 305, in from the image's left edge at 2000. The room for a class text ends there, less
    // 5 pixels.
    const double frameLeft = 2000 + 6700 * 0.05 / 1.1;
    const double room = p->toPixel(frameLeft, 0).x() - p->toPixel(600, 0).x() - 5;
    QFont legendFont = font;
    // Tries 10, 9, 8 and 7 points and stops at the first size at which the widest label fits. If
    // none fits, 7 is used.
    for (int points = 10; points > 6; --points) {
        legendFont.setPointSize(points);
        // Measured on the output image itself, so the text widths and the room are in the same
        // pixels.
        const QFontMetricsF fm(legendFont, &p->image());
        double widest = 0;
        for (const std::string& label : ClassLabel)
            widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(label)));
        if (widest <= room)
            break;
    }
    text(350, 1100, MapVarName);
    text(350, 1400, MapUnits);
    for (int k = 1; k <= 4; ++k) {
        p->setForeColour(Qt::black);
        p->setTextFont(legendFont);
        // Labels count from 0 and palette colours from 1, hence the k - 1 here and the plain k
        // below. Rows are 400 apart: the first text is at 1900 and its colour dot at 2020.
        text(600, 1500 + 400 * k, ClassLabel[static_cast<std::size_t>(k - 1)]);
        p->setTextFont(font);
        p->setForeColour(
            PaletteColor[static_cast<std::size_t>(PaletteNum)][static_cast<std::size_t>(k)]);
        p->setDrawWidth(10);
        p->pset(400, 1620 + 400 * k);
        p->setDrawWidth(1);
    }
    p->setForeColour(Qt::black);
    text(350, 4000, "Coord System");
    text(350, 4300, CoordSysName);
    text(350, 4800, XAxisLabel);
    text(350, 5100, YAxisLabel);
    font.setPointSize(12);
    p->setTextFont(font);
    text(2250, 500, MapTitle);
    font.setPointSize(10);
    p->setTextFont(font);
    const char* pattern = WholeTicks ? "0" : "0.00000";
    // Slot 0 is a filler so that t matches the tick arrays. The gaps of 1520 are close to a
    // quarter of the map's frame, 6700 / 1.1 / 4. The y positions fall as t rises, which puts the
    // first figure at the bottom.
    const int xAt[6] = {0, 2260, 3780, 5300, 6820, 8340};
    const int yAt[6] = {0, 6840, 5320, 3800, 2280, 760};
    for (int t = 1; t <= 5; ++t) {
        text(xAt[t], 7300, rt::format(XTick[static_cast<std::size_t>(t)], pattern));
        text(8700, yAt[t], rt::format(YTick[static_cast<std::size_t>(t)], pattern));
    }
    p->refreshNow();
}

// Shows the window without drawing in it; the map and its texts are put there by mnuRMW_Click
// alone.
void FrmGraph::mnuViewRMW_Click(int window) {
    outputWindow(st_, *this, window, true);
}

// Records that the user came back from an output window. Nothing clears the flags before the next
// formLoad, so both maps can be marked ready although one window has since been closed;
// mnuP2on1_Click allows for that.
void FrmGraph::outputReturned(int window) {
    (window == 1 ? Map1Ready : Map2Ready) = true;
    (window == 1 ? mnuViewRMW1 : mnuViewRMW2)->setEnabled(true);
    if (Map1Ready && Map2Ready)
        mnuP2on1->setEnabled(true);
}

// Prints the two output pictures one below the other on a single page.
void FrmGraph::mnuP2on1_Click() {
    RasterMapWindow* one = outputWindow(st_, *this, 1, false);
    RasterMapWindow* two = outputWindow(st_, *this, 2, false);
    forms::PrintPage page(st_.dpiFactor);
    // A window closed with its close box since prints as the empty window it would show.
    QImage blank(one   ? one->Picture->image().size()
                 : two ? two->Picture->image().size()
                       : QSize(1, 1),
                 QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The two maps reach from -100 to 7500 + 7860 twips; on a shorter page both shrink by
    // the same factor so that the lower one is not cut off.
    constexpr double reach = 7500 + RasterMapWindow::Height;
    const double pageHeight = st_.platform.printer.pageHeightTwips();
    // With a page 14400 high and a reach of 15360 the factor is 0.9375: the lower map starts at
    // 7031.25, is 7368.75 high and ends exactly at 14400. A page height of 0 or less leaves the
    // size as it is.
    const double f = pageHeight > 0 && pageHeight < reach ? pageHeight / reach : 1.0;
    const double w = RasterMapWindow::Width * f, h = RasterMapWindow::Height * f;
    page.image(one ? one->Picture->image() : blank, QRectF(800, -100 * f, w, h));
    page.image(two ? two->Picture->image() : blank, QRectF(800, 7500 * f, w, h));
    common::PrintComposedPage(st_, *this, page, "raster maps");
}

} // namespace mapper
