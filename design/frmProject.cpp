// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmProject.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/folderlist.h"
#include "forms/listchoice.h"
#include "forms/screen_reader.h"
#include "main_view.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace design {

namespace {
// Lets the user choose or create a project folder under data and give it a four-character field ID
// code. The labels LblPrj and LblFID hold the accepted values, while the text boxes hold only what
// is being typed. OK appears once both a project and a full code are set, and accepting checks
// whether the code is in use before the run's header is filled. Key handlers restrict typing to
// ASCII letters and digits, plus "_" and "." in project names, because both texts become parts of
// file names.
bool isAsciiLetterOrDigit(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

frmProject::frmProject(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmProject");
    setWindowTitle("Create / Set Project and Define Field ID Code");

    Frame2 = place(new QGroupBox("Set Current Project Directory"), "Frame2", 120, 120, 3600, 3360);
    List1 = place(new QListWidget, "List1", 120, 300, 3360, 2940, Frame2);
    List1->setToolTip(" select a project name from list to set the current project ");
    List1->setAccessibleName(Frame2->title());
    // This list stays hidden: it serves to hold the path of the data folder, which formLoad reads
    // back to list the projects.
    Dir1 = place(new forms::FolderList, "Dir1", 120, 300, 3360, 300, Frame2);
    Dir1->setVisible(false);

    Frame3 =
        place(new QGroupBox("Create a New Project Directory"), "Frame3", 3840, 120, 4800, 1320);
    Command5 = place(new QPushButton("New"), "Command5", 120, 330, 900, 375, Frame3);
    Command5->setToolTip(" begin new project creation process ");
    Label3 = place(new QLabel("Project Name:"), "Label3", 1140, 360, 1320, 255, Frame3);
    Text1 = place(new forms::TextBox, "Text1", 2460, 330, 2220, 315, Frame3);
    Text1->setToolTip(" type in your new project name here ");
    Text1->setAccessibleName(Label3->text());
    Command3 = place(new QPushButton("Create"), "Command3", 2460, 810, 1020, 375, Frame3);
    Command3->setToolTip(" create the specified project ");
    Command4 = place(new QPushButton("Cancel"), "Command4", 3600, 810, 1080, 375, Frame3);
    Command4->setToolTip(" cancel project creation process ");

    Frame1 =
        place(new QGroupBox("Project / Field ID Information"), "Frame1", 3840, 1560, 4800, 3240);
    Label1 = place(new QLabel("Project:"), "Label1", 120, 330, 1320, 255, Frame1);
    LblPrj = place(new QLabel, "LblPrj", 1440, 330, 3240, 255, Frame1);
    Label2 = place(new QLabel("Field ID:"), "Label2", 120, 630, 1320, 255, Frame1);
    LblFID = place(new QLabel, "LblFID", 1440, 630, 3240, 255, Frame1);
    Label4 = place(new QLabel("Field Description:"), "Label4", 120, 960, 4560, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 120, 1230, 4560, 315, Frame1);
    Text2->setMaxLength(60);
    Text2->setToolTip(" type in the field description or title here ");
    Text2->setAccessibleName(Label4->text());
    Label5 = place(new QLabel("Please enter a unique 4 character alpha-numeric field ID code:"),
                   "Label5", 120, 1680, 4560, 480, Frame1);
    Label5->setWordWrap(true);
    Text3 = place(new forms::TextBox, "Text3", 120, 2190, 1200, 315, Frame1);
    Text3->setMaxLength(4);
    Text3->setToolTip(" type in the field ID here ");
    Text3->setAccessibleName(Label5->text());
    Command1 = place(new QPushButton("OK"), "Command1", 1560, 2700, 1320, 375, Frame1);
    Command1->setToolTip(" create project and field ID specified above ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 3120, 2700, 1320, 375, Frame1);
    Command2->setToolTip(" exit without creating project or field ID ");
    // Enter accepts the project and code once OK shows; while a project is being named, it
    // creates that project.
    Command1->setDefault(true);

    CHelp = place(new QPushButton("H"), "CHelp", 120, 3600, 420, 375);
    CHelp->setToolTip(" OnLine Help... ");

    // The creation row waits for "New", and OK waits for a project together with a complete code.
    for (QWidget* wdg : {(QWidget*)Label3, (QWidget*)Text1, (QWidget*)Command3, (QWidget*)Command4,
                         (QWidget*)Command1})
        wdg->setVisible(false);

    Text1->setKeyFilter([this](QChar c) { return Text1_KeyPress(c); },
                        [this] { st_.dialogs().beep(); });
    // Unlike the filter on Text1, this handler beeps for itself. It also has to see backspace,
    // because deleting a character must hide OK.
    Text3->setKeyPress([this](QChar c) { return Text3_KeyPress(c); });

    // The arrow keys choose a project as a click does; opening the window chooses none.
    forms::onChoice(List1, [this] { List1_Click(); });
    connect(Command5, &QPushButton::clicked, this, &frmProject::Command5_Click);
    connect(Command3, &QPushButton::clicked, this, &frmProject::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmProject::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &frmProject::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmProject::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmProject::CHelp_Click);
    setClientSizeTwips(8760, 4920);
}

// Without a data folder the window opens with an empty list after the warning. It stays usable,
// since creating a project makes the folder.
void frmProject::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    if (!Dir1->setPath(rt::joinPath(st_.appDir, "\\data"))) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(
            "Warning: The TAVO-VEDI program can not locate the tavo2\\data subdirectory!");
        return;
    }
    for (const std::string& name : rt::subFolders(Dir1->path()))
        List1->addItem(QString::fromStdString(name));
}

// Choosing a project does not look at a code typed before it: the fourth character has to be typed
// again for OK to show.
void frmProject::List1_Click() {
    if (QListWidgetItem* it = List1->currentItem())
        LblPrj->setText(it->text());
}

// Naming a project clears the current one and hides OK, so the old project cannot be accepted
// halfway. The default button moves to "Create" so that Enter creates the project.
void frmProject::Command5_Click() {
    for (QWidget* wdg : {(QWidget*)Label3, (QWidget*)Text1, (QWidget*)Command3, (QWidget*)Command4})
        wdg->setVisible(true);
    LblPrj->clear();
    Command1->setVisible(false);
    Command1->setDefault(false);
    Command3->setDefault(true);
    forms::focusNextStep(Text1);
}

// Ends the creation step after a success or a cancel and gives Enter back to OK. The project
// cleared by Command5_Click is not restored, so after a cancel one has to be chosen again.
void frmProject::hideCreation() {
    for (QWidget* wdg : {(QWidget*)Label3, (QWidget*)Text1, (QWidget*)Command3, (QWidget*)Command4})
        wdg->setVisible(false);
    Command3->setDefault(false);
    Command1->setDefault(true);
}

void frmProject::Command4_Click() {
    hideCreation();
}

// Spaces, hyphens and path separators are among the refused keys: typing "my field-1/x.y" leaves
// "myfield1x.y" with three beeps.
bool frmProject::Text1_KeyPress(QChar key) {
    return isAsciiLetterOrDigit(key) || key == '_' || key == '.';
}

// The name is checked first, then the folders are made, and only then does the project become
// current. Each failure returns before LblPrj changes and leaves the creation row open for another
// try.
void frmProject::Command3_Click() {
    auto& d = st_.dialogs();
    const std::string name = Text1->text().toStdString();
    if (name.empty()) {
        d.beep();
        d.msgBox("Invalid Project Name!  Please try again...", forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    // The key filter keeps separators out; a pasted or dots-only name must not leave data/.
    if (!rt::isSafeProjectName(name)) {
        d.beep();
        d.msgBox("Error!  A project name may hold only letters, digits, \"_\" and \".\",\n"
                 "and not only full stops.  Please try again...",
                 forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    // Without a data folder the new project still goes under <program folder>/data.
    rt::Path data = rt::joinPath(st_.appDir, "\\data");
    if (!rt::fileExists(data)) {
        rt::SysError e = rt::makeFolder(data);
        if (e != rt::SysError::None) {
            d.msgBox(rt::sysErrorText(e));
            return;
        }
        Dir1->setPathQuietly(data);
    }
    // A name that already exists comes back as a system error here, so it is neither made current
    // nor listed twice.
    rt::SysError e = rt::makeFolder(data / name);
    if (e != rt::SysError::None) {
        d.msgBox(rt::sysErrorText(e));
        return;
    }
    LblPrj->setText(QString::fromStdString(name));
    // A code accepted earlier under another project still stands in LblFID, so the new project
    // completes the pair and OK can show at once.
    if (LblFID->text().size() == 4)
        Command1->setVisible(true);
    List1->addItem(QString::fromStdString(name));
    hideCreation();
    // Hiding the creation row moves the focus on to the field description, which is all a screen
    // reader would say: the new current project shows only in its label.
    forms::announce(this, Label1->text() + " " + LblPrj->text());
}

// Runs before the box takes the key, so t is the text without it. The return value says whether
// the box may have the key. Refused keys and backspace both end in the branch that hides OK.
bool frmProject::Text3_KeyPress(QChar key) {
    const QString t = Text3->text();
    const bool accepted = isAsciiLetterOrDigit(key);
    const bool pass = accepted || key == '\b';
    if (!pass)
        st_.dialogs().beep();
    // With "ab1" in the box, typing C completes "ab1C" and shows OK. A fifth key finds four
    // characters and hides OK again, although the full box ignores that key.
    if (accepted && t.size() == 3 && !LblPrj->text().isEmpty()) {
        Command1->setVisible(true);
        LblFID->setText(t + key);
        LblFID->setVisible(true);
    } else {
        Command1->setVisible(false);
        LblFID->setVisible(false);
    }
    return pass;
}

// A code counts as in use when its info file exists: AB12 in project farm is looked up as
// data\farm\AB12info.txt. False covers both a free code and one the user agreed to replace;
// agreedToReplace_ tells the two apart for Command1_Click.
bool frmProject::CheckAlphaCode() {
    rt::Path info = rt::joinPath(st_.appDir, "\\data\\" + LblPrj->text().toStdString() + "\\" +
                                                 LblFID->text().toStdString() + "info.txt");
    // Reset for each check, so that a Yes given for one code cannot carry over to the next.
    agreedToReplace_ = false;
    if (!rt::fileExists(info))
        return false;
    auto& d = st_.dialogs();
    d.beep();
    if (d.msgBox("Warning!  The 4-character Field ID code you have specified is already in use\n"
                 "in the current data Project.  If you keep this code, you will automatically\n"
                 "overwrite one or more existing TAVO-VEDI output data and/or text files.\n"
                 "\n"
                 "Are you sure that you want to still use this code and overwrite these files?",
                 forms::Buttons::YesNo, "TAVO-VEDI") == forms::Answer::Yes) {
        agreedToReplace_ = true;
        return false;
    }
    d.beep();
    d.msgBox("Please enter a new Field ID code now.", forms::Buttons::OK, "TAVO-VEDI");
    // After a refusal the code has to be typed afresh, which brings OK back through
    // Text3_KeyPress. The run's header has not been touched yet.
    Command1->setVisible(false);
    LblFID->setVisible(false);
    Text3->clear();
    forms::focusNextStep(Text3);
    return true;
}

void frmProject::Command1_Click() {
    if (CheckAlphaCode())
        return;
    // The header is filled only after the code has passed, and before the main window is told to
    // show it.
    st_.header.fieldDescription = Text2->text().toStdString();
    st_.header.project = LblPrj->text().toStdString();
    st_.header.fieldId = LblFID->text().toStdString();
    // The code's files that stand now are this program's to replace only where the user said
    // so; any other, and one another program makes from now on, is asked about at its save.
    rt::takeFolderAsFound(rt::joinPath(st_.appDir, "\\data\\" + st_.header.project),
                          st_.header.fieldId,
                          agreedToReplace_ ? rt::FoundFiles::Agreed : rt::FoundFiles::NotAgreed);
    main_.ShowProjectInfo();
    main_.EnableEntries({Entry::Import}, true);
    close();
}

// Leaves the header as it was, so an earlier project and code stay current. A folder already made
// by "Create" remains on disk.
void frmProject::Command2_Click() {
    close();
}

void frmProject::CHelp_Click() {
    common::ShowHelpDoc(st_, "04");
}

} // namespace design
