// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmStructure.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "main_view.h"
#include "runtime/clock.h"
#include "runtime/textfile.h"
#include "survey_import.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <cstdint>

namespace design {

namespace {

// The count of a file being read, in its label. The screen is repainted at most every
// PaintInterval milliseconds of the platform's clock, and once more for the last count: a
// repaint costs more than reading a hundred lines, and more often than this no one can
// read the digits anyway.
class CountReadout {
  public:
    // Keeps a pointer and a reference, so the label and the clock must outlive the readout.
    // DataLoad makes its readouts as locals for a single read.
    CountReadout(QLabel* label, const rt::Clock& clock) : label_(label), clock_(clock) {}
    void show(int count) {
        // Stored before the time check, so that finish() can still paint a count that was skipped
        // here.
        count_ = count;
        const std::int64_t now = clock_.milliseconds();
        // The first count is painted whatever the clock says. With readings 5 ms apart and a paint
        // at 5, the readings 10 to 40 are skipped and 45 paints, since 45 - 5 is no longer below
        // 40.
        if (painted_ && now - paintedAt_ < PaintInterval)
            return;
        paintedAt_ = now;
        paint();
    }
    // The last count on screen, however soon after the one before.
    void finish() {
        // Without a call of show() the label keeps its text, and a last count that is already on
        // screen is not painted twice.
        if (painted_ && count_ != shown_)
            paint();
    }

  private:
    static constexpr std::int64_t PaintInterval = 40;
    void paint() {
        label_->setText(QString::number(count_));
        // setText only schedules a paint for the event loop, and DataLoad does not return there
        // until the read is over. Without a forced repaint the count would stand still.
        forms::repaintNow(label_);
        shown_ = count_;
        painted_ = true;
    }
    QLabel* label_;
    const rt::Clock& clock_;
    int count_ = 0, shown_ = 0;
    bool painted_ = false;
    std::int64_t paintedAt_ = 0;
};

} // namespace

frmStructure::frmStructure(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmStructure");
    setWindowTitle("File Structure and Import");
    // Positions and sizes are in twips, and the default height of 255 holds one line; wrapped
    // texts pass their own.
    auto label = [this](const char* name, const QString& text, int l, int t, int w, int h = 255) {
        return place(new QLabel(text), name, l, t, w, h);
    };
    Label1 = label("Label1",
                   "The site identification and/or s2 siganl columns represent optional data "
                   "columns which can be included in an import grid or transect data file.  "
                   "Please indicate if either or both of these columns are present in your file "
                   "by checking the appropriate boxes.  ",
                   240, 120, 7800, 780);
    Label1->setWordWrap(true);
    Check1 = place(new forms::CheckBox("numeric site identification code"), "Check1", 480, 960,
                   4200, 255);
    Check1->setToolTip(" indicates if sample site ID column is present in input file ");
    Label2 = label("Label2", "REQUIRED:  x-coordinate", 480, 1260, 4200);
    Label3 = label("Label3", "REQUIRED:  y-coordinate", 480, 1530, 4200);
    Label4 = label("Label4", "REQUIRED:  s1 (1st signal column)", 480, 1800, 4200);
    Check2 = place(new forms::CheckBox("s2: (2nd signal column)"), "Check2", 480, 2070, 4200, 255);
    Check2->setToolTip(" indicates if a 2nd column of EM signal data is present in input file ");
    Label5 = label("Label5", "REQUIRED:  row number", 480, 2370, 4200);
    // Left empty because the text depends on the file type: once the main window's menu has opened
    // this window, it holds the required record order for a grid or a transect.
    Label9 = label("Label9", QString(), 240, 2700, 7800);

    Label6 = label("Label6",
                   "Please enter the appropriate labels and units for your signal data column(s).",
                   240, 3120, 7800);
    Label7 = label("Label7", "s1 Label:", 480, 3450, 900);
    // Ten characters leave room for the labels the log option fills in: "log(EMv)" takes eight.
    Text1 = place(new forms::TextBox, "Text1", 1440, 3420, 1500, 315);
    Text1->setMaxLength(10);
    Text1->setToolTip(" enter s1 signal label here ");
    // A text box has no caption of its own, so a screen reader is given the text of the label
    // beside it.
    Text1->setAccessibleName(Label7->text());
    Label8 = label("Label8", "s2 Label:", 3180, 3450, 900);
    Text2 = place(new forms::TextBox, "Text2", 4140, 3420, 1500, 315);
    Text2->setMaxLength(10);
    Text2->setToolTip(" enter s2 signal label here ");
    Text2->setAccessibleName(Label8->text());
    Check3 = place(new forms::CheckBox("mS/m"), "Check3", 6000, 3420, 900, 315);
    Check3->setToolTip(" indicates data units are in mS/m ");
    Check4 = place(new forms::CheckBox("dS/m"), "Check4", 6960, 3420, 900, 315);
    Check4->setToolTip(" indicates data units are in dS/m or mS/cm ");

    Label10 =
        label("Label10", "Perform natural log transform on input signal data?", 240, 3960, 4800);
    // The group has no border or title and only holds the Yes/No pair. The buttons are placed from
    // its corner: Option1 at 60 stands at 5100 in the window.
    auto* logGroup = place(new QGroupBox, "FrameLog", 5040, 3870, 2400, 420);
    logGroup->setFlat(true);
    logGroup->setStyleSheet("QGroupBox { border: 0; }");
    Option1 = place(new forms::OptionButton("Yes"), "Option1", 60, 60, 900, 300, logGroup);
    Option1->setToolTip(" apply natural log transform ");
    Option2 = place(new forms::OptionButton("No"), "Option2", 1080, 60, 900, 300, logGroup);
    Option2->setToolTip(" do not apply natural log transform ");
    Label16 = label(
        "Label16",
        "(Note: select Yes if you are performing a soil salinity survey, and you expect that" +
            QString(18, ' ') + "at least 10% of the field exceeds 4 dS/m.)",
        240, 4320, 7800, 480);
    Label16->setWordWrap(true);

    Label11 = label("Label11", "Path \\ Filename:", 240, 4950, 1500);
    Text3 = place(new forms::TextBox, "Text3", 1740, 4920, 5100, 315);
    Text3->setToolTip(
        " enter path and filename info here, or use the Browse button to browse for input file ");
    Text3->setAccessibleName(Label11->text());
    Command3 = place(new QPushButton("Browse"), "Command3", 6960, 4890, 1080, 375);
    Command3->setToolTip(" open up the file browser window ");

    // The two captions start further left than the captions above so that each whole text
    // stands before the count beside it.
    Label12 = label("Label12", "Scanning Line # ", 120, 5430, 1620);
    // The count begins where its caption ends: 120 + 1620 = 1740 here, and 3060 + 1680 = 4740 for
    // Label15. Moving or widening a caption means moving its count too.
    Label13 = label("Label13", QString(), 1740, 5430, 1200);
    Label14 = label("Label14", "Importing Line #", 3060, 5430, 1680);
    Label15 = label("Label15", QString(), 4740, 5430, 1200);
    for (QLabel* l : {Label13, Label15})
        forms::setForeColour(l, forms::qbColor(12));
    // Hidden until DataLoad has something to count.
    for (QLabel* l : {Label12, Label13, Label14, Label15})
        l->setVisible(false);

    Command1 = place(new QPushButton("OK"), "Command1", 2760, 5880, 1200, 420);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip(" open file and import the data columns specified above ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 4200, 5880, 1200, 420);
    Command2->setToolTip(" exit without importing any data ");
    CHelp = place(new QPushButton("H"), "CHelp", 7620, 5880, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");

    // Check2 starts unchecked, so the s2 label and its box start hidden; Check2_Click shows them.
    Label8->setVisible(false);
    Text2->setVisible(false);
    Text1->setText("EMv");
    Text2->setText("EMh");

    // Connected once every control exists, because the handlers reach beyond their own control:
    // Check3_Click, for one, also sets and reads Check4.
    connect(Check1, &forms::CheckBox::Click, this, &frmStructure::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmStructure::Check2_Click);
    connect(Check3, &forms::CheckBox::Click, this, &frmStructure::Check3_Click);
    connect(Check4, &forms::CheckBox::Click, this, &frmStructure::Check4_Click);
    connect(Option1, &forms::OptionButton::Click, this, &frmStructure::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmStructure::Option2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmStructure::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmStructure::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmStructure::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmStructure::CHelp_Click);
    // No click has happened yet, so the starting colours are set by hand.
    recolourColumnBox(Check1);
    recolourColumnBox(Check2);
    setClientSizeTwips(8280, 6480);
}

// Puts the window and the shared state on the same defaults: no file, no log transform, mS/m.
// SigUnits is written directly, so it does not depend on either box reporting a change.
void frmStructure::formLoad() {
    copyBackColour(main_.openerWidget());
    Text3->clear();
    st_.LogTrans = 0;
    Check3->setChecked(true);
    Check4->setChecked(false);
    st_.survey.SigUnits = "mS/m";
    Option2->select();
}

// Blue marks a column the file has, green one it lacks.
void frmStructure::recolourColumnBox(forms::CheckBox* box) {
    forms::setForeColour(box, box->isChecked() ? forms::qbColor(9) : forms::qbColor(2));
}

void frmStructure::Check1_Click() {
    recolourColumnBox(Check1);
}

// Hiding Text2 keeps its text, and acceptSignalLabels skips a hidden box, so an s2 label is
// checked only while the column is chosen.
void frmStructure::Check2_Click() {
    Label8->setVisible(Check2->isChecked());
    Text2->setVisible(Check2->isChecked());
    recolourColumnBox(Check2);
}

// The two unit boxes act as a pair: exactly one stays checked.
void frmStructure::Check3_Click() {
    // Setting the other box can raise its own click handler, which would set this one in turn. The
    // flag stops that after one step. Unchecking Check3 thus checks Check4, and the units become
    // dS/m.
    if (!settingUnits_) {
        settingUnits_ = true;
        Check4->setChecked(!Check3->isChecked());
        settingUnits_ = false;
    }
    // Outside the guard, so a nested call runs it too. Both handlers arrive at the same unit
    // because the boxes are already opposite by then.
    st_.survey.SigUnits = Check3->isChecked() ? "mS/m" : "dS/m";
    forms::markChosen(Check3, Check3->isChecked());
    forms::markChosen(Check4, Check4->isChecked());
}

// Mirror of Check3_Click, sharing its flag. Clicking Check4 twice from the defaults gives dS/m,
// then mS/m again with Check3 checked.
void frmStructure::Check4_Click() {
    if (!settingUnits_) {
        settingUnits_ = true;
        Check3->setChecked(!Check4->isChecked());
        settingUnits_ = false;
    }
    st_.survey.SigUnits = Check4->isChecked() ? "dS/m" : "mS/m";
    forms::markChosen(Check3, Check3->isChecked());
    forms::markChosen(Check4, Check4->isChecked());
}

// Overwrites both labels, including any the user typed, so that the names tell that the values are
// logs. A label of the user's own has to be typed after this choice.
void frmStructure::Option1_Click() {
    st_.LogTrans = 1;
    Text1->setText("log(EMv)");
    Text2->setText("log(EMh)");
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
}

// Puts back the plain default labels in the same way, not the ones typed earlier.
void frmStructure::Option2_Click() {
    st_.LogTrans = 0;
    Text1->setText("EMv");
    Text2->setText("EMh");
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, true);
}

void frmStructure::Command3_Click() {
    forms::FileDialogOptions opts;
    opts.title = "File Browse";
    opts.filter = "all input file types (*.*)|*";
    opts.folder = st_.inputPath;
    opts.mustExist = true;
    auto chosen = st_.dialogs().openFile(opts);
    // Cancelling the dialog empties the box, even if a path stood there. The focus moves on to OK
    // only when a file was chosen.
    Text3->setText(chosen ? QString::fromStdString(chosen->string()) : QString());
    if (chosen)
        forms::focusNextStep(Command1);
}

// Reads into a separate result and replaces the survey only after the reader reports success, so
// each early return leaves the old data in place. Command1_Click fills in the signal count and
// labels afterwards.
bool frmStructure::DataLoad(int layout) {
    SurveyReadOptions opts;
    opts.layout = layout;
    opts.logTransform = Option1->isChecked();
    Label12->setVisible(true);
    // Clears the count a previous attempt may have left.
    Label13->setText("0");
    Label13->setVisible(true);
    CountReadout lines(Label13, st_.platform.clock), records(Label15, st_.platform.clock);
    // The callbacks hold references to the local readouts and must not be kept beyond this call.
    opts.scanning = [&lines](int n) { lines.show(n); };
    opts.importing = [this, &records](int k) {
        // The second caption appears with the first import count, so a file refused while scanning
        // does not bring it up.
        if (!Label14->isVisible()) {
            Label14->setVisible(true);
            Label15->setVisible(true);
        }
        records.show(k);
    };
    SurveyReadResult r = readSurveyFile(Text3->text().toStdString(), opts);
    // Called before the result is looked at, so the last count reached is on screen when an error
    // message opens.
    lines.finish();
    records.finish();
    // The file was there a moment ago: the system's reason (a lock, a permission, a device)
    // tells the user more than "not found" would.
    if (r.status == SurveyReadResult::CannotOpen) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error! File could not be read: " + r.message + "\n" +
                                 Text3->text().toStdString(),
                             forms::Buttons::OK, "TAVO-VEDI");
        return false;
    }
    if (!r.ok()) {
        st_.dialogs().msgBox(r.message);
        return false;
    }
    SurveyData& s = st_.survey;
    // The move replaces the whole survey, units included, but the units were chosen in this window
    // and not read from the file. They are saved and put back.
    std::string units = s.SigUnits;
    s = std::move(r.survey);
    s.SigUnits = units;
    return true;
}

bool acceptSignalLabels(VediState& st, std::initializer_list<forms::TextBox*> boxes) {
    for (forms::TextBox* box : boxes) {
        // isHidden tells whether the box itself was hidden, so the test also works while the
        // window is not on screen, where isVisible would be false for every box.
        if (box->isHidden() || rt::quotable(box->text().toStdString()))
            continue;
        st.dialogs().beep();
        st.dialogs().msgBox("Error!  A signal label can not hold a double quote (\").\n"
                            "Please re-enter this label...",
                            forms::Buttons::OK, "TAVO-VEDI");
        // The refused text is selected, so typing replaces it at once. Later boxes wait for the
        // next OK.
        forms::focusNextStep(box);
        box->selectAll();
        return false;
    }
    return true;
}

// Checks the labels, then the file, then reads it; any failure returns with the window still open.
// The main window and the header are touched only after a successful read.
void frmStructure::Command1_Click() {
    if (!acceptSignalLabels(st_, {Text1, Text2}))
        return;
    const std::string file = Text3->text().toStdString();
    // A directory exists too, but holds no records, so it gets the same message as a missing file.
    if (file.empty() || !rt::fileExists(file) || std::filesystem::is_directory(file)) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error! File not found! Please re-enter filename information...",
                             forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    // The layout is the base plus 2 for a site ID and 1 for s2: a grid with s2 alone gives 1, a
    // transect with both gives 4 + 2 + 1 = 7.
    const int layout = layoutBase_ + (Check1->isChecked() ? 2 : 0) + (Check2->isChecked() ? 1 : 0);
    if (!DataLoad(layout))
        return;

    SurveyData& s = st_.survey;
    st_.header.importFile = Text3->text().toStdString();
    // Set here and not when the menu is chosen, so the header goes on describing the survey held
    // until a new one has been read.
    st_.header.transect = layoutBase_ >= 4;
    // Signal count and labels must be in place before the main window's calls below, which show
    // them and compute the statistics from them.
    s.NumSignals = Check2->isChecked() ? 2 : 1;
    s.SigLabel[0] = Text1->text().toStdString();
    // Stored even for a file with one signal; NumSignals tells whether it counts.
    s.SigLabel[1] = Text2->text().toStdString();
    main_.ShowSurveyInfo();
    main_.ComputeSignalStats();
    // With a survey loaded, choosing a project or importing again is switched off, and the entries
    // that work on survey data open up.
    main_.EnableEntries({Entry::Project, Entry::Import}, false);
    main_.EnableEntries({Entry::Graphics, Entry::Statistics, Entry::Decorrelation}, true);
    // Comes after the figures are filled in, because the announcement reads them out.
    main_.AnnounceSurvey();
    close();
    st_.dataChanged(kind::All, this);
}

void frmStructure::Command2_Click() {
    close();
}

void frmStructure::CHelp_Click() {
    common::ShowHelpDoc(st_, "05");
}

} // namespace design
