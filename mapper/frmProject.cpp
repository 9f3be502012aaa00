// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmProject.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/folderlist.h"
#include "forms/listchoice.h"
#include "forms/screen_reader.h"
#include "mapper/data/import.h"
#include "mapper/main_view.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace mapper {

namespace {

// Builds the import window and drives it as a chain: a project and a file kind enable Browse,
// Browse's enabled state together with a path enables OK, and OK runs the import. The handlers
// share ProjectChosen, Project and BackTransform, and use the enabled state of Command3 and
// Command1 as the record of how far the user has come. The import has two stages: readImportFile
// fills a result of its own, then commitImport moves that into st_.data. After the commit come the
// import details, the menu entries and the notice to other windows, in that order.
constexpr const char* Title = "TAVO-Lorvane";
constexpr const char* InvalidFile =
    "Error!  Invalid path/filename or file corruption error detected.";

} // namespace

// Controls given a frame as last argument are positioned from that frame's corner: Option2 at 660
// inside Frame1 at 2760 lies 3420 down the window. Which buttons start disabled is left to
// formLoad.
frmProject::frmProject(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmProject");
    setWindowTitle("Set Project / Specify Input File ");
    setClientSizeTwips(7110, 6480);

    Frame2 = place(new QGroupBox("Set Current Project"), "Frame2", 120, 120, 6870, 2520);
    List1 = place(new QListWidget, "List1", 120, 300, 3600, 2040, Frame2);
    List1->setToolTip(" select a project name from list to set the current project ");
    // Never shown, so it can share List1's rectangle. It only holds the data folder's path, from
    // which formLoad fills List1.
    Dir1 = place(new forms::FolderList, "Dir1", 120, 300, 3600, 300, Frame2);
    Dir1->setVisible(false);
    Label2 = place(new QLabel("Current Project:"), "Label2", 3960, 600, 2760, 255, Frame2);
    Label3 = place(new QLabel("not yet specified "), "Label3", 3960, 960, 2760, 255, Frame2);

    Frame1 = place(new QGroupBox("Input File Type"), "Frame1", 120, 2760, 6870, 1080);
    Frame1->setToolTip(" specify the input file type here ");
    Option1 =
        place(new forms::OptionButton("TAVO-VEDI output survey data file ( *.svy output file )"),
              "Option1", 120, 300, 6630, 300, Frame1);
    Option1->setToolTip(" import a *.svy data file ");
    Option2 = place(
        new forms::OptionButton("TAVO-Doreridoz output prediction data file ( *.prd output file )"),
        "Option2", 120, 660, 6630, 300, Frame1);
    Option2->setToolTip(" import a *.prd data file ");

    Frame3 = place(new QGroupBox("Data Scale"), "Frame3", 120, 3960, 6870, 720);
    Frame3->setToolTip(
        "indicate if you'd like to back transform all ln-transformed dta columns here");
    Check1 = place(new forms::CheckBox("Back-transform all log-transformed data (if applicable)"),
                   "Check1", 120, 300, 6630, 300, Frame3);
    Check1->setToolTip(" indicates that any log transformed data should be back-transformed ");

    Label1 = place(new QLabel("Path \\ Filename:"), "Label1", 120, 4800, 2400, 255);
    Text1 = place(new forms::TextBox, "Text1", 120, 5100, 5520, 315);
    Text1->setToolTip(
        " enter path and filename here, or use the Browse button to browse for input file ");
    Command3 = place(new QPushButton("Browse"), "Command3", 5790, 5070, 1200, 375);
    Command3->setToolTip(" open up the file browser window ");
    Label4 = place(new QLabel("Importing Line #"), "Label4", 120, 5520, 1560, 255);
    Label5 = place(new QLabel("0000"), "Label5", 1680, 5520, 960, 255);
    Command1 = place(new QPushButton("OK"), "Command1", 2040, 5880, 1320, 435);
    Command1->setToolTip(" open and import the file specified above ");
    Command1->setDefault(true);
    Command2 = place(new QPushButton("Cancel"), "Command2", 3600, 5880, 1320, 435);
    Command2->setToolTip(" exit without importing any data ");
    CHelp = place(new QPushButton("H"), "CHelp", 6390, 5880, 600, 435);
    CHelp->setToolTip(" OnLine Help... ");
    // The progress line appears only while Command1_Click is reading a file.
    Label4->setVisible(false);
    Label5->setVisible(false);

    // The arrow keys choose a project as a click does; opening the window chooses none.
    forms::onChoice(List1, [this] { List1_Click(); });
    connect(Option1, &forms::OptionButton::Click, this, &frmProject::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmProject::Option2_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmProject::Check1_Click);
    // Text set by code raises Change too, which is how a path taken from Browse can enable OK.
    connect(Text1, &forms::TextBox::Change, this, &frmProject::Text1_Change);
    connect(Command3, &QPushButton::clicked, this, &frmProject::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmProject::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmProject::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmProject::CHelp_Click);
}

void frmProject::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    ProjectChosen = false;
    BackTransform = false;
    // Both buttons must start off: Text1_Change takes an enabled Command3 as proof that project
    // and kind are chosen.
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    // Without a data folder the list stays empty: no project can be picked, nothing breaks.
    if (Dir1->setPathQuietly(rt::joinPath(st_.appDir, "data")))
        for (const std::string& name : rt::subFolders(Dir1->path()))
            List1->addItem(QString::fromStdString(name));
}

// Read from the buttons at each call, so there is no stored copy to keep in step. The result is
// None until one of the two is picked.
InputKind frmProject::chosenKind() const {
    if (Option1->isChecked())
        return InputKind::Survey;
    if (Option2->isChecked())
        return InputKind::Prediction;
    return InputKind::None;
}

// Project and kind may be chosen in either order: this handler tests the kind and the option
// handlers test ProjectChosen, so whichever comes second enables Browse.
void frmProject::List1_Click() {
    QListWidgetItem* it = List1->currentItem();
    if (!it)
        return;
    ProjectChosen = true;
    Project = it->text().toStdString();
    Label3->setText(it->text());
    // The list keeps the focus and its entry is not spoken again when it is chosen (a list of one
    // project gives the arrow keys nothing to move to): the chosen project shows only here.
    forms::announce(this, Label2->text() + " " + Label3->text());
    if (chosenKind() != InputKind::None)
        Command3->setEnabled(true);
}

void frmProject::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    if (ProjectChosen)
        Command3->setEnabled(true);
}

void frmProject::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
    if (ProjectChosen)
        Command3->setEnabled(true);
}

void frmProject::Check1_Click() {
    // The import passes this field to the reader, not the box's state, so each click has to copy
    // it.
    BackTransform = Check1->isChecked();
    forms::markChosen(Check1, BackTransform);
}

void frmProject::Text1_Change() {
    // An enabled Command3 stands for project and kind both chosen, so OK needs all three inputs.
    // Emptying the box turns OK off again.
    Command1->setEnabled(!Text1->text().isEmpty() && Command3->isEnabled());
}

void frmProject::Command3_Click() {
    // Two cases are enough because Browse is enabled only once a kind is chosen.
    const bool survey = chosenKind() == InputKind::Survey;
    forms::FileDialogOptions opts;
    opts.filter = survey ? "Survey Files (*.svy)|*.SVY" : "Prediction Files (*.prd)|*.PRD";
    opts.folder = rt::joinPath(rt::joinPath(st_.appDir, "data"), Project);
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    if (!chosen)
        return; // a cancelled choice leaves the path as it was
    // Text1_Change runs inside this call, so the test on the next line already sees OK's new
    // state.
    Text1->setText(QString::fromStdString(chosen->string()));
    if (Command1->isEnabled())
        forms::focusNextStep(Command1);
}

void frmProject::importFailed(forms::WaitCursor& busy, const std::vector<std::string>& messages) {
    // The caller's WaitCursor lives until Command1_Click returns, so it is restored by hand here,
    // before the message boxes wait for the user.
    busy.restore();
    Label4->setVisible(false);
    Label5->setVisible(false);
    st_.dialogs().beep();
    for (const std::string& m : messages)
        st_.dialogs().msgBox(m, forms::Buttons::OK, Title);
    forms::focusNextStep(Text1);
}

void frmProject::Command1_Click() {
    const InputKind kind = chosenKind();
    if (kind == InputKind::None)
        return; // OK is reachable only with a kind chosen
    ImportPath = Text1->text().toStdString();
    // This check comes before the wait cursor and the progress line exist, so it can return
    // without importFailed's clean-up.
    if (!extensionFits(kind, ImportPath)) {
        st_.dialogs().msgBox("Invalid file extension for the selected file type",
                             forms::Buttons::OK, Title);
        forms::focusNextStep(Text1);
        return;
    }

    // The file is read whole into a table of its own; the loaded data, the main window and
    // its menus change only once it has been read without a fault.
    forms::WaitCursor busy;
    // The date does double duty: a missing one is reported as a file not found before any reading
    // starts, and a valid one is kept for the import details.
    const auto date = rt::fileDateText(ImportPath);
    if (!date) {
        importFailed(busy, {InvalidFile, rt::sysErrorText(rt::SysError::FileNotFound)});
        return;
    }
    Label5->setText("0");
    Label4->setVisible(true);
    Label5->setVisible(true);
    // The read below runs inside this handler, so no ordinary paint events are handled meanwhile;
    // the counter has to be repainted by force, here and in the callback.
    forms::repaintNow(Label5);
    ImportResult r = readImportFile(kind, ImportPath, BackTransform, [this](int records) {
        Label5->setText(QString::number(records));
        forms::repaintNow(Label5);
    });
    // Must be tested before the general failure, which would also match. A prediction file
    // announcing 40000 records gets this message, while a survey file announcing 40000 gets
    // InvalidFile followed by "Overflow".
    if (!r.ok && r.siteLimit) {
        // The reader's "Overflow" would not tell the user that the file itself is sound.
        importFailed(busy, {"This prediction file holds more than 32,767 sites or a site ID above "
                            "32,767, the most TAVO-Lorvane can map."});
        return;
    }
    if (!r.ok) {
        importFailed(busy, {InvalidFile, r.message});
        return;
    }
    Label4->setVisible(false);
    Label5->setVisible(false);

    const bool survey = kind == InputKind::Survey;
    // What is still needed from r.file is copied out before commitImport, because the move leaves
    // its contents unspecified.
    const bool transect = r.file.transect;
    const LabelNote note = r.file.note;
    st_.TypeLetter = r.file.typeLetter;
    MapData& d = st_.data;
    commitImport(d, std::move(r.file));

    QString type = (survey ? Option1 : Option2)->text();
    // A survey of type G shows the option's caption followed by "  [type=G]"; a prediction shows
    // the caption alone.
    if (survey)
        type += "  [type=" + QString::fromStdString(st_.TypeLetter) + "]";
    // The project is the one chosen here: the path typed may lie anywhere.
    st_.imported = {Project, ImportPath, type.toStdString(), *date};
    // Has to follow both the commit and the filling of st_.imported, since the main window shows
    // values from each.
    main_.showImportInfo();
    busy.restore();
    // Each entry is set on or off, so a grid file also clears what an earlier transect file
    // switched on. The FilterEM test is case-sensitive: a survey of type "t" gets the transect
    // plot but not the filter.
    const std::pair<Entry, bool> entries[] = {{Entry::TransectPlot, transect},
                                              {Entry::RasterMap, true},
                                              {Entry::ColumnManip, true},
                                              {Entry::Output, true},
                                              {Entry::FilterEM, survey && st_.TypeLetter == "T"}};
    for (const auto& [entry, on] : entries)
        main_.enableEntry(entry, on);

    // At most one note appears. With back-transform ticked, a header saying "log" over a plain
    // label such as "EM" gives the first, and a header saying "none" gives the second.
    if (note == LabelNote::AdjustByHand) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Note:  you may need to manually adjust the labels of any columns\n"
                             "associated with log transformed signal or prediction data.",
                             forms::Buttons::OK, Title);
    } else if (note == LabelNote::NotLogged) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Note:  the file header indicates that this input data is not log\n"
                             "transformed, hence no back transformations have been performed.",
                             forms::Buttons::OK, Title);
    }

    main_.enableEntry(Entry::TileFinder, false);
    // Windows that hold copies of the old table close now.
    st_.dataChanged(kind::All, this);
    close();
}

void frmProject::Command2_Click() {
    // The loaded table and st_.imported stay as they were; only these entries go off, and the next
    // successful import sets them again.
    for (Entry e : {Entry::TransectPlot, Entry::RasterMap, Entry::ColumnManip, Entry::Output})
        main_.enableEntry(e, false);
    close();
}

void frmProject::CHelp_Click() {
    common::ShowHelpDoc(st_, "31");
}

} // namespace mapper
