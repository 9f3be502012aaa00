// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "FrmGraph.h"
#include "common/aboutbox.h"
#include "common/banner.h"
#include "common/helpwindow.h"
#include "common/interface_controls.h"
#include "common/settings.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "frm2dMain.h"
#include "frmProject.h"
#include "frmSiteMap.h"
#include "frmSmoothEM.h"
#include "mapper/columns/frmAdjXY.h"
#include "mapper/columns/frmCreateColumn.h"
#include "mapper/columns/frmLabel.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/columns/frmShowStat.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace mapper {

namespace {

// Caption of the exit question in formUnload and, through Texts, of the messages that the shared
// interface controls raise for this program. The tests compare dialog titles with this text.
constexpr const char* Title = "TAVO-Lorvane";
const common::InterfaceTexts Texts{Title};

// Makes a caption or value label and has the window place it under the given object name.
// Positions use the same units as setClientSizeTwips and count from the parent's corner; a null
// parent puts the label on the window itself, as the three banner lines do. The default height of
// 255 holds one line, so labels that wrap pass their own.
QLabel* label(forms::FormWindow* w, QWidget* parent, const char* name, const QString& text,
              int left, int top, int width, int height = 255) {
    return w->place(new QLabel(text), name, left, top, width, height, parent);
}

} // namespace

// Builds the controls only. The state is reset and the settings are read in Form_Load, which has
// to run afterwards because it uses the menus, the frames and the banner made here.
frmMain::frmMain(MapState& state) : forms::FormWindow(forms::programWindow), st_(state) {
    setObjectName("frmMain");
    setWindowTitle("TAVO-Lorvane Software:   Version  2.35R");
    buildMenus();
    buildFrames();
    // Frame2 ends at 6480 + 3120 = 9600, which leaves the same 240 margin on the right as on the
    // left. A wider frame needs a wider window.
    setClientSizeTwips(9840, 6360);
    // Must come after buildFrames: the three label pointers have no value until that has run.
    banner_ = new common::TitleBanner(Label20, Label22, Label23, this, true);
}

// Entries appear in the order they are added, and a menu given as the last argument of addMenu
// becomes the parent of the new submenu. Both the member and the object name carry the same
// identifier, so rename them together.
void frmMain::buildMenus() {
    mnuFile = addMenu("mnuFile", "File");
    mnuProject = addItem(mnuFile, "mnuProject", "Specify Project / Input File Info");
    mnuColumnManip = addMenu("mnuColumnManip", "Data Column Manipulation", mnuFile);
    mnuChange = addItem(mnuColumnManip, "mnuChange", "Change Data Column Labels");
    mnuCreateColumn = addItem(mnuColumnManip, "mnuCreateColumn", "Create a New Data Column");
    mnuSmoothEM = addItem(mnuColumnManip, "mnuSmoothEM", "Filter an EM Data Column");
    mnuAdjustXY = addItem(mnuColumnManip, "mnuAdjustXY", "Adjust X,Y Coordinates");
    mnuShowStat = addItem(mnuColumnManip, "mnuShowStat", "Display Data Column Statistics");
    mnuOutput = addItem(mnuFile, "mnuOutput", "Create Output Data File");
    mnuFile->addSeparator();
    mnuExit = addItem(mnuFile, "mnuExit", "Exit");

    mnuGraphics = addMenu("mnuGraphics", "Graphics");
    mnu2DLine = addItem(mnuGraphics, "mnu2DLine", "1-D Line (Transect) Plot");
    mnu3D = addItem(mnuGraphics, "mnu3D", "2-D Raster Image Map");
    mnuTile = addItem(mnuGraphics, "mnuTile", "2-D Tile Line Identification");

    mnuHelp = addMenu("mnuHelp", "Help");
    mnuAbout = addItem(mnuHelp, "mnuAbout", "About TAVO-Lorvane");
    mnuEIC = addMenu("mnuEIC", "TAVO Interface Controls", mnuHelp);
    mnuResetTextEditor =
        addItem(mnuEIC, "mnuResetTextEditor", "Temporarily reset default text editor");
    mnuResetDPI = addMenu("mnuResetDPI", "Redefine printer DPI Value", mnuEIC);
    mnuDPI300 = addItem(mnuResetDPI, "mnuDPI300", "300 DPI");
    mnuDPI600 = addItem(mnuResetDPI, "mnuDPI600", "600 DPI");
    mnu1200DPI = addItem(mnuResetDPI, "mnu1200DPI", "1200 DPI");
    mnuMHelp = addMenu("mnuMHelp", "OnLine Help", mnuHelp);
    mnuMH1 = addItem(mnuMHelp, "mnuMH1", "What is TAVO-Lorvane");
    mnuMH2 = addItem(mnuMHelp, "mnuMH2", "Navigating the Main Menu");
    mnuMH3 = addItem(mnuMHelp, "mnuMH3", "Frequently asked Questions (FAQ)");

    // Only entries that do something themselves are listed; submenus just open. An entry added
    // above but left out here would show in the menu and do nothing when chosen.
    const std::pair<QAction*, void (frmMain::*)()> handlers[] = {
        {mnuProject, &frmMain::mnuProject_Click},
        {mnuChange, &frmMain::mnuChange_Click},
        {mnuCreateColumn, &frmMain::mnuCreateColumn_Click},
        {mnuSmoothEM, &frmMain::mnuSmoothEM_Click},
        {mnuAdjustXY, &frmMain::mnuAdjustXY_Click},
        {mnuShowStat, &frmMain::mnuShowStat_Click},
        {mnuOutput, &frmMain::mnuOutput_Click},
        {mnuExit, &frmMain::mnuExit_Click},
        {mnu2DLine, &frmMain::mnu2DLine_Click},
        {mnu3D, &frmMain::mnu3D_Click},
        {mnuTile, &frmMain::mnuTile_Click},
        {mnuAbout, &frmMain::mnuAbout_Click},
        {mnuResetTextEditor, &frmMain::mnuResetTextEditor_Click},
        {mnuDPI300, &frmMain::mnuDPI300_Click},
        {mnuDPI600, &frmMain::mnuDPI600_Click},
        {mnu1200DPI, &frmMain::mnu1200DPI_Click},
        {mnuMH1, &frmMain::mnuMH1_Click},
        {mnuMH2, &frmMain::mnuMH2_Click},
        {mnuMH3, &frmMain::mnuMH3_Click}};
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
}

// Lays out the two data frames and the banner lines. Values stay empty and the frames are filled
// later by showImportInfo, so this decides only geometry, wrapping and fonts.
void frmMain::buildFrames() {
    Frame1 = place(new QGroupBox("Active Data File Information"), "Frame1", 240, 240, 6000, 3360);
    // Captions start at 120 and are 1860 wide, ending at 1980, just before the values at 2040.
    // Values end at 2040 + 3840 = 5880, inside the frame's 6000.
    const int lx = 120, vx = 2040, vw = 3840;
    Label8 = label(this, Frame1, "Label8", "Current Project:", lx, 360, 1860);
    Label17 = label(this, Frame1, "Label17", QString(), vx, 360, vw);
    Label9 = label(this, Frame1, "Label9", "Path/Filename:", lx, 720, 1860);
    // A long path may wrap, so this label is taller: 720 + 855 = 1575 still clears the next row at
    // 1680. Label19 does the same for the file type, ending at 2175 before the row at 2280.
    Label18 = label(this, Frame1, "Label18", QString(), vx, 720, vw, 855);
    Label18->setWordWrap(true);
    Label18->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10 = label(this, Frame1, "Label10", "File Type:", lx, 1680, 1860);
    Label19 = label(this, Frame1, "Label19", QString(), vx, 1680, vw, 495);
    Label19->setWordWrap(true);
    Label19->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label11 = label(this, Frame1, "Label11", "File Creation Date:", lx, 2280, 1860);
    Label21 = label(this, Frame1, "Label21", QString(), vx, 2280, vw);
    Label12 = label(this, Frame1, "Label12", "Number of Records:", lx, 2640, 1860);
    Label24 = label(this, Frame1, "Label24", QString(), vx, 2640, vw);
    Label13 = label(this, Frame1, "Label13", "Number of Columns:", lx, 3000, 1860);
    Label25 = label(this, Frame1, "Label25", QString(), vx, 3000, vw);

    Frame2 = place(new QGroupBox("Column Labels"), "Frame2", 6480, 240, 3120, 3360);
    static const char* names[10] = {"Label7_0", "Label7_1", "Label7_2", "Label7_3", "Label7_4",
                                    "Label7_5", "Label7_6", "Label7_7", "Label7_8", "Label7_9"};
    for (int i = 0; i < 10; ++i) {
        // Rows are 300 apart: the first is at 360, the last at 360 + 300 * 9 = 3060 and ends at
        // 3315, within the frame's 3360. An eleventh row would not fit.
        Label7[static_cast<std::size_t>(i)] =
            label(this, Frame2, names[i], QString(), 240, 360 + 300 * i, 2760);
        Label7[static_cast<std::size_t>(i)]->setVisible(false);
    }

    QFont serif("serif");
    // The hint lets Qt pick another serif face where no family of the name above is installed.
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(14);
    serif.setBold(true);
    serif.setItalic(true);
    // From 240 and 9360 wide, each banner line has its middle at 4920, half the client width, so
    // centred text sits in the middle of the window.
    Label20 = label(this, nullptr, "Label20", "TAVO-Lorvane", 240, 4200, 9360, 420);
    Label22 = label(this, nullptr, "Label22", "Salinity Maps and Tile Line Identification", 240,
                    4680, 9360, 420);
    Label23 = label(this, nullptr, "Label23", "from Field-Scale Conductivity Surveys", 240, 5160,
                    9360, 420);
    for (QLabel* l : {Label20, Label22, Label23}) {
        l->setFont(serif);
        l->setAlignment(Qt::AlignCenter);
    }
}

// Puts the program in its state before any import. It can run again on the same window, which is
// how the tests make it read a new settings file.
void frmMain::Form_Load() {
    // Set before the settings are read, since readTEinfo looks for them in this folder.
    st_.appDir = rt::currentDir();
    st_.data.InputType = InputKind::None;
    st_.SmoothedEM = false;
    const common::EditorAndDPI settings = common::readTEinfo(st_.appDir);
    st_.textEditor = settings.textEditor;
    common::takePrinterFactor(st_, settings.dpiFactor);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    banner_->start();
    // Entries that need data are off until enableEntry turns them on. Switching off the submenu's
    // own action bars the way to all the column entries at once, so they need no switching here.
    for (QAction* a : {mnuColumnManip->menuAction(), mnuOutput, mnu2DLine, mnu3D, mnuTile})
        a->setEnabled(false);
}

// Only Yes lets the window close; every other answer returns true and keeps it open.
bool frmMain::formUnload() {
    return st_.dialogs().msgBox("Do You Really Wish to Exit?", forms::Buttons::YesNo, Title) !=
           forms::Answer::Yes;
}

void frmMain::Timer1_Timer() {
    banner_->Timer1_Timer();
}

// Expects st_.imported and st_.data to be filled already. The labels are written first and the
// announcement is then put together from their text, so what is spoken matches what is shown.
void frmMain::showImportInfo() {
    const ImportInfo& i = st_.imported;
    Label17->setText(QString::fromStdString(i.project));
    Label18->setText(QString::fromStdString(i.path));
    Label19->setText(QString::fromStdString(i.fileType));
    Label21->setText(QString::fromStdString(i.created));
    Label24->setText(QString::number(st_.data.RowCount));
    // Has to run before the announcement, which reads Label25 and the column captions set by it.
    showColumnLabels();
    for (QGroupBox* f : {Frame1, Frame2}) {
        forms::setBackColour(f, backColour());
        f->setVisible(true);
    }
    // Nothing here takes the focus, and the import window leaves it on the menu bar as it closes:
    // a screen reader would hear only this window's title, not what the file brought.
    const std::pair<QLabel*, QLabel*> rows[] = {{Label8, Label17},
                                                {Label9, Label18},
                                                {Label10, Label19},
                                                {Label11, Label21},
                                                {Label12, Label24}};
    // Label13 and Label25 are absent because showColumnLabels has already passed that pair to
    // showResult.
    for (const auto& [caption, value] : rows)
        forms::showResult(value, caption);
    QStringList columns;
    // The limit of 10 is the size of Label7. With 12 columns the announcement would give the count
    // as 12 but name the first ten.
    for (int i = 0; i < st_.data.ColCount && i < 10; ++i)
        columns << Label7[static_cast<std::size_t>(i)]->text();
    forms::announce(this, Label12->text() + " " + Label24->text() + ", " + Label13->text() + " " +
                              Label25->text() + ". " + Frame2->title() + ": " + columns.join(", "));
}

// Goes through all ten labels on each call, so captions left from data with more columns
// disappear. Label25 still gives the full count when there are more columns than labels.
void frmMain::showColumnLabels() {
    const MapData& d = st_.data;
    for (int i = 0; i < 10; ++i) {
        QLabel* l = Label7[static_cast<std::size_t>(i)];
        if (i < d.ColCount) {
            l->setText(QString::number(i + 1) + ". " +
                       QString::fromStdString(d.ColLabel[static_cast<std::size_t>(i)]));
            l->setVisible(true);
            forms::showResult(l);
        } else {
            // Hidden, but its old text remains. Code that reads these labels must stop at
            // ColCount, as showImportInfo does.
            l->setVisible(false);
        }
    }
    Label25->setText(QString::number(d.ColCount));
    forms::showResult(Label25, Label13);
}

// The value of entry is used directly as an index, so the table must match Entry item for item,
// and a new Entry value needs its action at the same position. The last two actions lie inside the
// column submenu: turning them on has no visible effect while the submenu itself is off.
void frmMain::enableEntry(Entry entry, bool on) {
    // In the order of Entry.
    QAction* const entries[] = {mnuColumnManip->menuAction(),
                                mnuOutput,
                                mnu2DLine,
                                mnu3D,
                                mnuTile,
                                mnuSmoothEM,
                                mnuCreateColumn};
    entries[static_cast<int>(entry)]->setEnabled(on);
}

void frmMain::mnuProject_Click() {
    // The typed banner ends for good once the user starts on a project; only Form_Load starts it
    // again.
    banner_->stop();
    st_.windows.show<frmProject>([this] { return new frmProject(st_, *this); });
}

// Like the other handlers that open data windows, this does not check that data are loaded. The
// disabled menu entries are what keep the user out before an import.
void frmMain::mnuChange_Click() {
    st_.windows.show<frmLabel>([this] { return new frmLabel(st_, *this); });
}
void frmMain::mnuCreateColumn_Click() {
    st_.windows.show<frmCreateColumn>([this] { return new frmCreateColumn(st_, *this); });
}
void frmMain::mnuSmoothEM_Click() {
    st_.windows.show<frmSmoothEM>([this] { return new frmSmoothEM(st_, *this); });
}
void frmMain::mnuAdjustXY_Click() {
    st_.windows.show<frmAdjXY>([this] { return new frmAdjXY(st_, *this); });
}
void frmMain::mnuShowStat_Click() {
    st_.windows.show<frmShowStat>([this] { return new frmShowStat(st_, *this); });
}
void frmMain::mnuOutput_Click() {
    st_.windows.show<frmOutput>([this] { return new frmOutput(st_, *this); });
}

// Goes through close() so that the question in formUnload is asked here as well as when the window
// is closed in another way.
void frmMain::mnuExit_Click() {
    close();
}

// The identifiers do not follow the captions: this entry reads "1-D Line (Transect) Plot", and
// mnu3D below opens the "2-D Raster Image Map".
void frmMain::mnu2DLine_Click() {
    st_.windows.show<frm2dMain>([this] { return new frm2dMain(st_, *this); });
}

void frmMain::mnu3D_Click() {
    st_.windows.show<FrmGraph>([this] { return new FrmGraph(st_, *this); });
}

void frmMain::mnuTile_Click() {
    st_.windows.show<frmSiteMap>([this] { return new frmSiteMap(st_, *this); });
}

// The release number is written out here and again in the window title set by the constructor;
// change both together.
void frmMain::mnuAbout_Click() {
    st_.windows.show<common::frmAbout>([this] {
        return new common::frmAbout(
            st_,
            {"About TAVO-Lorvane", "TAVO-Lorvane", "Release Version 2.35R",
             "TAVO-Lorvane is the map program of the TAVO Software Suite.\n\n"
             "It imports the survey data file or the prediction file of a project, "
             "interpolates any data column onto a raster map of four colour classes, "
             "plots transects, and finds drainage tile lines from the draw-down of the "
             "conductivity signal along the transects.\n\n"
             "The TAVO Software Suite is free software under the GNU General Public "
             "License, version 3 or later."},
            *this);
    });
}

void frmMain::mnuResetTextEditor_Click() {
    common::resetTextEditor(st_, Texts);
}

// The three DPI entries differ only in the resolution passed on. The factor that ends up in the
// state is the resolution divided by 300, so 300, 600 and 1200 give 1, 2 and 4.
void frmMain::mnuDPI300_Click() {
    common::setPrinterDPI(st_, 300, Texts);
}
void frmMain::mnuDPI600_Click() {
    common::setPrinterDPI(st_, 600, Texts);
}
void frmMain::mnu1200DPI_Click() {
    common::setPrinterDPI(st_, 1200, Texts);
}

// The string is the number within the help document's file name: "22" in the next handler leads to
// hdoc22.rtf.
void frmMain::mnuMH1_Click() {
    common::ShowHelpDoc(st_, "21");
}
void frmMain::mnuMH2_Click() {
    common::ShowHelpDoc(st_, "22");
}
void frmMain::mnuMH3_Click() {
    common::ShowHelpDoc(st_, "23");
}

} // namespace mapper
