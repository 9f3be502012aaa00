// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmDataEdit.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/data/profile_files.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdint>

namespace doreridoz {

namespace {
// Lets the user edit the loaded profile in place, its values row by row in one frame and its
// column labels and units in another. Ticking a check box opens a frame and fills its boxes from
// the shared state; paging, jumping or OK writes the boxes back. Values pass through cell(),
// Edit1() and storeRow(), which agree on the current row and on the text last shown. A real change
// ends in edited(), which marks the profile modified and announces the change. The window can be
// left by its bottom button once both frames are closed.
constexpr const char* Title = "TAVO-Doreridoz";
// Tips for the two states of Command6, which starts as Cancel and becomes Finished when a check
// box is first clicked.
constexpr const char* CancelTip = " exit without editing any data ";
constexpr const char* FinishedTip = " return to the Summarize / Edit / Save Profile Data window ";
} // namespace

frmDataEdit::frmDataEdit(CalState& state, MainView& main, QWidget& opener)
    : forms::FormWindow(opener), st_(state), main_(main) {
    setObjectName("frmDataEdit");
    // It pages by the row and column counts of the profile it opened on and shows its values.
    holdData(Profile);
    setWindowTitle("Data Editing Window");

    Check1 = place(new forms::CheckBox("Edit Data Values"), "Check1", 240, 120, 3255, 285);
    Check1->setToolTip(" check this box to edit your input data values ");
    Check2 =
        place(new forms::CheckBox("Edit Column Labels / Units"), "Check2", 5160, 120, 3855, 285);
    Check2->setToolTip(" check this box to edit your column labels and/or units ");

    // Values of the shown row: one line per column, then the paging controls.
    Frame1 = place(new QGroupBox("Edit Data Values"), "Frame1", 240, 480, 4800, 6360);
    Frame1->setToolTip(" change any displayed data values as necessary ");
    for (int i = 0; i < 12; ++i) {
        // Lines are 345 apart: the twelfth starts at 4095 and its box ends at 4380, above the
        // paging controls at 4545. A thirteenth line would run into them.
        const int y = 300 + 345 * i;
        Label1[i] = place(new QLabel, "Label1", 120, y + 15, 2655, 255, Frame1);
        Text1[i] = place(new forms::TextBox, "Text1", 2880, y, 1770, 285, Frame1);
        // Named after its column's caption once a row is shown.
        Text1[i]->setAccessibleName(QString("Column %1").arg(i + 1));
        // The index is captured by value, so the shared handler knows which of the twelve boxes
        // changed. It is zero-based, unlike the column numbers of cell().
        connect(Text1[i], &forms::TextBox::Change, this, [this, i] { Text1_Change(i); });
    }
    Label6 = place(new QLabel("Currently on Row #:"), "Label6", 120, 4545, 2055, 255, Frame1);
    Label7 = place(new QLabel("1"), "Label7", 2280, 4545, 855, 255, Frame1);
    Label8 =
        place(new QLabel("Increment / Decrement Row #:"), "Label8", 120, 4935, 2895, 255, Frame1);
    Command1 = place(new QPushButton("<<"), "Command1", 3120, 4860, 615, 375, Frame1);
    Command1->setToolTip(" display the previous row of data ");
    Command2 = place(new QPushButton(">>"), "Command2", 3840, 4860, 615, 375, Frame1);
    Command2->setToolTip(" display the next row of data ");
    Label2 = place(new QLabel("Jump to Row #:"), "Label2", 120, 5415, 1455, 255, Frame1);
    Text2 = place(new forms::TextBox, "Text2", 1680, 5370, 975, 285, Frame1);
    Text2->setToolTip(" enter the new row # you wish to display ");
    Text2->setAccessibleName(Label2->text());
    Command3 = place(new QPushButton("Jump"), "Command3", 2760, 5325, 1335, 375, Frame1);
    Command3->setToolTip(" display the data associated with the row # shown to the left ");
    Command4 = place(new QPushButton("OK"), "Command4", 120, 5820, 1335, 375, Frame1);
    Command4->setToolTip(" click here when your are finished editing your data ");

    // Labels and units of every column.
    Frame2 = place(new QGroupBox("Edit Column Labels / Units"), "Frame2", 5160, 480, 3975, 5280);
    Frame2->setToolTip(" change any displayed column labels or units as necessary ");
    Label4 = place(new QLabel("Column Label"), "Label4", 600, 300, 1695, 255, Frame2);
    Label5 = place(new QLabel("Column Unit"), "Label5", 2400, 300, 1455, 255, Frame2);
    for (int i = 0; i < 12; ++i) {
        // The twelfth line ends at 600 + 3795 + 285 = 4680, just above the OK button at 4740.
        const int y = 600 + 345 * i;
        Label3[i] =
            place(new QLabel(QString::number(i + 1)), "Label3", 120, y + 15, 375, 255, Frame2);
        Text3[i] = place(new forms::TextBox, "Text3", 600, y, 1695, 285, Frame2);
        Text4[i] = place(new forms::TextBox, "Text4", 2400, y, 1455, 285, Frame2);
        // Names the box after its heading and line number, for instance "Column Label 3", so both
        // labels must exist before this.
        Text3[i]->setAccessibleName(Label4->text() + " " + Label3[i]->text());
        Text4[i]->setAccessibleName(Label5->text() + " " + Label3[i]->text());
    }
    Command5 = place(new QPushButton("OK"), "Command5", 120, 4740, 1335, 375, Frame2);
    forms::setFrameStep(Command5); // Enter typed in a label or unit takes the edit
    Command5->setToolTip(" click here when you are finished editing your column labels or units ");

    Command6 = place(new QPushButton("Cancel"), "Command6", 240, 7020, 1575, 375);
    Command6->setToolTip(CancelTip);
    CHelp = place(new QPushButton("H"), "CHelp", 8880, 7080, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Check1, &forms::CheckBox::Click, this, &frmDataEdit::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmDataEdit::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDataEdit::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataEdit::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmDataEdit::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmDataEdit::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmDataEdit::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmDataEdit::Command6_Click);
    connect(Text2, &forms::TextBox::Change, this, &frmDataEdit::Text2_Change);
    connect(CHelp, &QPushButton::clicked, this, &frmDataEdit::CHelp_Click);
}

// Takes the counts that the handlers page by and starts with both frames closed. The counts are
// read once here, not again at each click.
void frmDataEdit::formLoad() {
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(9375, 7500);
    placeFrom(main_.openerWidget(), 600, 300);
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    // The frames have twelve lines, so columns past the twelfth are not offered and the arrays are
    // not indexed beyond their end.
    NumCols = std::clamp(st_.profileInfo.columns, 0, 12);
    NumSites = std::max(st_.profileInfo.sites, 0);
    NumDepths = std::max(st_.profileInfo.depths, 0);
    // The counts are the main window's; rows the data do not hold are never paged to.
    const std::int64_t rows = static_cast<std::int64_t>(NumSites) * NumDepths;
    // The smaller number wins: 3 sites of 4 depths over data of 10 rows page up to row 10.
    NumRows = static_cast<int>(std::min<std::int64_t>(rows, st_.profile.rows()));
    CurRow = 1;
    Label7->setText("1");
    st_.SumSource = "pro";
}

// Row and column count from 1, so cell(2, 3) is ProData[1][2]. The pointer leads into the shared
// data, so writing through it edits the profile. Outside the data, or past the end of a short row,
// it is null, which callers must test.
double* frmDataEdit::cell(int row, int column) {
    if (row < 1 || row > st_.profile.rows())
        return nullptr;
    auto& r = st_.profile.ProData[static_cast<std::size_t>(row - 1)];
    if (column < 1 || column > static_cast<int>(r.size()))
        return nullptr;
    return &r[static_cast<std::size_t>(column - 1)];
}

// Fills the boxes from CurRow and remembers the exact text put in them, against which storeRow()
// later tells an edited box from an untouched one. A missing cell shows as empty.
void frmDataEdit::Edit1() {
    for (int i = 1; i <= NumCols; ++i) {
        const double* v = cell(CurRow, i);
        shownText_[i - 1] = v ? QString::fromStdString(rt::shortNumber(*v)) : QString();
        Text1[i - 1]->setText(shownText_[i - 1]);
    }
}

// Writes the edited boxes into CurRow, so it must run before CurRow moves; otherwise the values
// would land in another row.
void frmDataEdit::storeRow() {
    bool changed = false;
    for (int i = 1; i <= NumCols; ++i) {
        double* v = cell(CurRow, i);
        const QString text = Text1[i - 1]->text();
        // A box left as shown keeps the full value: the text holds only 15 digits of it.
        if (!v || text == shownText_[i - 1])
            continue;
        const double typed = rt::leadingValue(text.toStdString());
        // Compares numbers, not texts: 2.50 typed over 2.5 does not mark the profile as modified.
        if (typed != *v) {
            *v = typed;
            changed = true;
        }
        // Remembered even when the value stayed the same, so a second call for this row passes the
        // box over.
        shownText_[i - 1] = text;
    }
    // One notice for the whole row, however many of its boxes changed.
    if (changed)
        edited();
}

// A merge or an analysis made of the values before the edit no longer describes the data.
void frmDataEdit::edited() {
    // Set before the status is displayed, because ShowProfileSaveStatus gets no argument and the
    // new state has to be in place by then.
    st_.profileInfo.saved = ProfileSave::Modified;
    main_.ShowProfileSaveStatus();
    st_.dataChanged(ProfileValues, this);
}

void frmDataEdit::showRowNumber() {
    Label7->setText(QString::number(CurRow));
}

// Takes a column number from 1 and builds captions like "3   ECe". A column without a label gets
// just its number.
void frmDataEdit::setValueCaption(int i) {
    const std::size_t c = static_cast<std::size_t>(i - 1);
    const QString label =
        c < st_.profile.ProLabel.size() ? QString::fromStdString(st_.profile.ProLabel[c]) : "";
    Label1[c]->setText(QString::number(i) + "   " + label);
    Text1[c]->setAccessibleName(Label1[c]->text());
}

void frmDataEdit::setFinishedCaption() {
    Command6->setText("Finished");
    Command6->setToolTip(FinishedTip);
}

void frmDataEdit::Check1_Click() {
    setFinishedCaption();
    // Unticking closes the frame without storing the row on show. Ticking again refills the boxes
    // from the data, so text that was not stored is dropped.
    if (!Check1->isChecked()) {
        forms::markChosen(Check1, false);
        Frame1->setVisible(false);
        // The way out opens when the other frame is closed too, so the window is not left by this
        // button in the middle of an edit.
        Command6->setEnabled(!Check2->isChecked());
        return;
    }
    forms::markChosen(Check1, true);
    Frame1->setVisible(true);
    // Paging restarts at row 1, which has no previous row and has a next one if there are two rows
    // or more.
    Command1->setEnabled(false);
    Command2->setEnabled(NumRows > 1);
    Command6->setEnabled(false);
    CurRow = 1;
    Label7->setText("1");
    for (int i = 1; i <= 12; ++i) {
        const bool used = i <= NumCols;
        if (used)
            setValueCaption(i);
        Label1[i - 1]->setVisible(used);
        Text1[i - 1]->setVisible(used);
    }
    Edit1();
}

void frmDataEdit::Check2_Click() {
    setFinishedCaption();
    // As with the values, unticking drops what was typed; labels and units are stored by OK alone.
    if (!Check2->isChecked()) {
        forms::markChosen(Check2, false);
        Frame2->setVisible(false);
        Command6->setEnabled(!Check1->isChecked());
        return;
    }
    forms::markChosen(Check2, true);
    Frame2->setVisible(true);
    Command6->setEnabled(false);
    const ProfileData& p = st_.profile;
    for (int i = 0; i < 12; ++i) {
        const bool used = i < NumCols;
        const std::size_t c = static_cast<std::size_t>(i);
        if (used) {
            // The label and unit lists can be shorter than the column count, so a missing entry
            // shows as empty.
            Text3[c]->setText(c < p.ProLabel.size() ? QString::fromStdString(p.ProLabel[c]) : "");
            Text4[c]->setText(c < p.ProUnits.size() ? QString::fromStdString(p.ProUnits[c]) : "");
        }
        for (QWidget* w : {static_cast<QWidget*>(Label3[c]), static_cast<QWidget*>(Text3[c]),
                           static_cast<QWidget*>(Text4[c])})
            w->setVisible(used);
    }
}

void frmDataEdit::Command1_Click() {
    // Stepping back leaves a row ahead to return to. The buttons are corrected again below, once
    // the new row is known.
    Command2->setEnabled(true);
    // Store, move, then show: Edit1() overwrites the boxes, so the old row has to be saved first.
    storeRow();
    if (CurRow > 1)
        --CurRow;
    showRowNumber();
    Command1->setEnabled(CurRow > 1);
    Edit1();
}

void frmDataEdit::Command2_Click() {
    Command1->setEnabled(true);
    // Stored under the old row number, before CurRow advances.
    storeRow();
    if (CurRow < NumRows)
        ++CurRow;
    showRowNumber();
    Command2->setEnabled(CurRow < NumRows);
    Edit1();
}

void frmDataEdit::Command3_Click() {
    // The current row is stored even if the jump is then refused, and the Edit1() at the end shows
    // it again.
    storeRow();
    const std::string typed = Text2->text().toStdString();
    const double r = rt::leadingValue(typed);
    // The range is tested before rounding. With 10 rows, 10.4 is refused although it would round
    // to 10. Both limits are whole numbers, so rounding an accepted number cannot leave the range.
    if (r >= 1 && r <= NumRows) {
        // Halves go to the even row: 2.5 shows row 2, 3.5 row 4.
        CurRow = rt::toInt32(r).value_or(CurRow);
        showRowNumber();
    } else {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error! Invalid row number!  Please re-enter number between 1 and " +
                                 rt::displayNumber(NumRows),
                             forms::Buttons::OK, Title);
        Text2->clear();
        forms::focusNextStep(Text2);
    }
    // A jump can land on either end, so both buttons are set again.
    Command1->setEnabled(CurRow != 1);
    Command2->setEnabled(CurRow != NumRows);
    Edit1();
}

void frmDataEdit::Command4_Click() {
    storeRow();
    Frame1->setVisible(false);
    // Asks whether Frame2 is open within this window, so Finished becomes available after the last
    // open frame closes.
    Command6->setEnabled(!Frame2->isVisibleTo(this));
    Check1->setChecked(false);
    forms::markChosen(Check1, false);
}

void frmDataEdit::Command5_Click() {
    // A label or unit the saved file could not hold is refused before any is stored: the
    // frame stays open on it.
    for (int i = 0; i < NumCols; ++i)
        for (forms::TextBox* box : {Text3[i], Text4[i]}) {
            if (rt::quotable(box->text().toStdString()))
                continue;
            st_.dialogs().beep();
            st_.dialogs().msgBox(columnNameRefusedMessage, forms::Buttons::OK, Title);
            forms::focusNextStep(box);
            box->selectAll();
            return;
        }
    Frame2->setVisible(false);
    Command6->setEnabled(!Frame1->isVisibleTo(this));
    ProfileData& p = st_.profile;
    bool changed = false;
    for (int i = 1; i <= NumCols; ++i) {
        const std::size_t c = static_cast<std::size_t>(i - 1);
        // Columns without an entry in both lists are left alone; the lists are not extended here.
        if (c >= p.ProLabel.size() || c >= p.ProUnits.size())
            break;
        const std::string label = Text3[c]->text().toStdString();
        const std::string unit = Text4[c]->text().toStdString();
        // Compared before the assignments below, which would make both sides equal. Pressing OK on
        // untouched boxes therefore does not mark the profile as modified.
        changed = changed || label != p.ProLabel[c] || unit != p.ProUnits[c];
        p.ProLabel[c] = label;
        p.ProUnits[c] = unit;
        // The value frame's caption shows the label too, so it follows the rename at once.
        setValueCaption(i);
    }
    // A saved file no longer holds these labels either.
    if (changed)
        edited();
    Check2->setChecked(false);
    forms::markChosen(Check2, false);
}

void frmDataEdit::Command6_Click() {
    close();
}

// Checks the text at every change, not when the row is stored. Empty text is let through so that a
// number can be retyped, and this also ends the further change raised by clear() below. Boxes that
// are not shown are skipped.
void frmDataEdit::Text1_Change(int index) {
    forms::TextBox* box = Text1[static_cast<std::size_t>(index)];
    const std::string text = box->text().toStdString();
    if (!box->isVisibleTo(this) || text.empty() || rt::isNumeric(text))
        return;
    st_.dialogs().beep();
    box->clear();
    box->setFocus(); // the typing goes on in the same box: no step to show
}

void frmDataEdit::Text2_Change() {
    // Emptying the box from here changes it once more; that change is not a second refusal.
    if (clearingJump_ || rt::isNumeric(Text2->text().toStdString()))
        return;
    st_.dialogs().beep();
    // The flag is needed because empty text has no exemption of its own here, unlike in
    // Text1_Change. It is raised just around clear(), so the next typed character is checked as
    // usual.
    clearingJump_ = true;
    Text2->clear();
    clearingJump_ = false;
    Text2->setFocus(); // the typing goes on in the same box: no step to show
}

void frmDataEdit::CHelp_Click() {
    common::ShowHelpDoc(st_, "53");
}

} // namespace doreridoz
