// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmSigDecorr.h"

#include "common/helpwindow.h"
#include "decorrelation.h"
#include "forms/controls.h"
#include "forms/grid.h"
#include "forms/screen_reader.h"
#include "main_view.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>

namespace design {

namespace {
// Turns a number into grid text: the pattern goes to rt::format, and the result is converted for
// Qt.
QString num(double v, const char* pattern) {
    return QString::fromStdString(rt::format(v, pattern));
}
} // namespace

// Builds the window in its state before a run: options usable, results hidden. Positions and sizes
// are in twips, and controls given Frame1 or Frame2 as last argument are placed relative to that
// frame and hide with it.
frmSigDecorr::frmSigDecorr(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSigDecorr");
    setWindowTitle("Signal Decorrelation ");
    Frame1 = place(new QGroupBox("Options"), "Frame1", 120, 120, 6600, 1800);
    Label1 = place(new QLabel("Masking STD Level:"), "Label1", 240, 360, 1920, 255, Frame1);
    Text1 = place(new forms::TextBox, "Text1", 2160, 330, 720, 315, Frame1);
    Text1->setText("3.50");
    // The box only displays the level. Command1_Click reads the scroll bars, never this text, so a
    // typed value would have no effect on the run.
    Text1->setLocked(true);
    Text1->setToolTip(" please use upper horizontal scroll bar to set / change masking STD level ");
    Text1->setAccessibleName(Label1->text());
    HScroll1 =
        place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 3000, 345, 3360, 255, Frame1);
    Label2 = place(new QLabel("Outlier STD Level:"), "Label2", 240, 840, 1920, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 2160, 810, 720, 315, Frame1);
    Text2->setText("4.50");
    Text2->setLocked(true);
    Text2->setToolTip(" please use lower horizontal scroll bar to set / change outlier STD level ");
    Text2->setAccessibleName(Label2->text());
    HScroll2 =
        place(new forms::ScrollBar(Qt::Horizontal), "HScroll2", 3000, 825, 3360, 255, Frame1);
    // Each bar sets the level its read-out shows.
    HScroll1->setAccessibleName(Label1->text());
    HScroll2->setAccessibleName(Label2->text());
    forms::setReadOut(HScroll1, Text1);
    forms::setReadOut(HScroll2, Text2);
    // Bar units are hundredths of a level, so 300 to 600 means 3.00 to 6.00 and one step is 0.05.
    // The range is set before the value because a Qt slider cuts a value to its current range. The
    // starting values 350 and 450 must agree with the "3.50" and "4.50" written into the boxes
    // above, as no handler is connected yet to refresh them.
    for (auto [bar, v] : {std::pair{HScroll1, 350}, std::pair{HScroll2, 450}}) {
        bar->setRange(300, 600);
        bar->setSingleStep(5);
        bar->setPageStep(25);
        bar->setValue(v);
    }
    Label11 = place(new QLabel, "Label11", 240, 1320, 6120, 255, Frame1);
    forms::setForeColour(Label11, forms::qbColor(12));

    Frame2 = place(new QGroupBox("Results"), "Frame2", 120, 2040, 6600, 1860);
    Label6 = place(new QLabel("Number of sites above masking STD level"), "Label6", 240, 330, 4800,
                   255, Frame2);
    Label3 = place(new QLabel("n/a"), "Label3", 5160, 330, 1200, 255, Frame2);
    Label7 = place(new QLabel("Number of site above outlier STD level"), "Label7", 240, 630, 4800,
                   255, Frame2);
    Label4 = place(new QLabel("n/a"), "Label4", 5160, 630, 1200, 255, Frame2);
    Label8 = place(new QLabel("Number of previously deleted outlier sites"), "Label8", 240, 930,
                   4800, 255, Frame2);
    Label5 = place(new QLabel("n/a"), "Label5", 5160, 930, 1200, 255, Frame2);
    Command3 = place(new QPushButton("List all Sites above Outlier STD level"), "Command3", 240,
                     1320, 4200, 375, Frame2);
    Command3->setToolTip(" display a list of all outlier sites ");
    // The results stay hidden until Command1_Click has counts to put in place of "n/a". Command3
    // sits in this frame and is hidden along with it.
    Frame2->setVisible(false);
    Frame2->setEnabled(false);

    Command1 = place(new QPushButton("Perform Decorrelation"), "Command1", 1080, 4080, 2400, 420);
    Command1->setToolTip(" compute decorrelated signal values ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 3720, 4080, 1560, 420);
    Command2->setToolTip(" exit without computing decorrelated signal values ");
    CHelp = place(new QPushButton("H"), "CHelp", 6300, 4080, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");

    connect(HScroll1, &forms::ScrollBar::Change, this, &frmSigDecorr::HScroll1_Change);
    connect(HScroll2, &forms::ScrollBar::Change, this, &frmSigDecorr::HScroll2_Change);
    connect(Command1, &QPushButton::clicked, this, &frmSigDecorr::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSigDecorr::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSigDecorr::Command3_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSigDecorr::CHelp_Click);
    setClientSizeTwips(6840, 4680);
    // Its results describe the sites and statuses of its run; accepting the signal data ends
    // the decorrelation step.
    holdData(kind::Survey | kind::Sites | kind::Statuses);
}

// After an earlier decorrelation the bars return to the levels of that run; otherwise they keep
// the constructor's defaults. Moving the bars here goes through the Change handlers, which also
// refresh the text boxes.
void frmSigDecorr::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
    Label11->clear();
    if (st_.DecorrDone == 1) {
        // The masking bar goes first, while the outlier bar still stands at its default.
        auto position = [](double level) { return static_cast<int>(std::lround(level * 100)); };
        HScroll1->setValue(position(st_.decorrelation.maskingSTD));
        HScroll2->setValue(position(st_.decorrelation.outlierSTD));
    }
}

// Keeps masking at or below outlier; equal levels are allowed. With the outlier bar at 450,
// dragging this one to 475 puts it back to 450 and the box reads 4.50.
void frmSigDecorr::HScroll1_Change() {
    if (HScroll1->value() > HScroll2->value()) {
        HScroll1->setValue(HScroll2->value());
        // The warning is written after the bar is corrected. If that correction raises Change
        // again, the nested call finds the levels equal and clears the label, which would wipe a
        // warning set earlier.
        Label11->setText(
            "Attention: Masking STD level can not be set higher than Outlier STD level");
    } else {
        Label11->clear();
    }
    // Read from the bar again rather than kept from the start, so the box shows the corrected
    // level.
    Text1->setText(QString::fromStdString(levelText(HScroll1->value() / 100.0)));
}

// The mirror of HScroll1_Change: the bar being moved is the one that gives way, never the other.
// With masking at 400, moving this one to 380 returns it to 400. The warning again comes after the
// correction.
void frmSigDecorr::HScroll2_Change() {
    if (HScroll2->value() < HScroll1->value()) {
        HScroll2->setValue(HScroll1->value());
        Label11->setText(
            "Attention: Outlier STD level can not be set lower than Masking STD level");
    } else {
        Label11->clear();
    }
    Text2->setText(QString::fromStdString(levelText(HScroll2->value() / 100.0)));
}

// Runs the decorrelation on the shared survey, then turns the window from an options form into a
// results form. Since the button is hidden on success, a window performs one successful run; after
// a failure it stays available for another try with other levels.
void frmSigDecorr::Command1_Click() {
    // The bars set the levels in hundredths; the boxes show them.
    const double m = HScroll1->value() / 100.0;
    const double o = HScroll2->value() / 100.0;
    DecorrelationResult r = decorrelate(st_.survey, m, o);
    // On failure the handler leaves before touching the menu entries, the counts or DecorrDone, so
    // those still describe the situation before the click.
    if (!r.ok) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, "TAVO-VEDI");
        return;
    }
    main_.EnableEntries({Entry::Statistics}, false);
    main_.EnableEntries({Entry::Validation}, true);
    masked_ = r.maskedCount;
    outliers_ = r.outlierCount;
    // maskedCount leaves out the outliers, yet every outlier also lies above the masking level, so
    // the two are added. With 4 masked and 2 outliers this shows 6, and the next label shows 2.
    Label3->setText(QString::number(masked_ + outliers_));
    Label4->setText(QString::number(outliers_));
    Label5->setText(QString::number(st_.DeletedSites));
    Frame2->setEnabled(true);
    Frame2->setVisible(true);
    // The counts appear while the focus stays where the user pressed: a screen reader is told
    // them, and Tab comes back to each by its caption.
    QStringList told;
    for (auto [caption, count] : {std::pair{Label6, Label3}, {Label7, Label4}, {Label8, Label5}}) {
        forms::showResult(count, caption->text() + ": " + count->text());
        told << caption->text() + ": " + count->text();
    }
    // The three lines are joined into one announcement headed by the frame's title, instead of
    // three separate ones.
    forms::announce(this, Frame2->title() + ": " + told.join(", "));
    Command1->setEnabled(false);
    Command1->setVisible(false);
    // Moves left over the place Command1 occupied, which is why that button is hidden first.
    Command2->move(forms::px(2900), Command2->y());
    Command2->setText("Finished");
    Command2->setToolTip("return to main program menu");
    // With no outliers the listing would hold nothing but its heading row.
    Command3->setVisible(outliers_ >= 1);
    st_.DecorrDone = 1;
    // The third value is again the sum, matching Label3. DecorrDone and these levels are what
    // formLoad reads when the window is next opened, and they are stored before the main window is
    // refreshed and the change is announced, so both find the new state.
    st_.decorrelation = {m, o, masked_ + outliers_, outliers_};
    main_.ShowDecorrelationInfo();
    st_.dataChanged(kind::Scores | kind::Statuses, this);
}

// Serves as both "Cancel" and "Finished". A completed run was already stored by Command1_Click, so
// closing does not undo it.
void frmSigDecorr::Command2_Click() {
    close();
}

void frmSigDecorr::Command3_Click() {
    st_.windows.show<frmList>([this] { return new frmList(st_, this); });
}

void frmSigDecorr::CHelp_Click() {
    common::ShowHelpDoc(st_, "09");
}

// Gives the counts of this window's run. Here masked excludes the outliers, unlike the figure in
// Label3 and in st_.decorrelation.
void frmSigDecorr::RetrieveCounts(int& masked, int& outliers) const {
    masked = masked_;
    outliers = outliers_;
}

// The opener is kept because formLoad later positions the list relative to it.
frmList::frmList(VediState& state, QWidget* opener)
    : forms::FormWindow(*opener), st_(state), opener_(opener) {
    setObjectName("frmList");
    setWindowTitle("Listing of all Outlier Sites");
    mnuP = addMenu("mnuP", "Print");
    mnuPrint = addItem(mnuP, "mnuPrint", "Print List");
    mnuD = addMenu("mnuD", "Return");
    mnuDone = addItem(mnuD, "mnuDone", "Return to Signal Decorrelation Window");
    connect(mnuPrint, &QAction::triggered, this, &frmList::mnuPrint_Click);
    connect(mnuDone, &QAction::triggered, this, &frmList::mnuDone_Click);
    OutGrid = place(new forms::FlexGrid, "OutGrid", 120, 120, 9360, 4200);
    OutGrid->setAccessibleName(windowTitle());
    setClientSizeTwips(9600, 4440);
    // The outliers of one run: a new run or the deletion of the outliers leaves it behind.
    holdData(kind::Survey | kind::Sites | kind::Scores | kind::Statuses);
}

// Fills the grid from the survey as it stands at loading, one row for each site with
// StatusRemoved. Nothing is passed over from the decorrelation window.
void frmList::formLoad() {
    placeFrom(opener_, 500, 250);
    copyBackColour(st_.mainWindow);
    const SurveyData& s = st_.survey;
    // Sized from the statuses themselves, so later status changes can never overrun it.
    int outliers = 0;
    // Uses the same test as the filling loop below; the two must stay alike, or the rows would not
    // match the sites written.
    for (int i = 0; i < s.NumSites; ++i)
        outliers += s.SiteStatus[i] == StatusRemoved;
    const bool two = s.NumSignals != 1;
    OutGrid->setCols(two ? 6 : 5);
    // One extra row for the headings: 3 outliers need 4 rows, and with none only the headings
    // remain.
    OutGrid->setRows(outliers + 1);
    QStringList heads = {"Site ID", "X Coord", "Y Coord", "Sig 1"};
    if (two)
        heads << "Sig 2";
    // Appended last so that the distance heading lands in column 5 with two signals and column 4
    // with one, just where the row loop's running column ends.
    heads << "Abs(STD)";
    for (int c = 0; c < heads.size(); ++c)
        OutGrid->setTextMatrix(0, c, heads[c]);
    int row = 0;
    for (int i = 0; i < s.NumSites; ++i) {
        if (s.SiteStatus[i] != StatusRemoved)
            continue;
        // Advanced before writing, so the first outlier goes to row 1, below the headings.
        ++row;
        int c = 0;
        OutGrid->setTextMatrix(row, c++, QString::number(s.SiteID[i]));
        OutGrid->setTextMatrix(row, c++, num(s.XCoord[i], "0.0####"));
        OutGrid->setTextMatrix(row, c++, num(s.YCoord[i], "0.0####"));
        OutGrid->setTextMatrix(row, c++, num(s.Sig1[i], "0.00#"));
        if (two)
            OutGrid->setTextMatrix(row, c++, num(s.Sig2[i], "0.00#"));
        // The distance is computed afresh from the survey for site i, not stored by the run.
        OutGrid->setTextMatrix(row, c, num(siteDistance(s, i), "0.000"));
    }
}

void frmList::mnuDone_Click() {
    close();
}

} // namespace design
