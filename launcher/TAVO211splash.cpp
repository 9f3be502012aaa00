// SPDX-License-Identifier: GPL-3.0-or-later
#include "TAVO211splash.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/rtfreader.h"
#include "pictures.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

namespace launcher {

namespace {
// Shows the suite's start-up window, from which its programs, help documents and web pages are
// opened. The constructor builds the menus and labels and ties each menu entry to its action, but
// leaves the timer stopped. Form_Load() disables the menus, starts the timer and notes the program
// folder. Timer1_Timer() then darkens the two heading labels step by step, shows the pictures, and
// on one last tick enables the menus and stops. Programs and help documents are looked for under
// the folder noted at load, and failures to start a program or browser are told in message boxes.
const char* Banner = "TAVO Soil Salinity Assessment Software";
const char* SuiteCaption = "TAVO Software Suite:  Version 2.35R";
const char* PackageTitle = "TAVO Software Package";
const char* SuiteTitle = "TAVO Software Suite";
} // namespace

// Builds the help window with an empty text area; showDocument() fills it afterwards, so one class
// serves all the overview documents.
frm211Help::frm211Help(QWidget& opener) : forms::FormWindow(opener) {
    setObjectName("frm211Help");
    setWindowTitle("TAVO Software OnLine Help Documentation:  General Program Information");
    RTB1 = place(new QTextBrowser, "RTB1", 120, 120, 10230, 3840);
    RTB1->setAccessibleName("Help document");
    Command2 = place(new QPushButton("Return to TAVO"), "Command2", 4035, 4080, 2400, 450);
    Command2->setToolTip(" return to Start-Up menu ");
    connect(Command2, &QPushButton::clicked, this, &frm211Help::Command2_Click);
    // The size follows from the controls, in twips: 120 left of the text, 10230 of text and 120 to
    // its right make 10470. A change to one of them needs the others changed too.
    setClientSizeTwips(10470, 4680);
}

void frm211Help::showDocument(const QByteArray& rtf) {
    // Emptied first, so that loading starts from a blank document.
    RTB1->document()->clear();
    forms::loadRtf(*RTB1->document(), rtf);
}

void frm211Help::Command2_Click() { close(); }

// Lays out a fixed page: two pictures with the heading between them, then the credits between two
// lines. All positions are twips, and the width of 7800 is the 7320 of the lines and text with 240
// on each side.
frm211About::frm211About(QWidget& opener) : forms::FormWindow(opener) {
    setObjectName("frm211About");
    setWindowTitle("TAVO Software Suite:   Version  2.35R");
    auto* logo1 = place(new QLabel, "Image1", 240, 240, 1200, 1200);
    // The label is 1200 twips wide, which is 80 pixels at 15 twips to the pixel, so the picture
    // fills it. At another scale the two would differ.
    logo1->setPixmap(fieldMapPicture(80));
    auto* logo2 = place(new QLabel, "Image2", 6360, 240, 1200, 1200);
    logo2->setPixmap(soilCorePicture(80));
    LblHeading = place(new QLabel("TAVO Software Suite for Windows: Release Version 2.35R"),
                       "LblHeading", 1560, 480, 4680, 600);
    LblHeading->setWordWrap(true);
    LblHeading->setAlignment(Qt::AlignCenter);
    // font() gives a copy, so the changes show only once setFont() hands it back.
    QFont f = LblHeading->font();
    f.setBold(true);
    f.setPointSizeF(11);
    LblHeading->setFont(f);
    forms::setForeColour(LblHeading, forms::qbColor(2));
    auto* top = place(new QFrame, "Line1", 240, 1560, 7320, 15);
    top->setFrameShape(QFrame::HLine);
    // A text browser is read-only and scrolls, so longer credits still fit the same box.
    auto* text = place(new QTextBrowser, "Text1", 240, 1680, 7320, 2400);
    text->setAccessibleName("Credits");
    text->setPlainText(
        "TAVO Software Suite, release 2.35R.\n\n"
        "Six cooperating programs for field-scale soil salinity assessment from "
        "electromagnetic-induction conductivity surveys: survey data preparation, sample site "
        "design, calibration, mapping and single-reading conversion.\n\n"
        "Written and maintained by the TAVO developers. Free software under the GNU General "
        "Public License, version 3 or later.");
    auto* bottom = place(new QFrame, "Line2", 240, 4200, 7320, 15);
    bottom->setFrameShape(QFrame::HLine);
    place(new QLabel("The TAVO developers"), "LblMaker", 240, 4320, 3600, 300);
    place(new QLabel("Soil salinity assessment tools"), "LblSponsor", 3960, 4320, 3600, 300)
        ->setAlignment(Qt::AlignRight);
    setClientSizeTwips(7800, 4800);
    setEscapeCloses();
}

// Order matters in places here: menus are made before the entries put in them, entries before
// their connections, and the size is set before it is fixed. The window is not ready for use until
// Form_Load() and the timer have run.
TAVO211splash::TAVO211splash(common::ProgramContext& ctx)
    : forms::FormWindow(forms::programWindow), ctx_(ctx) {
    setObjectName("TAVO211splash");
    setWindowTitle(SuiteCaption);

    mnuP = addMenu("mnuP", "Programs");
    mnuProgA = addMenu("mnuProgA", "Analysis Software", mnuP);
    mnuVEDI = addItem(mnuProgA, "mnuVEDI", "TAVO-VEDI");
    mnuDoreridoz = addItem(mnuProgA, "mnuDoreridoz", "TAVO-Doreridoz");
    mnuLorvane = addItem(mnuProgA, "mnuLorvane", "TAVO-Lorvane");
    mnuP->addSeparator();
    mnuProgU = addMenu("mnuProgU", "Utility Software", mnuP);
    mnuQuendle = addItem(mnuProgU, "mnuQuendle", "TAVO-Quendle");
    // Caption and member name differ here: the entry reads Norvik, and its handler starts the
    // program of that name.
    mnuVUZE = addItem(mnuProgU, "mnuVUZE", "Norvik");

    mnuI = addMenu("mnuI", "Info");
    mnuAbout = addItem(mnuI, "mnuAbout", "About TAVO ");
    mnuI->addSeparator();
    mnuInstallHF = addItem(mnuI, "mnuInstallHF", "Install TAVO Helpfiles");
    mnuI->addSeparator();
    mnuOverview = addMenu("mnuOverview", "TAVO Overview", mnuI);
    mnuOVg = addItem(mnuOverview, "mnuOVg", "General software overview");
    mnuOV1 = addItem(mnuOverview, "mnuOV1", "VEDI program");
    mnuOV2 = addItem(mnuOverview, "mnuOV2", "Doreridoz program");
    mnuOV3 = addItem(mnuOverview, "mnuOV3", "Lorvane program");
    mnuOV4 = addItem(mnuOverview, "mnuOV4", "Quendle program");
    mnuOV5 = addItem(mnuOverview, "mnuOV5", "Calculator program");

    mnuW = addMenu("mnuW", "Websites");
    mnuC = addMenu("mnuC", "Connect to:", mnuW);
    mnuMakerSite = addItem(mnuC, "mnuMakerSite", "Salt-affected soils (FAO Soils Portal)");
    mnuNetworkSite = addItem(mnuC, "mnuNetworkSite", "Global Soil Partnership");
    mnuSponsorSites = addMenu("mnuSponsorSites", "Background reading", mnuC);
    mnuSponsorSite1 = addItem(mnuSponsorSites, "mnuSponsorSite1", "Soil salinity");
    mnuSponsorSite2 = addItem(mnuSponsorSites, "mnuSponsorSite2", "Soil salinity control");

    connect(mnuVEDI, &QAction::triggered, this, &TAVO211splash::mnuVEDI_Click);
    connect(mnuDoreridoz, &QAction::triggered, this, &TAVO211splash::mnuDoreridoz_Click);
    connect(mnuLorvane, &QAction::triggered, this, &TAVO211splash::mnuLorvane_Click);
    connect(mnuQuendle, &QAction::triggered, this, &TAVO211splash::mnuQuendle_Click);
    connect(mnuVUZE, &QAction::triggered, this, &TAVO211splash::mnuVUZE_Click);
    connect(mnuInstallHF, &QAction::triggered, this, &TAVO211splash::mnuInstallHF_Click);
    connect(mnuAbout, &QAction::triggered, this, &TAVO211splash::mnuAbout_Click);
    // Each entry is paired with its document, so a new overview needs only its menu item and a
    // line here. The paths start at the program folder, which showOverview() puts in front.
    const std::pair<QAction*, const char*> docs[] = {
        {mnuOVg, "\\helpdocs\\hdoc00.rtf"}, {mnuOV1, "\\helpdocs\\hdoc14.rtf"},
        {mnuOV2, "\\helpdocs\\hdoc41.rtf"}, {mnuOV3, "\\helpdocs\\hdoc21.rtf"},
        {mnuOV4, "\\helpdocs\\hdoc101.rtf"}, {mnuOV5, "\\helpdocs\\hdoc_norvik.rtf"}};
    for (const auto& [a, doc] : docs)
        connect(a, &QAction::triggered, this, [this, d = doc] { showOverview(d); });
    // Pages work as the documents do, but the address goes to openPage() as it stands, with no
    // folder added.
    const std::pair<QAction*, const char*> pages[] = {
        {mnuMakerSite, "https://www.fao.org/soils-portal/soil-management/"
                       "management-of-some-problem-soils/salt-affected-soils/en/"},
        {mnuNetworkSite, "https://www.fao.org/global-soil-partnership/en/"},
        {mnuSponsorSite1, "https://en.wikipedia.org/wiki/Soil_salinity"},
        {mnuSponsorSite2, "https://en.wikipedia.org/wiki/Soil_salinity_control"}};
    for (const auto& [a, url] : pages)
        connect(a, &QAction::triggered, this, [this, u = url] { openPage(u); });

    QFont f("MS Sans Serif");
    // The hint lets Qt choose another sans serif font where the named one is not installed.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(13.5);
    f.setBold(true);
    f.setItalic(true);
    Line1 = place(new QFrame, "Line1", 0, 0, 8955, 30);
    Line1->setFrameShape(QFrame::HLine);
    Label1 = place(new QLabel(Banner), "Label1", 240, 240, 8475, 420);
    // Holds only until the timer's first tick, which replaces the text with SuiteCaption.
    Label2 = place(new QLabel("TAVO-95 Software Suite:  Version 2.21 R"), "Label2", 240, 720,
                   8475, 420);
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
    }
    forms::setForeColour(Label2, forms::qbColor(2));
    Picture1 = place(new QLabel, "Picture1", 600, 1440, 3735, 3735);
    // Scaled through px() so that the picture matches its label: 3735 twips are 249 pixels at 15
    // twips to the pixel.
    Picture1->setPixmap(fieldMapPicture(forms::px(3735)));
    Picture2 = place(new QLabel, "Picture2", 4620, 1440, 3735, 3735);
    Picture2->setPixmap(soilCorePicture(forms::px(3735)));

    // Owned by the window and deleted with it. It is only set up here; Form_Load() starts it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &TAVO211splash::Timer1_Timer);

    setClientSizeTwips(8955, 5775);
    // Fixes the size the window has at this moment, so it must come after setClientSizeTwips().
    setFixedSize(size());
    // Changing the flags hides a window that is already showing, so this belongs here, before the
    // first show. The flags name a title and a close button, but none to minimise or maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

// Puts the window in the state the fade starts from: pictures hidden, menus disabled, the line in
// its first colour.
void TAVO211splash::Form_Load() {
    Picture1->setVisible(false);
    Picture2->setVisible(false);
    // Disabling a menu's own action greys its title, so nothing below it can be chosen until the
    // last tick enables it again.
    for (QMenu* m : {mnuP, mnuI, mnuW})
        m->menuAction()->setEnabled(false);
    forms::setForeColour(Line1, forms::qbColor(8));
    // Phase 1 sends the ticks into the fading branch; with 0 the first tick would go straight to
    // the final state.
    FadePhase = 1;
    Timer1->start();
    // Taken from the current directory, so the program must be started in its own folder.
    // startProgram() and showOverview() build their paths on it, so it has to be set before the
    // menus are enabled.
    ctx_.appDir = rt::currentDir();
}

// Runs in two parts: while FadePhase is 1 each tick darkens the labels by one step, and the first
// tick after that sets the final state and stops the timer. At 10 ms a tick, 50 steps take about
// half a second.
void TAVO211splash::Timer1_Timer() {
    if (FadePhase == 1) {
        ++FadeStep;
        Label1->setText(Banner);
        Label2->setText(SuiteCaption);
        // Equal parts of red, green and blue give a grey: step 1 gives 251, almost white, and step
        // 50 gives 55, a dark grey. The lower bound of 0 would matter only from step 64, should
        // the fade be made longer.
        const int g = std::max(0, 255 - 4 * FadeStep);
        for (QLabel* l : {Label1, Label2}) {
            forms::setForeColour(l, QColor(g, g, g));
            l->setVisible(true);
        }
        // The timer keeps running here on purpose: the next tick finds phase 0 and finishes the
        // job. The pictures thus appear one tick before the menus can be used.
        if (FadeStep >= 50) {
            FadePhase = 0;
            Picture1->setVisible(true);
            Picture2->setVisible(true);
        }
        return;
    }
    // Sets everything the window needs in the end, whatever the fade left behind, so it also holds
    // if no fading tick came first.
    for (QMenu* m : {mnuP, mnuI, mnuW})
        m->menuAction()->setEnabled(true);
    forms::setForeColour(Line1, Qt::black);
    Label1->setText(Banner);
    Label2->setText(SuiteCaption);
    forms::setForeColour(Label1, Qt::black);
    forms::setForeColour(Label2, forms::qbColor(2));
    Label1->setVisible(true);
    Label2->setVisible(true);
    FadePhase = 0;
    // Without the stop this part would run again at every tick for as long as the window lives.
    Timer1->stop();
}

// Shared by the handlers below. The file is given without an ending and looked for in the program
// folder only; the caller supplies the message for its own program.
void TAVO211splash::startProgram(const char* file, const char* failure) {
    rt::Path program = rt::joinPath(ctx_.appDir, file);
    std::string err;
    if (!ctx_.platform.processes.start(program.string(), {}, &err)) {
        ctx_.dialogs().beep();
        // Shows the caller's fixed text; the reason returned in err is not part of it.
        ctx_.dialogs().msgBox(failure, forms::Buttons::OK, PackageTitle);
    }
}

void TAVO211splash::mnuVEDI_Click() {
    startProgram("TAVO-VEDI", "Error! The TAVO-VEDI.exe program is either missing or corrupted.");
}
void TAVO211splash::mnuDoreridoz_Click() {
    startProgram("TAVO-Doreridoz",
                 "Error! The TAVO-Cal.exe program is either missing or corrupted.");
}
void TAVO211splash::mnuLorvane_Click() {
    startProgram("TAVO-Lorvane",
                 "Error! The TAVO-Lorvane.exe program is either missing or corrupted.");
}
void TAVO211splash::mnuQuendle_Click() {
    startProgram("TAVO-Quendle",
                 "Error! The TAVO-Quendle.exe program is either missing or corrupted.");
}
void TAVO211splash::mnuVUZE_Click() {
    startProgram("Norvik", "Error! The TAVO Norvik.exe program is either missing or corrupted.");
}
void TAVO211splash::mnuInstallHF_Click() {
    startProgram("TAVO_HFInstaller",
                 "Error! The TAVO HelpFile Installer is either missing or corrupted.");
}

void TAVO211splash::mnuAbout_Click() {
    // Passes a function that makes the window, with this one as its opener, and leaves it to
    // show() to call it.
    ctx_.windows.show<frm211About>([this] { return new frm211About(*this); });
}

// Reads the document before any window is asked for, so one that cannot be read opens no empty
// help window.
void TAVO211splash::showOverview(const char* document) {
    auto doc = common::readHelpDocument(ctx_, rt::joinPath(ctx_.appDir, document), SuiteTitle);
    if (!doc)
        return;
    // show() may give no window, hence the test; the text is loaded only into one that was
    // returned.
    if (frm211Help* w = ctx_.windows.show<frm211Help>([this] { return new frm211Help(*this); }))
        w->showDocument(*doc);
}

void TAVO211splash::openPage(const char* url) {
    // The browser may also fail after it started (an opener with no browser behind it).
    auto failed = [this, page = std::string(url)](const std::string& err) {
        ctx_.dialogs().msgBox("Error! The web browser could not be started.", forms::Buttons::OK, SuiteTitle);
        // A second box gives the details: the reason if there is one, otherwise a sentence naming
        // the page.
        ctx_.dialogs().msgBox(err.empty() ? "No web browser could be started for " + page : err);
    };
    std::string err;
    // Failure is told in two ways: at once, by a false result with its reason in err, or later
    // through the callback, which has no reason to pass and so gives an empty text. The callback
    // holds its own copy of failed, as the local one is gone by then.
    if (!ctx_.platform.processes.openUrl(url, &err, [failed] { failed({}); }))
        failed(err);
}

} // namespace launcher
