// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmMain2.h"

#include "doreridoz/data/profile_reports.h"

#include "common/banner.h"
#include "common/helpwindow.h"
#include "common/interface_controls.h"
#include "common/settings.h"
#include "common/sitemap.h"
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/exploration/frm1dMain.h"
#include "doreridoz/app/exploration/frmCoordStats.h"
#include "doreridoz/app/exploration/frmReCalc.h"
#include "doreridoz/app/exploration/frmSCA.h"
#include "doreridoz/app/exploration/frmSigStats.h"
#include "doreridoz/app/exploration/survey_plots.h"
#include "doreridoz/app/frmAboutCal.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/profiles/frmColFormat.h"
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/screen_reader.h"
#include "runtime/convert.h"

#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

namespace doreridoz {

namespace {

// Runs the program's main window: it builds the menus and the three information frames, and opens
// the other windows on request. State lives in the shared CalState, held here as st_; menu
// handlers read its loaded, validated and summarized flags and the survey and profile details. A
// typical handler tests its preconditions in turn, refuses with a beep and a message at the first
// that fails, and otherwise asks st_.windows to show the window. The panel methods copy the
// details from st_ into the labels, so st_ must be filled before they are called. Form_Load sets
// the starting state after construction.
constexpr const char* Title = "TAVO-Doreridoz";

// An import or viewer window left open for the other job would do that one: it is closed and
// opened afresh for the job just chosen.
void openSvyFile(CalState& st, frmMain2& main, frmSvyFile::Job job) {
    if (frmSvyFile* open = st.windows.find<frmSvyFile>(); open && open->job() != job)
        open->closeWithoutAsking();
    st.windows.show<frmSvyFile>([&st, &main, job] { return new frmSvyFile(st, main, job); });
}

// Its printer message ends without a full stop.
const common::InterfaceTexts Texts{Title, ""};

constexpr const char* NoSurvey =
    "Please load a Survey data file before attempting to use this option.";
constexpr const char* NoProfile =
    "Please load a Profile data file before attempting to use this option.";
// Differs from NoProfile in wording only: the analysis handlers mnuProSM_Click and mnuSCA_Click
// use this one, while the handlers that edit or summarize the profile file use NoProfile.
constexpr const char* NoProfileInvoke =
    "Please load a Profile data file before attempting to invoke this option.";
constexpr const char* NotReady =
    "Please summarize/validate your Profile data file before attempting to invoke this option.";

// The name passed here matters beyond layout: showRowResults looks captions up by it, so renaming
// a caption in buildFrames means renaming it in ShowSurveyInfo or ShowProfileInfo too.
QLabel* label(forms::FormWindow* w, QWidget* parent, const char* name, const QString& text,
              int left, int top, int width, int height = 255) {
    return w->place(new QLabel(text), name, left, top, width, height, parent);
}

// A register: empty at start, sunken so that an empty one still shows its place.
template <class L = QLabel>
QLabel* value(forms::FormWindow* w, QWidget* parent, const char* name, int left, int top, int width,
              int height = 255) {
    QLabel* l = w->place(new L(QString()), name, left, top, width, height, parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

// Nothing else in the details frames takes the focus: each figure becomes a result that Tab
// reaches, heard with the caption before it on its row.
void showRowResults(QGroupBox* frame, std::initializer_list<std::pair<const char*, QLabel*>> rows) {
    for (const auto& [captionName, value] : rows)
        forms::showResult(value, frame->findChild<QLabel*>(captionName));
}

// The rows of a details frame as a screen reader is told them at once, after an import: the
// import window closes and leaves the focus where it was, so the figures would go unheard.
void announceRows(QWidget* window, const QGroupBox* frame, std::initializer_list<QLabel*> values) {
    QStringList told;
    for (const QLabel* v : values)
        told << v->accessibleName();
    forms::announce(window, frame->title() + ": " + told.join(", "));
}

} // namespace

// The room for text is the contents rectangle, which already leaves out the frame, less the margin
// on both sides. With contents 200 pixels wide and a margin of 2, a text of 196 pixels still fits
// and one of 197 is elided. paintEvent and event both rely on this test, so the tooltip appears
// exactly when the text is cut.
bool ElidingLabel::elided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

// A text that fits is left to QLabel. Otherwise the label is painted in two steps, the frame first
// and then the shortened text over it. The stored text is never changed, so text() still gives the
// full path.
void ElidingLabel::paintEvent(QPaintEvent* e) {
    if (!elided()) {
        QLabel::paintEvent(e);
        return;
    }
    // Calls QFrame and not QLabel, because QLabel would draw the full text as well and the
    // shortened one would land on top of it.
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), 0, -margin(), 0);
    // Cutting in the middle keeps both ends of a path readable: the drive or first folders, and
    // the file name at the end.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width());
    style()->drawItemText(&p, r, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

// Shows the whole text as a tooltip only while it is cut. Returning true marks the event as
// handled, so QLabel does not process it again; other events, and tooltips on a text that fits,
// take the normal route.
bool ElidingLabel::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip && elided()) {
        // The cast is sound because Qt delivers tooltip events as QHelpEvent objects, which carry
        // the global mouse position that showText needs.
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

// The order matters: buildFrames creates Label1 to Label3, and the banner takes those pointers, so
// it must be made after it. The banner is only created here; Form_Load starts it.
frmMain2::frmMain2(CalState& state) : forms::FormWindow(forms::programWindow), st_(state) {
    setObjectName("frmMain2");
    setWindowTitle("TAVO-Doreridoz Software:   Version  2.35R");
    buildMenus();
    buildFrames();
    // Sizes are in twips, 1440 to the inch, so the width is 8 inches. The layout in buildFrames is
    // fitted to it: a frame at 240 that is 11040 wide ends at 11280 and leaves the same 240 on the
    // right.
    setClientSizeTwips(11520, 5700);
    banner_ = new common::TitleBanner(Label1, Label2, Label3, this);
}

// An addMenu call without a parent makes a top-level menu; with one, it nests under that menu.
// Items appear in the order they are added, so moving a line moves the entry on screen.
void frmMain2::buildMenus() {
    mnuFIle = addMenu("mnuFIle", "File");
    mnuImport = addMenu("mnuImport", "Import Data File", mnuFIle);
    mnuISurvey = addItem(mnuImport, "mnuISurvey", "Import a Survey Data File");
    mnuIProfile = addItem(mnuImport, "mnuIProfile", "Import a Profile Data File");
    mnuValidatePro = addItem(mnuFIle, "mnuValidatePro", "Edit or Validate Profile Data");
    mnuReviewSig = addMenu("mnuReviewSig", "Review or Modify Signal Data", mnuFIle);
    mnuCSDStats = addItem(mnuReviewSig, "mnuCSDStats", "Calculate signal data statistics");
    mnuCSDCorr = addItem(mnuReviewSig, "mnuCSDCorr", "Display signal correlation structure");
    mnuSLCStats =
        addItem(mnuReviewSig, "mnuSLCStats", "Calculate survey location coordinate statistics");
    mnuSigMapShow = addItem(mnuReviewSig, "mnuSigMapShow", "Display sample site map(s)");
    mnusigHistShow = addItem(mnuReviewSig, "mnusigHistShow", "Display signal data histogram(s)");
    mnuChangeSDScale = addItem(mnuReviewSig, "mnuChangeSDScale",
                               "Change signal data scale / recalculate PC vectors");
    mnuRMPD = addMenu("mnuRMPD", "Review or Modify Profile Data", mnuFIle);
    mnuProDS = addItem(mnuRMPD, "mnuProDS", "Calculate profile data statistics");
    mnuProDelete =
        addItem(mnuRMPD, "mnuProDelete", "Delete one or more sites from profile data file");
    mnuProCompress =
        addItem(mnuRMPD, "mnuProCompress", "Compress profile data file (data averaging)");
    mnuVP = addItem(mnuFIle, "mnuVP", "View / Print Project Output Files");
    mnuFIle->addSeparator();
    mnuExit = addItem(mnuFIle, "mnuExit", "Exit");

    mnuMC = addMenu("mnuMC", "Doreridoz");
    mnuStoc = addMenu("mnuStoc", "Stochastic (Statistical) Methods", mnuMC);
    mnuProSM = addItem(mnuStoc, "mnuProSM", "Profile Shape / Magnitude Analysis");
    mnuSCA = addItem(mnuStoc, "mnuSCA", "Standard Correlation Analysis");
    mnuVUZE = addItem(mnuStoc, "mnuVUZE", "VUZE Correlation Analysis");
    mnuSMLR = addItem(mnuStoc, "mnuSMLR", "Spatial MLR Analysis (Regression Modeling)");
    mnuDet = addMenu("mnuDet", "Deterministic (Functional) Methods", mnuMC);
    mnuGuess = addItem(mnuDet, "mnuGuess", "Conductivity --> Salinity");

    mnuH = addMenu("mnuH", "Help");
    mnuAbout = addItem(mnuH, "mnuAbout", "About TAVO-Doreridoz");
    mnuEIC = addMenu("mnuEIC", "TAVO Interface Controls", mnuH);
    mnusetDTE = addItem(mnuEIC, "mnusetDTE", "Temporarily reset default Text Editor");
    mnuRPDPI = addMenu("mnuRPDPI", "Redefine Printer DPI Value", mnuEIC);
    mnuDPI300 = addItem(mnuRPDPI, "mnuDPI300", "300 DPI");
    mnuDPI600 = addItem(mnuRPDPI, "mnuDPI600", "600 DPI");
    mnuDPI1200 = addItem(mnuRPDPI, "mnuDPI1200", "1200 DPI");
    mnuHelp = addMenu("mnuHelp", "OnLine Help", mnuH);
    mnuH1 = addItem(mnuHelp, "mnuH1", "What is TAVO-Doreridoz");
    mnuH2 = addItem(mnuHelp, "mnuH2", "Navigating the Main Menu");
    mnuH3 = addItem(mnuHelp, "mnuH3", "Frequently asked Questions");

    // Pairs every item made above with its click handler. The array copies the pointers' current
    // values, so it has to come after the items are created. A new item needs a row here as well,
    // or choosing it does nothing.
    const std::pair<QAction*, void (frmMain2::*)()> handlers[] = {
        {mnuISurvey, &frmMain2::mnuISurvey_Click},
        {mnuIProfile, &frmMain2::mnuIProfile_Click},
        {mnuValidatePro, &frmMain2::mnuValidatePro_Click},
        {mnuCSDStats, &frmMain2::mnuCSDStats_Click},
        {mnuCSDCorr, &frmMain2::mnuCSDCorr_Click},
        {mnuSLCStats, &frmMain2::mnuSLCStats_Click},
        {mnuSigMapShow, &frmMain2::mnuSigMapShow_Click},
        {mnusigHistShow, &frmMain2::mnusigHistShow_Click},
        {mnuChangeSDScale, &frmMain2::mnuChangeSDScale_Click},
        {mnuProDS, &frmMain2::mnuProDS_Click},
        {mnuProDelete, &frmMain2::mnuProDelete_Click},
        {mnuProCompress, &frmMain2::mnuProCompress_Click},
        {mnuVP, &frmMain2::mnuVP_Click},
        {mnuExit, &frmMain2::mnuExit_Click},
        {mnuProSM, &frmMain2::mnuProSM_Click},
        {mnuSCA, &frmMain2::mnuSCA_Click},
        {mnuVUZE, &frmMain2::mnuVUZE_Click},
        {mnuSMLR, &frmMain2::mnuSMLR_Click},
        {mnuGuess, &frmMain2::mnuGuess_Click},
        {mnuAbout, &frmMain2::mnuAbout_Click},
        {mnusetDTE, &frmMain2::mnusetDTE_Click},
        {mnuDPI300, &frmMain2::mnuDPI300_Click},
        {mnuDPI600, &frmMain2::mnuDPI600_Click},
        {mnuDPI1200, &frmMain2::mnuDPI1200_Click},
        {mnuH1, &frmMain2::mnuH1_Click},
        {mnuH2, &frmMain2::mnuH2_Click},
        {mnuH3, &frmMain2::mnuH3_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Creates the widgets once and leaves the frames hidden. Later methods only change texts and
// visibility, so the label pointers set here stay in use.
void frmMain2::buildFrames() {
    QFont serif("serif");
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(14);
    serif.setBold(true);
    serif.setItalic(true);
    Label1 = label(this, nullptr, "Label1", "TAVO-Doreridoz", 240, 120, 11040, 420);
    Label2 = label(this, nullptr, "Label2", "Calibration of Soil Salinity from Survey Signals", 240,
                   540, 11040, 420);
    Label3 = label(this, nullptr, "Label3", "Profile Data Analysis and Calibration Modelling", 240,
                   960, 11040, 420);
    for (QLabel* l : {Label1, Label2, Label3}) {
        l->setFont(serif);
        l->setAlignment(Qt::AlignCenter);
    }

    // Loaded files: a small grid of row and column titles.
    Frame1 = place(new QGroupBox("Input Survey / Profile File Information"), "Frame1", 240, 1500,
                   11040, 1440);
    // Left edges and widths of the four columns, in twips relative to Frame1. Each column ends
    // before the next begins: column 2 runs from 3840 to 8580 and column 3 starts at 8700. The
    // last ends at 10920, which leaves 120 inside the frame's 11040.
    const int cx[4] = {120, 1920, 3840, 8700}, cw[4] = {1740, 1800, 4740, 2220};
    Label7 = label(this, Frame1, "Label7", "Project", cx[1], 300, cw[1]);
    Label8 = label(this, Frame1, "Label8", "Input source file path / filename", cx[2], 300, cw[2]);
    Label9 = label(this, Frame1, "Label9", "Output file", cx[3], 300, cw[3]);
    Label4 = label(this, Frame1, "Label4", "Survey Data File:", cx[0], 630, cw[0], 285);
    LblSP = value<ElidingLabel>(this, Frame1, "LblSP", cx[1], 630, cw[1], 285);
    LblSPF = value<ElidingLabel>(this, Frame1, "LblSPF", cx[2], 630, cw[2], 285);
    Label20 = label(this, Frame1, "Label20", "n/a (file already exists)", cx[3], 630, cw[3], 285);
    Label5 = label(this, Frame1, "Label5", "Profile Data File:", cx[0], 990, cw[0], 285);
    LblPP = value<ElidingLabel>(this, Frame1, "LblPP", cx[1], 990, cw[1], 285);
    LblPPF = value<ElidingLabel>(this, Frame1, "LblPPF", cx[2], 990, cw[2], 285);
    LblPsave = value(this, Frame1, "LblPsave", cx[3], 990, cw[3], 285);

    // Survey file details.
    Frame2 = place(new QGroupBox("Survey File Details"), "Frame2", 240, 3060, 5400, 2460);
    const char* surveyRows[6][2] = {
        {"Label10", "Field ID Code:"},    {"Label11", "File Type:"},
        {"Label12", "Sig Trans:"},        {"Label13", "# of Survey Sites:"},
        {"Label14", "# of Sig Columns:"}, {"Label15", "Sig Labels:"}};
    // Holds the addresses of the member pointers, so the loop can store each new label straight
    // into its member. This array, surveyRows and surveyNames are matched by index; a row inserted
    // in one must go into the same place in all three.
    QLabel** surveyValues[6] = {&LblSFID, &LblSFT, &LblStrans, &LblSSS, &LblSSC, &LblSSL};
    const char* surveyNames[6] = {"LblSFID", "LblSFT", "LblStrans", "LblSSS", "LblSSC", "LblSSL"};
    for (int i = 0; i < 6; ++i) {
        // Rows are 345 apart and 285 high, leaving a gap of 60. The last row, i = 5, starts at
        // 2055 and ends at 2340, still inside the frame height of 2460; a seventh would not fit.
        const int y = 330 + 345 * i;
        label(this, Frame2, surveyRows[i][0], surveyRows[i][1], 120, y, 2040, 285);
        *surveyValues[i] = value(this, Frame2, surveyNames[i], 2280, y, 2940, 285);
    }

    // Profile file details.
    Frame3 = place(new QGroupBox("Profile Data File Details"), "Frame3", 5880, 3060, 5400, 2460);
    const char* profileRows[3][2] = {{"Label16", "# of Sample Sites:"},
                                     {"Label17", "# of Sample Depths:"},
                                     {"Label18", "# of data Columns:"}};
    // Works as the survey rows do: three arrays matched by index. The values are narrower because
    // they hold only counts.
    QLabel** profileValues[3] = {&LblPSS, &LblPSD, &LblPDC};
    const char* profileNames[3] = {"LblPSS", "LblPSD", "LblPDC"};
    for (int i = 0; i < 3; ++i) {
        const int y = 330 + 345 * i;
        label(this, Frame3, profileRows[i][0], profileRows[i][1], 120, y, 2040, 285);
        *profileValues[i] = value(this, Frame3, profileNames[i], 2280, y, 1200, 285);
    }
    // Starts at 1500, below the third row, which begins at 330 + 2 * 345 = 1020 and ends at 1305.
    Command1 = place(new QPushButton("Column Info"), "Command1", 2280, 1500, 1560, 405, Frame3);
    Command1->setToolTip(" display detailed profile data file info ");
    connect(Command1, &QPushButton::clicked, this, &frmMain2::Command1_Click);

    // The frames stay out of sight until ShowSurveyPanel or ShowProfilePanel has something to put
    // in them.
    for (QGroupBox* f : {Frame1, Frame2, Frame3})
        f->setVisible(false);
}

// Puts the shared state and the window at their starting point. The application folder is set
// before the settings are read, since readTEinfo looks there, and the default printer factor is in
// place before takePrinterFactor is given the stored one.
void frmMain2::Form_Load() {
    st_.dpiFactor = common::DefaultDPIFactor;
    banner_->start();
    st_.appDir = rt::currentDir();
    const common::EditorAndDPI settings = common::readTEinfo(st_.appDir);
    st_.textEditor = settings.textEditor;
    common::takePrinterFactor(st_, settings.dpiFactor);
    InitFrame1();
    forms::setBackColour(Frame2, backColour());
    InitFrame3();
    // With these flags cleared, surveyLoaded and profileLoaded refuse until an import sets them.
    st_.ProLoaded = st_.SvyLoaded = st_.ProValidated = st_.ProSummarized = false;
}

// Empties both file rows at once, whereas the panel methods clear only the row of their own file.
// Label20 holds a fixed text, so it is hidden and not cleared.
void frmMain2::InitFrame1() {
    forms::setBackColour(Frame1, backColour());
    for (QLabel* l : {LblSP, LblPP, LblSPF, LblPPF, LblPsave})
        l->clear();
    Label20->setVisible(false);
}

void frmMain2::InitFrame3() {
    forms::setBackColour(Frame3, backColour());
    // Hides the button itself, not just its frame. A widget hidden this way stays hidden when its
    // parent is shown, which is why ShowProfilePanel shows it by name.
    Command1->setVisible(false);
    for (QLabel* l : {LblPSS, LblPSD, LblPDC})
        l->clear();
}

// Any answer but Yes returns true and leaves the program running, so closing the question box
// without choosing counts as staying. On Yes the platform is told to end before false is returned.
bool frmMain2::formUnload() {
    if (st_.dialogs().msgBox("Do you really wish to Exit?", forms::Buttons::YesNo, Title) !=
        forms::Answer::Yes)
        return true;
    st_.platform.endNow();
    return false;
}

// Fills both the survey row in Frame1 and the details in Frame2. Texts are set before
// showRowResults, and only the Frame2 figures are handed to it. Visibility is left to
// ShowSurveyPanel.
void frmMain2::ShowSurveyInfo() {
    const SurveyInfo& s = st_.surveyInfo;
    LblSP->setText(QString::fromStdString(s.project));
    LblSPF->setText(QString::fromStdString(s.file));
    LblSFID->setText(QString::fromStdString(s.fieldId));
    LblSFT->setText(QString::fromStdString(s.type));
    LblStrans->setText(QString::fromStdString(s.transform));
    LblSSS->setText(QString::number(s.sites));
    LblSSC->setText(QString::number(s.signalCount));
    LblSSL->setText(QString::fromStdString(s.signalLabels));
    showRowResults(Frame2, {{"Label10", LblSFID},
                            {"Label11", LblSFT},
                            {"Label12", LblStrans},
                            {"Label13", LblSSS},
                            {"Label14", LblSSC},
                            {"Label15", LblSSL}});
}

// Fills the profile row and the three counts. LblPsave is not touched here; ShowProfileSaveStatus
// sets it from the save status.
void frmMain2::ShowProfileInfo() {
    const ProfileInfo& p = st_.profileInfo;
    LblPP->setText(QString::fromStdString(p.project));
    LblPPF->setText(QString::fromStdString(p.file));
    LblPSS->setText(QString::number(p.sites));
    LblPSD->setText(QString::number(p.depths));
    LblPDC->setText(QString::number(p.columns));
    showRowResults(Frame3, {{"Label16", LblPSS}, {"Label17", LblPSD}, {"Label18", LblPDC}});
}

// When loaded, the labels are filled before the frames are shown, and the announcement comes last
// because it reads what ShowSurveyInfo has just set.
void frmMain2::ShowSurveyPanel(bool loaded) {
    if (loaded) {
        ShowSurveyInfo();
        Frame1->setVisible(true);
        Frame2->setVisible(true);
        forms::setForeColour(Label20, forms::qbColor(9));
        Label20->setVisible(true);
        announceRows(this, Frame2, {LblSFID, LblSFT, LblStrans, LblSSS, LblSSC, LblSSL});
        return;
    }
    // Frame1 stays visible because the profile row shares it. The Frame2 figures keep their old
    // text while hidden, and ShowSurveyInfo overwrites them before the frame is shown again.
    LblSP->clear();
    LblSPF->clear();
    Label20->setVisible(false);
    Frame2->setVisible(false);
}

// Anything other than ProfilePanel::Shown hides the details and empties the profile row, the save
// status included. As in ShowSurveyPanel, Frame1 is not hidden, since survey data may still be
// displayed in it.
void frmMain2::ShowProfilePanel(ProfilePanel panel) {
    const bool shown = panel == ProfilePanel::Shown;
    if (shown) {
        ShowProfileInfo();
        Frame1->setVisible(true);
    } else {
        LblPP->clear();
        LblPPF->clear();
        LblPsave->clear();
    }
    // The list type is written out because the entries are pointers to different widget classes,
    // from which the compiler could not deduce one type.
    for (QWidget* w : std::initializer_list<QWidget*>{LblPSS, LblPSD, LblPDC, Command1, Frame3})
        w->setVisible(shown);
    if (shown)
        announceRows(this, Frame3, {LblPSS, LblPSD, LblPDC});
}

void frmMain2::refuse(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Returns true silently when a survey is loaded; otherwise it shows the refusal and returns false,
// so a handler needs only to return. The caller supplies the text because the wording differs
// between menu items.
bool frmMain2::surveyLoaded(const char* refusal) {
    if (st_.SvyLoaded)
        return true;
    refuse(refusal);
    return false;
}

bool frmMain2::profileLoaded(const char* refusal) {
    if (st_.ProLoaded)
        return true;
    refuse(refusal);
    return false;
}

void frmMain2::mnuISurvey_Click() {
    openSvyFile(st_, *this, frmSvyFile::Job::ImportSurvey);
}

void frmMain2::mnuVP_Click() {
    openSvyFile(st_, *this, frmSvyFile::Job::ViewOutput);
}

void frmMain2::mnuIProfile_Click() {
    // Set before the window is asked for, so the value is already in st_ when the frmProCompFile
    // constructor runs.
    st_.ImportKind = "Profile";
    st_.windows.show<frmProCompFile>([this] { return new frmProCompFile(st_, *this); });
}

void frmMain2::mnuValidatePro_Click() {
    if (!profileLoaded(NoProfile))
        return;
    // Which flag counts depends on the file type: a Vuze file with only ProSummarized set is not
    // ready, and a Generic one with only ProValidated set is not either. A file that is not ready
    // skips the question and goes straight to frmSummarize; a ready one needs a Yes.
    const bool ready = (st_.ProType == ProfileType::Vuze && st_.ProValidated) ||
                       (st_.ProType == ProfileType::Generic && st_.ProSummarized);
    if (ready && st_.dialogs().msgBox("Note: this profile data file has already been validated.  "
                                      "Do you still wish to continue?",
                                      forms::Buttons::YesNo, Title) != forms::Answer::Yes)
        return;
    st_.SumSource = "pro";
    st_.windows.show<frmSummarize>([this] { return new frmSummarize(st_, *this); });
}

void frmMain2::mnuCSDStats_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    showSurveyWindow<frmSigStats>([this] { return new frmSigStats(st_, *this); });
}

void frmMain2::mnuCSDCorr_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    // A correlation needs two signals to compare, so a single column is turned away before the
    // window opens.
    if (st_.surveyInfo.signalCount == 1) {
        refuse("The current survey data file only contains 1 signal column: this plot can not "
               "be created.");
        return;
    }
    showSurveyWindow<frmCalSigCorrStruct>([this] { return new frmCalSigCorrStruct(st_, *this); });
}

void frmMain2::mnuSLCStats_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    showSurveyWindow<frmCoordStats>([this] { return new frmCoordStats(st_, *this); });
}

// Turns the survey table into map sites. The result is false in two cases with different effects:
// an unknown survey type fills sites with zeros, while a bad row leaves the caller's sites as they
// were. mnuSigMapShow_Click tells them apart by looking at the type again.
bool frmMain2::LoadSiteMapSites(common::SiteMapSites& sites) {
    const std::string& type = st_.surveyInfo.type;
    if (type != "Grid" && type != "Transect") {
        st_.dialogs().msgBox("Error! Corrupted Survey data file!", forms::Buttons::OK, Title);
        // The map still opens on this table: every site at zero, no design to show.
        const auto n = static_cast<std::size_t>(std::max(st_.surveyInfo.sites, 0));
        // The count was raised to at least 0 before the cast to std::size_t, as a negative number
        // would turn into a huge size. The four lists get the same length, so an index is valid in
        // all of them.
        sites = common::SiteMapSites{};
        sites.x.assign(n, 0.0);
        sites.y.assign(n, 0.0);
        sites.id.assign(n, 0);
        sites.code.assign(n, 0);
        return false;
    }
    // Transect records carry their row number in front of the status code.
    const std::size_t codeCol = type == "Grid" ? 1 : 2;
    // Sites are gathered in a local object and moved out only after the last row has passed, so a
    // failure midway never hands over a partial table.
    common::SiteMapSites s;
    for (const std::vector<double>& row : st_.SvyData) {
        // Checks that the y column exists before any field is read. A Grid row holds id, code, x
        // and y, with codeCol 1, so it needs at least 4 values; a Transect row has its code at 2
        // and needs 5. A short row gives empty optionals and is reported just like a number that
        // does not convert.
        const bool wide = row.size() > codeCol + 2;
        const std::optional<std::int32_t> id = wide ? rt::toInt32(row[0]) : std::nullopt;
        const std::optional<std::int32_t> code = wide ? rt::toInt32(row[codeCol]) : std::nullopt;
        if (!id.has_value() || !code.has_value()) {
            st_.dialogs().msgBox("Error! Corrupted Survey data file!", forms::Buttons::OK, Title);
            return false;
        }
        s.id.push_back(id.value());
        s.code.push_back(code.value());
        s.x.push_back(row[codeCol + 1]);
        s.y.push_back(row[codeCol + 2]);
        // Keeps the largest design number among codes 1 to 5, so codes 2, 5 and 3 give 5. Code 6
        // only sets the user design flag and must not raise that number. Sites with other codes
        // are still listed.
        if (*code >= 1 && *code <= 5)
            s.highestDesign = std::max(s.highestDesign, *code);
        if (*code == 6)
            s.userDesign = true;
    }
    sites = std::move(s);
    return true;
}

void frmMain2::mnuSigMapShow_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    // An open map is only raised; its sites are read when it is built.
    common::SiteMapSites sites;
    // The tests below run left to right: with a map already open nothing is loaded, so no error
    // message can appear. With Grid or Transect data a failed load stops here.
    const std::string& type = st_.surveyInfo.type;
    // An unknown survey type opens the map all the same, its design items disabled.
    if (!st_.windows.find<common::frmSiteMap>() && !LoadSiteMapSites(sites) &&
        (type == "Grid" || type == "Transect"))
        return;
    // The sites are moved into the map, so the local object must not be used after this call.
    st_.windows.show<common::frmSiteMap>([&] {
        auto* map = new common::frmSiteMap(st_, std::move(sites), true, *this);
        map->holdData(SurveySites);
        return map;
    });
}

void frmMain2::mnusigHistShow_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    // The histogram setup is worked out inside the function that builds the form, so it reflects
    // the survey data at the moment the form is made.
    showSurveyWindow<common::frmHistForm>(
        [this] { return new common::frmHistForm(st_, surveyHistogramSetup(st_), *this); });
}

void frmMain2::mnuChangeSDScale_Click() {
    if (!surveyLoaded(NoSurvey))
        return;
    showSurveyWindow<frmReCalc>([this] { return new frmReCalc(st_, *this); });
}

// Needs only a loaded profile, not a validated one. The report is written first, and the viewer is
// not opened if that fails.
void frmMain2::mnuProDS_Click() {
    if (!profileLoaded(NoProfile))
        return;
    if (!CrunchStats())
        return;
    // An open statistics viewer is brought forward as it is, with the name chosen in it; it
    // reads the fresh report when its buttons are pressed.
    frmMLRShow::showKind(st_, *this, frmMLRShow::Kind::ProfileStats);
}

// Gathers the profile into a ProfileFile, turns it into report text and saves it as basics.tmp in
// the project's data folder. For a project named north, the path under the application folder is
// \data\north\basics.tmp. The name is fixed, so each run writes to the same file for that project.
bool frmMain2::CrunchStats() {
    ProfileFile f;
    f.type = st_.ProType;
    f.sites = st_.profileInfo.sites;
    f.depths = st_.profileInfo.depths;
    f.data = st_.profile;
    const rt::Path path =
        rt::joinPath(st_.appDir, "\\data\\" + st_.profileInfo.project + "\\basics.tmp");
    const forms::Saved saved = forms::saveFile(
        st_.dialogs(), path,
        profileStatisticsText(f, st_.profileInfo.file, rt::generalDate(st_.platform.clock)),
        {Title, {}});
    // Not saved is wider than failed: only a failure shows the system's error text, while any
    // other unsaved outcome returns false with no further message here. In both cases
    // mnuProDS_Click stops.
    if (!saved) {
        if (saved.failed()) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The profile statistics report could not be written:\n" +
                                     path.string() + "\n" + rt::sysErrorText(saved.error()),
                                 forms::Buttons::OK, Title);
        }
        return false;
    }
    return true;
}

void frmMain2::mnuProDelete_Click() {
    if (!profileLoaded(NoProfile))
        return;
    // A file with 5 sites is refused and one with 6 is accepted. mnuSMLR_Click asks for at least
    // 5, so a file reduced to that number can still be modelled.
    if (st_.profileInfo.sites <= 5) {
        refuse("Note: This procedure can only be invoked on Profile data files with more than 5 "
               "sites.");
        return;
    }
    st_.windows.show<frmRemoveSite>([this] { return new frmRemoveSite(st_, *this); });
}

void frmMain2::mnuProCompress_Click() {
    if (!profileLoaded(NoProfile))
        return;
    // Averaging over depths needs at least two of them, so a single depth is refused.
    if (st_.profileInfo.depths <= 1) {
        refuse("Note: This procedure can only be invoked on Profile data files with more than 1 "
               "sampling depth.");
        return;
    }
    st_.windows.show<frmCompressPro>([this] { return new frmCompressPro(st_, *this); });
}

void frmMain2::ShowProfileSaveStatus() {
    // One row per save status, giving its text and its qbColor number. A new status needs only a
    // new row; without one the label stays empty.
    struct Look {
        ProfileSave status;
        const char* text;
        int colour;
    };
    static constexpr Look looks[] = {{ProfileSave::NotSaved, "not yet saved", 12},
                                     {ProfileSave::FromFile, "n/a (file already exists)", 9},
                                     {ProfileSave::Modified, "<modified>", 1},
                                     {ProfileSave::Saved, ">> saved <<", 1}};
    // An unknown status only empties the label: its colour is set again with any text.
    LblPsave->clear();
    for (const Look& l : looks)
        if (l.status == st_.profileInfo.saved) {
            // The text for FromFile and its colour number 9 match Label20 in the survey row, so
            // both files show the same state in the same way.
            LblPsave->setText(l.text);
            forms::setForeColour(LblPsave, forms::qbColor(l.colour));
        }
}

// Only asks the window to close; the confirmation question is in formUnload.
void frmMain2::mnuExit_Click() {
    close();
}

// The checks go from general to particular, so the user is told first to load a file, then to
// validate it, and only then that it has too few depths. The details in profileInfo are not
// consulted until a profile is loaded.
void frmMain2::mnuProSM_Click() {
    if (!profileLoaded(NoProfileInvoke))
        return;
    if (!st_.profileReady()) {
        refuse(NotReady);
        return;
    }
    if (st_.profileInfo.depths < 2) {
        refuse("A profile analysis can only be performed on calibration\n"
               "data files which contain 2 or more sample depths per site.");
        return;
    }
    st_.windows.show<frm1dMain>([this] { return new frm1dMain(st_, *this); });
}

void frmMain2::mnuSCA_Click() {
    if (!profileLoaded(NoProfileInvoke))
        return;
    if (!st_.profileReady()) {
        refuse(NotReady);
        return;
    }
    // The limit applies to the stored column count, so 3 is refused and 4 accepted, while the
    // message speaks of unique data columns.
    if (st_.profileInfo.columns < 4) {
        refuse("You can not perform a General Correlation Analysis\n"
               "unless your profile data file contains at least\n"
               "2 unique columns of profile data.");
        return;
    }
    st_.windows.show<frmSCA>([this] { return new frmSCA(st_, *this); });
}

void frmMain2::mnuVUZE_Click() {
    if (!profileLoaded("Please load a VUZE type Profile data file before attempting to invoke "
                       "this option."))
        return;
    // The type is tested before validation, so a Generic file is refused outright and the user is
    // not sent to validate a file that could never be used here. Past this point the type is known
    // to be Vuze, and ProValidated alone decides.
    if (st_.ProType != ProfileType::Vuze) {
        refuse("A VUZE correlation analysis can not be performed on Generic type Profile data.");
        return;
    }
    if (!st_.ProValidated) {
        refuse(NotReady);
        return;
    }
    st_.windows.show<frmVUZEAnalysis>([this] { return new frmVUZEAnalysis(st_, *this); });
}

void frmMain2::mnuSMLR_Click() {
    // Tests both flags directly instead of calling surveyLoaded and profileLoaded, so that one
    // message covers either or both files missing.
    if (!st_.ProLoaded || !st_.SvyLoaded) {
        refuse("Please load your Profile and Survey data files before attempting to invoke this "
               "option.");
        return;
    }
    if (!st_.profileReady()) {
        refuse(NotReady);
        return;
    }
    if (st_.profileInfo.sites < 5) {
        refuse("Your current Profile data file does not contain enough samples to estimate any "
               "Calibration Eqns.");
        return;
    }
    st_.windows.show<frmMLR1>([this] { return new frmMLR1(st_, *this); });
}

// Depends on survey data alone; a profile is neither required nor checked.
void frmMain2::mnuGuess_Click() {
    if (!surveyLoaded("Please load a Survey data file before attempting to invoke this option."))
        return;
    st_.windows.show<frmConvertMain>([this] { return new frmConvertMain(st_, *this); });
}

void frmMain2::mnuAbout_Click() {
    st_.windows.show<frmAboutCal>([this] { return new frmAboutCal(st_, *this); });
}

void frmMain2::mnusetDTE_Click() {
    common::resetTextEditor(st_, Texts);
}

void frmMain2::mnuDPI300_Click() {
    common::setPrinterDPI(st_, 300, Texts);
}
void frmMain2::mnuDPI600_Click() {
    common::setPrinterDPI(st_, 600, Texts);
}
void frmMain2::mnuDPI1200_Click() {
    common::setPrinterDPI(st_, 1200, Texts);
}

void frmMain2::mnuH1_Click() {
    common::ShowHelpDoc(st_, "41");
}
void frmMain2::mnuH2_Click() {
    common::ShowHelpDoc(st_, "42");
}
void frmMain2::mnuH3_Click() {
    common::ShowHelpDoc(st_, "43");
}

// Reached from the Column Info button, which ShowProfilePanel shows and hides together with the
// profile details.
void frmMain2::Command1_Click() {
    frmColFormat::showFor(st_, *this, *this, "m-pro");
}

} // namespace doreridoz
