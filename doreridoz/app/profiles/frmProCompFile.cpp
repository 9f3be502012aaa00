// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmProCompFile.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/profiles/frmGenInput.h"
#include "doreridoz/app/profiles/frmVUZEInput.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/folderlist.h"
#include "forms/screen_reader.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace doreridoz {

namespace {
constexpr const char* Title = "TAVO-Doreridoz";
} // namespace

frmProCompFile::frmProCompFile(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmProCompFile");
    setWindowTitle("Profile Data File Import Window");

    Frame1 = place(new QGroupBox("Input File Status"), "Frame1", 120, 120, 4560, 1020);
    Option1 = place(new forms::OptionButton("previously saved Profile data file"), "Option1", 120,
                    300, 4320, 300, Frame1);
    Option1->setToolTip(" select a previously saved profile data file ");
    Option2 = place(new forms::OptionButton("new Profile data file"), "Option2", 120, 630, 4320,
                    300, Frame1);
    Option2->setToolTip(" process a new profile data file ");

    Frame2 = place(new QGroupBox("Project Status"), "Frame2", 120, 1260, 4560, 1020);
    Option3 = place(new forms::OptionButton("create a new Project Directory"), "Option3", 120, 300,
                    4320, 300, Frame2);
    Option3->setToolTip(" create a new project directory to store your profile data file in ");
    Option4 = place(new forms::OptionButton("set the current Project Directory"), "Option4", 120,
                    630, 4320, 300, Frame2);
    Option4->setToolTip(" use an existing project directory to store your profile data file in ");

    Frame3 =
        place(new QGroupBox("Create a New Project Directory"), "Frame3", 120, 2400, 4560, 1320);
    Label1 = place(new QLabel("Project Name:"), "Label1", 120, 360, 1320, 255, Frame3);
    Text1 = place(new forms::TextBox, "Text1", 1500, 330, 2880, 315, Frame3);
    Text1->setToolTip(" type in your new project name here ");
    Command1 = place(new QPushButton("Create"), "Command1", 1500, 780, 1320, 375, Frame3);
    forms::setFrameStep(Command1); // Enter typed in the new name creates the project
    Command1->setToolTip(" create the specified project ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2940, 780, 1320, 375, Frame3);
    Command2->setToolTip(" cancel project creation process ");

    Frame4 = place(new QGroupBox("Set Current Project Directory"), "Frame4", 4800, 120, 4320, 2160);
    Dir1 = place(new forms::FolderList, "Dir1", 120, 300, 4080, 300, Frame4);
    Dir1->setVisible(false);
    List1 = place(new QListWidget, "List1", 120, 300, 4080, 1740, Frame4);
    List1->setToolTip(" select a project name from list to set the current project ");
    List1->setAccessibleName(Frame4->title());

    Frame5 = place(new QGroupBox(QString()), "Frame5", 4800, 2400, 4320, 1320);
    Label2 = place(new QLabel("Active Project"), "Label2", 120, 240, 2160, 255, Frame5);
    LblPrj = place(new QLabel("not yet specified"), "LblPrj", 120, 540, 4080, 285, Frame5);
    LblPrj->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label4 = place(new QLabel("Importing Line #"), "Label4", 120, 960, 1680, 255, Frame5);
    Label5 = place(new QLabel("000"), "Label5", 1860, 960, 2280, 255, Frame5);
    forms::setForeColour(Label5, forms::qbColor(12));

    Frame6 = place(new QGroupBox("Define Input File Format"), "Frame6", 120, 3840, 9000, 720);
    ComVUZE = place(new QPushButton("VUZE "), "ComVUZE", 120, 270, 1200, 375, Frame6);
    ComVUZE->setToolTip(" click here if your input file has a VUZE format structure ");
    ComGeneric = place(new QPushButton("Generic"), "ComGeneric", 1440, 270, 1200, 375, Frame6);
    ComGeneric->setToolTip(" click here if your input file has a generic format structure ");
    Label6 = place(new QLabel("Input File Format Status:"), "Label6", 2880, 330, 2520, 255, Frame6);
    Label7 = place(new QLabel("not yet defined"), "Label7", 5460, 330, 3420, 255, Frame6);

    Label8 = place(new QLabel("Path / Filename:"), "Label8", 120, 4650, 2400, 255);
    Text2 = place(new forms::TextBox, "Text2", 120, 4920, 7680, 315);
    Text2->setToolTip(" enter path and filename info here, or use the Browse button to browse "
                      "for input file ");
    ComBrowse = place(new QPushButton("Browse"), "ComBrowse", 7920, 4890, 1200, 375);
    ComBrowse->setToolTip(" open up the file browser window ");
    Command6 = place(new QPushButton("OK"), "Command6", 2640, 5370, 1380, 420);
    Command6->setDefault(true); // Enter accepts what the window shows
    Command6->setToolTip(" open and import the specified data file ");
    Command7 = place(new QPushButton("Cancel"), "Command7", 4200, 5370, 1380, 420);
    Command7->setToolTip(" exit without importing any data ");
    CHelp = place(new QPushButton("H"), "CHelp", 8700, 5400, 420, 375);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Option1, &forms::OptionButton::Click, this, &frmProCompFile::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmProCompFile::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmProCompFile::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frmProCompFile::Option4_Click);
    connect(List1, &QListWidget::itemClicked, this, &frmProCompFile::List1_Click);
    connect(List1, &QListWidget::currentRowChanged, this, &frmProCompFile::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmProCompFile::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmProCompFile::Command2_Click);
    connect(ComBrowse, &QPushButton::clicked, this, &frmProCompFile::ComBrowse_Click);
    connect(ComVUZE, &QPushButton::clicked, this, &frmProCompFile::ComVUZE_Click);
    connect(ComGeneric, &QPushButton::clicked, this, &frmProCompFile::ComGeneric_Click);
    connect(Command6, &QPushButton::clicked, this, &frmProCompFile::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &frmProCompFile::Command7_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmProCompFile::CHelp_Click);
}

void frmProCompFile::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(9285, 5880);
    Option1->setChecked(true);
    Option4->setChecked(true);
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    forms::markChosen(Option3, false);
    forms::markChosen(Option4, true);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    Frame6->setVisible(false);
    Label4->setVisible(false);
    Label5->setVisible(false);
    ComBrowse->setEnabled(false);
    project_.clear();
    formatDefined_ = false;
    pending_ = RawProfileFormat{};
    // Without a data folder the list simply stays empty.
    if (Dir1->setPath(rt::joinPath(st_.appDir, "\\data")))
        for (const std::string& name : rt::subFolders(Dir1->path()))
            List1->addItem(QString::fromStdString(name));
}

bool frmProCompFile::formUnload() {
    if (frmVUZEInput* v = st_.windows.find<frmVUZEInput>())
        v->Command2_Click();
    if (frmGenInput* g = st_.windows.find<frmGenInput>())
        g->Command2_Click();
    return false;
}

void frmProCompFile::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    Frame2->setVisible(false);
    Frame3->setVisible(false);
    Frame6->setVisible(false);
}

void frmProCompFile::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
    Frame2->setVisible(true);
    Option4->select();
    Frame3->setVisible(false);
    Frame6->setVisible(true);
}

void frmProCompFile::Option3_Click() {
    forms::markChosen(Option3, true);
    forms::markChosen(Option4, false);
    Frame3->setVisible(true);
    ComBrowse->setEnabled(true);
    Text1->clear();
    forms::focusNextStep(Text1);
}

void frmProCompFile::Option4_Click() {
    forms::markChosen(Option4, true);
    forms::markChosen(Option3, false);
    Frame3->setVisible(false);
}

void frmProCompFile::List1_Click() {
    QListWidgetItem* it = List1->currentItem();
    if (!it)
        return;
    project_ = it->text().toStdString();
    LblPrj->setText(it->text());
    // The list keeps the focus and does not speak its entry again as it is chosen (nor at all in a
    // list of one project, where the arrow keys move nowhere): the project shows only here.
    forms::announce(this, Label2->text() + " " + LblPrj->text());
    ComBrowse->setEnabled(true);
}

void frmProCompFile::Command1_Click() {
    auto& d = st_.dialogs();
    const std::string name = Text1->text().toStdString();
    if (name.empty()) {
        d.msgBox("Invalid Project Name!  Please try again...", forms::Buttons::OK, Title);
        return;
    }
    // A name with separators or of dots only would put the project outside data/.
    if (!rt::isSafeProjectName(name)) {
        d.msgBox("Error!  A project name may hold only letters, digits, \"_\" and \".\",\n"
                 "and not only full stops.  Please try again...",
                 forms::Buttons::OK, Title);
        return;
    }
    const rt::Path data = rt::joinPath(st_.appDir, "\\data");
    rt::SysError e = rt::fileExists(data) ? rt::SysError::None : rt::makeFolder(data);
    if (e == rt::SysError::None)
        e = rt::makeFolder(data / name);
    if (e != rt::SysError::None) {
        d.msgBox(rt::sysErrorText(e), forms::Buttons::OK, Title);
        return;
    }
    project_ = name;
    LblPrj->setText(QString::fromStdString(name));
    List1->addItem(QString::fromStdString(name));
    Frame3->setVisible(false);
    // The frame the focus was in has gone: a raw file's format comes next, then its name.
    if (Frame6->isVisibleTo(this) && !formatDefined_)
        forms::focusNextStep(ComVUZE);
    else
        forms::focusNextStep(Text2);
}

void frmProCompFile::Command2_Click() {
    Frame3->setVisible(false);
    Frame2->setVisible(true);
    Option4->select();
}

void frmProCompFile::ComBrowse_Click() {
    forms::FileDialogOptions opts;
    if (Option1->isChecked()) {
        opts.folder = rt::joinPath(st_.appDir, "\\data\\" + project_);
        opts.filter = "Profile Files (*.pro)|*.pro";
    } else {
        opts.folder = rt::joinPath(st_.appDir, "\\data");
        opts.filter = "all file types (*.*)|*.*";
    }
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    Text2->setText(chosen ? QString::fromStdString(chosen->string()) : QString());
    // A file chosen, what is left is to import it; a cancelled dialog leaves the user at Browse.
    if (chosen)
        forms::focusNextStep(Command6);
}

// A new sheet undoes any format accepted before: its layout must be accepted in turn.
void frmProCompFile::ComVUZE_Click() {
    Label7->setText("not yet defined");
    formatDefined_ = false;
    pending_ = RawProfileFormat{};
    if (frmGenInput* other = st_.windows.find<frmGenInput>())
        other->close();
    st_.windows.show<frmVUZEInput>([this] { return new frmVUZEInput(st_, main_, *this); });
}

void frmProCompFile::ComGeneric_Click() {
    Label7->setText("not yet defined");
    formatDefined_ = false;
    pending_ = RawProfileFormat{};
    if (frmVUZEInput* other = st_.windows.find<frmVUZEInput>())
        other->close();
    st_.windows.show<frmGenInput>([this] { return new frmGenInput(st_, main_, *this); });
}

bool frmProCompFile::ReceiveFormatInfo(const RawProfileFormat& format) {
    if (format.columns > MaxRawColumns || format.columns > MaxProfileColumns) {
        refuse("Error! A raw profile data file may hold at most " + std::to_string(MaxRawColumns) +
               " columns.");
        return false;
    }
    pending_ = format;
    Label7->setText(format.type == ProfileType::Vuze ? "VUZE / defined" : "Generic / defined");
    // The focus passes over the status on its way to the file box: heard only when told.
    forms::announce(this, Label6->text() + " " + Label7->text());
    formatDefined_ = true;
    // The sheet closes next and gives the focus back here: to the file the format is for, not
    // to the button that opened the sheet.
    forms::focusNextStep(Text2);
    return true;
}

void frmProCompFile::refuse(const std::string& text, bool beep) {
    if (beep)
        st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

void frmProCompFile::Command6_Click() {
    if (!projectChosen())
        return refuse("Error. You have not yet selected (or created) an active project.");
    const bool saved = Option1->isChecked();
    if (!saved && !formatDefined_)
        return refuse(rawFormatUndefinedMessage);
    const std::string path = Text2->text().toStdString();
    if (path.empty() || !rt::fileExists(path))
        return refuse("Error. Specified input file does not exist");
    Label4->setVisible(true);
    Label5->setVisible(true);
    if (saved ? LoadPGInputFile() : ImportRawFile())
        close();
}

void frmProCompFile::Command7_Click() {
    close();
}

void frmProCompFile::CHelp_Click() {
    common::ShowHelpDoc(st_, "78");
}

void frmProCompFile::publishCounts(int sites, int depths, int columns) {
    st_.profileInfo = {project_, Text2->text().toStdString(), sites, depths, columns};
    rt::takeFolderAsFound(rt::joinPath(st_.appDir, "\\data\\" + project_), "",
                          rt::FoundFiles::Unasked);
    main_.ShowProfilePanel(ProfilePanel::Shown);
    st_.ProLoaded = true;
    st_.SumSource = "pro";
    st_.dataChanged(Profile);
}

// A message is the last thing each step below does to this window: the user may close it
// while the message is up (a screen reader reaches its Cancel), and then nothing of it is
// left to touch.
bool frmProCompFile::LoadPGInputFile() {
    auto progress = [this](int row) {
        Label5->setText(QString::number(row));
        forms::repaintNow(Label5);
    };
    // The file is read on its own: one that is refused leaves the profile loaded before (and
    // the windows open on it) as they were.
    ProReadResult r = readProFile(Text2->text().toStdString(), progress);
    if (!r.ok) {
        refuse(r.message, false);
        return false;
    }
    ProfileFile& f = r.file;
    st_.profile = std::move(f.data);
    st_.ProType = f.type;
    publishCounts(f.sites, f.depths, st_.profile.columns());
    st_.profileInfo.saved = ProfileSave::FromFile;
    main_.ShowProfileSaveStatus();
    // A saved file was reviewed before it was saved.
    st_.ProValidated = st_.ProType == ProfileType::Vuze;
    st_.ProSummarized = st_.ProType == ProfileType::Generic;
    return true;
}

// The file is read and checked on its own; only a file that passes replaces the profile
// loaded before. One that cannot be read, or is read and refused, leaves that profile (and the
// windows open on it) as they were.
bool frmProCompFile::ImportRawFile() {
    const std::string path = Text2->text().toStdString();
    auto progress = [this](int row) {
        Label5->setText(QString::number(row));
        forms::repaintNow(Label5);
    };
    RawReadResult r = readRawProfileFile(path, pending_, progress);
    if (!r.ok) {
        refuse(r.message, r.beep);
        return false;
    }
    const ProfileRuleCheck check = checkProfileRules(r.file.data, pending_.sites, pending_.depths);
    if (!check.ok) {
        Label5->setText("file rejected");
        refuse(check.message);
        if (!isUnloaded())
            refuse(rejectedFileNote, false);
        return false;
    }
    ProfileFile& f = r.file;
    st_.profile = std::move(f.data);
    st_.profile.ProFlags = pending_.flags;
    st_.ProType = pending_.type;
    publishCounts(pending_.sites, pending_.depths, pending_.columns);
    st_.profileInfo.saved = ProfileSave::NotSaved;
    main_.ShowProfileSaveStatus();
    // A raw file is always reviewed afresh.
    st_.ProValidated = false;
    st_.ProSummarized = false;
    if (r.ignoredItems > 0) {
        st_.dialogs().msgBox(rawIgnoredItemsMessage(r.ignoredItems), forms::Buttons::OK, Title);
        return !isUnloaded();
    }
    return true;
}

} // namespace doreridoz
