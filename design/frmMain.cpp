// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "common/aboutbox.h"
#include "common/banner.h"
#include "common/helpwindow.h"
#include "frmBasicStats.h"
#include "frmFileIO.h"
#include "frmProject.h"
#include "frmSigDecorr.h"
#include "frmSigVal.h"
#include "frmSiteMap.h"
#include "frmSvyGraph.h"
#include "frmSRS.h"
#include "frmMask.h"
#include "frmStructure.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "settings_io.h"

#include "forms/controls.h"
#include "forms/screen_reader.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace design {

namespace {

// Builds the main window, opens the program's other windows from its menus and mirrors the shared
// state st_ in its panels. The constructor makes the menus, then the hidden frames and their
// labels, and last the banner that writes into three of those labels. Form_Load then reads the
// settings, locks the data entries and clears the progress flags. The Show methods copy figures
// from st_ into labels and reveal their frame; the Announce methods speak what those labels hold,
// so they must come after the Show methods. The exit question also depends on the menu state and
// the design counts.
QLabel* label(forms::FormWindow* w, QWidget* parent, const char* name, const QString& text,
              int left, int top, int width, int height = 255) {
    return w->place(new QLabel(text), name, left, top, width, height, parent);
}

// A value register: empty at start, sunken so that an empty one still shows its place.
QLabel* value(forms::FormWindow* w, QWidget* parent, const char* name, int left, int top,
              int width, int height = 255) {
    QLabel* l = label(w, parent, name, QString(), left, top, width, height);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

// The frame starts hidden and the Show method of its panel reveals it. Labels placed inside come
// into view with it, except those that buildPanels hides one by one.
QGroupBox* frame(forms::FormWindow* w, const char* name, const QString& caption, int left,
                 int top, int width, int height) {
    QGroupBox* g = w->place(new QGroupBox(caption), name, left, top, width, height);
    g->setVisible(false);
    return g;
}

} // namespace

frmMain::frmMain(VediState& state) : forms::FormWindow(forms::programWindow), st_(state) {
    setObjectName("frmMain");
    setWindowTitle("TAVO-VEDI Software:   Version  2.35R");
    buildMenus();
    buildPanels();
    setClientSizeTwips(11520, 7560);
    // The banner is given the three title labels, which exist only once buildPanels has run.
    banner_ = new common::TitleBanner(Label20, Label22, Label23, this);
}

void frmMain::buildMenus() {
    mnuFile = addMenu("mnuFile", "File");
    mnuProject = addItem(mnuFile, "mnuProject", "Set / Create Project and Field ID");
    mnuImport = addMenu("mnuImport", "Import Survey Data File", mnuFile);
    mnuIGSF = addItem(mnuImport, "mnuIGSF", "Import a Grid Survey File");
    mnuITSF = addItem(mnuImport, "mnuITSF", "Import a Transect Survey File");
    mnuVPOF = addItem(mnuFile, "mnuVPOF", "View / Print Output Files");
    mnuFile->addSeparator();
    mnuExit = addItem(mnuFile, "mnuExit", "Exit");

    mnuG = addMenu("mnuG", "Graph");
    mnuSG = addItem(mnuG, "mnuSG", "Open Graphics Window");

    mnuA = addMenu("mnuA", "Analysis");
    mnuStats = addItem(mnuA, "mnuStats", "Basic Statistics");
    mnuSigD = addItem(mnuA, "mnuSigD", "Signal Decorrelation");
    mnuSigV = addItem(mnuA, "mnuSigV", "Signal Validation");

    mnuD = addMenu("mnuD", "Design");
    mnuSRS = addItem(mnuD, "mnuSRS", "Calculate SRS Sample Design");
    mnuMask = addItem(mnuD, "mnuMask", "Manual Sample Site Selection");
    mnuSHowMap = addItem(mnuD, "mnuSHowMap", "Display Sample Site Map");
    // Locked here because the list in Form_Load leaves this entry out. Within this class only
    // EnableEntries can unlock it.
    mnuSHowMap->setEnabled(false);

    mnuHelp = addMenu("mnuHelp", "Help");
    mnuAbout = addItem(mnuHelp, "mnuAbout", "About TAVO-VEDI ");
    mnuEIC = addItem(mnuHelp, "mnuEIC", "TAVO Interface Controls");
    mnuMHelp = addMenu("mnuMHelp", "OnLine Help", mnuHelp);
    mnuMH1 = addItem(mnuMHelp, "mnuMH1", "What is TAVO-VEDI");
    mnuMH2 = addItem(mnuMHelp, "mnuMH2", "Navigating the Main Menu");
    mnuMH3 = addItem(mnuMHelp, "mnuMH3", "Frequently Asked Questions");

    // Pairs each action with its handler, so a new menu item needs a row here or choosing it does
    // nothing. mnuImport and mnuMHelp are submenus and have no row. The handlers take no argument,
    // and Qt then drops the checked flag that triggered carries.
    const std::pair<QAction*, void (frmMain::*)()> handlers[] = {
        {mnuProject, &frmMain::mnuProject_Click}, {mnuIGSF, &frmMain::mnuIGSF_Click},
        {mnuITSF, &frmMain::mnuITSF_Click},       {mnuVPOF, &frmMain::mnuVPOF_Click},
        {mnuExit, &frmMain::mnuExit_Click},       {mnuSG, &frmMain::mnuSG_Click},
        {mnuStats, &frmMain::mnuStats_Click},     {mnuSigD, &frmMain::mnuSigD_Click},
        {mnuSigV, &frmMain::mnuSigV_Click},       {mnuSRS, &frmMain::mnuSRS_Click},
        {mnuMask, &frmMain::mnuMask_Click},       {mnuSHowMap, &frmMain::mnuSHowMap_Click},
        {mnuAbout, &frmMain::mnuAbout_Click},     {mnuEIC, &frmMain::mnuEIC_Click},
        {mnuMH1, &frmMain::mnuMH1_Click},         {mnuMH2, &frmMain::mnuMH2_Click},
        {mnuMH3, &frmMain::mnuMH3_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

void frmMain::buildPanels() {
    QFont serif("serif");
    // The hint lets Qt pick a serif face where no font family is literally called "serif".
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(14);
    serif.setBold(true);
    serif.setItalic(true);
    Label20 = label(this, nullptr, "Label20", "TAVO-VEDI", 240, 120, 11040, 420);
    Label22 = label(this, nullptr, "Label22", "Survey Validation and Sample Site Design", 240,
                    540, 11040, 420);
    Label23 = label(this, nullptr, "Label23", "for Field-Scale Soil Salinity Assessment", 240,
                    960, 11040, 420);
    for (QLabel* l : {Label20, Label22, Label23}) {
        l->setFont(serif);
        l->setAlignment(Qt::AlignCenter);
    }

    // Project status.
    PSFrame = frame(this, "PSFrame", "Project Status Window", 240, 1500, 4800, 3135);
    // Caption column, value column and value width. The values end at 2280 + 2400 = 4680, inside
    // the frame's 4800, and the rows follow one another at steps of 330.
    const int lx = 120, vx = 2280, vw = 2400;
    Label1 = label(this, PSFrame, "Label1", "Project Description:", lx, 330, 2100);
    LblFD = value(this, PSFrame, "LblFD", vx, 330, vw);
    Label2 = label(this, PSFrame, "Label2", "Project Subdirectory:", lx, 660, 2100);
    LblPS = value(this, PSFrame, "LblPS", vx, 660, vw);
    Label2b = label(this, PSFrame, "Label2b", "Field ID Code:", lx, 990, 2100);
    LblID = value(this, PSFrame, "LblID", vx, 990, vw);
    Label3 = label(this, PSFrame, "Label3", "Import Filename:", lx, 1320, 2100);
    LblIF = value(this, PSFrame, "LblIF", vx, 1320, vw);
    Label4 = label(this, PSFrame, "Label4", "Survey Type:", lx, 1650, 2100);
    LblFT = value(this, PSFrame, "LblFT", vx, 1650, vw);
    Label5 = label(this, PSFrame, "Label5", "# of Survey Sites:", lx, 1980, 2100);
    LblSS = value(this, PSFrame, "LblSS", vx, 1980, vw);
    Label6 = label(this, PSFrame, "Label6", "# of Signal Columns:", lx, 2310, 2100);
    LblSC = value(this, PSFrame, "LblSC", vx, 2310, vw);
    Label7 = label(this, PSFrame, "Label7", "Signal Transformation:", lx, 2640, 2100);
    LblST = value(this, PSFrame, "LblST", vx, 2640, vw);
    // The rows about the imported survey wait for ShowSurveyInfo to find an import filename. While
    // they are hidden statusRows passes over them, so they are not announced either.
    for (QLabel* l : {Label3, LblIF, Label4, LblFT, Label5, LblSS, Label6, LblSC, Label7, LblST})
        l->setVisible(false);

    // Signal statistics.
    BSSFrame = frame(this, "BSSFrame", "Signal Statistics", 5160, 1500, 6120, 1455);
    // Left edges of the six statistics columns. The first holds the signal's name and has no
    // heading, so the five headings start at cx[1].
    const int cx[6] = {120, 1320, 2100, 3060, 4020, 4980};
    Label14 = label(this, BSSFrame, "Label14", "N", cx[1], 300, 600);
    Label15 = label(this, BSSFrame, "Label15", "Mean", cx[2], 300, 720);
    Label16 = label(this, BSSFrame, "Label16", "Std", cx[3], 300, 720);
    Label17 = label(this, BSSFrame, "Label17", "Min", cx[4], 300, 720);
    Label18 = label(this, BSSFrame, "Label18", "Max", cx[5], 300, 720);
    // These hold the addresses of the member pointers, so the loop below fills the members
    // themselves. The entries must keep the order of cx and of the name lists.
    QLabel** row1[6] = {&LblNm1, &LblSz1, &LblMu1, &LblStd1, &LblMn1, &LblMx1};
    QLabel** row2[6] = {&LblNm2, &LblSz2, &LblMu2, &LblStd2, &LblMn2, &LblMx2};
    const char* n1[6] = {"LblNm1", "LblSz1", "LblMu1", "LblStd1", "LblMn1", "LblMx1"};
    const char* n2[6] = {"LblNm2", "LblSz2", "LblMu2", "LblStd2", "LblMn2", "LblMx2"};
    for (int i = 0; i < 6; ++i) {
        // Each width stops 60 short of the next column: 120 + 1140 = 1260 before 1320, 1320 + 720
        // = 2040 before 2100, and 2100 + 900 = 3000 before 3060.
        int w = i == 0 ? 1140 : (i == 1 ? 720 : 900);
        *row1[i] = value(this, BSSFrame, n1[i], cx[i], 600, w);
        *row2[i] = value(this, BSSFrame, n2[i], cx[i], 900, w);
    }
    Label13 = label(this, BSSFrame, "Label13", "Corr", cx[4], 1170, 600);
    LblCorr = value(this, BSSFrame, "LblCorr", cx[5], 1170, 900);
    // A correlation needs two signals, so its caption stays hidden until ShowSignalStats has a
    // second one to show.
    Label13->setVisible(false);

    // Decorrelation statistics.
    DCFrame = frame(this, "DCFrame", "Decorrelation Statistics", 5160, 3060, 6120, 1665);
    Label8 = label(this, DCFrame, "Label8", "Level", 3960, 270, 900);
    Label9 = label(this, DCFrame, "Label9", "# Sites >", 5040, 270, 960);
    Label10 = label(this, DCFrame, "Label10", "Masking STD:", 120, 540, 2700);
    Lblmstd = value(this, DCFrame, "Lblmstd", 3960, 540, 900);
    Lblmstdcnt = value(this, DCFrame, "Lblmstdcnt", 5040, 540, 960);
    Label11 = label(this, DCFrame, "Label11", "Outlier STD:", 120, 810, 2700);
    Lblostd = value(this, DCFrame, "Lblostd", 3960, 810, 900);
    Lblostdcnt = value(this, DCFrame, "Lblostdcnt", 5040, 810, 960);
    Label12 = label(this, DCFrame, "Label12", "Number of Previously Deleted Sites:", 120, 1080, 3300);
    LblDcnt = value(this, DCFrame, "LblDcnt", 5040, 1080, 960);
    Label13b = label(this, DCFrame, "Label13b", "Number of Validation Iterations:", 120, 1350, 3300);
    LblVcnt = value(this, DCFrame, "LblVcnt", 5040, 1350, 960);

    // Edge buffering and transition analysis.
    TFrame = frame(this, "TFrame", "EB / TA  Algorithms", 240, 4755, 4800, 975);
    LblEB = value(this, TFrame, "LblEB", 120, 330, 4560);
    Label21 = value(this, TFrame, "Label21", 120, 630, 4560);
    // Placeholder texts: ShowValidationInfo replaces both before it reveals the frame.
    LblEB->setText("invoked");
    Label21->setText("invoked");

    // Sample site designs.
    SDFrame = frame(this, "SDFrame", "Sample Site Designs", 5160, 4755, 6120, 2565);
    Label19 = label(this, SDFrame, "Label19", "Dsgn #", 120, 270, 900);
    Label24 = label(this, SDFrame, "Label24", "# of SS", 1200, 270, 900);
    Label25 = label(this, SDFrame, "Label25", "OptCri", 2280, 270, 900);
    static const char* dn[5] = {"Label27", "Label28", "Label29", "Label30", "Label31"};
    static const char* sn[5] = {"Lblss1n", "Lblss2n", "Lblss3n", "Lblss4n", "Lblss5n"};
    static const char* on[5] = {"Lblssoc1", "Lblssoc2", "Lblssoc3", "Lblssoc4", "Lblssoc5"};
    for (int k = 0; k < 5; ++k) {
        // The five rows run from 540 to 540 + 270 * 4 = 1620, which leaves the line at 1980 to the
        // manual design.
        int y = 540 + 270 * k;
        LblDsgn[k] = label(this, SDFrame, dn[k], QString::number(k + 1), 360, y, 600);
        // The row number has a text from the start and must be hidden until its design exists. The
        // count and criterion beside it are simply empty until then.
        LblDsgn[k]->setVisible(false);
        LblSSn[k] = label(this, SDFrame, sn[k], QString(), 1200, y, 1000);
        LblSSoc[k] = label(this, SDFrame, on[k], QString(), 2280, y, 1200);
    }
    Lblssmdc = label(this, SDFrame, "Lblssmdc", "Manual Dsgn Created", 120, 1980, 2400);
    Lblssmd = label(this, SDFrame, "Lblssmd", "# of SS in MD:", 3120, 1980, 1500);
    Lblssmdn = label(this, SDFrame, "Lblssmdn", QString(), 4680, 1980, 1200);
    Lblssmdc->setVisible(false);
    Lblssmd->setVisible(false);
}

void frmMain::Form_Load() {
    // The working directory of this moment becomes the base folder, under which mnuVPOF_Click
    // later looks for the project's data.
    st_.appDir = rt::currentDir();
    ReadTEandFIOinfo(st_);
    banner_->start();
    // Project, Exit and the help entries stay usable. The others wait for EnableEntries, and a
    // locked mnuVPOF also tells mnuExit_Click that the work has not come far enough for the
    // warning about missing designs.
    for (QAction* a : {mnuImport->menuAction(), mnuVPOF, mnuSG, mnuStats, mnuSigD, mnuSigV,
                       mnuSRS, mnuMask})
        a->setEnabled(false);
    st_.LogTrans = st_.DeletedSites = st_.TAFlag = st_.DecorrDone = 0;
    st_.ValIterations = st_.NumDesigns = st_.ManualDesign = 0;
    st_.DesignsExist = false;
}

bool frmMain::formUnload() {
    // The close box asks the same questions as File > Exit; the window itself stays.
    mnuExit_Click();
    // True refuses the close, so the window outlives a No. Ending the program is left to the
    // endNow calls in mnuExit_Click.
    return true;
}

void frmMain::Timer1_Timer() { banner_->Timer1_Timer(); }

void frmMain::mnuProject_Click() {
    // After this call the banner's next tick leaves the three title lines complete and its timer
    // at rest.
    banner_->stop();
    // The lambda builds the window when st_.windows calls for it and hands it over, so no pointer
    // to it is kept here.
    st_.windows.show<frmProject>([this] { return new frmProject(st_, *this); });
}

// Both import entries share one window class. It is loaded first and shown later, so that its
// position and colour are set before it appears; the captions and the layout base then follow the
// survey type.
void frmMain::openImport(bool transect) {
    frmStructure* w = st_.windows.load<frmStructure>([this] { return new frmStructure(st_, *this); });
    // Without a window nothing has changed yet, not even the survey type in the status panel.
    if (!w)
        return;
    w->placeFrom(this, 750, 250);
    w->copyBackColour(this);
    // The type of the survey about to be imported, in the row that the import shows; the state
    // takes it from the import itself.
    LblFT->setText(transect ? "Transect" : "Grid");
    w->show();
    w->raise();
    w->setLayoutBase(transect ? 4 : 0);
    // Label5 and Label9 here belong to the import window, not to the status and decorrelation
    // captions of the same names in this class.
    w->Label5->setVisible(transect);
    w->Label9->setText(
        transect ? "Required Record Order:  site-ID*,  x-cord,  y-cord,  s1,  s2*,  row-num    (* if present)"
                 : "Required Record Order:  site-ID*,  x-cord,  y-cord,  s1,  s2*    (* if present)");
}

void frmMain::mnuIGSF_Click() { openImport(false); }

void frmMain::mnuITSF_Click() { openImport(true); }

namespace {
// Reads the bytes as UTF-8, as QString::fromStdString does.
QString q(const std::string& s) { return QString::fromStdString(s); }
} // namespace

void frmMain::ShowProjectInfo() {
    const SurveyHeader& h = st_.header;
    LblFD->setText(q(h.fieldDescription));
    LblPS->setText(q(h.project));
    LblID->setText(q(h.fieldId));
    forms::setBackColour(PSFrame, backColour());
    PSFrame->setVisible(true);
    // Called for its effect on the labels, which become results that can be reached by Tab; the
    // returned list is not needed here.
    statusRows();
}

// Fills the survey rows of the status frame but does not reveal the frame itself, which
// ShowProjectInfo does.
void frmMain::ShowSurveyInfo() {
    const SurveyHeader& h = st_.header;
    LblIF->setText(q(h.importFile));
    LblFT->setText(q(h.typeText()));
    // With no signals the field is left empty instead of showing 0, and statusRows then leaves it
    // out of the announcement.
    LblSC->setText(st_.survey.NumSignals > 0 ? QString::number(st_.survey.NumSignals) : QString());
    LblST->setText(q(st_.transformText()));
    // LblSS shows the first signal's count from the statistics panel.
    if (!h.importFile.empty())
        for (QLabel* l : {Label3, LblIF, Label4, LblFT, Label5, LblSS, Label6, LblSC, Label7, LblST})
            l->setVisible(true);
    // Must follow the setVisible calls, since statusRows skips a value that is still hidden.
    statusRows();
}

// Nothing in the frames takes the focus: each figure becomes a result that Tab reaches, heard
// with the caption before it on its row (a row of the statistics as one stop). Each list gives
// what the frame shows as it is told.
QStringList frmMain::statusRows() const {
    QStringList told;
    // Only the first pair spells out its type, and the compiler takes the type of the whole list
    // from it. The other entries must therefore also be two QLabel pointers.
    for (auto [caption, value] : {std::pair{Label1, LblFD},
                                  {Label2, LblPS},
                                  {Label2b, LblID},
                                  {Label3, LblIF},
                                  {Label4, LblFT},
                                  {Label5, LblSS},
                                  {Label6, LblSC},
                                  {Label7, LblST}}) {
        // isHidden looks at the label's own flag. isVisible would also be false while the frame or
        // the window is not on screen, and every row would be skipped.
        if (value->isHidden())
            continue;
        forms::showResult(value, caption);
        // An empty value is still made a result but is not returned, so no announcement reads out
        // a caption without a figure.
        if (!value->text().isEmpty())
            told << value->accessibleName();
    }
    return told;
}

QStringList frmMain::signalRows() const {
    QStringList told;
    // Any count other than 1 gives two rows, 0 included. ShowSignalStats splits on the same test,
    // and the two must agree or a row would be told that was not filled.
    const int rows = st_.survey.NumSignals == 1 ? 1 : 2;
    for (int r = 0; r < rows; ++r) {
        QLabel* const row[] = {r == 0 ? LblNm1 : LblNm2, r == 0 ? LblSz1 : LblSz2,
                               r == 0 ? LblMu1 : LblMu2, r == 0 ? LblStd1 : LblStd2,
                               r == 0 ? LblMn1 : LblMn2, r == 0 ? LblMx1 : LblMx2};
        QStringList cells;
        const QLabel* const heads[] = {Label14, Label15, Label16, Label17, Label18};
        // The row has six cells and the headings are five, because row[0] is the signal's name.
        // Heading c thus belongs to cell c + 1: "N" goes with the size and "Max" with row[5].
        for (int c = 0; c < 5; ++c)
            cells << heads[c]->text() + " " + row[c + 1]->text();
        const QString told1 = row[0]->text() + ": " + cells.join(", ");
        // The whole sentence hangs on the name label, so Tab stops once for a signal and not at
        // each of its figures.
        forms::showResult(row[0], told1);
        told << told1;
    }
    if (rows == 2) {
        forms::showResult(LblCorr, Label13);
        told << LblCorr->accessibleName();
    }
    return told;
}

QStringList frmMain::decorrelationRows() const {
    QStringList told;
    for (auto [caption, level, count] :
         {std::tuple{Label10, Lblmstd, Lblmstdcnt}, {Label11, Lblostd, Lblostdcnt}}) {
        // The column headings are worked into the sentence. A level shown as 3 with 12 sites is
        // told as "Masking STD: Level 3, # Sites > 12". The result sits on the level label, and
        // the count has no stop of its own.
        const QString row = caption->text() + " " + Label8->text() + " " + level->text() + ", " +
                            Label9->text() + " " + count->text();
        forms::showResult(level, row);
        told << row;
    }
    for (auto [caption, value] : {std::pair{Label12, LblDcnt}, {Label13b, LblVcnt}}) {
        forms::showResult(value, caption);
        told << value->accessibleName();
    }
    return told;
}

// The two values stand under their frame's caption with none of their own: each is heard by
// what it tells of, in the words of the survey information file.
QStringList frmMain::validationRows() const {
    QStringList told;
    for (auto [caption, value] :
         {std::pair{"Edge Buffering", LblEB}, {"Transition Analysis", Label21}}) {
        const QString row = QString(caption) + ": " + value->text();
        forms::showResult(value, row);
        told << row;
    }
    return told;
}

// Reads the labels and not the state, so the project, the survey and the signal statistics must
// have been shown before. The status rows are joined by commas and the signals by semicolons.
void frmMain::AnnounceSurvey() {
    forms::announce(this, statusRows().join(", ") + ". " + BSSFrame->title() + ": " +
                              signalRows().join("; "));
}

// Adds the number of survey sites at the end. That figure comes from LblSS, which ShowSignalStats
// fills, so the statistics must be up to date as well as the decorrelation panel.
void frmMain::AnnounceDecorrelation() {
    forms::announce(this, DCFrame->title() + ": " + decorrelationRows().join(", ") + ". " +
                              Label5->text() + " " + LblSS->text());
}

// Call this after ShowValidationInfo, or the placeholder "invoked" would be told for both
// algorithms. simplified() reduces the double space in the frame's title to one.
void frmMain::AnnounceValidation() {
    forms::announce(this, TFrame->title().simplified() + ": " + validationRows().join(", "));
}

// The result is kept in the state, from which ShowSignalStats can draw the panel again without
// another computation.
void frmMain::ComputeSignalStats() {
    st_.signalStats = computeSignalStats(st_.survey);
    ShowSignalStats();
}

void frmMain::ShowSignalStats() {
    forms::setBackColour(BSSFrame, backColour());
    BSSFrame->setEnabled(true);
    BSSFrame->setVisible(true);
    const SignalStatTexts a = signalStatTexts(st_.signalStats, 0);
    LblNm1->setText(q(a.name));
    LblSz1->setText(q(a.size));
    // The site count in the status panel is the first signal's N, so both panels show the same
    // text.
    LblSS->setText(LblSz1->text());
    LblMu1->setText(q(a.mean));
    LblStd1->setText(q(a.sd));
    LblMn1->setText(q(a.min));
    LblMx1->setText(q(a.max));
    // The return comes before index 1 is read, so a survey with one signal never asks for the
    // statistics of a second.
    if (st_.survey.NumSignals == 1) {
        signalRows();
        return;
    }
    const SignalStatTexts b = signalStatTexts(st_.signalStats, 1);
    Label13->setVisible(true);
    LblNm2->setText(q(b.name));
    LblSz2->setText(q(b.size));
    LblMu2->setText(q(b.mean));
    LblStd2->setText(q(b.sd));
    LblMn2->setText(q(b.min));
    LblMx2->setText(q(b.max));
    LblCorr->setText(q(corrText(st_.signalStats)));
    signalRows();
}

// The figures are written on every call, but the frame is revealed only when DecorrDone is 1. Any
// other value leaves the frame's visibility as it was.
void frmMain::ShowDecorrelationInfo() {
    const DecorrelationLevels& d = st_.decorrelation;
    Lblmstd->setText(q(levelText(d.maskingSTD)));
    Lblostd->setText(q(levelText(d.outlierSTD)));
    Lblmstdcnt->setText(QString::number(d.flagged));
    Lblostdcnt->setText(QString::number(d.outliers));
    LblDcnt->setText(QString::number(st_.DeletedSites));
    LblVcnt->setText(QString::number(st_.ValIterations));
    if (st_.DecorrDone == 1) {
        forms::setBackColour(DCFrame, backColour());
        DCFrame->setVisible(true);
        decorrelationRows();
    }
}

void frmMain::ShowValidationInfo() {
    // Without a recorded validation the panel stays as it is.
    if (!st_.validation)
        return;
    LblEB->setText(algorithmText(st_.validation->edgeBuffering));
    Label21->setText(algorithmText(st_.validation->transitionAnalysis));
    forms::setBackColour(TFrame, backColour());
    TFrame->setVisible(true);
    validationRows();
}

void frmMain::ShowDesignInfo() {
    // The panel has five rows, and the label arrays five elements each. With NumDesigns at 7 the
    // first five designs are shown and the index stays within the arrays.
    const int designs = std::min(st_.NumDesigns, 5);
    if (designs == 0 && st_.manualDesignSites == 0)
        return;
    forms::setBackColour(SDFrame, backColour());
    SDFrame->setVisible(true);
    for (int k = 0; k < designs; ++k) {
        const SavedDesign& d = st_.designs[k];
        LblSSn[k]->setText(q(rt::displayNumber(d.sites)));
        // The criterion is rounded to two decimals before it is written: 1.2345 reaches
        // displayNumber as 1.23.
        LblSSoc[k]->setText(q(rt::displayNumber(rt::roundVia(d.optCriterion, "0.00"))));
        LblDsgn[k]->setVisible(true);
    }
    // The manual design has its own line and may be there without any numbered design, which is
    // why the early return above tests both counts.
    if (st_.manualDesignSites > 0) {
        Lblssmdc->setVisible(true);
        Lblssmd->setVisible(true);
        Lblssmdn->setText(q(rt::displayNumber(st_.manualDesignSites)));
        Lblssmdn->setVisible(true);
    }
}

// Sets the named entries and leaves the others as they are. Import is reached through the menu's
// own action, so its two items are locked or opened together.
void frmMain::EnableEntries(std::initializer_list<Entry> entries, bool enabled) {
    // In the order of Entry.
    QAction* const actions[] = {mnuProject, mnuImport->menuAction(), mnuVPOF, mnuSG, mnuStats,
                                mnuSigD,    mnuSigV,                 mnuSRS,  mnuMask, mnuSHowMap};
    // The enumerator's value is the index. A new one needs its action at the same position, or the
    // wrong entry is switched or the index runs past the array.
    for (Entry e : entries)
        actions[static_cast<int>(e)]->setEnabled(enabled);
}

void frmMain::mnuVPOF_Click() {
    const std::string fid = st_.header.fieldId;
    forms::FileDialogOptions opts;
    opts.title = "File View";
    // joinPath accepts the backslashes: with /srv/app as the base and project farm1 the dialog
    // opens in /srv/app/data/farm1.
    opts.folder = rt::joinPath(st_.appDir, "\\data\\" + st_.header.project);
    // Descriptions and patterns alternate, separated by bars, so the number of bars must stay
    // right when a filter is added. Field ID AB12 gives the pattern AB12*.txt; an empty one gives
    // *.txt, the same as the general entry.
    opts.filter = "all TAVO output text files (.txt)|*.txt|" + fid +
                  " TAVO output text files (.txt)|" + fid + "*.txt|" +
                  "all TAVO Trimble GPS files (.asc)|*.asc|" + fid +
                  " TAVO Trimble GPS files (.asc)|" + fid + "*.asc|" +
                  "all files (*.*)|*.*";
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    if (!chosen)
        return;
    forms::startEditor(st_.platform.processes, st_.dialogs(), st_.textEditor, *chosen);
}

void frmMain::mnuExit_Click() {
    auto& d = st_.dialogs();
    // The View / Print entry serves as the mark of progress: while it is locked there is nothing
    // to warn about and a plain question is enough. Unlocking it elsewhere therefore also changes
    // what Exit asks.
    if (!mnuVPOF->isEnabled()) {
        if (d.msgBox("Do You Really Wish to Exit?", forms::Buttons::YesNo, "TAVO-VEDI") ==
            forms::Answer::Yes)
            st_.platform.endNow();
        // Needed after a No, and also where endNow returns; otherwise the user would get a second
        // question about the designs.
        return;
    }
    // One saved design of either kind is enough. The window opened here takes over the exit, and
    // no question is asked.
    if (st_.NumDesigns > 0 || st_.ManualDesign != 0) {
        st_.windows.show<frmOutFD>([this] { return new frmOutFD(st_, *this); });
        return;
    }
    d.beep();
    if (d.msgBox("Warning!  No sample designs have been created!  Do you still wish to exit?",
                 forms::Buttons::YesNo, "TAVO-VEDI") == forms::Answer::Yes)
        st_.platform.endNow();
}

// The analysis, graphics and design windows open here as they are built.
void frmMain::mnuSG_Click() {
    // The window receives the state and this main window, so a step taken there can be recorded
    // and then shown in the panels. The handlers below follow the same pattern.
    st_.windows.show<frmSvyGraph>([this] { return new frmSvyGraph(st_, *this); });
}
void frmMain::mnuStats_Click() {
    st_.windows.show<frmBasicStats>([this] { return new frmBasicStats(st_, *this); });
}
void frmMain::mnuSigD_Click() {
    st_.windows.show<frmSigDecorr>([this] { return new frmSigDecorr(st_, *this); });
}
void frmMain::mnuSigV_Click() {
    st_.windows.show<frmSigVal>([this] { return new frmSigVal(st_, *this); });
}
void frmMain::mnuSRS_Click() {
    st_.windows.show<frmSRS>([this] { return new frmSRS(st_, *this); });
}
void frmMain::mnuMask_Click() {
    st_.windows.show<frmMask>([this] { return new frmMask(st_, *this); });
}
void frmMain::mnuSHowMap_Click() {
    st_.windows.show<frmSiteMap>([this] { return new frmSiteMap(st_, *this); });
}

void frmMain::mnuAbout_Click() {
    st_.windows.show<common::frmAbout>([this] {
        // The version stands here and in the window title set by the constructor, and the two must
        // be changed together.
        return new common::frmAbout(
            st_,
            {"About TAVO-VEDI", "TAVO-VEDI", "Release Version 2.35R",
             "TAVO-VEDI is the survey validation and sample design program of the TAVO "
             "Software Suite.\n\n"
             "It checks electromagnetic-induction conductivity surveys, decorrelates the "
             "survey signals and selects response-surface sample sites for soil coring, "
             "so that a small number of soil samples can calibrate a salinity map of the "
             "whole field.\n\n"
             "The TAVO Software Suite is free software under the GNU General Public "
             "License, version 3 or later."},
            *this);
    });
}

void frmMain::mnuEIC_Click() {
    st_.windows.show<frmFileIO>([this] { return new frmFileIO(st_, *this); });
}

// The number picks the document: "16" stands for hdoc16.rtf in the helpdocs folder, and a missing
// file brings a warning box.
void frmMain::mnuMH1_Click() { common::ShowHelpDoc(st_, "14"); }
void frmMain::mnuMH2_Click() { common::ShowHelpDoc(st_, "15"); }
void frmMain::mnuMH3_Click() { common::ShowHelpDoc(st_, "16"); }

} // namespace design
