// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSvyGraph.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "frmIGC.h"
#include "frmLegend.h"
#include "frmPCT.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "validation.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace design {

namespace {

// The whole client area is the drawing surface: x from -1.6, y from -1.2 (growing
// downward), 3061.85546875 twips to an x unit and 3056.25 to a y unit.
constexpr int ClientWidth = 8910, ClientHeight = 7335;
// The scale ties control positions to plot positions. 8910 / 3061.86 gives a width of 2.91 units,
// so x ends at 1.31, and 7335 / 3056.25 gives 2.4 units, so y ends at 1.2. Changing the client
// size without these factors would move the labels away from the plot box.
constexpr double UnitX = 3061.85546875, UnitY = 3056.25;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The state and the main window are held by reference and must outlive this window. The menus and
// controls have to exist before formLoad runs, because it enables entries and draws on Picture.
frmSvyGraph::frmSvyGraph(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSvyGraph");
    setWindowTitle("Interactive Survey Graphics Mode");
    buildMenus();
    buildControls();
    setClientSizeTwips(ClientWidth, ClientHeight);
    // Ranges, counts and the drawing describe the survey's values as the window took them.
    holdData(kind::Survey | kind::Sites | kind::Signals | kind::Scores | kind::Coordinates);
}

// Reacts to a change in the data registered with holdData. The checks go from the strongest change
// to the weakest: a new survey goes to the base class and nothing else is done here, new values
// rebuild what is derived from them, and a change of coordinates alone just renews the two
// coordinate ranges.
void frmSvyGraph::heldDataChanged(unsigned kinds) {
    // A new survey ends the window.
    if (kinds & kind::Survey) {
        FormWindow::heldDataChanged(kinds);
        return;
    }
    // New values: the ranges, counts and entries follow them, and the graph of the old values
    // is taken down so that no print shows it as the survey's.
    if (kinds & (kind::Sites | kind::Signals | kind::Scores)) {
        // The ranges and histogram counts are renewed before the screen is reset, so the next plot
        // chosen from the menu already works on the new values.
        takeSurvey();
        // This drops the row index only when the number of sites has changed. With the same count
        // the rows stay indexed and the line plots remain available.
        linesStale();
        Command5_Click();
        // Command5_Click hides the line and statistics panels but not the legend panel, so that
        // one is hidden here together with the overlay entry, which belongs to a map no longer
        // shown.
        Frame3->setVisible(false);
        mnuOSS->setEnabled(false);
    } else if (kinds & kind::Coordinates) {
        ReComputeXY();
    }
}

// Builds the menu tree, puts the entries into their starting state and connects them. The actions
// are kept in members because takeSurvey, InitHist, InitCSG and ApplyGraphicsChoices enable them
// later as their data becomes available.
void frmSvyGraph::buildMenus() {
    mnuGraphics = addMenu("mnuGraphics", "Graphics");
    mnuGrid = addItem(mnuGraphics, "mnuGrid", "Survey Grid");
    mnuScatter = addMenu("mnuScatter", "Scatter Plots", mnuGraphics);
    mnuSs1x = addItem(mnuScatter, "mnuSs1x", "s1 vs x");
    mnuSs1y = addItem(mnuScatter, "mnuSs1y", "s1 vs y");
    mnuSs2x = addItem(mnuScatter, "mnuSs2x", "s2 vs x");
    mnuSs2y = addItem(mnuScatter, "mnuSs2y", "s2 vs y");
    mnuSs1s2 = addItem(mnuScatter, "mnuSs1s2", "s1 vs s2");
    mnuSz1z2 = addItem(mnuScatter, "mnuSz1z2", "rsd plot");
    mnuLine = addMenu("mnuLine", "Line Plots", mnuGraphics);
    mnuLs1 = addItem(mnuLine, "mnuLs1", "s1 by row");
    mnuLs2 = addItem(mnuLine, "mnuLs2", "s2 by row");
    mnuLs1s2 = addItem(mnuLine, "mnuLs1s2", "s1 and s2 by row");
    mnuHist = addMenu("mnuHist", "Histograms", mnuGraphics);
    mnuHs1 = addItem(mnuHist, "mnuHs1", "s1");
    mnuHs2 = addItem(mnuHist, "mnuHs2", "s2");
    mnuHz1 = addItem(mnuHist, "mnuHz1", "z1");
    mnuHz2 = addItem(mnuHist, "mnuHz2", "z2");
    mnuHta = addItem(mnuHist, "mnuHta", "trans analysis");
    mnuCSG = addMenu("mnuCSG", "ColorScale Grids", mnuGraphics);
    mnuVs1 = addItem(mnuCSG, "mnuVs1", "s1");
    mnuVs2 = addItem(mnuCSG, "mnuVs2", "s2");
    mnuVz1 = addItem(mnuCSG, "mnuVz1", "z1");
    mnuVz2 = addItem(mnuCSG, "mnuVz2", "z2");
    mnuVta = addItem(mnuCSG, "mnuVta", "trans analysis");
    mnuOSS = addItem(mnuCSG, "mnuOSS", "overlay sample sites");
    mnuOptions = addMenu("mnuOptions", "Options");
    mnuIGC = addItem(mnuOptions, "mnuIGC", "Initialize Graphic Components");
    mnuPCT = addItem(mnuOptions, "mnuPCT", "Perform Coordinate Translation");
    mnuPrintMenu = addMenu("mnuPrintMenu", "Print");
    mnuPrint = addItem(mnuPrintMenu, "mnuPrint", "Print Current Graph");
    mnuHelp = addMenu("mnuHelp", "Help");
    mnuOnLine = addMenu("mnuOnLine", "OnLine Help", mnuHelp);
    mnuGH1 = addItem(mnuOnLine, "mnuGH1", "Navigating the Graphics Menu");
    mnuGH2 = addItem(mnuOnLine, "mnuGH2", "Graph Descriptions / Information");
    mnuExit = addMenu("mnuExit", "Exit");
    mnuReturn = addItem(mnuExit, "mnuReturn", "Return to Main TAVO Program Menu");

    // Design states: entries that need a second signal, the decorrelation or a set-up step.
    for (QAction* a : {mnuSs2x, mnuSs2y, mnuSs1s2, mnuSz1z2, mnuLs2, mnuLs1s2, mnuHs1, mnuHs2,
                       mnuHz1, mnuHz2, mnuHta, mnuVs2, mnuVz1, mnuVz2, mnuVta, mnuOSS})
        a->setEnabled(false);
    // Disabling the submenu's own action blocks everything under it, including "s1 by row", which
    // is not in the list above. ApplyGraphicsChoices opens it once the rows are to be indexed.
    mnuLine->menuAction()->setEnabled(false);

    // One row for each entry whose handler takes no arguments. A new entry needs a row here or a
    // connect of its own, otherwise choosing it has no effect.
    const std::pair<QAction*, void (frmSvyGraph::*)()> handlers[] = {
        {mnuSs1x, &frmSvyGraph::mnuSs1x_Click},     {mnuSs1y, &frmSvyGraph::mnuSs1y_Click},
        {mnuSs2x, &frmSvyGraph::mnuSs2x_Click},     {mnuSs2y, &frmSvyGraph::mnuSs2y_Click},
        {mnuSs1s2, &frmSvyGraph::mnuSs1s2_Click},   {mnuSz1z2, &frmSvyGraph::mnuSz1z2_Click},
        {mnuPCT, &frmSvyGraph::mnuPCT_Click},       {mnuPrint, &frmSvyGraph::mnuPrint_Click},
        {mnuReturn, &frmSvyGraph::mnuReturn_Click}, {mnuHs1, &frmSvyGraph::mnuHs1_Click},
        {mnuHs2, &frmSvyGraph::mnuHs2_Click},       {mnuHz1, &frmSvyGraph::mnuHz1_Click},
        {mnuHz2, &frmSvyGraph::mnuHz2_Click},       {mnuHta, &frmSvyGraph::mnuHta_Click},
        {mnuLs1, &frmSvyGraph::mnuLs1_Click},       {mnuLs2, &frmSvyGraph::mnuLs2_Click},
        {mnuLs1s2, &frmSvyGraph::mnuLs1s2_Click},   {mnuGrid, &frmSvyGraph::mnuGrid_Click},
        {mnuVs1, &frmSvyGraph::mnuVs1_Click},       {mnuVs2, &frmSvyGraph::mnuVs2_Click},
        {mnuVz1, &frmSvyGraph::mnuVz1_Click},       {mnuVz2, &frmSvyGraph::mnuVz2_Click},
        {mnuVta, &frmSvyGraph::mnuVta_Click},       {mnuIGC, &frmSvyGraph::mnuIGC_Click}};
    for (auto [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
    // Sites deleted under the open window make the line index point past the survey.
    connect(mnuGraphics, &QMenu::aboutToShow, this, [this] { linesStale(); });
    connect(mnuGH1, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "12"); });
    connect(mnuGH2, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "13"); });
    // "overlay sample sites" is only enabled and disabled by the plots; choosing it does nothing.
}

// Creates the drawing surface first and then the text boxes, border lines and panels that lie over
// it. Positions and sizes are in twips, and those inside a frame are relative to that frame.
void frmSvyGraph::buildControls() {
    // The panel and label widths hold their numbers at the small control font.
    QFont small = client()->font();
    small.setPointSize(8);
    client()->setFont(small);
    Picture = place(new forms::PictureBox, "Picture", 0, 0, ClientWidth, ClientHeight);
    Picture->setBackColour(palette().color(QPalette::Window));
    // Left and top are followed by a width and a height, not by the right and bottom edges: the
    // call passes about 2.91 and 2.4.
    Picture->setScale(-1.6, -1.2, ClientWidth / UnitX, ClientHeight / UnitY);

    // Axis labels are frameless text boxes of one size, which lets them line up with the ticks by
    // their alignment alone. The spoken name tells a screen reader which axis position a bare
    // number belongs to.
    auto labelBox = [this](const char* name, const char* spoken, int left, int top,
                           Qt::Alignment align) {
        auto* t = place(new forms::TextBox, name, left, top, 1225, 306);
        t->setFrame(false);
        t->setAlignment(align);
        t->setAccessibleName(spoken);
        return t;
    };
    // The title spans the plot box: 1684 / 3061.86 - 1.6 is -1.05, and the right edge at 8114
    // twips comes to 1.05, the same limits PlotRefresh draws.
    txtTitle = place(new forms::TextBox, "txtTitle", 1684, 153, 6430, 306);
    txtTitle->setFrame(false);
    txtTitle->setAlignment(Qt::AlignCenter);
    txtTitle->setAccessibleName("Graph title");
    // The three x labels start at the left edge of the plot box and end at its right edge, 6890 +
    // 1225 = 8115 twips or about 1.05. Their top at 6953 twips is about 1.075, at the lower ends
    // of the ticks.
    txtMinX = labelBox("txtMinX", "X axis label, left", 1684, 6953, Qt::AlignLeft);
    txtMedX = labelBox("txtMedX", "X axis label, centre", 4287, 6953, Qt::AlignHCenter);
    txtMaxX = labelBox("txtMaxX", "X axis label, right", 6890, 6953, Qt::AlignRight);
    // The y labels are right aligned and end at 306 + 1225 = 1531 twips, about -1.1, which leaves
    // them just clear of the ticks that begin at -1.08.
    txtMaxY = labelBox("txtMaxY", "Y axis label, top", 306, 489, Qt::AlignRight);
    txtMedY = labelBox("txtMedY", "Y axis label, middle", 306, 3545, Qt::AlignRight);
    txtMinY = labelBox("txtMinY", "Y axis label, bottom", 306, 6602, Qt::AlignRight);

    // Border lines are plain black widgets. The extra pixel is needed because one of the two
    // differences is zero: Line1 has y2 - y1 = 0 and would otherwise have no height and stay
    // invisible.
    auto line = [this](const char* name, int x1, int y1, int x2, int y2) {
        auto* l = place(new QFrame, name, x1, y1, 0, 0);
        l->setGeometry(forms::px(x1), forms::px(y1), forms::px(x2 - x1) + 1,
                       forms::px(y2 - y1) + 1);
        l->setAutoFillBackground(true);
        forms::setBackColour(l, Qt::black);
        return l;
    };
    Line1 = line("Line1", 0, 0, 8879, 0);
    Line2 = line("Line2", 0, 0, 0, 7320);
    Line3 = line("Line3", 0, 7320, 8879, 7320);
    Line4 = line("Line4", 8879, 0, 8879, 7320);

    Frame2 = place(new QGroupBox("Statistics"), "Frame2", 240, 3912, 1215, 2476);
    // The three arrays run in parallel, so entry k of each describes the same label. Reordering
    // one means reordering the others.
    QLabel** stats[] = {&LblT1, &Lblm1, &Lblv1, &LblT2, &Lblm2, &Lblv2, &LblCorr, &Lblr1, &Lblr2};
    const char* statNames[] = {"LblT1", "Lblm1",   "Lblv1", "LblT2", "Lblm2",
                               "Lblv2", "LblCorr", "Lblr1", "Lblr2"};
    const char* placeholders[] = {"",         "u= x.xxx",     "v= x.xxx",  "",         "u= x.xxx",
                                  "v= x.xxx", "Corr(Sig, x)", "r= 0.xxxx", "r= 0.xxxx"};
    // Rows are 240 twips apart. The last one, k = 8, starts at 2160 and ends at 2360, which still
    // fits the frame height of 2476.
    for (int k = 0; k < 9; ++k) {
        *stats[k] =
            place(new QLabel(placeholders[k]), statNames[k], 90, 240 * (k + 1), 1095, 200, Frame2);
        // Rows 0, 3 and 6 are headings and keep the default colour, while the values below them
        // are set off in green.
        if (k != 0 && k != 3 && k != 6)
            forms::setForeColour(*stats[k], QColor(0, 128, 0));
    }

    Frame1 = place(new QGroupBox("Line Plots"), "Frame1", 240, 840, 1215, 2535);
    Command1 = place(new QPushButton(">>"), "Command1", 600, 300, 495, 315, Frame1);
    Command2 = place(new QPushButton("<<"), "Command2", 120, 300, 495, 315, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 120, 660, 975, 315, Frame1);
    // The starting line number goes with the disabled "<<" button below: there is no line before
    // the first. linesStale restores the same pair.
    Text1->setText("1");
    Text1->makeCountBox([this] { st_.dialogs().beep(); });
    Text1->setAccessibleName("Line number");
    Text1->setToolTip(" enter the line number to plot here, or use the arrow buttons to change the "
                      "current line number ");
    Command1->setToolTip(" increment displayed line number ");
    Command2->setToolTip(" decrement displayed line number ");
    Command2->setEnabled(false);
    Command3 = place(new QPushButton("Plot"), "Command3", 120, 1020, 975, 315, Frame1);
    Command3->setToolTip(" plot the signal data corresponding to the displayed line number ");
    Command4 = place(new QPushButton("Refresh"), "Command4", 120, 1335, 975, 315, Frame1);
    Command4->setToolTip(" clear the screen ");
    Command6 = place(new QPushButton("s1 Stats"), "Command6", 120, 1650, 975, 315, Frame1);
    Command7 = place(new QPushButton("s2 Stats"), "Command7", 120, 1965, 975, 315, Frame1);
    Command6->setToolTip(" compute s1 signal statistics for the current line ");
    Command7->setToolTip(" compute s2 signal statistics for the current line ");
    // Statistics refer to a line that has been drawn, so both buttons stay off until
    // Command3_Click has plotted one.
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    Command5 = place(new QPushButton("Done"), "Command5", 120, 2250, 975, 255, Frame1);
    Command5->setToolTip(" exit the line plotting mode ");

    Frame3 = place(new QGroupBox("Legend"), "Frame3", 1920, 3960, 1095, 855);
    Command8 = place(new QPushButton("display"), "Command8", 120, 300, 855, 375, Frame3);
    Command8->setToolTip(" display the colorscale or grayscale legend ");
    for (QWidget* f : {(QWidget*)Frame1, (QWidget*)Frame2, (QWidget*)Frame3})
        f->setVisible(false);

    connect(Command4, &QPushButton::clicked, this, &frmSvyGraph::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSvyGraph::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSvyGraph::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSvyGraph::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSvyGraph::Command3_Click);
    connect(Command6, &QPushButton::clicked, this, &frmSvyGraph::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmSvyGraph::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &frmSvyGraph::Command8_Click);
}

// Sets the starting look and the default choices, then reads the survey. The defaults have to come
// first, because takeSurvey calls InitCSG, which copies PaletteChoice into the palette the maps
// use.
void frmSvyGraph::formLoad() {
    centreOnScreen();
    PlotRefresh();
    forms::setForeColour(txtTitle, QColor(forms::DarkBlue));
    setTitle("Please use the Menu Bar to Select a Graph");
    HLSampleSites = 1;
    HLMaskedSites = 1;
    PaletteChoice = 1;
    CoordDecimals = 2;
    DotSize = 4;
    // One row per palette and one column per colour class. The fourth row runs from light grey to
    // black, which is why colourScaleMap calls a map with palette 4 a grayscale one.
    static constexpr QRgb table[4][4] = {
        {qRgb(255, 239, 0), qRgb(255, 192, 0), qRgb(192, 128, 64), qRgb(128, 64, 64)},
        {qRgb(0, 255, 64), qRgb(128, 192, 64), qRgb(64, 128, 128), qRgb(0, 64, 192)},
        {qRgb(128, 64, 64), qRgb(192, 64, 128), qRgb(255, 0, 192), qRgb(255, 0, 32)},
        {qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(64, 64, 64), qRgb(0, 0, 0)}};
    // Copies the table as 16 consecutive values, so ColorTable must keep the same four by four
    // layout.
    std::copy(&table[0][0], &table[0][0] + 16, &ColorTable[0][0]);
    takeSurvey();
}

// Derives the window's ranges, histogram counts and available menu entries from the shared state.
// It runs when the window loads and again when site values, signals or scores change. It switches
// entries on but never off.
void frmSvyGraph::takeSurvey() {
    const SurveyData& s = st_.survey;
    XRange = rangeOf(s.XCoord, s.NumSites);
    YRange = rangeOf(s.YCoord, s.NumSites);
    S1Range = rangeOf(s.Sig1, s.NumSites);
    if (s.NumSignals == 2) {
        for (QAction* a : {mnuSs2x, mnuSs2y, mnuSs1s2})
            a->setEnabled(true);
        S2Range = rangeOf(s.Sig2, s.NumSites);
        // The joint range lets both signals share one y axis when they are plotted together. With
        // s1 from 2 to 10 and s2 from -1 to 6 it becomes -1 to 10.
        SigRange = {std::min(S1Range.min, S2Range.min), std::max(S1Range.max, S2Range.max)};
    }
    if (st_.DecorrDone == 1)
        mnuSz1z2->setEnabled(true);
    // This flag lives in the shared state, not in the window. Here it is raised and never lowered,
    // and colourScaleMap uses it to decide whether the overlay entry is offered.
    if (st_.NumDesigns > 0 || st_.ManualDesign == 1)
        st_.DesignsExist = true;
    InitHist();
    InitCSG();
}

// ---- Public methods --------------------------------------------------------------------

void frmSvyGraph::setTitle(const std::string& t) {
    txtTitle->setText(q(t));
}

// Fills the whole statistics panel and shows it. The mode selects what the middle group holds:
// callers pass "none" when there is no second signal, "hist" with the two ends of the axis in a
// and b, or the second signal's name with its mean and deviation.
void frmSvyGraph::SetStats(const StatValue& title1, const StatValue& mean1, const StatValue& dev1,
                           const std::string& mode, const StatValue& a, const StatValue& b,
                           const std::string& caption, const StatValue& r1, const StatValue& r2) {
    const StatsTexts t = statsTexts(title1, mean1, dev1, mode, a, b, caption, r1, r2);
    const std::pair<QLabel*, const std::string*> lines[] = {
        {LblT1, &t.T1}, {Lblm1, &t.m1},     {Lblv1, &t.v1}, {LblT2, &t.T2}, {Lblm2, &t.m2},
        {Lblv2, &t.v2}, {LblCorr, &t.corr}, {Lblr1, &t.r1}, {Lblr2, &t.r2}};
    for (auto [label, text] : lines)
        label->setText(q(*text));
    forms::setBackColour(Frame2, backColour());
    Frame2->setVisible(true);
}

// Rewrites the lower part of the panel and leaves the first signal's title, mean, deviation and
// correlation as they are. SetStats must therefore have run for the same line before; lineStats
// arranges this by enabling the s2 button after the s1 statistics.
void frmSvyGraph::SetSubStats(const StatValue& title2, const StatValue& mean2,
                              const StatValue& dev2, const std::string& caption,
                              const StatValue& r2) {
    LblT2->setText(q(title2.text));
    Lblm2->setText(q("u= " + rt::format(mean2.value(), "0.000")));
    Lblv2->setText(q(sLine(dev2)));
    LblCorr->setText(q(caption));
    // A one-site line has no correlation to show.
    Lblr2->setText(r2.text.empty() ? QString() : q("r= " + rt::format(r2.value(), "0.0000")));
    forms::setBackColour(Frame2, backColour());
    Frame2->setVisible(true);
}

// Clears the plot by painting a white box over it, then redraws the border and ticks. The box
// reaches 1.05 while the ticks stand at -1, 0 and 1, so a dot at the end of an axis does not fall
// on the border. It leaves a black pen of width 2, so callers set their own pen afterwards.
void frmSvyGraph::PlotRefresh() {
    Picture->setDrawWidth(1);
    Picture->setForeColour(Qt::white);
    Picture->box(-1.05, -1.05, 1.05, 1.05, true);
    Picture->setForeColour(Qt::black);
    Picture->setDrawWidth(2);
    Picture->box(-1.05, -1.05, 1.05, 1.05, false);
    // Each pass draws one tick left of the box and one below it. Since y grows downward, the lower
    // ticks run from 1.05 to 1.08.
    for (double at : {-1.0, 0.0, 1.0}) {
        Picture->line(-1.08, at, -1.05, at);
        Picture->line(at, 1.05, at, 1.08);
    }
    Picture->refreshNow();
}

// Empties the six axis labels but not the title, which callers set separately.
void frmSvyGraph::LabelRefresh() {
    for (forms::TextBox* t : {txtMinX, txtMedX, txtMaxX, txtMaxY, txtMedY, txtMinY})
        t->setText(QString());
}

// Takes masked sites first and sample sites second. Both are plain ints, so swapped arguments
// would compile without complaint. The plots treat 1 as on and anything else as off.
void frmSvyGraph::SetHLOps(int masked, int sample) {
    HLMaskedSites = masked;
    HLSampleSites = sample;
}

// Stores the choices without redrawing. The palette is held as a choice only and reaches the maps
// when InitCSG next runs, whereas the decimals and dot size are read directly by the next plot.
void frmSvyGraph::SetCCDDP(int palette, int decimals, int dotSize) {
    PaletteChoice = palette;
    CoordDecimals = decimals;
    DotSize = dotSize;
}

void frmSvyGraph::RetrieveCCDDP(int& palette, int& decimals, int& dotSize) const {
    palette = PaletteChoice;
    decimals = CoordDecimals;
    dotSize = DotSize;
}

// Takes over the choices made for the graphs. Each group is prepared only if it was asked for, and
// a group not asked for keeps the state it already had.
void frmSvyGraph::ApplyGraphicsChoices(const GraphicsChoices& c) {
    if (c.lines) {
        mnuLine->menuAction()->setEnabled(true);
        // The tag names the coordinate that varies along a row: "y" for lines running north to
        // south, "x" otherwise. Command3_Click and lineStats read it to choose the position axis.
        Frame1Tag = c.northSouth ? "y" : "x";
        if (st_.survey.NumSignals == 2) {
            mnuLs2->setEnabled(true);
            mnuLs1s2->setEnabled(true);
        }
        InitRows();
    }
    if (c.histograms) {
        mnuHist->menuAction()->setEnabled(true);
        InitHist();
    }
    // Must come before InitCSG below, which copies the palette. In the other order the maps would
    // keep the previous one.
    SetCCDDP(c.palette, c.decimals, c.dotSize);
    if (c.colourScale) {
        mnuCSG->menuAction()->setEnabled(true);
        InitCSG();
    }
    SetHLOps(c.highlightMasked ? 1 : 0, c.highlightSamples ? 1 : 0);
}

void frmSvyGraph::CoordinatesTranslated() {
    txtTitle->setText("Translation Completed...");
}

// Renews the ranges without touching the picture. The new limits show from the next plot on, and
// the signal ranges are unaffected.
void frmSvyGraph::ReComputeXY() {
    XRange = rangeOf(st_.survey.XCoord, st_.survey.NumSites);
    YRange = rangeOf(st_.survey.YCoord, st_.survey.NumSites);
}

void frmSvyGraph::Trap_T1X() {
    // Text that is not a number becomes "0", which lies below the first row. Command3_Click then
    // reports it as a row that does not exist, and ">>" steps from it to row 1.
    if (!rt::isNumeric(Text1->text().toStdString())) {
        Text1->setText("0");
        // Repaints at once so that the replaced value is visible before a message box can open
        // over the window.
        forms::repaintNow(Text1);
    }
}

// ---- Point plots -----------------------------------------------------------------------

void frmSvyGraph::ScatterPlot(const std::vector<double>& x, const common::MinMax& xRange,
                              const std::vector<double>& y, const common::MinMax& yRange, int n) {
    pointPlot(x, xRange, y, yRange, n, false);
}

void frmSvyGraph::RSDPlot(const std::vector<double>& x, const common::MinMax& xRange,
                          const std::vector<double>& y, const common::MinMax& yRange, int n) {
    pointPlot(x, xRange, y, yRange, n, true);
}

void frmSvyGraph::pointPlot(const std::vector<double>& x, const common::MinMax& xRange,
                            const std::vector<double>& y, const common::MinMax& yRange, int n,
                            bool originLines) {
    Line1->setVisible(false);
    // The box is cleared before the first dot, so a point plot always replaces what was there.
    // Anything to be drawn over it has to follow the call.
    PlotRefresh();
    const std::vector<int>& status = st_.survey.SiteStatus;
    // Sites removed since the window opened are no longer in the arrays.
    const std::size_t count =
        std::min({static_cast<std::size_t>(std::max(n, 0)), x.size(), y.size()});
    const bool sample = HLSampleSites == 1, masked = HLMaskedSites == 1;
    for (std::size_t i = 0; i < count; ++i) {
        // The picture's y grows downward, so the y position is negated. A value at axis position
        // -1 is drawn at +1, the bottom, and one at +1 is drawn at the top.
        const double px = axisPosition(x[i], xRange), py = -axisPosition(y[i], yRange);
        // The pen is set again for each site, because markSite and the line to the origin leave a
        // different width and colour behind.
        Picture->setDrawWidth(2);
        Picture->setForeColour(forms::qbColor(1));
        Picture->pset(px, py);
        // A site without a status entry counts as active, so a short status array does not stop
        // the plot.
        const Highlight h =
            highlightOf(i < status.size() ? status[i] : StatusActive, sample, masked);
        // The line from the origin is drawn before the site is marked, so the larger outlier dot
        // covers its end. RSDPlot asks for these lines and ScatterPlot does not.
        if (h == Highlight::Outlier && originLines) {
            Picture->setForeColour(forms::qbColor(4));
            Picture->setDrawWidth(1);
            Picture->line(0, 0, px, py);
        }
        markSite(h, px, py);
        // Shows progress after sites 50, 100, 150 and so on, without refreshing for each dot. The
        // refresh after the loop covers the remainder.
        if ((i + 1) % 50 == 0)
            Picture->refresh();
    }
    Picture->refreshNow();
    Line1->setVisible(true);
}

// A highlighted site gets a larger dot over its ordinary one, in the colour of its kind.
void frmSvyGraph::markSite(Highlight h, double x, double y) {
    int colour = 0;
    // An ordinary site returns here before the pen is touched. The other kinds pick a colour index
    // and fall through to the common drawing code.
    switch (h) {
    case Highlight::None:
        return;
    case Highlight::Sample:
        colour = 11;
        break;
    case Highlight::Masked:
        colour = 14;
        break;
    case Highlight::Outlier:
        colour = 4;
        break;
    }
    // Width 4 against the 2 of an ordinary dot makes the mark cover it. The pen is not put back,
    // so callers must set it before they draw again.
    Picture->setDrawWidth(4);
    Picture->setForeColour(forms::qbColor(colour));
    Picture->pset(x, y);
}

// Common start of the scatter plots. The statistics panel is left alone, because each of these
// plots fills and shows it with SetStats straight afterwards.
void frmSvyGraph::startPlot() {
    mnuOSS->setEnabled(false);
    Frame1->setVisible(false);
    Frame3->setVisible(false);
}

void frmSvyGraph::showAxis(const AxisLabels& x, const AxisLabels& y) {
    txtMinX->setText(q(x.min));
    txtMedX->setText(q(x.med));
    txtMaxX->setText(q(x.max));
    txtMinY->setText(q(y.min));
    txtMedY->setText(q(y.med));
    txtMaxY->setText(q(y.max));
}

// Draws one signal against one coordinate. The statistics and correlation are worked out first,
// then the labels, and the dots come last through ScatterPlot. Signal is 1 or 2, and the arrays of
// names and statistics are indexed with signal - 1.
void frmSvyGraph::signalVersusCoordinate(int signal, bool alongX) {
    startPlot();
    forms::WaitCursor busy;
    const SurveyData& s = st_.survey;
    const std::vector<double>& sig = signal == 1 ? s.Sig1 : s.Sig2;
    const std::vector<double>& coord = alongX ? s.XCoord : s.YCoord;
    const SignalStatTexts stats = signalStatTexts(st_.signalStats, signal - 1);
    // The spans below do not check their length, so n is limited to the shorter of the two arrays.
    // A negative site count becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const std::size_t n =
        std::min({static_cast<std::size_t>(std::max(s.NumSites, 0)), sig.size(), coord.size()});
    // The correlation is rounded to four decimals before it goes to the panel; 0.73456 becomes
    // 0.7346.
    const double r = rt::roundVia(
        common::VectorCorrelation(std::span(coord.data(), n), std::span(sig.data(), n)), "0.0000");
    // Builds the caption from the digit and the axis. Signal 2 along y gives "Corr(s2, y)".
    const std::string caption =
        std::string("Corr(s") + char('0' + signal) + (alongX ? ", x)" : ", y)");
    SetStats(stats.name, stats.mean, stats.sd, "none", "", "", caption, r, "");
    const common::MinMax& cRange = alongX ? XRange : YRange;
    showAxis(coordinateLabels(cRange, CoordDecimals),
             signalLabels(signal == 1 ? S1Range : S2Range));
    setTitle(s.SigLabel[signal - 1] + (alongX ? " versus X" : " versus Y"));
    ScatterPlot(coord, cRange, sig, signal == 1 ? S1Range : S2Range, s.NumSites);
}

// The four entries differ only in the signal number and the axis they pass on.
void frmSvyGraph::mnuSs1x_Click() {
    signalVersusCoordinate(1, true);
}
void frmSvyGraph::mnuSs1y_Click() {
    signalVersusCoordinate(1, false);
}
void frmSvyGraph::mnuSs2x_Click() {
    signalVersusCoordinate(2, true);
}
void frmSvyGraph::mnuSs2y_Click() {
    signalVersusCoordinate(2, false);
}

void frmSvyGraph::mnuSs1s2_Click() {
    startPlot();
    forms::WaitCursor busy;
    const SurveyData& s = st_.survey;
    const SignalStatTexts a = signalStatTexts(st_.signalStats, 0);
    const SignalStatTexts b = signalStatTexts(st_.signalStats, 1);
    SetStats(a.name, a.mean, a.sd, b.name, b.mean, b.sd, "Corr(s1, s2)",
             corrText(st_.signalStats), "");
    // The second signal lies along x and the first along y, matching the title's order of y versus
    // x. The labels, the ranges and the data passed to ScatterPlot must keep this order.
    showAxis(signalLabels(S2Range), signalLabels(S1Range));
    setTitle(s.SigLabel[0] + " versus " + s.SigLabel[1]);
    ScatterPlot(s.Sig2, S2Range, s.Sig1, S1Range, s.NumSites);
}

void frmSvyGraph::mnuSz1z2_Click() {
    startPlot();
    forms::WaitCursor busy;
    const SurveyData& s = st_.survey;
    // With two signals the scores are plotted against each other. With one there is no second
    // axis, so z1 is spread out vertically by random offsets instead.
    if (s.NumSignals == 2) {
        SetStats("z1", 0.0, 1.0, "z2", 0.0, 1.0, "Corr(s1, s2)", "0.00", "");
        // Both axes get the same half range m and run from -m to m. Zero then falls in the middle
        // of the box, where pointPlot starts its lines to the outliers, and the two scores are
        // drawn to one scale.
        const double m = designHalfRange(rangeOf(s.Z1, s.NumSites), rangeOf(s.Z2, s.NumSites));
        Z1Range = Z2Range = {-m, m};
        showAxis(signalLabels(Z2Range), signalLabels(Z1Range));
        setTitle("RSD Scatter Plot:  z1 versus z2");
        RSDPlot(s.Z2, Z2Range, s.Z1, Z1Range, s.NumSites);
        return;
    }
    SetStats("z1", 0.0, 1.0, "none", 0.0, 0.0, " ", 0.0, 0.0);
    const double m = designHalfRange(rangeOf(s.Z1, s.NumSites));
    Z1Range = {-m, m};
    showAxis(signalLabels(Z1Range), {" ", "dither", " "});
    // The offsets carry no information and serve to keep sites with similar scores apart. They are
    // plotted against a fixed range of -1 to 1, not against their own extremes.
    const std::vector<double> dither = ditherOffsets(st_.random, s.NumSites);
    setTitle("RSD Scatter Plot:  Dithered z1 data");
    RSDPlot(s.Z1, Z1Range, dither, {-1, 1}, s.NumSites);
    // The band the dithered sites lie in.
    Picture->setDrawWidth(2);
    Picture->setForeColour(Qt::black);
    // Drawn after RSDPlot, which begins by clearing the box and would wipe these lines out.
    Picture->line(-1, 0.25, 1, 0.25);
    Picture->line(-1, -0.25, 1, -0.25);
    Picture->refreshNow();
}

// ---- Buttons and menus -----------------------------------------------------------------

void frmSvyGraph::Command4_Click() {
    // Clears the drawing but stays in line plot mode: the row panel, title and axis labels remain.
    // The statistics buttons go off because the line they refer to is no longer on screen.
    Frame2->setVisible(false);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    PlotRefresh();
}

// Leaves line plot mode and returns to the opening screen. heldDataChanged also calls it directly
// to take down a graph of old values.
void frmSvyGraph::Command5_Click() {
    PlotRefresh();
    setTitle("Please use the Menu Bar to Select a Graph");
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    LabelRefresh();
}

void frmSvyGraph::mnuPCT_Click() {
    forms::Dialogs& d = st_.dialogs();
    d.beep();
    if (d.msgBox("WARNING!  Any translation(s) you perform will \nPERMANENTLY change the X and Y "
                 "coordinates!\n\nDo you still wish to proceed with this option?",
                 forms::Buttons::YesNo, "TAVO-VEDI") != forms::Answer::Yes)
        return;
    // The graph is removed before the translation window opens, since a drawing with the old
    // coordinates would no longer match the survey.
    PlotRefresh();
    LabelRefresh();
    setTitle("");
    for (QWidget* f : {(QWidget*)Frame1, (QWidget*)Frame2, (QWidget*)Frame3})
        f->setVisible(false);
    st_.windows.show<frmPCT>([this] { return new frmPCT(st_, *this, main_); });
}

void frmSvyGraph::mnuPrint_Click() {
    // The picture is a grab of the client area with its child widgets, so the title, labels and
    // whichever panels are visible are printed along with the graph.
    const std::string result = st_.platform.printer.printImage(
        client()->grab().toImage(), 0, 0, rt::joinPath(st_.appDir, "print"), "survey-graph");
    // An empty result means there is nothing to tell the user; any other text is shown as it
    // stands.
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, "TAVO-VEDI");
}

void frmSvyGraph::mnuReturn_Click() {
    close();
}

// ---- Histograms ------------------------------------------------------------------------

void frmSvyGraph::InitHist() {
    // Counts from an earlier run are cleared in all five columns first, so a column whose data is
    // not available holds zeros. The fill treats the table as one block of HistBins rows of five.
    std::fill(&HistCounts[0][0], &HistCounts[0][0] + HistBins * 5, 0);
    const SurveyData& s = st_.survey;
    const bool two = s.NumSignals == 2, decorr = st_.DecorrDone == 1;
    // The position in this list is the column in HistCounts. The menu handlers pass the same order
    // counted from 1, so the list and the handlers must change together. The data is referenced,
    // not copied.
    const struct {
        bool available;
        const std::vector<double>& data;
        QAction* item;
    } vars[5] = {{true, s.Sig1, mnuHs1},
                 {two, s.Sig2, mnuHs2},
                 {decorr, s.Z1, mnuHz1},
                 {decorr && two, s.Z2, mnuHz2},
                 {st_.TAFlag == 1, s.TransSTD, mnuHta}};
    for (int c = 0; c < 5; ++c) {
        if (!vars[c].available)
            continue;
        // The last argument is true for the fifth column alone, the same one that drawHistogram is
        // asked to show with its axis starting at 0.
        const auto counts = histogramCounts(vars[c].data, s.NumSites, c == 4);
        for (int b = 0; b < HistBins; ++b)
            HistCounts[b][c] = counts[static_cast<std::size_t>(b)];
        vars[c].item->setEnabled(true);
    }
}

void frmSvyGraph::DrawHistBars(const std::array<double, HistBins>& counts, const double& M) {
    Picture->setForeColour(forms::qbColor(2));
    for (int i = 0; i < HistBins; ++i) {
        // Each bin is 0.1 wide with a gap of 0.01 on either side. Bin 3 starts at -0.7, so its bar
        // runs from -0.69 to -0.61.
        const double x0 = i / 10.0 - 1;
        // The tallest bin fills the height. With M = 40, a count of 10 gives 1 - 20 / 40 = 0.5, a
        // count of 40 gives -1, the top, and 0 gives 1, the base. When M is 0 the bars stay flat
        // and the division is avoided.
        const double y = M > 0 ? 1 - 2 * counts[static_cast<std::size_t>(i)] / M : 1.0;
        Picture->box(x0 + 0.01, 1, x0 + 0.09, y, true);
    }
    Picture->refreshNow();
}

void frmSvyGraph::drawHistogram(int column, const std::vector<double>& data, bool fromZero,
                                const std::string& title, const StatValue& statsTitle) {
    mnuOSS->setEnabled(false);
    PlotRefresh();
    forms::WaitCursor busy;
    setTitle(title);
    // The statistics panel is hidden as well, because not every histogram has one. SetStats brings
    // it back further down when it is wanted.
    for (QWidget* f : {(QWidget*)Frame1, (QWidget*)Frame2, (QWidget*)Frame3})
        f->setVisible(false);
    std::array<double, HistBins> counts{};
    double M = 0;
    for (int b = 0; b < HistBins; ++b) {
        // Column counts from 1 while the table counts from 0. The counts were prepared by
        // InitHist, so drawing does not go through the sites again for them.
        counts[static_cast<std::size_t>(b)] = HistCounts[b][column - 1];
        M = std::max(M, counts[static_cast<std::size_t>(b)]);
    }
    const int n = st_.survey.NumSites;
    common::MinMax r = rangeOf(data, n);
    if (fromZero)
        r.min = 0;
    // The vertical labels are 0, half the highest count and the highest count. M = 15 gives 0.0,
    // 7.5 and 15.0.
    showAxis(signalLabels(r),
             {rt::format(0.0, "0.0"), rt::format(M / 2, "0.0"), rt::format(M, "0.0")});
    // An empty statistics title means no panel, as for the transition histogram.
    if (!statsTitle.text.empty()) {
        const common::MeanSD m = meanSDOf(data, n);
        // The ends of the range are read back from the axis labels, so the panel and the axis show
        // the same text. This needs showAxis to have run already.
        SetStats(statsTitle, rt::roundVia(m.mean, "0.000"), rt::roundVia(m.sd, "0.000"), "hist",
                 txtMinX->text().toStdString(), txtMaxX->text().toStdString(), "none", 0.0, 0.0);
    }
    DrawHistBars(counts, M);
}

void frmSvyGraph::mnuHs1_Click() {
    const SurveyData& s = st_.survey;
    drawHistogram(1, s.Sig1, false, s.SigLabel[0] + " Histogram", s.SigLabel[0]);
}
void frmSvyGraph::mnuHs2_Click() {
    const SurveyData& s = st_.survey;
    drawHistogram(2, s.Sig2, false, s.SigLabel[1] + " Histogram", s.SigLabel[1]);
}
void frmSvyGraph::mnuHz1_Click() {
    drawHistogram(3, st_.survey.Z1, false, "Primary (z1) Decorrelated Signal Histogram", "z1");
}
void frmSvyGraph::mnuHz2_Click() {
    drawHistogram(4, st_.survey.Z2, false, "Secondary (z2) Decorrelated Signal Histogram", "z2");
}
void frmSvyGraph::mnuHta_Click() {
    drawHistogram(5, st_.survey.TransSTD, true, "Transition STD Variability Histogram", "");
}

// ---- Row line plots --------------------------------------------------------------------

void frmSvyGraph::InitRows() {
    // Rebuilds the row index from the survey. The table's positions start at 0 and are stored from
    // 1: a row covering 0 to 11 is kept as 1 to 12, both ends included. At most 250 rows are kept.
    LineBounds.clear();
    for (const auto& [first, last] : buildRowTable(st_.survey)) {
        if (LineBounds.size() == 250)
            break;
        LineBounds.emplace_back(first + 1, last + 1);
    }
    NumLines = static_cast<int>(LineBounds.size());
    // Remembers the site count the index was built for, which linesStale compares with the current
    // one.
    linesForSites_ = st_.survey.NumSites;
}

// Checks whether the row index still fits the survey and resets line plotting if it does not. A
// result of true means the lines have just been dropped, and the caller must stop before using a
// row.
bool frmSvyGraph::linesStale() {
    // A negative count marks that no index is held, so there is nothing to drop. The test goes by
    // the number of sites alone, not by their values.
    if (linesForSites_ < 0 || linesForSites_ == st_.survey.NumSites)
        return false;
    // Back to the state of a fresh window: the lines must be indexed again first.
    LineBounds.clear();
    NumLines = 0;
    linesForSites_ = -1;
    mnuLine->menuAction()->setEnabled(false);
    mnuLs2->setEnabled(false);
    mnuLs1s2->setEnabled(false);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    Text1->setText("1");
    Command3Tag = "1";
    return true;
}

void frmSvyGraph::chooseLineKind(const char* kind) {
    if (linesStale())
        return;
    mnuOSS->setEnabled(false);
    Frame1->setVisible(true);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    // The tag remembers what to draw: "1" for s1, "2" for s2 and "3" for both. Nothing is plotted
    // until the Plot button reads it.
    Command3Tag = kind;
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    setTitle("Please use Line Plot Buttons to select a row to Display");
    PlotRefresh();
}

void frmSvyGraph::mnuLs1_Click() {
    chooseLineKind("1");
}
void frmSvyGraph::mnuLs2_Click() {
    chooseLineKind("2");
}
void frmSvyGraph::mnuLs1s2_Click() {
    chooseLineKind("3");
}

// Moves the line number by one in either direction and adjusts the two arrow buttons. It does not
// draw; the statistics are put away because they belong to the line plotted before.
void frmSvyGraph::stepLine(int by) {
    if (linesStale())
        return;
    Frame2->setVisible(false);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
    Trap_T1X();
    const int n = lineNumberOf(Text1->text().toStdString());
    // The step is taken only if it stays within the rows. With 12 rows, ">>" takes 11 to 12 and
    // leaves 12 as it is, and "<<" leaves 1 as it is.
    if (by > 0 ? n < NumLines : n > 1)
        Text1->setText(QString::number(n + by));
    const int m = lineNumberOf(Text1->text().toStdString());
    // Stepping forward can make "<<" usable and exhaust ">>", and stepping back does the reverse.
    // Arriving at 12 of 12 turns ">>" off, and the next step back turns it on again.
    if (by > 0) {
        if (m > 1)
            Command2->setEnabled(true);
        if (m == NumLines)
            Command1->setEnabled(false);
    } else {
        if (m == 1)
            Command2->setEnabled(false);
        if (m < NumLines)
            Command1->setEnabled(true);
    }
}

void frmSvyGraph::Command1_Click() {
    stepLine(1);
}
void frmSvyGraph::Command2_Click() {
    stepLine(-1);
}

// Puts the entered row into r and tells whether it exists, with a message if not. Callers index
// LineBounds with r - 1, so they must not go on after false. Without any rows, every number is
// refused.
bool frmSvyGraph::lineRequested(int& r) {
    r = lineNumberOf(Text1->text().toStdString());
    if (r >= 1 && r <= NumLines)
        return true;
    st_.dialogs().msgBox("Error! Requested Row # does not exist!", forms::Buttons::OK, "TAVO-VEDI");
    return false;
}

void frmSvyGraph::Command3_Click() {
    if (linesStale())
        return;
    Trap_T1X();
    int r = 0;
    if (!lineRequested(r))
        return;
    // The bounds are site numbers counted from 1 with the last one included, the form LinePlot and
    // lineStatistics are given.
    const auto [first, last] = LineBounds[static_cast<std::size_t>(r - 1)];
    const int kind = lineNumberOf(Command3Tag);
    const SurveyData& s = st_.survey;
    const bool alongX = Frame1Tag == "x";
    const std::vector<double>& pos = alongX ? s.XCoord : s.YCoord;
    const common::MinMax& posRange = alongX ? XRange : YRange;
    const std::string title =
        (alongX ? " versus X for Row #" : " versus Y for Row #") + Text1->text().toStdString();
    const AxisLabels x = coordinateLabels(posRange, CoordDecimals);
    switch (kind) {
    case 1:
        setTitle(s.SigLabel[0] + title);
        showAxis(x, signalLabels(S1Range));
        LinePlot(pos, posRange, s.Sig1, S1Range, first, last, 1);
        Command6->setEnabled(true);
        break;
    case 2:
        setTitle(s.SigLabel[1] + title);
        showAxis(x, signalLabels(S2Range));
        LinePlot(pos, posRange, s.Sig2, S2Range, first, last, 2);
        Command7->setEnabled(true);
        break;
    // Both signals are scaled with SigRange, so one set of y labels holds for both lines. The
    // second call draws over the first. The s2 statistics stay locked until those of s1 have been
    // shown.
    case 3:
        setTitle(s.SigLabel[0] + " & " + s.SigLabel[1] + title);
        showAxis(x, signalLabels(SigRange));
        LinePlot(pos, posRange, s.Sig1, SigRange, first, last, 1);
        LinePlot(pos, posRange, s.Sig2, SigRange, first, last, 2);
        Command6->setEnabled(true);
        break;
    default:
        break;
    }
}

// Adds one line to the plot without clearing it. This is what lets two signals share a graph, and
// lines plotted one after another stay on screen until the box is cleared.
void frmSvyGraph::LinePlot(const std::vector<double>& pos, const common::MinMax& posRange,
                           const std::vector<double>& val, const common::MinMax& valRange,
                           int first, int last, int colour) {
    const std::vector<int>& status = st_.survey.SiteStatus;
    // The stored row end may exceed what the arrays hold, so it is cut to the shortest of them
    // before the loop reads any site.
    last = std::min(
        {last, st_.survey.NumSites, static_cast<int>(pos.size()), static_cast<int>(val.size())});
    const bool sample = HLSampleSites == 1, masked = HLMaskedSites == 1;
    // Turns a site number counted from 1 into a picture position, with y negated as in pointPlot.
    auto at = [&](int i) {
        const auto k = static_cast<std::size_t>(i - 1);
        return QPointF(axisPosition(pos[k], posRange), -axisPosition(val[k], valRange));
    };
    auto highlight = [&](int i, QPointF p) {
        const auto k = static_cast<std::size_t>(i - 1);
        markSite(highlightOf(k < status.size() ? status[k] : StatusActive, sample, masked), p.x(),
                 p.y());
    };
    // Each pass draws the segment from site i to i + 1, so the loop stops before last. A row from
    // 5 to 8 gives the segments 5-6, 6-7 and 7-8, and a row with a single site draws nothing.
    for (int i = std::max(first, 1); i < last; ++i) {
        const QPointF a = at(i), b = at(i + 1);
        Picture->setDrawWidth(2);
        Picture->setForeColour(Qt::black);
        Picture->pset(a.x(), a.y());
        Picture->pset(b.x(), b.y());
        Picture->setDrawWidth(1);
        Picture->setForeColour(forms::qbColor(colour));
        Picture->line(a.x(), a.y(), b.x(), b.y());
        // Marks go on after the dots and the line so that they stay on top. The start point is
        // marked again in each pass because its black dot has just been drawn over the mark from
        // the segment before.
        highlight(i, a);
        highlight(i + 1, b);
        if (i % 10 == 0)
            Picture->refresh();
    }
    Picture->refreshNow();
}

// Computes the statistics of the row whose number is in the box and shows them. When both signals
// are plotted it works in two steps: s1 fills the panel and unlocks s2, which then fills the lower
// part.
void frmSvyGraph::lineStats(int signal) {
    if (linesStale())
        return;
    int r = 0;
    if (!lineRequested(r))
        return;
    const auto [first, last] = LineBounds[static_cast<std::size_t>(r - 1)];
    const SurveyData& s = st_.survey;
    const bool alongX = Frame1Tag == "x";
    const LineStats ls =
        lineStatistics(signal == 1 ? s.Sig1 : s.Sig2, alongX ? s.XCoord : s.YCoord, first, last);
    const std::string& name = st_.signalStats.signal[signal - 1].name;
    // A row with one site has no spread and no correlation, so the deviation reads "n/a" and the
    // correlation is left empty.
    const StatValue sd = ls.single ? StatValue("n/a") : StatValue(ls.sd);
    const StatValue rv = ls.single ? StatValue("") : StatValue(ls.r);
    const bool both = Command3Tag == "3";
    if (signal == 2 && both) {
        SetSubStats(name, ls.mean, sd, "s1 s2 Corr", rv);
        // The button goes off again after use and comes back with the next s1 statistics, which
        // keeps the two halves of the panel in step.
        Command7->setEnabled(false);
        return;
    }
    const std::string caption =
        std::string("Corr(s") + char('0' + signal) + (alongX ? ", x)" : ", y)");
    // The mode "none" says there is no second signal; the two -1.0 values just fill its places.
    SetStats(name, ls.mean, sd, "none", -1.0, -1.0, caption, rv, "");
    // rLine hides a correlation of one character ("0"): show it in full.
    if (!ls.single)
        Lblr1->setText(q("r= " + rt::format(ls.r, "0.0000")));
    if (signal == 1 && both)
        Command7->setEnabled(true);
}

void frmSvyGraph::Command6_Click() {
    lineStats(1);
}
void frmSvyGraph::Command7_Click() {
    lineStats(2);
}

// ---- Maps ------------------------------------------------------------------------------

void frmSvyGraph::InitCSG() {
    // The maps, their titles and the legend use this copy, not PaletteChoice. A palette choice
    // thus takes effect for them together, when this method runs.
    ActivePalette = PaletteChoice;
    const SurveyData& s = st_.survey;
    if (s.NumSignals == 2)
        mnuVs2->setEnabled(true);
    if (st_.DecorrDone == 1)
        mnuVz1->setEnabled(true);
    if (s.NumSignals == 2 && st_.DecorrDone == 1)
        mnuVz2->setEnabled(true);
    if (st_.TAFlag == 1)
        mnuVta->setEnabled(true);
}

void frmSvyGraph::mnuGrid_Click() {
    mnuOSS->setEnabled(false);
    forms::WaitCursor busy;
    for (QWidget* f : {(QWidget*)Frame1, (QWidget*)Frame2, (QWidget*)Frame3})
        f->setVisible(false);
    // The same frame is used by CSPlot, so a site appears at the same place on the grid map and on
    // the colour maps.
    const SquareFrame f = squareMapFrame(XRange, YRange, CoordDecimals);
    showAxis(f.xLabels, f.yLabels);
    setTitle("Grid Map of Survey Site Locations");
    const SurveyData& s = st_.survey;
    ScatterPlot(s.XCoord, f.x, s.YCoord, f.y, s.NumSites);
}

// Draws each site as a dot coloured by the class of its value. The two entries of stats are the
// centre and the spread that colourClass measures the value against.
void frmSvyGraph::CSPlot(const std::vector<double>& values, const double stats[2], int n) {
    Line1->setVisible(false);
    PlotRefresh();
    const SquareFrame f = squareMapFrame(XRange, YRange, CoordDecimals);
    showAxis(f.xLabels, f.yLabels);
    // Has to follow PlotRefresh, which leaves its own pen width behind.
    Picture->setDrawWidth(DotSize);
    const SurveyData& s = st_.survey;
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(n, 0)), values.size(),
                                        s.XCoord.size(), s.YCoord.size()});
    // A palette outside 1 to 4 is brought to the nearest valid one and then turned into a row
    // index from 0 to 3.
    const int palette = std::clamp(ActivePalette, 1, 4) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double px = axisPosition(s.XCoord[i], f.x), py = -axisPosition(s.YCoord[i], f.y);
        // Classes are counted from 1, hence c - 1 for the column of ColorTable.
        const int c = colourClass(values[i], stats[0], stats[1]);
        Picture->setForeColour(QColor(ColorTable[palette][c - 1]));
        Picture->pset(px, py);
        if ((i + 1) % 50 == 0)
            Picture->refresh();
    }
    Line1->setVisible(true);
    Picture->refreshNow();
}

// Common path of the colour maps: it sets the title, finds the centre and spread, draws the map
// and then offers the legend. A null stats pointer asks for the mean and deviation of the data
// itself.
void frmSvyGraph::colourScaleMap(const std::vector<double>& data, const double stats[2],
                                 const std::string& subject, const char* tag) {
    if (st_.DesignsExist)
        mnuOSS->setEnabled(true);
    forms::WaitCursor busy;
    Frame1->setVisible(false);
    // The legend panel is moved to nearly the same spot as the statistics panel, about 244 by 3912
    // twips against 240 by 3912, so the two must not be visible together.
    Frame2->setVisible(false);
    setTitle((ActivePalette == 4 ? "GrayScale Map of " : "ColorScale Map of ") + subject);
    // Declared outside the if block because stats may point to it until CSPlot returns.
    double own[2] = {0, 0};
    if (!stats) {
        const common::MeanSD m = meanSDOf(data, st_.survey.NumSites);
        own[0] = m.mean;
        own[1] = m.sd;
        stats = own;
    }
    CSPlot(data, stats, st_.survey.NumSites);
    busy.restore();
    // Left of the plot box, just below its middle.
    Frame3->move(forms::px(static_cast<int>((-1.52 + 1.6) * UnitX)),
                 forms::px(static_cast<int>((0.08 + 1.2) * UnitY)));
    Frame3->setVisible(true);
    // Set before describeMap, which reads the tag to tell the legend which kind of map it
    // describes.
    Command8Tag = tag;
    // An open legend is updated to the new map; if none is open, describeMap receives null and
    // does nothing.
    describeMap(st_.windows.find<frmLegend>());
}

void frmSvyGraph::describeMap(frmLegend* legend) {
    if (!legend)
        return;
    // Limited in the same way as in CSPlot, so the legend shows the colours the map was drawn
    // with.
    const int palette = std::clamp(ActivePalette, 1, 4);
    legend->showClasses(palette, ColorTable[palette - 1], Command8Tag == "TA");
}

void frmSvyGraph::mnuVs1_Click() {
    colourScaleMap(st_.survey.Sig1, nullptr, st_.survey.SigLabel[0] + " Signal Data", "n/a");
}
void frmSvyGraph::mnuVs2_Click() {
    colourScaleMap(st_.survey.Sig2, nullptr, st_.survey.SigLabel[1] + " Signal Data", "n/a");
}
void frmSvyGraph::mnuVz1_Click() {
    colourScaleMap(st_.survey.Z1, nullptr, "z1 Decorrelated Signal Data", "n/a");
}
void frmSvyGraph::mnuVz2_Click() {
    colourScaleMap(st_.survey.Z2, nullptr, "z2 Decorrelated Signal Data", "n/a");
}
void frmSvyGraph::mnuVta_Click() {
    // Fixed values take the place of the mean and deviation, so the class limits of this map do
    // not shift with the survey's data.
    static constexpr double fixed[2] = {0.75, 0.25};
    colourScaleMap(st_.survey.TransSTD, fixed, "z1 Transition Signal Variability", "TA");
}

void frmSvyGraph::Command8_Click() {
    // The legend window is filled each time it is shown, since the map or palette may have changed
    // since it was last described.
    describeMap(st_.windows.show<frmLegend>([this] { return new frmLegend(st_, *this); }));
}

void frmSvyGraph::mnuIGC_Click() {
    st_.windows.show<frmIGC>([this] { return new frmIGC(st_, *this, main_); });
}

} // namespace design
