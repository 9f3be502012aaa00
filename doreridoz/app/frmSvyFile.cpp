// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmSvyFile.h"

#include "common/helpwindow.h"
#include "common/survey_file.h"
#include "doreridoz/app/main_view.h"
#include "forms/controls.h"
#include "forms/folderlist.h"
#include "forms/processes.h"
#include "forms/screen_reader.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace doreridoz {

namespace {

// Runs a window that either imports a survey data file into the program state or opens a project's
// output file in the text editor, depending on the job it was built with. formLoad lists the
// project folders, a pick in the list sets the active project and enables Browse, and Browse or
// typing fills Text1. OK then checks project and file together before it imports or starts the
// editor. An import reads the file into a local result first and touches the shared state and the
// main window's survey panel only once the read has succeeded. A successful import closes the
// window; every other outcome of OK leaves it open for another try.
constexpr const char* Title = "TAVO-Doreridoz";
constexpr std::string_view SvyNameEnd = "data.svy";

// The field ID code stands in the file name itself: four characters, then "data.svy".
bool namedAfterFieldId(const std::string& path) {
    const std::string name = rt::Path(path).filename().string();
    // The length must reach 4 + 8 = 12, which also keeps the subtraction in the comparison from
    // wrapping below zero. AB12data.svy passes; abcdata.svy, with 11 characters, does not. The
    // match is case-sensitive, so AB12DATA.svy fails, and the characters before the ending are not
    // examined.
    return name.size() >= 4 + SvyNameEnd.size() &&
           name.compare(name.size() - SvyNameEnd.size(), SvyNameEnd.size(), SvyNameEnd) == 0;
}

} // namespace

// Builds the widgets and connects them; the title, the project list and the text of Command3 wait
// for formLoad. The state and the main view are held by reference, so both must outlive the
// window.
frmSvyFile::frmSvyFile(CalState& state, MainView& main, Job job)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main), job_(job) {
    setObjectName("frmSvyFile");

    Frame1 = place(new QGroupBox("Set Current Project Directory"), "Frame1", 120, 120, 3120, 2460);
    // Never shown: it only holds the data folder's path, which formLoad sets and reads back to
    // list the projects.
    Dir1 = place(new forms::FolderList, "Dir1", 120, 300, 2880, 300, Frame1);
    Dir1->setVisible(false);
    List1 = place(new QListWidget, "List1", 120, 300, 2880, 2010, Frame1);
    List1->setToolTip(" select a project name from list to set the current project ");
    List1->setAccessibleName(Frame1->title());

    Label2 = place(new QLabel("Active Project"), "Label2", 3480, 240, 2160, 255);
    LblAP = place(new QLabel("not yet specified"), "LblAP", 3480, 540, 3240, 285);
    LblAP->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CHelp = place(new QPushButton("H"), "CHelp", 6300, 120, 420, 375);
    CHelp->setToolTip(" OnLine Help... ");
    Label3 = place(new QLabel("Importing Line #"), "Label3", 3480, 1200, 1680, 255);
    Label4 = place(new QLabel("000"), "Label4", 5220, 1200, 1140, 255);
    forms::setForeColour(Label4, forms::qbColor(12));
    Label3->setVisible(false);
    Label4->setVisible(false);

    Label1 = place(new QLabel("Path / Filename:"), "Label1", 120, 2760, 2400, 255);
    Text1 = place(new forms::TextBox, "Text1", 120, 3030, 5340, 315);
    Text1->setToolTip(" enter path and filename info here, or use the Browse button to browse "
                      "for input file ");
    Text1->setAccessibleName(Label1->text());
    Command1 = place(new QPushButton("Browse"), "Command1", 5580, 3000, 1140, 375);
    Command1->setToolTip(" open the file browser window ");
    // Browse starts in the active project's folder, so it stays disabled until List1_Click has set
    // one.
    Command1->setEnabled(false);
    Command2 = place(new QPushButton("OK"), "Command2", 1800, 3600, 1380, 420);
    Command2->setDefault(true); // Enter accepts what the window shows
    Command2->setToolTip(" open and import the data file specified above ");
    Command3 = place(new QPushButton("Cancel"), "Command3", 3540, 3600, 1380, 420);
    Command3->setToolTip(" exit without importing any data ");

    connect(List1, &QListWidget::itemClicked, this, &frmSvyFile::List1_Click);
    // Arrow keys move the row without a click, and a click on the row already current changes no
    // row, so both signals are needed. A click on another row can run the handler twice, which
    // only sets the same values again.
    connect(List1, &QListWidget::currentRowChanged, this, &frmSvyFile::List1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSvyFile::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSvyFile::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSvyFile::Command3_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSvyFile::CHelp_Click);
}

void frmSvyFile::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(6885, 4230);
    // Without a data folder the list simply stays empty.
    if (Dir1->setPath(rt::joinPath(st_.appDir, "\\data")))
        for (const std::string& name : rt::subFolders(Dir1->path()))
            List1->addItem(QString::fromStdString(name));
    project_.clear();
    fileExists_ = false;
    if (importing()) {
        setWindowTitle("Survey Data File Import Window");
        Command3->setText("Cancel");
    } else {
        setWindowTitle("View / Print Project Output Files");
        Command3->setText("Finished");
    }
}

void frmSvyFile::List1_Click() {
    // The row also changes when the list loses its current item; the project chosen before is then
    // kept.
    QListWidgetItem* it = List1->currentItem();
    if (!it)
        return;
    project_ = it->text().toStdString();
    LblAP->setText(it->text());
    // The list keeps the focus and does not speak its entry again as it is chosen (nor at all in a
    // list of one project, where the arrow keys move nowhere): the project shows only here.
    forms::announce(this, Label2->text() + " " + LblAP->text());
    Command1->setEnabled(true);
}

void frmSvyFile::Command1_Click() {
    forms::FileDialogOptions opts;
    opts.filter = importing() ? "Survey Files (*.svy)|*.svy" : "TAVO Output Files (*.txt)|*.txt";
    opts.folder = rt::joinPath(st_.appDir, "\\data\\" + project_);
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    // Cancelling empties the box, so a path entered earlier does not survive it.
    Text1->setText(chosen ? QString::fromStdString(chosen->string()) : QString());
    // A file chosen, what is left is to open it; a cancelled dialog leaves the user at Browse.
    if (chosen)
        forms::focusNextStep(Command2);
}

void frmSvyFile::Command2_Click() {
    auto& d = st_.dialogs();
    // Stays NotLoaded when a check fails or the editor is started, which keeps the window open
    // below.
    Status status = NotLoaded;
    const std::string path = Text1->text().toStdString();
    // Checked afresh at each press, since the text can be edited or the file removed in between.
    fileExists_ = !path.empty() && rt::fileExists(path);
    const bool projectChosen = !project_.empty();
    if (projectChosen && fileExists_) {
        if (importing()) {
            Label3->setVisible(true);
            Label4->setVisible(true);
            status = LoadSurveyFile();
        } else {
            forms::startEditor(st_.platform.processes, d, st_.textEditor, path, Title);
        }
    } else if (projectChosen) {
        d.beep();
        d.msgBox("Error. Specified input file does not exist.", forms::Buttons::OK, Title);
    } else {
        d.beep();
        d.msgBox("Error. You have not yet selected an active project.", forms::Buttons::OK, Title);
    }
    // The window may have been closed while the survey's last message was up.
    if (status == Loaded && !isUnloaded())
        close();
}

void frmSvyFile::Command3_Click() {
    close();
}

void frmSvyFile::CHelp_Click() {
    common::ShowHelpDoc(st_, "77");
}

// Leaves the records and the other survey details in place; LoadSurveyFile overwrites those right
// after calling this.
void frmSvyFile::ResetSurveyInfo() {
    st_.surveyInfo.project.clear();
    st_.surveyInfo.file.clear();
    main_.ShowSurveyPanel(false);
    st_.SvyLoaded = false;
}

frmSvyFile::Status frmSvyFile::LoadSurveyFile() {
    auto& d = st_.dialogs();
    const std::string path = Text1->text().toStdString();
    common::SvyReadResult r = common::readSvyFile(path);
    // Tested before the general failure because it has its own message, without a beep or the
    // path.
    if (r.status == common::SvyReadStatus::TypeRefused) {
        d.msgBox(common::svyCorruptMessage, forms::Buttons::OK, Title);
        return TypeRefused;
    }
    if (!r.ok) {
        d.beep();
        d.msgBox("Error!  The survey data file could not be imported:\n" + path + "\n" + r.message,
                 forms::Buttons::OK, Title);
        return NotLoaded;
    }

    // The whole file was read: only now does it replace the survey held before.
    common::SvyFile& f = r.file;
    ResetSurveyInfo();
    // The records are moved out, so the count below is taken from the state and not from the file
    // result.
    st_.SvyData = std::move(f.records);
    // Windows holding copies of the old survey are told here, after the new records are in place.
    // A refused file returns earlier and disturbs none of them.
    st_.dataChanged(Survey);
    const int n = static_cast<int>(st_.SvyData.size());
    Label4->setText(QString::number(n));
    // The event loop does not run again until this handler returns or a message opens, so the
    // count is painted at once.
    forms::repaintNow(Label4);

    SurveyInfo& info = st_.surveyInfo;
    info.project = project_;
    rt::takeFolderAsFound(rt::joinPath(st_.appDir, "\\data\\" + project_), "",
                          rt::FoundFiles::Unasked);
    info.file = Text1->text().toStdString();
    info.fieldId = common::svyFieldId(path);
    // Any letter but G counts as a transect here, which relies on the reader having refused
    // unknown letters.
    info.type = f.typeLetter == "G" ? "Grid" : "Transect";
    info.transform = f.scaleTag;
    info.sites = n;
    // Half of the data columns are signals, and their labels come first: 2 columns give one
    // signal, labelled ECa for instance, and 4 give two, as in "EMh, EMv".
    info.signalCount = f.numDataCols / 2;
    info.signalLabels = f.labels.at(0);
    if (f.numDataCols == 4)
        info.signalLabels += ", " + f.labels.at(1);
    // The details above must be filled in first, since the panel shows what the state records.
    main_.ShowSurveyPanel(true);
    st_.SvyLoaded = true;
    // A renamed file is still the user's survey, so it is imported; its field ID code then
    // comes from characters that need not be one, and the user is told which code was taken.
    if (!namedAfterFieldId(path))
        d.msgBox("Warning!  This survey data file is not named after its field ID code (the "
                 "4-character code followed by \"data.svy\", for example AB12data.svy):\n" +
                     path + "\nIt was imported with the field ID code \"" + st_.surveyInfo.fieldId +
                     "\".",
                 forms::Buttons::OK, Title);
    // The name warning does not count as a failure. Cancel may have been pressed while it was up,
    // so the caller checks that the window is still loaded before closing it.
    return Loaded;
}

} // namespace doreridoz
