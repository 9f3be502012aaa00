// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSRS.h"

#include "common/helpwindow.h"
#include "common/statistics.h"
#include "design_files.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "forms/picturebox.h"
#include "forms/screen_reader.h"
#include "frmParse.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace design {

namespace {
// Selects the sample sites of a survey: the controls become search options, the search fills
// CandidateSites and draws its progress on the map, and the result then waits for the user to save
// or reject it. While waiting_ is empty the settings can be edited; once filled, it holds the
// options the waiting design was searched with. Saving writes the files before statuses and
// counters change. Saving and rejecting both release leftover candidates and recount the available
// sites, which may close the window. A second window lists the design levels of the current
// settings.
QString display(double v) {
    return QString::fromStdString(rt::displayNumber(v));
}
} // namespace

frmSRS::frmSRS(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSRS");
    setWindowTitle("SRS Sample Site Selection");

    mnuSRSNewOptions = addMenu("mnuSRSNewOptions", "Options");
    mnuSRSAutoPic =
        addMenu("mnuSRSAutoPic", "Invoke SRSS auto-design selection algorithm", mnuSRSNewOptions);
    mnuSRSAutoLimited = addItem(mnuSRSAutoPic, "mnuSRSAutoLimited", "Invoke limited ADS Alg");
    mnuSRSAutoFull = addItem(mnuSRSAutoPic, "mnuSRSAutoFull", "Invoke full ADS Alg");
    mnuSRSNewOptions->addSeparator();
    mnuSRSReduce =
        addMenu("mnuSRSReduce", "Reduce number of available survey sites", mnuSRSNewOptions);
    mnuSRSr50 = addItem(mnuSRSReduce, "mnuSRSr50", "Reduce by 50%");
    mnuSRSr67 = addItem(mnuSRSReduce, "mnuSRSr67", "Reduce by 67%");
    mnuSRSr75 = addItem(mnuSRSReduce, "mnuSRSr75", "Reduce by 75%");
    mnuSRSr80 = addItem(mnuSRSReduce, "mnuSRSr80", "Reduce by 80%");
    mnuSRSRecover = addItem(mnuSRSNewOptions, "mnuSRSRecover",
                            "Recover all available survey sites (removed via Reduction)");
    mnuSRSNewOptions->addSeparator();
    mnuSSopt = addMenu("mnuSSopt", "Support sites", mnuSRSNewOptions);
    mnuSSinclude = addItem(mnuSSopt, "mnuSSinclude", "Include support sites in design");
    mnuSSexclude = addItem(mnuSSopt, "mnuSSexclude", "Exclude support sites from design");
    mnuSRSH = addMenu("mnuSRSH", "Help");
    mnuSRSH1 = addItem(mnuSRSH, "mnuSRSH1", "What is an SRS sampling desing");
    mnuSRSH2 = addItem(mnuSRSH, "mnuSRSH2", "Rules for generating SRS designs");
    mnuSRSH3 = addItem(mnuSRSH, "mnuSRSH3", "Using the advanced SRS design features");
    connect(mnuSRSAutoFull, &QAction::triggered, this, [this] { runAutoSelection(false); });
    connect(mnuSRSAutoLimited, &QAction::triggered, this, [this] { runAutoSelection(true); });
    // Each number is the divisor behind the caption, removing the share 1 - 1/m: 2 gives 50%, 3
    // gives 67%, 4 gives 75% and 5 gives 80%.
    const std::pair<QAction*, int> reductions[] = {
        {mnuSRSr50, 2}, {mnuSRSr67, 3}, {mnuSRSr75, 4}, {mnuSRSr80, 5}};
    // The init-capture copies m into the lambda: it is a structured binding, and it is gone once
    // the loop ends.
    for (auto [action, m] : reductions)
        connect(action, &QAction::triggered, this, [this, m = m] { ReduceGridSize(m); });
    connect(mnuSRSRecover, &QAction::triggered, this, &frmSRS::RecoverGridSites);
    connect(mnuSSinclude, &QAction::triggered, this, [this] { setSupportSites(true); });
    connect(mnuSSexclude, &QAction::triggered, this, [this] { setSupportSites(false); });
    connect(mnuSRSH1, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "11"); });
    connect(mnuSRSH2, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "11b"); });
    connect(mnuSRSH3, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "11c"); });

    Frame1 = place(new QGroupBox("Sample Size Settings"), "Frame1", 120, 120, 3480, 1260);
    Option1 = place(new forms::OptionButton("n=6 (limited design)"), "Option1", 180, 300, 3180, 285,
                    Frame1);
    Option2 = place(new forms::OptionButton("n=12 (standard design)"), "Option2", 180, 600, 3180,
                    285, Frame1);
    Option3 = place(new forms::OptionButton("n=20 (full design)"), "Option3", 180, 900, 3180, 285,
                    Frame1);
    Option2->setChecked(true);

    Frame2 = place(new QGroupBox("Advanced Design Controls"), "Frame2", 120, 1500, 3480, 1680);
    Check3 = place(new forms::CheckBox("Invoke Parsing"), "Check3", 180, 300, 3180, 285, Frame2);
    Check3->setToolTip(" open up the data parsing window  ");
    Check2 =
        place(new forms::CheckBox("Ignore TA Information"), "Check2", 180, 600, 3180, 285, Frame2);
    Check2->setToolTip(" do NOT use any TA information in SRSS algorithm ");
    Check1 =
        place(new forms::CheckBox("Adjust Design Factor"), "Check1", 180, 900, 3180, 285, Frame2);
    Check1->setToolTip(" change RS design levels by adjusting DF value ");
    Label1 = place(new QLabel("Value:"), "Label1", 180, 1260, 600, 255, Frame2);
    Text1 = place(new forms::TextBox, "Text1", 780, 1230, 600, 315, Frame2);
    Text1->setText("1.00");
    // Locked because the scroll bar supplies the value. The text is still what the levels and the
    // search read the factor from.
    Text1->setLocked(true);
    Text1->setToolTip(" please use the horizontal scroll bar to change design factor value ");
    Text1->setAccessibleName("Design factor");
    HScroll1 =
        place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 1500, 1245, 1860, 255, Frame2);
    // The bar counts in hundredths, so 80 to 120 means factors 0.80 to 1.20, and 100 matches the
    // "1.00" set in Text1.
    HScroll1->setRange(80, 120);
    HScroll1->setValue(100);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(5);
    forms::setReadOut(HScroll1, Text1);
    for (QWidget* wdg : {(QWidget*)Label1, (QWidget*)Text1, (QWidget*)HScroll1})
        wdg->setVisible(false);

    Command1 = place(new QPushButton("Display Current SRS Design Levels"), "Command1", 120, 3300,
                     3480, 375);
    Command2 = place(new QPushButton("Invoke SRSS Algorithm"), "Command2", 120, 3780, 3480, 375);
    Command2->setToolTip(" invoke the spatial response surface sampling algorithm ");
    Command3 = place(new QPushButton("Cancel"), "Command3", 3720, 4920, 3720, 375);
    Command3->setToolTip(" exit without invoking SRSS algorithm ");
    // These two captions are not seen: Command2_Click sets the real ones before it shows the
    // buttons.
    Command4 = place(new QPushButton("swap1"), "Command4", 600, 4200, 2895, 375);
    Command4->setToolTip(" save the current sample sites to a [rsd#] output file ");
    Command5 = place(new QPushButton("swap2"), "Command5", 600, 4800, 2895, 375);
    Command5->setToolTip(" reject the current set of sample sites ");
    Command4->setVisible(false);
    Command5->setVisible(false);

    PictGW = place(new forms::PictureBox, "PictGW", 3720, 120, 3720, 3720);
    // plotSite maps the longer side of the survey to -1 to 1, so a margin of 0.1 remains around
    // the outermost sites.
    PictGW->setScale(-1.1, -1.1, 2.2, 2.2);
    PictGW->cls();

    auto caption = [this](const char* name, const QString& text, int left, int top, int width) {
        return place(new QLabel(text), name, left, top, width, 255);
    };
    caption("Label2", "Signal Data Columns used in Design:", 3720, 3960, 3360);
    LblSC = caption("LblSC", QString(), 7110, 3960, 330);
    caption("Label3", "Sample Size:", 3720, 4260, 3120);
    LblSS = caption("LblSS", QString(), 6900, 4260, 540);
    caption("Label4", "Design #:", 3720, 4560, 3120);
    LblDN = caption("LblDN", QString(), 6900, 4560, 540);
    caption("Label5", "Algorithm Status:", 120, 5460, 7320);
    LblMS = place(new QLabel(" --> the iteration status message will go here..."), "LblMS", 120,
                  5760, 7320, 510);
    LblMS->setWordWrap(true);
    // The status line ends a search with its result: Tab reaches it, heard by what it shows.
    forms::showResult(LblMS);
    forms::setForeColour(LblMS, forms::qbColor(12));

    connect(Check1, &forms::CheckBox::Click, this, &frmSRS::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmSRS::Check2_Click);
    connect(Check3, &forms::CheckBox::Click, this, &frmSRS::Check3_Click);
    connect(HScroll1, &forms::ScrollBar::Change, this, &frmSRS::HScroll1_Change);
    for (auto* o : {Option1, Option2, Option3})
        connect(o, &forms::OptionButton::Click, this, &frmSRS::Option_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSRS::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSRS::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSRS::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSRS::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSRS::Command5_Click);
    setClientSizeTwips(7560, 6420);
    // A search and its map are made on the coordinates and statuses of the moment: a design
    // searched on data that have since changed must not be saved as if current.
    holdData(kind::Survey | kind::Sites | kind::Statuses | kind::Coordinates);
}

// The number 1, 2 or 3 is the index into the table of sizes in Option_Click and the size option
// given to the search.
int frmSRS::sizeOption() const {
    return Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 3;
}

// SupportSitesOn has to be set before Option_Click, which takes the sample size from it.
// InitPossSP comes first because it can move the chosen size down or unload the window when too
// few sites are left.
void frmSRS::formLoad() {
    copyBackColour(main_.openerWidget());
    SupportSitesOn = true;
    InitPossSP(determineAvSites(st_.survey));
    if (unloadedDuringLoad())
        return;
    LblSC->setText(QString::number(st_.survey.NumSignals));
    LblDN->setText(QString::number(st_.NumDesigns + 1));
    // Called directly so that the size, its label and the marks match whichever option InitPossSP
    // has left chosen.
    Option_Click();
    // With the flag at 0 the search uses no transitions, so there is nothing to ignore.
    if (st_.TAFlag == 0)
        Check2->setEnabled(false);
    // Parsing needs at least 400 sites: 399 disable the box, 400 leave it open.
    if (st_.survey.NumSites < 400)
        Check3->setEnabled(false);
    ParseStrata = 1;
    ParseStratum = 0;
    mnuSRSReduce->menuAction()->setEnabled(false);
    // Sites reduced in an earlier opening of the window can still be recovered.
    const auto& codes = st_.survey.SiteStatus;
    mnuSRSRecover->setEnabled(std::find(codes.begin(), codes.begin() + st_.survey.NumSites,
                                        static_cast<int>(StatusRemoved)) !=
                              codes.begin() + st_.survey.NumSites);
    const int n = st_.survey.NumSites;
    // The limits follow 2500 * m, so at least 2500 sites remain after the reduction offered: 5000
    // / 2, 7500 / 3, 10000 / 4 and 12500 / 5 each give 2500.
    if (n > 4999) {
        mnuSRSReduce->menuAction()->setEnabled(true);
        mnuSRSr50->setEnabled(true);
        mnuSRSr67->setEnabled(n > 7499);
        mnuSRSr75->setEnabled(n > 9999);
        mnuSRSr80->setEnabled(n > 12499);
    }
}

// However the window closes, candidates that were not saved must not stay marked in the survey.
bool frmSRS::formUnload() {
    clearOldTS(st_.survey);
    return false;
}

void frmSRS::heldDataChanged(unsigned kinds) {
    // True when statuses are the only thing that changed. Statuses together with coordinates leave
    // the coordinates bit set and take the path below.
    if ((kinds & ~kind::Statuses) == 0) {
        // Statuses changed elsewhere (a site selected or unselected by hand). Saved, a design
        // found before would mark its sites over them: it is rejected instead. Without one, the
        // window shows the sites now available and the sample sizes they allow.
        if (waiting_) {
            st_.dialogs().msgBox(
                "Note: Survey site statuses were changed while the current SRS design "
                "waited to be saved.\nThe design has been discarded; please generate "
                "a new design.",
                forms::Buttons::OK, "TAVO-VEDI");
            // Rejecting the design also recounts the available sites, so this branch needs no
            // InitPossSP of its own.
            Command5_Click();
        } else {
            InitPossSP(determineAvSites(st_.survey));
        }
        return;
    }
    // Candidates of a search on the old data go back to the active sites.
    clearOldTS(st_.survey);
    FormWindow::heldDataChanged(kinds);
}

// Works from the state of the buttons, not from which one was clicked, so formLoad and
// setSupportSites can call it as well.
void frmSRS::Option_Click() {
    // Tab enters the group at the chosen size, not at its first option.
    for (auto* o : {Option1, Option2, Option3}) {
        forms::markChosen(o, o->isChecked());
        o->setFocusPolicy(o->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Index 0 is a filler, since size options count from 1. Without support sites the limited
    // design loses one site and the others two: 6 becomes 5, 12 becomes 10 and 20 becomes 18, as
    // the captions in setSupportSites say.
    static const int sizes[4] = {0, 6, 12, 20};
    const int n = sizes[sizeOption()] - (SupportSitesOn ? 0 : (sizeOption() == 1 ? 1 : 2));
    sampleSize_ = n;
    LblSS->setText(QString::number(n));
    relistLevels();
}

// Only shows or hides the factor controls; the levels are read from Text1 either way.
void frmSRS::Check1_Click() {
    const bool on = Check1->isChecked();
    for (QWidget* wdg : {(QWidget*)Label1, (QWidget*)Text1, (QWidget*)HScroll1})
        wdg->setVisible(on);
    forms::markChosen(Check1, on);
}

void frmSRS::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
    relistLevels();
}

// Ticking opens a new parsing window, which reports its choice through SetParseValues or
// ParsingSwitchedOff. Unticking goes back to a single stratum at once.
void frmSRS::Check3_Click() {
    forms::markChosen(Check3, Check3->isChecked());
    if (Check3->isChecked()) {
        if (auto* old = st_.windows.find<frmParse>())
            old->close();
        st_.windows.show<frmParse>([this] { return new frmParse(st_, *this); });
    } else {
        SetParseValues(1, 0);
        // The parsing window chooses a stratum for the ticked box only.
        if (auto* parse = st_.windows.find<frmParse>())
            parse->close();
    }
    relistLevels();
}

// A pair that fails the check leaves the earlier values in force. The stratum counts from 0, so 1
// and 0 together stand for an undivided survey.
void frmSRS::SetParseValues(int strata, int stratum) {
    if (!validParseValues(strata, stratum)) {
        st_.dialogs().msgBox("Error!  Invalid Parsing Values!");
        return;
    }
    ParseStrata = strata;
    ParseStratum = stratum;
}

void frmSRS::ParsingSwitchedOff() {
    SetParseValues(1, 0);
    // With its signals blocked, unticking the box does not run Check3_Click. The reset is done
    // here, and the parsing window that calls this closes itself.
    QSignalBlocker quiet(Check3);
    Check3->setChecked(false);
    forms::markChosen(Check3, false);
    relistLevels();
}

// The text is set before the list is refreshed, because the levels are worked out from the text: a
// bar value of 95 becomes "0.95".
void frmSRS::HScroll1_Change() {
    Text1->setText(QString::fromStdString(rt::format(HScroll1->value() / 100.0, "0.00")));
    relistLevels();
}

// Works the levels out from the controls without storing them. The level list can so follow the
// settings while DesignLevels keeps the levels of the last search, which SaveSamInfo writes out.
DesignLevelTable frmSRS::chosenLevels() const {
    return initDesignLevels(Option1->isChecked(), rt::leadingValue(Text1->text().toStdString()));
}

void frmSRS::InitDLevels() {
    DesignLevels = chosenLevels();
}

// Does nothing unless the level list is open, so handlers can call it after each change of a
// setting.
void frmSRS::relistLevels() {
    if (auto* list = st_.windows.find<frmDList>())
        list->list();
}

void frmSRS::Command1_Click() {
    InitDLevels();
    if (auto* old = st_.windows.find<frmDList>())
        old->close();
    st_.windows.show<frmDList>([this] { return new frmDList(st_, *this); });
}

// The search runs inside the click handler, so the label would not be redrawn until the end
// without the immediate repaint.
void frmSRS::UpdateStatus(const std::string& message) {
    LblMS->setText(QString::fromStdString(message));
    forms::repaintNow(LblMS);
}

// Maps the centre of the range to 0 and its ends to -1 and 1: with x from 100 to 300, a site at
// 250 lands at 0.5. The y axis is turned over because the picture's scale grows downwards.
void frmSRS::plotSite(double x, double y, int colour, int width) {
    const double hx = (MapXRange[1] - MapXRange[0]) / 2, cx = (MapXRange[1] + MapXRange[0]) / 2;
    const double hy = (MapYRange[1] - MapYRange[0]) / 2, cy = (MapYRange[1] + MapYRange[0]) / 2;
    // Sites that all share one position give ranges of zero width; nothing is drawn then, which
    // avoids dividing by zero.
    if (hx <= 0 || hy <= 0)
        return;
    PictGW->setForeColour(forms::qbColor(colour));
    PictGW->setDrawWidth(width);
    PictGW->pset((x - cx) / hx, (cy - y) / hy);
}

void frmSRS::plotSlot(int level, int slot, int colour, int width) {
    const Candidate& c = CandidateSites.c[level][slot];
    plotSite(c.x, c.y, colour, width);
    PictGW->refresh();
}

// Sets the ranges that plotSite depends on, so it has to run before a search starts to draw its
// marks.
void frmSRS::InitGridMap() {
    const SurveyData& s = st_.survey;
    std::span<const double> xs(s.XCoord.data(), s.NumSites), ys(s.YCoord.data(), s.NumSites);
    const common::MinMax mx = common::VectorMinMax(xs), my = common::VectorMinMax(ys);
    MapXRange[0] = mx.min, MapXRange[1] = mx.max;
    MapYRange[0] = my.min, MapYRange[1] = my.max;
    // With x from 0 to 100 and y from 0 to 40, hx is 50 and hy is 20. The y range is then widened
    // around its centre 20 to -30 to 70, as long as the x range.
    const double hx = (mx.max - mx.min) / 2, cx = (mx.max + mx.min) / 2;
    const double hy = (my.max - my.min) / 2, cy = (my.max + my.min) / 2;
    // Equal scales: the longer side fills the square map.
    if (hx <= hy)
        MapXRange[0] = cx - hy, MapXRange[1] = cx + hy;
    else
        MapYRange[0] = cy - hx, MapYRange[1] = cy + hx;
    for (int i = 0; i < s.NumSites; ++i) {
        plotSite(s.XCoord[i], s.YCoord[i], s.SiteStatus[i] == StatusActive ? 0 : 9, 1);
        PictGW->refresh();
    }
    PictGW->refreshNow();
}

// Candidates of an earlier search are released first, so their sites are available again. The
// levels are stored and the map drawn before the search, which uses both as it runs.
void frmSRS::Command2_Click() {
    clearOldTS(st_.survey);
    InitDLevels();
    UpdateStatus(" loading grid data, one moment please...");
    clearMap();
    InitGridMap();
    // Taken once, so the options kept in waiting_ are exactly those the search ran with.
    const SearchOptions o = chosenOptions();
    SearchResult r = runSearch(st_.survey, CandidateSites, DesignLevels, o,
                               drawingObserver(levelCount(o.sizeOption)));
    PictGW->refreshNow();
    // On failure the window stays in its editing state: waiting_ remains empty and the save
    // buttons stay hidden.
    if (!r.ok) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    // A successful search can carry a message too; it is shown and the design is kept.
    if (!r.message.empty())
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, "TAVO-VEDI");
    FinalOptCriteria = r.finalOptCriteria;
    FinalLoopCount = r.loopCount;
    waiting_ = o;
    // The search ends with its criteria in the status line while the focus goes on to saving.
    forms::announce(this, LblMS->text());

    // From here until setUpState the window offers only saving, rejecting or finishing, because
    // changed settings would no longer describe the waiting design.
    Command1->setVisible(false);
    Command2->setVisible(false);
    Command3->setText("Finished");
    Command3->setToolTip("return to main program menu");
    Frame1->setEnabled(false);
    Frame2->setEnabled(false);
    mnuSRSNewOptions->menuAction()->setEnabled(false);
    Command4->setGeometry(forms::px(600), forms::px(4200), forms::px(2895), forms::px(375));
    Command4->setText("Save Current Design");
    Command4->setVisible(true);
    Command5->setGeometry(forms::px(600), forms::px(4800), forms::px(2895), forms::px(375));
    Command5->setText("Generate New Design");
    Command5->setVisible(true);
    // The search button just went away under the focus: the next step is keeping the design,
    // and a Space meant for it must not reach "Finished", which discards the design unasked.
    forms::focusNextStep(Command4);
}

SearchOptions frmSRS::chosenOptions() const {
    SearchOptions o;
    o.sizeOption = sizeOption();
    o.designFactor = rt::leadingValue(Text1->text().toStdString());
    // Transitions count only when the flag is 1 and the user has not ticked the box to ignore
    // them.
    o.useTransitions = st_.TAFlag == 1 && !Check2->isChecked();
    o.parseStrata = ParseStrata;
    o.parseStratum = ParseStratum;
    o.supportSitesOn = SupportSitesOn;
    return o;
}

// The callbacks hold a pointer to this window, so the observer is to be used only for a search
// that ends while the window exists.
SearchObserver frmSRS::drawingObserver(int L) {
    SearchObserver obs;
    obs.status = [this](const std::string& m) { UpdateStatus(m); };
    obs.targets = [this](int level) {
        for (int k = 0; k < 3; ++k)
            plotSlot(level, k, 3, 2);
    };
    // Slot 0 of each of the L levels is the site the search starts from; its mark goes over the
    // target mark drawn there before.
    obs.starters = [this, L] {
        for (int i = 0; i < L; ++i)
            plotSlot(i, 0, 12, 3);
    };
    // Slot a loses its place to slot b. The white dot of width 3 wipes the wide mark of a, the
    // smaller target mark is put back over it, and b gets the wide mark.
    obs.switched = [this](int level, int a, int b) {
        plotSlot(level, a, 15, 3);
        plotSlot(level, a, 3, 2);
        plotSlot(level, b, 12, 3);
    };
    obs.support = [this](int level) { plotSlot(level, 0, 4, 3); };
    return obs;
}

void frmSRS::runAutoSelection(bool limited) {
    AutoFullRun = !limited;
    AutoLimitedRun = limited;
    const int S = offeredStrata(st_.survey.NumSites);
    AutoStrataCount = S;
    // A limited run tries three factors in each stratum and a full one seven: with four strata
    // that makes 12 or 28 designs.
    const int runs = (limited ? 3 : 7) * S;
    // Declining leaves the stratification of the next search as it was.
    if (st_.dialogs().msgBox(
            "Note: there are " + rt::displayNumber(runs) +
                " designs to analyze.\nDo you still wish to invoke the ADS algorithm?",
            forms::Buttons::YesNo, "TAVO-VEDI") != forms::Answer::Yes)
        return;
    Check1->setChecked(true);
    AutoRunObserver obs;
    // Before each run the bar moves to the factor being tried, and the map is wiped so that marks
    // of the previous run do not mix with the new ones.
    obs.starting = [this](int, int f) {
        HScroll1->setValue(scrollValueOf(f));
        UpdateStatus(" loading grid data, one moment please...");
        clearMap();
        InitGridMap();
    };
    obs.search = drawingObserver(levelCount(sizeOption()));
    obs.finished = [this](int, int, double c) {
        UpdateStatus("Algorithm FINISHED:  Final Opt-Criteria = " + rt::displayNumber(c));
        forms::announce(this, LblMS->text());
    };
    // The namespace has to be named, because the member function of the same name hides the free
    // one here.
    const AutoSelectionResult r = design::runAutoSelection(st_.survey, CandidateSites, sizeOption(),
                                                           st_.TAFlag == 1 && !Check2->isChecked(),
                                                           limited, AutoOptGrid, obs);
    // Candidates of the last run are released before the available sites are counted, or they
    // would be missing from the count.
    clearOldTS(st_.survey);
    InitPossSP(determineAvSites(st_.survey));
    if (isUnloaded())
        return;
    clearMap();
    // The direct call brings Text1 back to "1.00" even where the bar already stands at 100 and
    // setValue has nothing to change.
    HScroll1->setValue(100);
    HScroll1_Change();
    InitDLevels();
    if (!r.ok) {
        SetParseValues(1, 0);
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    // The last run's stratum stays in force for the next search.
    SetParseValues(S, S - 1);
    if (auto* old = st_.windows.find<frmSRSOpt>())
        old->close();
    st_.windows.show<frmSRSOpt>(
        [this, S, limited] { return new frmSRSOpt(st_, this, AutoOptGrid, S, limited); });
}

// Removes sites once: the reduction menu then closes until the sites are recovered. The count
// comes last, since fewer sites can rule out larger sample sizes or close the window.
void frmSRS::ReduceGridSize(int m) {
    m = std::clamp(m, 2, 5);
    reduceGridSize(st_.survey, m);
    st_.dataChanged(kind::Statuses, this);
    st_.dialogs().beep();
    st_.dialogs().msgBox(reductionMessage(m), forms::Buttons::OK, "TAVO-VEDI");
    mnuSRSReduce->menuAction()->setEnabled(false);
    mnuSRSRecover->setEnabled(true);
    InitPossSP(determineAvSites(st_.survey));
}

// Undoes ReduceGridSize and swaps the two menu entries back, then counts the available sites
// afresh.
void frmSRS::RecoverGridSites() {
    recoverGridSites(st_.survey);
    st_.dataChanged(kind::Statuses, this);
    st_.dialogs().beep();
    st_.dialogs().msgBox("All previously removed survey sites have been recovered.",
                         forms::Buttons::OK, "TAVO-VEDI");
    mnuSRSReduce->menuAction()->setEnabled(true);
    mnuSRSRecover->setEnabled(false);
    InitPossSP(determineAvSites(st_.survey));
}

// The flag has to change before Option_Click runs, which works out the new sample size from it.
void frmSRS::setSupportSites(bool on) {
    SupportSitesOn = on;
    Option1->setText(on ? "n=6 (limited design)" : "n=5 (limited design)");
    Option2->setText(on ? "n=12 (standard design)" : "n=10 (standard design)");
    Option3->setText(on ? "n=20 (full design)" : "n=18 (full design)");
    Option_Click();
    st_.dialogs().msgBox(on ? "Support sites will be included in all sample designs."
                            : "Support sites will be excluded from all sample designs.");
}

void frmSRS::Command3_Click() {
    clearOldTS(st_.survey);
    close();
}

// Reverses the switch to the waiting state made by Command2_Click. Emptying waiting_ is what lets
// later status changes merely refresh the counts instead of discarding a design.
void frmSRS::setUpState() {
    waiting_.reset();
    Frame1->setEnabled(true);
    Frame2->setEnabled(true);
    mnuSRSNewOptions->menuAction()->setEnabled(true);
    Command4->setVisible(false);
    Command5->setVisible(false);
    Command1->setVisible(true);
    Command2->setVisible(true);
}

void frmSRS::Command4_Click() {
    const int n = sampleSize_;
    // The files are written before anything is recorded, so a failed save changes nothing.
    if (!SaveSamInfo(st_.NumDesigns + 1, n))
        return;
    st_.NumDesigns += 1;
    UpdateSSDInfo(st_.NumDesigns, n);
    main_.EnableEntries({Entry::ManualDesign}, false);
    // The saved sites have their design's code by now; this releases the candidates left over from
    // the search before the others are told of the new statuses.
    clearOldTS(st_.survey);
    SetParseValues(1, 0);
    Check3->setChecked(false);
    forms::markChosen(Check3, false);
    st_.dataChanged(kind::Statuses | kind::Designs, this);
    InitPossSP(determineAvSites(st_.survey));
    // Too few remaining sites may have closed the window in the call above, and then its controls
    // must be left alone.
    if (isUnloaded())
        return;
    // The state has room for five designs, so the fifth ends the work here and closes the window.
    if (st_.NumDesigns >= 5) {
        st_.dialogs().msgBox(
            "Note: This was your 5th sampling design.  No further designs can be generated...");
        main_.EnableEntries({Entry::Design}, false);
        close();
        return;
    }
    setUpState();
    LblDN->setText(display(st_.NumDesigns + 1));
    forms::repaintNow(LblDN);
    main_.EnableEntries({Entry::SiteMap}, true);
    clearMap();
}

// The design counter is not touched, so the next search reuses the number of the rejected design.
void frmSRS::Command5_Click() {
    setUpState();
    clearOldTS(st_.survey);
    SetParseValues(1, 0);
    Check3->setChecked(false);
    forms::markChosen(Check3, false);
    InitPossSP(determineAvSites(st_.survey));
    if (isUnloaded())
        return;
    clearMap();
}

// Returns true only when the files are written and the survey's statuses updated. k is the number
// the design will have, one above the current count; the caller raises the count afterwards.
bool frmSRS::SaveSamInfo(int k, int n) {
    const rt::Path folder = rt::joinPath(st_.appDir, "\\data\\" + st_.header.project);
    // The files list the design's sites by their new code: mark a copy, and keep it only once
    // every file is written.
    SurveyData marked = st_.survey;
    markDesignSites(marked, CandidateSites, n, k);
    DesignFilesInput in(marked);
    in.fid = st_.header.fieldId;
    in.project = st_.header.project;
    in.projectFolder = folder.string();
    in.fieldDescription = st_.header.fieldDescription;
    in.transect = st_.header.transect;
    in.dateTime = rt::generalDate(st_.platform.clock);
    in.k = k;
    in.n = n;
    // The parsing window stays usable beside a waiting design: the report names the stratum
    // the search used.
    const SearchOptions used = waiting_.value_or(chosenOptions());
    in.parseStrata = used.parseStrata;
    in.parseStratum = used.parseStratum;
    in.transitionsUsed = used.useTransitions;
    in.surveySizeText = SurveySizeText;
    in.finalOptCriteria = FinalOptCriteria;
    in.finalLoopCount = FinalLoopCount;
    in.designFactorText = Text1->text().toStdString();
    in.levels = DesignLevels;
    in.candidates = CandidateSites;
    const DesignFiles files = designFilesText(in);
    // The three files describe one design: all are written, or none is changed.
    const std::vector<std::pair<rt::Path, std::string>> out = {
        {folder / files.reportName, files.report},
        {folder / files.coordinatesName, files.coordinates},
        {folder / files.waypointsName, files.waypoints}};
    std::size_t failed = 0;
    // An unsuccessful save without an error ends quietly. An error names the file at fault through
    // the index that saveFiles puts into failed.
    if (const forms::Saved saved = forms::saveFiles(
            st_.dialogs(), out, {"TAVO-VEDI", "The design has not been saved."}, &failed);
        !saved) {
        if (!saved.failed())
            return false;
        st_.dialogs().beep();
        st_.dialogs().msgBox(
            "Error!  The design file could not be written:\n" + out[failed].first.string() + "\n" +
                rt::sysErrorText(saved.error()) + ".\nThe design has not been saved.",
            forms::Buttons::OK, "TAVO-VEDI");
        return false;
    }
    // Only the statuses are taken over from the copy, and this is the point from which the design
    // counts as made.
    st_.survey.SiteStatus = std::move(marked.SiteStatus);
    st_.dialogs().msgBox("SRSD sampling design information has been saved to " + files.reportName,
                         forms::Buttons::OK, "TAVO-VEDI");
    return true;
}

// The filled white box covers the whole scale of the picture, from -1.1 to 1.1, and so wipes the
// margin as well.
void frmSRS::clearMap() {
    PictGW->setForeColour(Qt::white);
    PictGW->box(-1.1, -1.1, 1.1, 1.1, true);
    PictGW->refreshNow();
}

// Refreshes the size texts and closes off sample sizes the available sites cannot carry. The
// limits 80, 48 and 24 are four times the full sizes 20, 12 and 6. As it may close the window,
// callers check for that before going on.
void frmSRS::InitPossSP(int count) {
    const int total = st_.survey.NumSites;
    LblMS->setText("Total Survey size = " + display(total) +
                   "  Active (available) Survey size = " + display(count));
    SurveySizeText = "(Total Survey Size = " + rt::displayNumber(total) +
                     "   Active Survey Size = " + rt::displayNumber(count) + ")";
    // The larger size is tested first so that the choice can step down twice: with 30 sites, n=20
    // falls to n=12 and the next test moves it on to n=6.
    if (count < 80) {
        Option3->setEnabled(false);
        if (Option3->isChecked())
            Option2->select();
    }
    if (count < 48) {
        Option2->setEnabled(false);
        if (Option2->isChecked())
            Option1->select();
    }
    if (count < 24) {
        st_.dialogs().msgBox(
            "There are not enough avaliable survey sites to generate any more Sampling Designs");
        main_.EnableEntries({Entry::Design}, false);
        // A window still loading has not been shown, so it is marked as unloaded instead, which
        // formLoad tests after the call.
        if (isVisible())
            close();
        else
            unloadDuringLoad();
    }
}

// Design k is kept at index k - 1. A number outside 1 to 5 is not stored, but the main window is
// refreshed all the same.
void frmSRS::UpdateSSDInfo(int k, int n) {
    if (k >= 1 && k <= 5)
        st_.designs[k - 1] = {n, FinalOptCriteria};
    main_.ShowDesignInfo();
}

frmDList::frmDList(VediState& state, frmSRS& srs) : forms::FormWindow(srs), st_(state), srs_(srs) {
    setObjectName("frmDList");
    setWindowTitle("Design Level Information");
    mnuP = addMenu("mnuP", "Print");
    mnuPrint = addItem(mnuP, "mnuPrint", "Print DL Information");
    mnuE = addMenu("mnuE", "Return");
    mnuDone = addItem(mnuE, "mnuDone", "Return to SRS Sample Design Window");
    connect(mnuPrint, &QAction::triggered, this, &frmDList::mnuPrint_Click);
    connect(mnuDone, &QAction::triggered, this, &frmDList::mnuDone_Click);
    Picture = place(new forms::PictureBox, "Picture", 0, 0, 3750, 6855);
    // It lists the design window's settings, which go with that window.
    closeWith(&srs);
}

void frmDList::formLoad() {
    const QPoint o = srs_.pos();
    move(o.x() + forms::px(1500), o.y() - forms::px(350));
    list();
}

// Builds the whole text again from the design window's controls each time a setting changes.
// Smaller designs have fewer lines, so the window shrinks with them: for n=6 to 6855 * 0.65, cut
// to 4455.
void frmDList::list() {
    double height = 6855;
    if (srs_.Option1->isChecked())
        height *= 0.65;
    else if (srs_.Option2->isChecked())
        height *= 0.8;
    const int h = static_cast<int>(height);
    Picture->setGeometry(0, 0, forms::px(3750), forms::px(h));
    setClientSizeTwips(3750, h);

    rt::TextWriter w;
    auto at5 = [&w](const std::string& t) {
        w.tab(5);
        w.printText(t);
        w.endLine();
    };
    w.endLine();
    const int ss = srs_.sampleSize();
    // Sizes 5 and 6 give order 1; the larger ones, with or without support sites, give order 2.
    at5(std::string("CC-RSD: Order ") + (ss > 6 ? "2" : "1"));
    at5("(" + srs_.LblSC->text().toStdString() + " signal data columns used )");
    w.endLine();
    w.tab(5);
    w.printText("D-Factor Value:");
    w.tab(25);
    w.printText(srs_.Text1->text().toStdString());
    w.endLine();
    w.tab(5);
    w.printText("Sample Size:");
    w.tab(25);
    w.printText(std::to_string(ss));
    w.endLine();
    if (srs_.Check3->isChecked())
        at5("Data Parsing / Stratification Invoked");
    w.endLine();
    w.tab(5);
    w.printText("D-Point");
    w.tab(15);
    w.printText("Design Level(s)");
    w.endLine();
    w.endLine();
    const int option = srs_.Option1->isChecked() ? 1 : srs_.Option2->isChecked() ? 2 : 3;
    std::string text =
        w.take() + listDesignLevels(srs_.chosenLevels(), option, st_.survey.NumSignals);
    text += "\r\n";
    // The same condition as in chosenOptions, so the note appears exactly when the search would
    // use the transitions.
    if (st_.TAFlag == 1 && !srs_.Check2->isChecked()) {
        rt::TextWriter n;
        for (const char* line :
             {"Note: Transition Analysis invoked", "TA adjustments will be applied during ",
              "sample site selection process..."}) {
            n.tab(5);
            n.printText(line);
            n.endLine();
        }
        text += n.take();
    }
    text_ = QString::fromStdString(text);
    Picture->setBackColour(Qt::white);
    // The columns are set by character position and line up only in a font of fixed width.
    QFont mono("monospace");
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    Picture->setTextFont(mono);
    Picture->setScale(0, 0, 3750, h);
    Picture->setCurrent(0, 0);
    Picture->setForeColour(Qt::black);
    for (const QString& line : text_.split("\r\n"))
        Picture->printText(line);
    Picture->refreshNow();
}

// Prints the picture with the list, not the window around it, and reports only a result that is
// not empty.
void frmDList::mnuPrint_Click() {
    const std::string result = st_.platform.printer.printImage(
        Picture->image(), 0, 0, rt::joinPath(st_.appDir, "print"), "design-levels");
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, "TAVO-VEDI");
}

void frmDList::mnuDone_Click() {
    close();
}

} // namespace design
