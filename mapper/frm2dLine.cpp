// SPDX-License-Identifier: GPL-3.0-or-later
#include "frm2dLine.h"

#include "common/helpwindow.h"
#include "forms/accessible_names.h"
#include "forms/controls.h"
#include "mapper/transect_plot_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace mapper {

// Lets the user pick up to four data columns, each with a row number, plus drawing options, and
// hands the result to a plot window. formLoad replaces the shared TransectSetup and fills the
// lists; from then on the combo and option handlers write into it at each click, with ComboChoice
// remembering the last column of each combo so that NumSeries can be kept in step. Command5_Click
// counts the series afresh, stores them in st_.data, closes the window and calls setUpDone, while
// Command6_Click closes and calls setUpCancelled. Initializing needs at least one column and a
// plot direction.
frm2dLine::frm2dLine(MapState& state, TransectPlotView& plot)
    : forms::FormWindow(*plot.openerWidget()), st_(state), plot_(plot) {
    setObjectName("frm2dLine");
    setWindowTitle("1D Line Plot Initialization");
    buildControls();
    setClientSizeTwips(7875, 8370);
    // The column lists and line count are copies of the table: a new table closes the window.
    holdData(kind::All);
}

// Creates the controls and connects their signals, but sets no starting values; formLoad does that
// and relies on every pointer assigned here.
void frm2dLine::buildControls() {
    Frame1 = place(new QGroupBox("Y-Axis (Line Plot) Variables"), "Frame1", 240, 120, 7395, 2760);
    Label2 = place(new QLabel("Variable"), "Label2", 240, 300, 3000, 255, Frame1);
    Label1 = place(new QLabel("Row #"), "Label1", 4560, 300, 1200, 255, Frame1);
    const char* comboTip[4] = {
        " select 1st data column to plot ", " select 2nd data column to plot ",
        " select 3rd data column to plot ", " select 4th data column to plot "};
    for (int i = 0; i < 4; ++i) {
        // The four rows start at 660, 1155, 1650 and 2145; the last ends at 2460, inside the
        // frame's height of 2760.
        const int top = 660 + 495 * i;
        const std::string combo = "Combo1_" + std::to_string(i);
        const std::string text = "Text1_" + std::to_string(i);
        // The underscore keeps the row buttons (Command1_0 to Command4_1) apart from Command5 and
        // Command6 below.
        const std::string cmd = "Command" + std::to_string(i + 1) + "_";
        Combo1[static_cast<std::size_t>(i)] =
            place(new forms::ComboBox, combo.c_str(), 240, top, 3960, 315, Frame1);
        Combo1[static_cast<std::size_t>(i)]->setToolTip(comboTip[i]);
        // One heading serves all four rows, so each list gets its own accessible name, "Variable
        // 1" to "Variable 4".
        forms::nameByUnshownLabel(Combo1[static_cast<std::size_t>(i)],
                                  QString("%1 %2").arg(Label2->text()).arg(i + 1));
        // b[0] steps the row number down and b[1] steps it up; the same 0 or 1 reaches
        // Command_Click as its index.
        auto& b = RowButton[static_cast<std::size_t>(i)];
        b[0] = place(new QPushButton("<<"), (cmd + "0").c_str(), 4380, top, 540, 315, Frame1);
        b[0]->setToolTip(" decrement row number ");
        Text1[static_cast<std::size_t>(i)] =
            place(new forms::TextBox, text.c_str(), 5040, top, 1080, 315, Frame1);
        Text1[static_cast<std::size_t>(i)]->setToolTip(" enter row # here ");
        Text1[static_cast<std::size_t>(i)]->setAccessibleName(
            QString("%1 %2").arg(Label1->text()).arg(i + 1));
        b[1] = place(new QPushButton(">>"), (cmd + "1").c_str(), 6240, top, 540, 315, Frame1);
        b[1]->setToolTip(" increment row number ");
        // The handlers capture i by value, since the loop variable is gone by the time a signal
        // arrives.
        connect(Combo1[static_cast<std::size_t>(i)], &forms::ComboBox::Click, this,
                [this, i] { Combo1_Click(i); });
        connect(Text1[static_cast<std::size_t>(i)], &forms::TextBox::Change, this,
                [this, i] { Text1_Change(i); });
        for (int k = 0; k < 2; ++k)
            connect(b[static_cast<std::size_t>(k)], &QPushButton::clicked, this,
                    [this, i, k] { Command_Click(i, k); });
    }

    // One framed pair of options. frame points to the member pointer, so that the loop below can
    // store the new group box in it; first is the number of the upper option, and the lower one is
    // first + 1.
    struct Pair {
        QGroupBox** frame;
        const char *name, *caption, *tip;
        int left, top, width;
        int first;
        const char *a, *b, *tipA, *tipB;
    };
    // The first numbers 1, 3, 5, 7 and 9 spread the pairs over Option[1..10]. Option_Click finds
    // the partner of an option by odd and even, so a new pair must start at an odd number.
    const Pair pairs[] = {
        {&Frame2, "Frame2", "Line Color", " specify line colors here ", 240, 3000, 3600, 1,
         "Different color for each line", "Same color for each line", nullptr, nullptr},
        {&Frame3, "Frame3", "Line Style", " specify line styles here ", 4035, 3000, 3600, 3,
         "Same style for each line", "Different style for each line", nullptr, nullptr},
        {&Frame4, "Frame4", "X-Axis Variable", nullptr, 240, 4200, 7395, 5,
         "Plot Data using X-coordinate Locations", "Plot Data using Y-coordinate Locations",
         " indicates an east-west transect direction  ",
         " indicates a north-south transect direction "},
        {&Frame5, "Frame5", "Show Symbols", " indicate whether symbols should be displayed ", 240,
         5400, 3600, 7, "Yes", "No", nullptr, nullptr},
        {&Frame6, "Frame6", "Symbol Style", " specify symbol styles here ", 4035, 5400, 3600, 9,
         "Different symbol for each line", "Same symbol for each line", nullptr, nullptr},
    };
    for (const Pair& p : pairs) {
        *p.frame = place(new QGroupBox(p.caption), p.name, p.left, p.top, p.width, 1080);
        if (p.tip)
            (*p.frame)->setToolTip(p.tip);
        for (int k = 0; k < 2; ++k) {
            // For the X-axis frame, first is 5: k = 0 makes Option5 (X) and k = 1 makes Option6
            // (Y).
            const int n = p.first + k;
            const std::string name = "Option" + std::to_string(n);
            auto* o = place(new forms::OptionButton(k == 0 ? p.a : p.b), name.c_str(), 180,
                            300 + 360 * k, p.width - 300, 300, *p.frame);
            if (const char* tip = k == 0 ? p.tipA : p.tipB)
                o->setToolTip(tip);
            Option[static_cast<std::size_t>(n)] = o;
            connect(o, &forms::OptionButton::Click, this, [this, n] { Option_Click(n); });
        }
    }

    Command5 = place(new QPushButton("Initialize Plot"), "Command5", 240, 6720, 2760, 495);
    Command5->setToolTip(" initialize the line plot using the above selections ");
    Command6 = place(new QPushButton("Cancel"), "Command6", 3240, 6720, 2760, 495);
    Command6->setToolTip(" exit without initializing a line plot ");
    CHelp = place(new QPushButton("H"), "CHelp", 7155, 6720, 480, 495);
    CHelp->setToolTip(" OnLine Help... ");
    connect(Command5, &QPushButton::clicked, this, &frm2dLine::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frm2dLine::Command6_Click);
    connect(CHelp, &QPushButton::clicked, this, &frm2dLine::CHelp_Click);
}

// Puts the window back to its starting state: no column chosen, row number 1 everywhere, and
// column lists taken from the current table.
void frm2dLine::formLoad() {
    // Has to precede the list selections below: with "None" remembered, a Click they raise for
    // "None" leaves NumSeries as it is.
    ComboChoice.fill("None");
    for (forms::ComboBox* c : Combo1) {
        // Clearing and filling a combo box moves its current item, which must not pass for a
        // choice by the user.
        c->blockSignals(true);
        c->clear();
        c->addItem("None");
        for (int k = 0; k < st_.data.ColCount; ++k)
            c->addItem(QString::fromStdString(st_.data.ColLabel[static_cast<std::size_t>(k)]));
        c->blockSignals(false);
    }
    for (int i = 0; i < 4; ++i)
        Combo1[static_cast<std::size_t>(i)]->setListIndex(0);
    // Replaced only after the lists are set, so that nothing their handlers did to the old setup
    // carries over.
    st_.transect = TransectSetup{};
    for (int i = 0; i < 4; ++i) {
        const auto u = static_cast<std::size_t>(i);
        setRowText(i, "1");
        Text1[u]->setVisible(false);
        // Comes after setRowText, because Text1_Change may have switched this button on: with a
        // LineCount of 1, the text "1" counts as the last row there.
        RowButton[u][0]->setEnabled(false);
        RowButton[u][0]->setVisible(false);
        RowButton[u][1]->setVisible(false);
    }
    Command5->setEnabled(false);
    Label1->setVisible(false);
    // The options that start chosen; neither 5 nor 6 is among them, so the plot direction is left
    // for the user to pick.
    for (int n : {1, 4, 7, 9})
        Option[static_cast<std::size_t>(n)]->setChecked(true);
    Option[5]->clear();
    for (int n = 1; n <= 10; ++n)
        forms::markChosen(Option[static_cast<std::size_t>(n)],
                          n == 1 || n == 4 || n == 7 || n == 9);
}

void frm2dLine::setRowText(int index, const QString& text) {
    // The same text again is no change and runs no validation.
    forms::TextBox* t = Text1[static_cast<std::size_t>(index)];
    if (t->text() != text)
        t->setText(text);
}

// Brings the row heading and the initialize button in line with NumSeries, so callers must update
// the count first. With columns chosen but no direction yet, neither branch applies and the button
// stays as it was.
void frm2dLine::updateInitialize() {
    TransectSetup& s = st_.transect;
    if (s.NumSeries == 0) {
        Label1->setVisible(false);
        Command5->setEnabled(false);
    } else if (s.PlotByX || s.PlotByY) {
        Command5->setEnabled(true);
    }
}

// Shows or hides the row controls of one combo and adjusts the series count by comparing the new
// choice with the remembered one.
void frm2dLine::Combo1_Click(int index) {
    const auto u = static_cast<std::size_t>(index);
    const std::string choice = Combo1[u]->currentText().toStdString();
    int& n = st_.transect.NumSeries;
    if (choice != "None") {
        Label1->setVisible(true);
        Text1[u]->setVisible(true);
        RowButton[u][0]->setVisible(true);
        RowButton[u][1]->setVisible(true);
        forms::focusNextStep(Text1[u]);
        // Only a step from "None" to a column adds a series. Going from "None" to one column, then
        // to another, then back to "None" takes the count from 0 to 1, leaves it at 1, and returns
        // it to 0.
        if (ComboChoice[u] == "None")
            ++n;
    } else {
        Text1[u]->setVisible(false);
        RowButton[u][0]->setVisible(false);
        RowButton[u][1]->setVisible(false);
        if (ComboChoice[u] != "None")
            --n;
    }
    updateInitialize();
    // Stored last, since the comparisons above need the previous choice.
    ComboChoice[u] = choice;
    LastComboIndex = index;
}

// Steps a row number by one within 1..LineCount and switches off the button that has reached its
// end. Text that is no number counts as 0, so stepping up from it gives 1.
void frm2dLine::Command_Click(int row, int index) {
    const auto u = static_cast<std::size_t>(row);
    const double v = rt::parseNumber(Text1[u]->text().toStdString()).value_or(0);
    const int lines = st_.data.LineCount;
    QPushButton* down = RowButton[u][0];
    QPushButton* up = RowButton[u][1];
    if (index == 1) {
        // With 5 lines, 4 may still step to 5, but anything above 4 stays as it is and only the
        // buttons change.
        if (v > lines - 1) {
            down->setEnabled(true);
            up->setEnabled(false);
            return;
        }
        down->setEnabled(true);
        up->setEnabled(true);
        if (v + 1 == lines)
            up->setEnabled(false);
        setRowText(row, QString::fromStdString(rt::shortNumber(v + 1)));
    } else {
        if (v < 2) {
            down->setEnabled(false);
            up->setEnabled(true);
            return;
        }
        down->setEnabled(true);
        up->setEnabled(true);
        // Stepping from 2 to 1 reaches the first row, so there is nothing further down.
        if (v - 1 == 1)
            down->setEnabled(false);
        setRowText(row, QString::fromStdString(rt::shortNumber(v - 1)));
    }
}

// Keeps the row number within 1..LineCount while it is typed. A correction made through setRowText
// raises Change again and runs this handler a second time on the corrected text; that ends because
// setRowText ignores equal text.
void frm2dLine::Text1_Change(int index) {
    const auto u = static_cast<std::size_t>(index);
    QPushButton* down = RowButton[u][0];
    QPushButton* up = RowButton[u][1];
    const int lines = st_.data.LineCount;
    const auto v = rt::parseNumber(Text1[u]->text().trimmed().toStdString());
    auto& d = st_.dialogs();
    if (!v) {
        d.beep();
        // The buttons are not set here; the nested call for "1" does that.
        setRowText(index, "1");
    } else if (*v >= lines) {
        down->setEnabled(true);
        up->setEnabled(false);
        // Reaching the last row is fine, going past it is not: with 12 lines, 15 beeps and becomes
        // 12, while 12 itself is accepted silently.
        if (*v > lines)
            d.beep();
        setRowText(index, QString::number(lines));
    } else if (*v > 1) {
        down->setEnabled(true);
        up->setEnabled(true);
    } else {
        down->setEnabled(false);
        up->setEnabled(true);
        if (*v < 1)
            d.beep();
        setRowText(index, "1");
    }
}

void frm2dLine::Command5_Click() {
    TransectSetup& s = st_.transect;
    // Counted anew from the lists, because the count also serves as the index of the next series
    // slot.
    s.NumSeries = 0;
    for (int i = 0; i < 4; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Covers "None" at index 0 as well as no selection at -1. Skipped rows leave no gap:
        // choices in the first and third row become series 1 and 2.
        if (Combo1[u]->currentIndex() <= 0)
            continue;
        const auto v = rt::parseNumber(Text1[u]->text().trimmed().toStdString());
        if (!v || *v < 1 || *v > st_.data.LineCount) {
            st_.dialogs().msgBox("Invalid Row Number(s)", forms::Buttons::OK, "TAVO-Lorvane");
            // Returns before close(), so the window stays open for a correction.
            return;
        }
        ++s.NumSeries;
        const auto n = static_cast<std::size_t>(s.NumSeries);
        // "None" takes index 0, so the list index is already the data column number counted from
        // 1.
        st_.data.SeriesCol[n] = Combo1[u]->currentIndex();
        // Fractions such as 2.5 pass the typing check, hence the rounding. It cannot leave the
        // range just tested, as both limits are whole numbers: with 12 lines, 11.6 becomes 12.
        st_.data.SeriesLine[n] = static_cast<int>(std::nearbyint(*v));
    }
    close();
    // Called once the series are stored, and only if there is still a plot window to tell.
    if (TransectPlotView* m = plot_.get())
        m->setUpDone();
}

void frm2dLine::Command6_Click() {
    // Options clicked so far are already in st_.transect, and cancelling does not undo them here.
    close();
    if (TransectPlotView* m = plot_.get())
        m->setUpCancelled();
}

void frm2dLine::CHelp_Click() {
    common::ShowHelpDoc(st_, "24");
}

// Marks the clicked option, unmarks its partner and writes the pair's meaning into the shared
// setup at once.
void frm2dLine::Option_Click(int n) {
    TransectSetup& s = st_.transect;
    // Odd numbers pair with the next one and even numbers with the one before: 5 gives 6, and 6
    // gives 5.
    const int partner = n % 2 == 1 ? n + 1 : n - 1;
    forms::markChosen(Option[static_cast<std::size_t>(n)], true);
    forms::markChosen(Option[static_cast<std::size_t>(partner)], false);
    switch (n) {
    case 1:
    case 2:
        s.SameLineColor = n == 2;
        break;
    case 3:
    case 4:
        // Here the first option of the pair means "same", the other way round from the colour pair
        // above.
        s.SameLineStyle = n == 3;
        break;
    case 5:
    case 6:
        s.PlotByX = n == 5;
        s.PlotByY = n == 6;
        // Covers a direction picked after the columns; for the opposite order updateInitialize
        // enables the button.
        if (s.NumSeries > 0)
            Command5->setEnabled(true);
        break;
    case 7:
    case 8:
        s.ShowSymbols = n == 7;
        // The symbol styles matter only while symbols are shown.
        Frame6->setVisible(n == 7);
        break;
    default:
        s.SameSymbol = n == 10;
        break;
    }
}

// A window left open for the next plot window works for that one.
void frm2dLine::setPlot(TransectPlotView& plot) {
    // Command5_Click and Command6_Click report through plot_, so from here on they reach the new
    // plot.
    plot_.set(plot);
    worksFor(*plot.openerWidget());
}

} // namespace mapper
