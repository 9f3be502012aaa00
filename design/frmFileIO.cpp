// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFileIO.h"

#include "common/helpwindow.h"
#include "common/settings.h"
#include "forms/controls.h"
#include "forms/folderlist.h"
#include "settings_io.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace design {

// Lets the user change the text editor, raw-input folder and printer factor held in the shared run
// state. formLoad copies those three values aside before it fills the controls, and from then on
// each handler writes its value straight to the state. OK hands the state to SaveTEandFIOinfo,
// while Cancel copies the three saved values back. Closing the window by other means does neither,
// so the edits last for the run but do not reach the settings file.
frmFileIO::frmFileIO(VediState& state, QWidget& opener) : forms::FormWindow(opener), st_(state) {
    setObjectName("frmFileIO");
    setWindowTitle("Default Text Editor & File Input Path Specifications");
    Label1 = place(new QLabel("Default text editor used by TAVO:"), "Label1", 240, 180, 6000, 255);
    txtEditor = place(new forms::TextBox, "txtEditor", 240, 450, 5400, 315);
    // Typed as well as browsed: a command on the PATH (with its options) is a fine editor.
    // Only typing changes it here; Browse sets the editor itself.
    txtEditor->setAccessibleName(Label1->text());
    cmdBrowse = place(new QPushButton("Browse"), "cmdBrowse", 5760, 435, 1000, 345);

    Label2 = place(new QLabel("Default input sub-directory (for all raw input survey data files):"),
                   "Label2", 240, 960, 6600, 255);
    txtIOpath = place(new forms::TextBox, "txtIOpath", 240, 1230, 6520, 315);
    txtIOpath->setLocked(true);
    txtIOpath->setAccessibleName(Label2->text());

    Label3 = place(new QLabel("Select Drive:"), "Label3", 240, 1740, 3000, 255);
    Drive1 = place(new forms::ComboBox, "Drive1", 240, 2010, 3000, 315);
    Drive1->addItem("/");
    Drive1->setAccessibleName(Label3->text());
    Label4 = place(new QLabel("Select sub-directory path:"), "Label4", 240, 2460, 3000, 255);
    Dir1 = place(new forms::FolderList, "Dir1", 240, 2730, 3900, 2400);
    Dir1->setAccessibleName(Label4->text());

    QGroupBox* dpi = place(new QGroupBox, "FrameDPI", 4380, 1740, 2380, 2040);
    Label5 = place(new QLabel("Dot per Inch (DPI) resolution of your current, default printer:"),
                   "Label5", 120, 90, 2160, 780, dpi);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    opt300 = place(new forms::OptionButton("300 DPI"), "opt300", 240, 960, 1800, 300, dpi);
    opt600 = place(new forms::OptionButton("600 DPI"), "opt600", 240, 1290, 1800, 300, dpi);
    opt1200 = place(new forms::OptionButton("1200 DPI"), "opt1200", 240, 1620, 1800, 300, dpi);

    cmdOK = place(new QPushButton("OK"), "cmdOK", 4380, 3960, 1100, 400);
    cmdOK->setDefault(true); // Enter accepts what the window shows
    cmdCancel = place(new QPushButton("Cancel"), "cmdCancel", 5660, 3960, 1100, 400);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6290, 4730, 470, 400);
    cmdHelp->setToolTip(" OnLine Help... ");

    // textEdited is raised by the user's typing and not by setText, so filling the box in formLoad
    // or after Browse does not run txtEditor_Change.
    connect(txtEditor, &QLineEdit::textEdited, this, &frmFileIO::txtEditor_Change);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmFileIO::cmdBrowse_Click);
    connect(Dir1, &forms::FolderList::Change, this, &frmFileIO::Dir1_Change);
    // activated is raised even when the entry already showing is picked again. With "/" as the
    // single entry, that is what lets the user return the folder list to the root.
    connect(Drive1, &QComboBox::activated, this, &frmFileIO::Drive1_Change);
    connect(opt300, &forms::OptionButton::Click, this, &frmFileIO::opt300_Click);
    connect(opt600, &forms::OptionButton::Click, this, &frmFileIO::opt600_Click);
    connect(opt1200, &forms::OptionButton::Click, this, &frmFileIO::opt1200_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmFileIO::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFileIO::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmFileIO::cmdHelp_Click);
    setClientSizeTwips(7000, 5340);
}

void frmFileIO::formLoad() {
    copyBackColour(st_.mainWindow);
    if (st_.mainWindow)
        placeFrom(st_.mainWindow, 600, 600);
    // These copies must come before the folder list is set below: setPath can raise Change, and
    // Dir1_Change then overwrites inputPath with the list's own form of the path.
    savedEditor_ = st_.textEditor;
    savedInputPath_ = st_.inputPath;
    savedDpi_ = st_.dpiFactor;
    txtEditor->setText(QString::fromStdString(st_.textEditor));
    txtIOpath->setText(QString::fromStdString(st_.inputPath));
    for (auto* o : {opt300, opt600, opt1200})
        forms::markChosen(o, false);
    // The factor is rounded before it is compared, so 1.9 would pick 600 DPI. A stored 3 matches
    // none of the branches, which leaves no option chosen and the factor as it was.
    const double r = std::nearbyint(st_.dpiFactor);
    if (r == 1)
        opt300->select();
    else if (r == 2)
        opt600->select();
    else if (r == 4)
        opt1200->select();
    // A stored folder that no longer exists stays the setting until the user picks another;
    // the list then shows the program folder.
    if (!Dir1->setPath(st_.inputPath))
        Dir1->setPathQuietly(st_.appDir);
}

// The factor is the resolution divided by 300, so 1200 DPI gives 4. All three marks are repainted
// because the option chosen before has to lose its mark.
void frmFileIO::chooseDpi(double factor, forms::OptionButton* chosen) {
    st_.dpiFactor = factor;
    for (auto* o : {opt300, opt600, opt1200})
        forms::markChosen(o, o == chosen);
}

void frmFileIO::opt300_Click() { chooseDpi(1, opt300); }
void frmFileIO::opt600_Click() { chooseDpi(2, opt600); }
void frmFileIO::opt1200_Click() { chooseDpi(4, opt1200); }

// The path is read back from the list, so the state and the locked box hold the same spelling of
// the folder.
void frmFileIO::Dir1_Change() {
    st_.inputPath = Dir1->path().string();
    txtIOpath->setText(QString::fromStdString(st_.inputPath));
}

// On success nothing is stored here: the list raises Change and Dir1_Change takes the new root
// into the state. The message appears only when the list refuses the path.
void frmFileIO::Drive1_Change() {
    rt::Path root(Drive1->currentText().toStdString());
    if (!Dir1->setPath(root))
        st_.dialogs().msgBox(rt::sysErrorText(rt::SysError::DeviceUnavailable),
                             forms::Buttons::OK, "TAVO-VEDI");
}

void frmFileIO::txtEditor_Change() {
    // A command typed without the blank the stored form ends with is still the command typed.
    st_.textEditor = common::editorCommand(txtEditor->text().toStdString());
}

void frmFileIO::cmdBrowse_Click() {
    const forms::FileDialogOptions opts = common::editorProgramDialog();
    auto chosen = st_.dialogs().openFile(opts);
    if (!chosen)
        return;
    // The stored form of an editor ends with a blank, so a picked "/usr/bin/vi" is held as
    // "/usr/bin/vi ". The state is set directly because the setText below raises no textEdited.
    st_.textEditor = chosen->string() + " ";
    txtEditor->setText(QString::fromStdString(st_.textEditor));
}

// SaveTEandFIOinfo tells the user itself how the save went. The window closes either way and the
// run keeps the edited values.
void frmFileIO::cmdOK_Click() {
    SaveTEandFIOinfo(st_);
    close();
}

// Goes back to the values as they were when formLoad ran, however many edits came between. The
// controls are not refreshed because the window closes straight after.
void frmFileIO::cmdCancel_Click() {
    st_.textEditor = savedEditor_;
    st_.inputPath = savedInputPath_;
    st_.dpiFactor = savedDpi_;
    st_.dialogs().msgBox(
        "The previous default Text Editor and Input file path information has been restored.",
        forms::Buttons::OK, "TAVO-VEDI");
    close();
}

void frmFileIO::cmdHelp_Click() { common::ShowHelpDoc(st_, "17"); }

} // namespace design
