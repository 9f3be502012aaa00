// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmDataEdit.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "main_view.h"
#include "row_edit.h"
#include "rows.h"
#include "runtime/convert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace quendle {

namespace {

// Runs the dialog that joins two neighbouring rows, deletes one row, or renumbers the rows from a
// new distance. Choosing an option shows its boxes and sets the store's distance flags; OK then
// checks the entries of the chosen option and only afterwards changes the shared store. A refused
// entry brings one message and puts the window back to its opening state, with the rows untouched.
// An accepted one changes the store, announces the change with this window as its source, and
// closes, unless a renumbering passed the row limit.
std::optional<int> rowEntry(const forms::TextBox* box) {
    return rowNumberEntry(box->text().toStdString());
}

bool numeric(const forms::TextBox* box) {
    return rt::isNumeric(box->text().toStdString());
}

} // namespace

frmDataEdit::frmDataEdit(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmDataEdit");
    setWindowTitle("Row Editing / Re-numbering");

    Frame1 = place(new QGroupBox("Row Editing / Row Re-numbering Options"), "Frame1", 120, 120,
                   6720, 3780);
    // The tip may be null: Option4 and Option5 pass nullptr and get no tool tip.
    auto option = [this](const char* name, const char* caption, int top, const char* tip) {
        auto* o = place(new forms::OptionButton(caption), name, 240, top, 3720, 300, Frame1);
        if (tip)
            o->setToolTip(tip);
        return o;
    };
    auto label = [this](const char* name, const char* caption, int left, int top, int width) {
        return place(new QLabel(caption), name, left, top, width, 285, Frame1);
    };
    // Takes the accessible name from the label's text, so the label has to be placed first. The
    // box sits 30 higher than the label beside it: with top 360 it lands at 330.
    auto box = [this](const char* name, int left, int top, QLabel* named) {
        auto* t = place(new forms::TextBox, name, left, top - 30, 840, 315, Frame1);
        t->setAccessibleName(named->text());
        return t;
    };
    Option1 = option("Option1", "Joint two rows", 360, "Function to joint two rows");
    Label1 = label("Label1", "Row #1:", 2760, 360, 840);
    Text2 = box("Text2", 3600, 360, Label1);
    Label2 = label("Label2", "Row #2:", 4680, 360, 840);
    Text3 = box("Text3", 5520, 360, Label2);
    Option2 = option("Option2", "Delete a row", 840, "Function to delete a row");
    Label3 = label("Label3", "Row:", 2760, 840, 840);
    Text4 = box("Text4", 3600, 840, Label3);
    Label7 =
        label("Label7", "Recalculate row numbering using a new distance value:", 240, 1380, 6240);
    Option3 = option("Option3", "Specify true distance value", 1800,
                     "Function to specify new distance value");
    Option4 = option("Option4", "Specify X distance value (for N-S runs)", 2220, nullptr);
    Option5 = option("Option5", "Specify Y distance value (for E-W runs)", 2640, nullptr);
    // The three distance entries share one place: only the chosen one is shown.
    Label4 = label("Label4", "Enter the new true distance value:", 600, 3180, 3600);
    Text1 = box("Text1", 4320, 3180, Label4);
    Label5 = label("Label5", "Enter the new X distance value:", 600, 3180, 3600);
    Text5 = box("Text5", 4320, 3180, Label5);
    Label6 = label("Label6", "Enter the new Y distance value:", 600, 3180, 3600);
    Text6 = box("Text6", 4320, 3180, Label6);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, Label5, Label6, Text1,
                                         Text2, Text3, Text4, Text5, Text6})
        forms::setForeColour(w, forms::qbColor(9));

    Command1 = place(new QPushButton("OK"), "Command1", 1440, 4080, 1440, 420);
    Command1->setDefault(true);
    Command2 = place(new QPushButton("Cancel"), "Command2", 3120, 4080, 1440, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6300, 4080, 420, 420);

    connect(Option1, &forms::OptionButton::Click, this, &frmDataEdit::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmDataEdit::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmDataEdit::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frmDataEdit::Option4_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frmDataEdit::Option5_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDataEdit::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmDataEdit::Command2_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDataEdit::cmdHelp_Click);
    setClientSizeTwips(6960, 4680);
    // Its row choices are offered for the rows as they stood when it opened.
    holdData(kind::Sites | kind::Rows);
}

// Also called by refuse, so it has to undo an earlier choice completely. The three flags are
// cleared because no option is chosen yet, but DistanceMode is left alone so that useModeFlag can
// bring the right flag back.
void frmDataEdit::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 900);
    SignalStore& s = st_.store;
    s.UseTrueDist = s.UseXDist = s.UseYDist = false;
    startOver();
}

// Ignores which kind changed: in either case a typed row number may no longer name the same row,
// so the choice and the entries are dropped. Unlike formLoad, this leaves the window's place and
// the distance flags as they are.
void frmDataEdit::heldDataChanged(unsigned) {
    startOver();
}

void frmDataEdit::startOver() {
    const SignalStore& s = st_.store;
    for (forms::OptionButton* o : {Option1, Option2, Option3, Option4, Option5}) {
        o->clear();
        forms::markChosen(o, false);
    }
    for (forms::TextBox* t : {Text1, Text2, Text3, Text4, Text5, Text6})
        t->clear();
    // After a row assignment that stopped at the row limit the rows are half numbered: only
    // a new distance can mend them.
    const bool rowsUsable = s.RowCounter <= MaxRows;
    Option1->setEnabled(rowsUsable);
    Option2->setEnabled(rowsUsable);
    for (QWidget* w : std::initializer_list<QWidget*>{Text2, Text3, Text4, Text5, Text6, Label1,
                                                      Label2, Label3, Label5, Label6})
        w->setVisible(false);
    // With no option chosen the true distance entry is the one on view. Label7 heads the distance
    // options and is never hidden by choose.
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, Text1, Label7})
        w->setVisible(true);
}

// Hides all twelve entry widgets before showing the wanted ones, so entries that share a place
// cannot lie over each other whatever was chosen before. The caller has to list every widget its
// option needs, labels included.
void frmDataEdit::choose(forms::OptionButton* chosen, std::initializer_list<QWidget*> shown,
                         forms::TextBox* first) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, Label5, Label6, Text1,
                                         Text2, Text3, Text4, Text5, Text6})
        w->setVisible(false);
    for (QWidget* w : shown)
        w->setVisible(true);
    forms::focusNextStep(first);
    for (forms::OptionButton* o : {Option1, Option2, Option3, Option4, Option5})
        forms::markChosen(o, o == chosen);
}

// Joining and deleting ask for no distance, so the flag goes back to the mode in force after
// formLoad cleared it. Modes 1 to 3 match the values of DistanceKind; mode 3, for example, sets
// the Y flag. With any other mode the flags stay off.
void frmDataEdit::useModeFlag() {
    SignalStore& s = st_.store;
    if (s.DistanceMode >= 1 && s.DistanceMode <= 3)
        s.chooseDistance(static_cast<DistanceKind>(s.DistanceMode));
    else
        s.UseTrueDist = s.UseXDist = s.UseYDist = false;
}

void frmDataEdit::Option1_Click() {
    choose(Option1, {Label1, Text2, Label2, Text3}, Text2);
    useModeFlag();
}

void frmDataEdit::Option2_Click() {
    choose(Option2, {Label3, Text4}, Text4);
    useModeFlag();
}

// The distance kind takes effect at the click, before a number is entered; newDistance relies on
// this, as it never sets the kind itself.
void frmDataEdit::Option3_Click() {
    choose(Option3, {Label4, Text1}, Text1);
    st_.store.chooseDistance(DistanceKind::True);
}

void frmDataEdit::Option4_Click() {
    choose(Option4, {Label5, Text5}, Text5);
    st_.store.chooseDistance(DistanceKind::X);
}

void frmDataEdit::Option5_Click() {
    choose(Option5, {Label6, Text6}, Text6);
    st_.store.chooseDistance(DistanceKind::Y);
}

// Goes through formLoad rather than startOver, so the distance flags are cleared too. Callers
// return its result, which ends them before they touch the rows.
void frmDataEdit::refuse(const char* text) {
    st_.dialogs().msgBox(text);
    formLoad();
}

// At most one branch runs, and with no option chosen OK does nothing. Each distance option pairs
// its own box with the lag function of its kind; the pairs must stay in step with the click
// handlers above.
void frmDataEdit::Command1_Click() {
    if (Option1->isChecked())
        joinRows();
    else if (Option2->isChecked())
        deleteRow();
    else if (Option3->isChecked())
        newDistance(Text1, &quendle::Calculate_Distance);
    else if (Option4->isChecked())
        newDistance(Text5, &quendle::Calculate_X_Distance);
    else if (Option5->isChecked())
        newDistance(Text6, &quendle::Calculate_Y_Distance);
}

void frmDataEdit::joinRows() {
    // Text that is no number gets its own message before the range is looked at. 1e999 passes this
    // test and is then refused as out of range.
    if (!numeric(Text2) || !numeric(Text3))
        return refuse("Invalid Input: you have to enter numeric value(s)");
    const std::optional<int> r1 = rowEntry(Text2), r2 = rowEntry(Text3);
    const int rows = st_.store.NumRows;
    if (!r1 || !r2 || *r1 < 1 || *r1 > rows || *r2 < 1 || *r2 > rows)
        return refuse("Invalid Input: row number(s) out of range");
    JoinRow1 = *r1;
    JoinRow2 = *r2;
    // Either order will do: 3 and 4 pass, and so do 4 and 3. The test works on the converted
    // values, so 2.5 and 3.5 become 2 and 4 and are refused.
    if (JoinRow2 != JoinRow1 - 1 && JoinRow2 != JoinRow1 + 1)
        return refuse("Invalid Input: you have to enter two consecutive numbers");
    Joint_Row();
    close();
}

void frmDataEdit::deleteRow() {
    if (!numeric(Text4))
        return refuse("Invalid Input: you have to enter a numeric value");
    const std::optional<int> row = rowEntry(Text4);
    // The range applies after conversion: 0.4 is numeric, yet it is refused as out of range.
    if (!row || *row < 1 || *row > st_.store.NumRows)
        return refuse("Invalid Input: row number out of range");
    DeleteRowNum = *row;
    Delete_Row();
    close();
}

void frmDataEdit::newDistance(forms::TextBox* box, void (*lags)(SignalStore&)) {
    SignalStore& s = st_.store;
    // The threshold changes only once the entry is accepted: a refused entry must not become
    // the row-break distance that the lag plots draw and the next assignment uses.
    const std::optional<double> distance = rt::parseNumber(box->text().toStdString());
    // An overflowing number such as 1e999 yields no value here, so it is refused as not numeric,
    // unlike in the row boxes.
    if (!distance)
        return refuse("Invalid Input: you have to enter a numeric value");
    if (*distance <= 0)
        return refuse("Invalid Input: the number has to be greater than zero");
    // The threshold and the lags must both be new before Assign_Row numbers the rows from them.
    s.MinRowDist = *distance;
    lags(s);
    main_.Assign_Row();
    // Done before the limit is looked at, because a stopped assignment has altered row numbers as
    // well.
    s.OutputSaved = false;
    st_.dataChanged(kind::Rows, this);
    // The limit itself still passes: 250 rows close the window, 251 keep it open.
    if (s.RowCounter <= MaxRows) {
        close();
        return;
    }
    // Passed the row limit: only a larger distance can help.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Text2, Text3, Text4})
        w->setVisible(false);
    // The chosen distance option and its box stay as they are, so a larger number can be entered
    // at once.
    Option1->setEnabled(false);
    Option2->setEnabled(false);
}

void frmDataEdit::Command2_Click() {
    // The row menus follow the rows as they stand: off while an assignment that stopped at
    // the row limit has left them half numbered.
    main_.SetMenuStates();
    close();
}

void frmDataEdit::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "112");
}

void frmDataEdit::Joint_Row() {
    quendle::Joint_Row(st_.store, JoinRow1, JoinRow2);
    // Announced after the store has changed, so that listeners find the new numbering.
    st_.dataChanged(kind::Rows, this);
}

void frmDataEdit::Delete_Row() {
    SignalStore& s = st_.store;
    quendle::Delete_Row(s, DeleteRowNum);
    st_.dataChanged(kind::Sites | kind::Rows, this);
    if (s.SiteCount() > 0)
        return main_.SetMenuStates();
    st_.dialogs().msgBox("There is no more point left in the file!");
    // The adjustment window copes with an empty store; its entry stays as it was.
    const bool adjust = st_.menus.adjust;
    main_.SetMenuStates();
    // SetMenuStates works the menu flags out afresh, so the saved adjustment flag can only be put
    // back after it, and ShowMenus must follow to bring it to the menus.
    st_.menus.adjust = adjust;
    main_.ShowMenus();
}

} // namespace quendle
