// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmCreateColumn.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "mapper/columns/columns.h"
#include "mapper/main_view.h"
#include "runtime/convert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace mapper {

namespace {

constexpr const char* Title = "TAVO-Lorvane";
// Used twice: as the refusal when the table is already full, and as a notice after the column that
// fills it.
constexpr const char* MaximumReached =
    "Maximum column count reached.  No more columns can be created.";
// The window has one row of controls per column, and the loops and name tables below are written
// for ten. A higher limit needs all of them, and the frame's height, changed together.
constexpr int MaxColumns = 10;

} // namespace

frmCreateColumn::frmCreateColumn(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmCreateColumn");
    setWindowTitle("Create a New Data Column");
    setClientSizeTwips(7200, 6900);

    Frame1 = place(new QGroupBox("New Column Type"), "Frame1", 120, 120, 6960, 1020);
    Option1 = place(
        new forms::OptionButton("Ratio Estimates (for profile shape and/or ratio maps, etc.)"),
        "Option1", 120, 300, 6720, 300, Frame1);
    Option1->setToolTip(" create a new clumn from a ratio of existing columns  ");
    Option2 = place(
        new forms::OptionButton("Linear Estimates (for depth averaging, depth differencing, etc.)"),
        "Option2", 120, 630, 6720, 300, Frame1);
    Option2->setToolTip(" create a new column from a linear weighting of existing columns ");

    Frame2 = place(new QGroupBox("Specify Weighting Constants"), "Frame2", 120, 1260, 6960, 4260);
    Frame2->setToolTip(" specify the appropriate column weights here ");
    Label2 = place(new QLabel("Column Labels:"), "Label2", 120, 300, 2880, 255, Frame2);
    Label3 = place(new QLabel("Weights:"), "Label3", 3120, 300, 1800, 255, Frame2);
    Label4 = place(new QLabel("Weights:"), "Label4", 5040, 300, 1800, 255, Frame2);
    static const char* l1[10] = {"Label1_0", "Label1_1", "Label1_2", "Label1_3", "Label1_4",
                                 "Label1_5", "Label1_6", "Label1_7", "Label1_8", "Label1_9"};
    static const char* t1[10] = {"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4",
                                 "Text1_5", "Text1_6", "Text1_7", "Text1_8", "Text1_9"};
    static const char* t2[10] = {"Text2_0", "Text2_1", "Text2_2", "Text2_3", "Text2_4",
                                 "Text2_5", "Text2_6", "Text2_7", "Text2_8", "Text2_9"};
    // Builds all ten rows whatever the table holds; formLoad then shows those that have a column.
    for (std::size_t i = 0; i < 10; ++i) {
        // Rows are 360 apart: row 0 starts at 600 and row 9 at 3840, where its box ends at 4155,
        // just inside the frame's height of 4260. The label sits 30 lower than the boxes to line
        // up with their text.
        const int top = 600 + 360 * static_cast<int>(i);
        Label1[i] = place(new QLabel, l1[i], 120, top + 30, 2880, 255, Frame2);
        Text1[i] = place(new forms::TextBox, t1[i], 3120, top, 1800, 315, Frame2);
        Text2[i] = place(new forms::TextBox, t2[i], 5040, top, 1800, 315, Frame2);
        Text1[i]->setMaxLength(16);
        Text2[i]->setMaxLength(16);
        // The spoken names count columns from 1, while i counts from 0.
        Text1[i]->setAccessibleName(QString("Weight of column %1").arg(i + 1));
        Text2[i]->setAccessibleName(QString("Denominator weight of column %1").arg(i + 1));
        connect(Text1[i], &forms::TextBox::Change, this, &frmCreateColumn::Text1_Change);
        connect(Text2[i], &forms::TextBox::Change, this, &frmCreateColumn::Text2_Change);
    }

    Frame3 = place(new QGroupBox("New Column Label"), "Frame3", 120, 5640, 4560, 1140);
    Label11 = place(new QLabel("Enter label for the new column:"), "Label11", 120, 300, 4320, 255,
                    Frame3);
    Text3 = place(new forms::TextBox, "Text3", 120, 630, 3000, 315, Frame3);
    Text3->setMaxLength(16);
    Text3->setToolTip(" type in the new column label here ");

    Command1 = place(new QPushButton("Apply"), "Command1", 4800, 5760, 1080, 435);
    Command1->setToolTip(" create the new data column defined above ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 6000, 5760, 1080, 435);
    Command2->setToolTip(" exit without creating a new data column ");
    CHelp = place(new QPushButton("H"), "CHelp", 6480, 6300, 600, 435);
    CHelp->setToolTip(" OnLine Help... ");

    // Must be connected before formLoad, whose select() call relies on Option1_Click to set up the
    // ratio mode.
    connect(Option1, &forms::OptionButton::Click, this, &frmCreateColumn::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmCreateColumn::Option2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCreateColumn::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCreateColumn::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmCreateColumn::CHelp_Click);
    // The weight boxes stand for the columns as loaded; a new table or column makes them wrong.
    holdData(kind::All);
}

// Clears and hides every row first and then shows one per data column, so with three columns rows
// 0 to 2 appear and the other seven stay hidden.
void frmCreateColumn::formLoad() {
    const QColor blue = forms::qbColor(9);
    for (std::size_t i = 0; i < 10; ++i) {
        for (forms::TextBox* t : {Text1[i], Text2[i]}) {
            t->clear();
            forms::setForeColour(t, blue);
            t->setVisible(false);
        }
        Label1[i]->setVisible(false);
    }
    Text3->clear();
    forms::setForeColour(Text3, blue);
    const MapData& d = st_.data;
    // The first bound protects the ten controls and the second the labels, which exist only for
    // ColCount columns.
    for (std::size_t i = 0; i < 10 && static_cast<int>(i) < d.ColCount; ++i) {
        Label1[i]->setText(QString::fromStdString(d.ColLabel[i]));
        for (QWidget* w : {static_cast<QWidget*>(Label1[i]), static_cast<QWidget*>(Text1[i]),
                           static_cast<QWidget*>(Text2[i])})
            w->setVisible(true);
    }
    // Starts in ratio mode. It comes last because its Click handler shows the denominator boxes,
    // which the loop at the top hides.
    Option1->select();
}

void frmCreateColumn::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    forms::focusNextStep(Text1[0]);
    Label4->setVisible(true);
    // Shows only the boxes that belong to a data column; the rest stay hidden from formLoad.
    for (std::size_t i = 0; i < 10 && static_cast<int>(i) < st_.data.ColCount; ++i)
        Text2[i]->setVisible(true);
}

// The denominator boxes are hidden but not cleared, so their weights are back when the user
// returns to the ratio. Until then Command1_Click does not read them.
void frmCreateColumn::Option2_Click() {
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, true);
    forms::focusNextStep(Text1[0]);
    Label4->setVisible(false);
    for (std::size_t i = 0; i < 10 && static_cast<int>(i) < st_.data.ColCount; ++i)
        Text2[i]->setVisible(false);
}

// Only reports. Each caller has to return by itself, and the window stays open with its entries.
void frmCreateColumn::refuse(const char* message) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(message, forms::Buttons::OK, Title);
}

// Gives false after it has shown the message, so the caller just returns. In that case value is
// not written, and the bad box is emptied and gets the focus.
bool frmCreateColumn::readWeight(forms::TextBox* box, double& value) {
    // An empty box means weight 0. The 0 is written into the box so that the user sees what was
    // used.
    if (box->text().isEmpty())
        box->setText("0");
    const auto v = rt::parseNumber(box->text().toStdString());
    if (!v) {
        refuse("Error! 1 or more entered weight value are not numeric.");
        box->clear();
        forms::focusNextStep(box);
        return false;
    }
    value = *v;
    return true;
}

// Does all its checks and computes the whole column before it touches the table, so a refusal
// leaves the table as it was. The order also decides which message appears when several things are
// wrong: full table, missing label, weights, then a zero denominator.
void frmCreateColumn::Command1_Click() {
    MapData& d = st_.data;
    // The menu that opens this window goes off at ten columns, but another window (the EM
    // filter) may add columns while this one is open: the table never grows past ten.
    if (d.ColCount >= MaxColumns) {
        refuse(MaximumReached);
        return;
    }
    if (Text3->text().isEmpty()) {
        refuse("Error! The new column name has not been specified.");
        return;
    }
    const bool ratio = Option1->isChecked();
    // At most nine after the check above, so j stays inside the ten weight boxes.
    const auto n = static_cast<std::size_t>(d.ColCount);
    // Without a ratio b has no elements, so each later use of it has to test ratio first.
    std::vector<double> a(n), b(ratio ? n : 0);
    // Stops at the first bad box, so one click shows one message. In ratio mode both weights of a
    // column are read before the next column.
    for (std::size_t j = 0; j < n; ++j) {
        if (!readWeight(Text1[j], a[j]))
            return;
        if (ratio && !readWeight(Text2[j], b[j]))
            return;
    }
    // Looks at the weights only, not at the data. Weights of 0 and 1e-9 are refused, while 1 and
    // -1 pass even if the two columns happen to be equal.
    if (isDegenerate(a) || (ratio && isDegenerate(b))) {
        refuse("Error! The current weights will result in a degenerate column (i.e., all "
               "values will equal 0).");
        return;
    }
    std::vector<double> values;
    if (ratio) {
        // A denominator can still be zero in a single row although its weights are not: 1 and -1
        // give 0 where two columns hold the same value.
        auto v = ratioColumn(d.DataMat, d.RowCount, a, b);
        if (!v) {
            refuse("Error! The denominator value equals 0.  Please re-enter the denominator "
                   "weights.");
            // Only the denominator weights are cleared; the numerator weights and the label stay
            // for the next try.
            for (std::size_t j = 0; j < n; ++j)
                Text2[j]->clear();
            forms::focusNextStep(Text2[0]);
            return;
        }
        values = std::move(*v);
    } else {
        values = linearColumn(d.DataMat, d.RowCount, a);
    }

    // Raises ColCount, so from here on n is the old count and the check below sees the new one.
    appendColumn(d, Text3->text().toStdString(), values);
    // The count was below ten and grew by one, so testing for equality is enough. The tenth column
    // turns off both menu entries that add columns.
    if (d.ColCount == MaxColumns) {
        main_.enableEntry(Entry::CreateColumn, false);
        main_.enableEntry(Entry::FilterEM, false);
        st_.dialogs().msgBox(MaximumReached, forms::Buttons::OK, Title);
    }
    // Must follow the append, so that the main window shows the new label too.
    main_.showColumnLabels();
    // Every other window that holds the old shape closes or refreshes; this one closes itself.
    st_.dataChanged(kind::Columns, this);
    // Closes the window only if the notice above has not already unloaded it.
    if (!isUnloaded())
        close();
}

// There is nothing to undo, since only a completed Command1_Click changes the table.
void frmCreateColumn::Command2_Click() {
    close();
}

void frmCreateColumn::CHelp_Click() {
    common::ShowHelpDoc(st_, "26");
}

} // namespace mapper
