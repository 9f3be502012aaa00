// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAdjustData.h"

#include "column_stats.h"
#include "common/helpwindow.h"
#include "forms/controls.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace quendle {

namespace {

// Lets the user edit the EM readings in the shared store and shows what the edit did to the
// figures. The constructor builds the controls, and both loading and a change of the held data run
// startOver, which resets the inputs and fills the statistics. A click on an option goes through
// choose, which swaps the input boxes. Compute then reads the checked option, validates its boxes,
// and passes the numbers to AddConstant or to ScaleEM1 and ScaleEM2. These write to the store and
// announce the change, after which the labels are refilled from the store.
constexpr const char* Title = "TAVO-Quendle";
constexpr const char* NotAvailable = "n/a";
// Smallest scale factor accepted. The test is "less than", so 0.01 itself passes, while zero,
// which would wipe out the readings, and negative factors, which would flip their sign, are
// refused.
constexpr double MinScale = 0.01;

// Counts come through here as well: they widen to double, and the pattern "0" shows them without
// decimals.
QString number(double v, const char* pattern) {
    return QString::fromStdString(rt::format(v, pattern));
}

} // namespace

// The window keeps references to state and main, so both must outlive it. Numbers passed to place
// are left, top, width and height in twips. Each block hangs off the one above: the table ends at
// 900 + 6 * 300 + 60 = 2760, the estimates start at 3000, the options at 3840 and the buttons at
// 5700, so a new table row moves everything below it.
frmAdjustData::frmAdjustData(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmAdjustData");
    setWindowTitle("EM-38 Data Adjustment Window");

    Label6 = place(new QLabel("EM-38 Summary Statistics"), "Label6", 240, 120, 5160, 285);
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);
    Label6->setAlignment(Qt::AlignCenter);

    // The table: row heads, then one column of values per signal.
    constexpr int headL = 600, headW = 1560, col1L = 2280, col2L = 3720, colW = 1320;
    constexpr int headsTop = 540, firstRow = 900, rowH = 300;
    lblEC1 = place(new QLabel("EM1"), "lblEC1", col1L, headsTop, colW, 285);
    lblEC2 = place(new QLabel("EM2"), "lblEC2", col2L, headsTop, colW, 285);
    for (QLabel* l : {lblEC1, lblEC2})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The order of these heads is the row order that the value labels and displayStats follow;
    // moving one means moving all three.
    const char* heads[] = {
        "sample size:", "mean:", "std.dev:", "minimum:", "maximum:", "count <= 0:"};
    const char* headNames[] = {"Label7", "Label1", "Label2", "Label3", "Label4", "Label5"};
    std::array<QLabel*, 6> headLabels{};
    for (int i = 0; i < 6; ++i)
        headLabels[i] =
            place(new QLabel(heads[i]), headNames[i], headL, firstRow + rowH * i, headW, 285);
    // Label7 heads the first row and Label1 to Label5 follow, so the numbers in the names do not
    // match the rows.
    Label7 = headLabels[0], Label1 = headLabels[1], Label2 = headLabels[2];
    Label3 = headLabels[3], Label4 = headLabels[4], Label5 = headLabels[5];
    // Builds one signal's six value labels on the same tops as the row heads and returns them from
    // the top row down.
    auto values = [&](const char* const names[6], int left) {
        std::array<QLabel*, 6> out{};
        for (int i = 0; i < 6; ++i) {
            out[i] = place(new QLabel, names[i], left, firstRow + rowH * i, colW, 285);
            out[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return out;
    };
    // The last letter tells the row: n count, u mean, s standard deviation, m minimum, x maximum,
    // z readings at or below zero.
    const char* e1[] = {"lble1n", "lble1u", "lble1s", "lble1m", "lble1x", "lble1z"};
    const char* e2[] = {"lble2n", "lble2u", "lble2s", "lble2m", "lble2x", "lble2z"};
    const auto v1 = values(e1, col1L), v2 = values(e2, col2L);
    lble1n = v1[0], lble1u = v1[1], lble1s = v1[2], lble1m = v1[3], lble1x = v1[4], lble1z = v1[5];
    lble2n = v2[0], lble2u = v2[1], lble2s = v2[2], lble2m = v2[3], lble2x = v2[4], lble2z = v2[5];

    // Frame of the table: top, under the heads, bottom; left, after the row heads, between
    // the signals, right; and a second rule under the heads.
    const int tableL = 480, tableR = 5280, tableT = 480, tableB = firstRow + rowH * 6 + 60;
    struct L {
        int l, t, w, h;
    };
    // The right-hand rule is 15 longer than the other uprights so that it closes the corner with
    // the bottom rule.
    const L lines[8] = {
        {tableL, tableT, tableR - tableL, 15},      {tableL, headsTop + 315, tableR - tableL, 15},
        {tableL, tableB, tableR - tableL, 15},      {tableL, tableT, 15, tableB - tableT},
        {col1L - 60, tableT, 15, tableB - tableT},  {col2L, tableT, 15, tableB - tableT},
        {tableR, tableT, 15, tableB - tableT + 15}, {tableL, headsTop + 345, tableR - tableL, 15}};
    for (int i = 0; i < 8; ++i) {
        auto* f = place(new QFrame, ("Line" + std::to_string(i + 1)).c_str(), lines[i].l,
                        lines[i].t, lines[i].w, lines[i].h);
        // A height of 15 marks a horizontal rule. The uprights are 2280 or 2295 high, so the test
        // tells them apart as long as no upright is that short.
        f->setFrameShape(lines[i].h == 15 ? QFrame::HLine : QFrame::VLine);
        f->setFrameShadow(QFrame::Plain);
        Lines[static_cast<std::size_t>(i)] = f;
    }

    const int estTop = tableB + 240;
    lblScap = place(new QLabel("Estimated EM2 Shift Factor:"), "lblScap", headL, estTop, 3000, 285);
    lblShift = place(new QLabel, "lblShift", col2L, estTop, colW, 285);
    lblRcap = place(new QLabel("Mean EM2/EM1 Ratio:"), "lblRcap", headL, estTop + 330, 3000, 285);
    lblRatio = place(new QLabel, "lblRatio", col2L, estTop + 330, colW, 285);
    for (QLabel* l : {lblShift, lblRatio})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const int optTop = estTop + 840;
    optAddEM1 = place(new forms::OptionButton("Add/subtract constant to/from EM1"), "optAddEM1",
                      240, optTop, 3960, 300);
    txtAdjEC1 = place(new forms::TextBox, "txtAdjEC1", 4320, optTop - 15, 1200, 315);
    // The box has no label of its own, so assistive tools get the caption of the option it belongs
    // to.
    txtAdjEC1->setAccessibleName(optAddEM1->text());
    optAddEM2 = place(new forms::OptionButton("Add/subtract constant to/from EM2"), "optAddEM2",
                      240, optTop + 420, 3960, 300);
    txtAdjEC2 = place(new forms::TextBox, "txtAdjEC2", 4320, optTop + 405, 1200, 315);
    txtAdjEC2->setAccessibleName(optAddEM2->text());
    optScale = place(new forms::OptionButton("Scale EM Data Column(s)"), "optScale", 240,
                     optTop + 840, 3960, 300);
    lblEM1 = place(new QLabel("EM1:"), "lblEM1", 600, optTop + 1260, 540, 285);
    txtScale1 = place(new forms::TextBox, "txtScale1", 1140, optTop + 1245, 1080, 315);
    txtScale1->setAccessibleName("EM1 scale factor");
    lblEM2 = place(new QLabel("EM2:"), "lblEM2", 2520, optTop + 1260, 540, 285);
    txtScale2 = place(new forms::TextBox, "txtScale2", 3060, optTop + 1245, 1080, 315);
    txtScale2->setAccessibleName("EM2 scale factor");

    const int cmdTop = optTop + 1860;
    cmdCompute = place(new QPushButton("Compute"), "cmdCompute", 1080, cmdTop, 1440, 420);
    cmdCompute->setDefault(true);
    cmdFinished = place(new QPushButton("Finished"), "cmdFinished", 2760, cmdTop, 1440, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 5100, cmdTop, 420, 420);

    connect(optAddEM1, &forms::OptionButton::Click, this, &frmAdjustData::optAddEM1_Click);
    connect(optAddEM2, &forms::OptionButton::Click, this, &frmAdjustData::optAddEM2_Click);
    connect(optScale, &forms::OptionButton::Click, this, &frmAdjustData::optScale_Click);
    connect(cmdCompute, &QPushButton::clicked, this, &frmAdjustData::cmdCompute_Click);
    connect(cmdFinished, &QPushButton::clicked, this, &frmAdjustData::cmdFinished_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmAdjustData::cmdHelp_Click);
    setClientSizeTwips(5760, cmdTop + 600);
    // Its statistics and its EM2 action are those of the sites it shows.
    holdData(kind::Sites | kind::Readings);
}

void frmAdjustData::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 900);
    startOver();
}

// The mask of kinds is ignored, because new sites and new readings both make the typed values and
// the figures on view out of date.
void frmAdjustData::heldDataChanged(unsigned) {
    // Other sites or readings: the window starts over on them, as a fresh one would.
    startOver();
}

// Enables the EM2 option before anything else, since an earlier data set without a second signal
// may have left it disabled. DisplayNoEM2 at the end disables it again if the current store has
// none.
void frmAdjustData::startOver() {
    optAddEM2->setEnabled(true);
    for (forms::TextBox* t : {txtAdjEC1, txtAdjEC2, txtScale1, txtScale2})
        t->clear();
    // The first action is chosen without its click: the boxes are already as it leaves them.
    optAddEM1->setChecked(true);
    forms::markChosen(optAddEM1, true);
    forms::markChosen(optAddEM2, false);
    forms::markChosen(optScale, false);
    txtAdjEC1->setVisible(true);
    // The casts give the braced list a single element type; with text boxes and labels mixed, the
    // loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(txtAdjEC2), static_cast<QWidget*>(txtScale1),
                       static_cast<QWidget*>(txtScale2), static_cast<QWidget*>(lblEM1),
                       static_cast<QWidget*>(lblEM2)})
        w->setVisible(false);
    DisplayEM1Stats();
    if (st_.store.HasEM2) {
        DisplayEM2Stats();
        DisplayShiftEstimate();
    } else {
        DisplayNoEM2();
    }
}

// Fills one signal's column of the table. The labels must come in row order: count, mean, standard
// deviation, minimum, maximum, count at or below zero. For readings 1, 2, 3 they show 3, 2.00,
// 1.00, 1.00, 3.00 and 0.
void frmAdjustData::displayStats(int column, const std::array<QLabel*, 6>& labels) {
    const SignalStore& s = st_.store;
    labels[0]->setText(number(s.SiteCount(), "0"));
    // With fewer than two sites there is no spread to show, and one reading is no summary.
    if (s.SiteCount() < 2) {
        // Starts at 1 because the count in label 0 is valid for any number of sites, none
        // included.
        for (std::size_t i = 1; i < labels.size(); ++i)
            labels[i]->setText(NotAvailable);
    } else {
        const ColumnRangeResult range = ColumnRange(s, column);
        const ColumnMeanSDResult ms = ColumnMeanSD(s, column);
        labels[1]->setText(number(ms.mean, "0.00"));
        labels[2]->setText(number(ms.sd, "0.00"));
        labels[3]->setText(number(range.minimum, "0.00"));
        labels[4]->setText(number(range.maximum, "0.00"));
        labels[5]->setText(number(range.nonPositive, "0"));
    }
    for (QLabel* l : labels)
        forms::repaintNow(l);
}

void frmAdjustData::DisplayEM1Stats() {
    displayStats(ColEM1, {lble1n, lble1u, lble1s, lble1m, lble1x, lble1z});
}

void frmAdjustData::DisplayEM2Stats() {
    displayStats(ColEM2, {lble2n, lble2u, lble2s, lble2m, lble2x, lble2z});
}

// The ratio shown is the slope of the line fitted to EM2 against EM1. Readings 1, 2, 3 against 7,
// 9, 11 give EM2 = 5 + 2 EM1, shown as ratio 2.000 and shift -5.0. There is no estimate when no
// line can be fitted, for instance when all EM1 readings are equal.
void frmAdjustData::DisplayShiftEstimate() {
    const std::optional<EM2Shift> e = EM2ShiftEstimate(st_.store);
    if (!e) {
        lblShift->setText(NotAvailable);
        lblRatio->setText(NotAvailable);
        return;
    }
    lblRatio->setText(number(e->slope, "0.000"));
    // The constant that, added to EM2, moves the fitted line through the origin.
    lblShift->setText(number(-e->shift, "0.0"));
}

// Disabling the option is what keeps Compute from shifting an absent column, as AddConstant does
// not check HasEM2 itself. Only startOver enables it again.
void frmAdjustData::DisplayNoEM2() {
    for (QLabel* l : {lble2n, lble2u, lble2s, lble2m, lble2x, lble2z, lblRatio, lblShift})
        l->setText(NotAvailable);
    optAddEM2->setEnabled(false);
}

// Shared by the three option clicks. Whatever was typed for the previous action is dropped, so a
// constant cannot be carried over to the other signal.
void frmAdjustData::choose(forms::OptionButton* chosen) {
    for (forms::OptionButton* b : {optAddEM1, optAddEM2, optScale})
        forms::markChosen(b, b == chosen);
    txtAdjEC1->clear();
    txtAdjEC2->clear();
    const bool scale = chosen == optScale;
    txtAdjEC1->setVisible(chosen == optAddEM1);
    txtAdjEC2->setVisible(chosen == optAddEM2);
    lblEM1->setVisible(scale);
    txtScale1->setVisible(scale);
    lblEM2->setVisible(scale && st_.store.HasEM2);
    txtScale2->setVisible(scale && st_.store.HasEM2);
    // A factor of 1 changes nothing, so pressing Compute straight away leaves the readings alone.
    // The EM2 box is filled even while hidden, and Compute skips it when there is no second
    // signal.
    txtScale1->setText(scale ? "1.000" : "");
    txtScale2->setText(scale ? "1.000" : "");
    forms::focusNextStep((scale ? txtScale1 : chosen == optAddEM1 ? txtAdjEC1 : txtAdjEC2));
}

void frmAdjustData::optAddEM1_Click() {
    choose(optAddEM1);
}
void frmAdjustData::optAddEM2_Click() {
    choose(optAddEM2);
}
void frmAdjustData::optScale_Click() {
    choose(optScale);
}

// Each refusal returns before the store is touched, so the statistics on view still match the
// readings. An empty box is refused as non-numeric and not taken as zero.
void frmAdjustData::cmdCompute_Click() {
    SignalStore& s = st_.store;
    auto refuse = [this](const char* text) {
        st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
    };
    auto value = [](const forms::TextBox* t) { return rt::parseNumber(t->text().toStdString()); };
    if (optAddEM1->isChecked() || optAddEM2->isChecked()) {
        const bool em1 = optAddEM1->isChecked();
        const std::optional<double> c = value(em1 ? txtAdjEC1 : txtAdjEC2);
        // Only the number format is checked: a negative constant subtracts, and zero is accepted.
        if (!c)
            return refuse("Error! Non-numeric shift factor detected.");
        AddConstant(*c, em1 ? ColEM1 : ColEM2);
    } else if (optScale->isChecked()) {
        // Both factors are checked before either column changes, so a refusal leaves the
        // readings and the statistics on view in step.
        const std::optional<double> f1 = value(txtScale1);
        if (!f1)
            return refuse("Error! Non-numeric EM1 scale factor detected.");
        if (*f1 < MinScale)
            return refuse("Error! EM1 Scale factor must be >= 0.01");
        // Stays empty without a second signal, and that is what later skips the EM2 scaling.
        std::optional<double> f2;
        if (s.HasEM2) {
            f2 = value(txtScale2);
            if (!f2)
                return refuse("Error! Non-numeric EM2 scale factor detected.");
            if (*f2 < MinScale)
                return refuse("Error! EM2 Scale factor must be >= 0.01");
        }
        ScaleEM1(*f1);
        if (f2)
            ScaleEM2(*f2);
    }
    // The figures are read back from the store after every accepted action. The shift estimate
    // depends on both signals, so it is refreshed even when only one of them changed.
    DisplayEM1Stats();
    if (s.HasEM2) {
        DisplayEM2Stats();
        DisplayShiftEstimate();
    } else {
        DisplayNoEM2();
    }
}

void frmAdjustData::cmdFinished_Click() {
    close();
}

void frmAdjustData::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "113");
}

// The change is announced only when addToColumn returns true, and the window passes itself along
// with the announcement. Any new way of editing readings here has to announce it too, or other
// users of the data keep the old values.
void frmAdjustData::AddConstant(double constant, int column) {
    if (addToColumn(st_.store, column, constant))
        st_.dataChanged(kind::Readings, this);
}

void frmAdjustData::ScaleEM1(double factor) {
    if (scaleColumn(st_.store, ColEM1, factor))
        st_.dataChanged(kind::Readings, this);
}

// HasEM2 is tested first, so scaleColumn is not called for a second signal that does not exist,
// whoever the caller is.
void frmAdjustData::ScaleEM2(double factor) {
    if (st_.store.HasEM2 && scaleColumn(st_.store, ColEM2, factor))
        st_.dataChanged(kind::Readings, this);
}

} // namespace quendle
