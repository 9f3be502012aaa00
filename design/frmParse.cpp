// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmParse.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/grid.h"
#include "runtime/numtext.h"
#include "srs_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace design {

// Two windows around a stratified search: the first picks a stratum, the second shows the scores
// of an automatic run over strata and design factors. In the first, formLoad works out how many
// strata the survey size offers, Option_Click keeps a zero-based choice, and Command1_Click hands
// both to the design window, while cancelling turns parsing off there. The second fills its table
// from the grid given at construction, then marks the acceptable cells and names the best one.
frmParse::frmParse(VediState& state, SrsView& srs)
    : forms::FormWindow(*srs.openerWidget()), st_(state), srs_(srs) {
    setObjectName("frmParse");
    setWindowTitle("Data Parsing / Stratification Details");
    Label1 = place(new QLabel("Based on your EM survey data file sample size, TAVO has determined that "
                              "your survey can be parsed into "),
                   "Label1", 240, 120, 5040, 510);
    Label1->setWordWrap(true);
    Label2 = place(new QLabel("X distinct strata"), "Label2", 240, 660, 5040, 255);
    Frame1 = place(new QGroupBox("Please Select the Strata that you want TAVO to use: "), "Frame1", 240, 1020, 5040, 1500);
    for (int k = 0; k < 9; ++k) {
        const std::string name = "Option" + std::to_string(k + 1);
        // The nine buttons stand in three columns: k % 3 gives the column and k / 3 the row. For k
        // = 5, "Strata #6", that is left 180 + 1620 * 2 = 3420 and top 300 + 360 = 660.
        Option[k] = place(new forms::OptionButton("Strata #" + QString::number(k + 1)), name.c_str(),
                          180 + 1620 * (k % 3), 300 + 360 * (k / 3), 1500, 300, Frame1);
        Option[k]->setEnabled(k < 2);
        connect(Option[k], &forms::OptionButton::Click, this, [this, k] { Option_Click(k + 1); });
    }
    Command1 = place(new QPushButton("Invoke Parsing"), "Command1", 480, 2700, 1800, 375);
    Command1->setToolTip(" initialize the parsing algorithm using the currently selected strata # ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2520, 2700, 1560, 375);
    Command2->setToolTip(" exit without initializing the parsing algorithm ");
    Command3 = place(new QPushButton("H"), "Command3", 4860, 2700, 420, 375);
    Command3->setToolTip(" OnLine Help... ");
    connect(Command1, &QPushButton::clicked, this, &frmParse::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmParse::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmParse::Command3_Click);
    setClientSizeTwips(5520, 3240);
    // Its buttons set the design window's stratification.
    closeWith(srs.openerWidget());
}

void frmParse::formLoad() {
    placeFrom(srs_.openerWidget(), 1000, 500);
    copyBackColour(st_.mainWindow);
    OfferedStrata = offeredStrata(st_.survey.NumSites);
    // Index k stands for stratum k + 1, so with four strata offered the buttons at k = 2 and k = 3
    // open and k = 4 stays disabled.
    for (int k = 2; k < 9; ++k)
        Option[k]->setEnabled(OfferedStrata >= k + 1);
    Label2->setText(QString::fromStdString(rt::displayNumber(OfferedStrata) + " distinct strata"));
}

// k is the number in the caption, from 1 to 9, but the stored stratum counts from 0: "Strata #3"
// stores 2. Without a click ChosenStratum keeps its initial 0, the first stratum.
void frmParse::Option_Click(int k) {
    for (int i = 0; i < 9; ++i)
        forms::markChosen(Option[i], i == k - 1);
    ChosenStratum = k - 1;
}

void frmParse::Command1_Click() {
    srs_.SetParseValues(OfferedStrata, ChosenStratum);
    st_.dialogs().msgBox("Note: Parsing will be in effect for the next SRS design only.");
    close();
}

// Besides resetting the stratum values, the design window has to untick its parsing box, or the
// box would claim a parsing that is not in force.
void frmParse::Command2_Click() {
    srs_.ParsingSwitchedOff();
    close();
}

void frmParse::Command3_Click() { common::ShowHelpDoc(st_, "02"); }

// The grid is copied into grid_, so this window goes on showing the run it was opened for even
// while the opener fills its own grid again.
frmSRSOpt::frmSRSOpt(VediState& state, QWidget* opener, const AutoGrid& grid, int strata,
                     bool limited)
    : forms::FormWindow(*opener), st_(state), opener_(opener), grid_(grid), strata_(strata),
      limited_(limited) {
    setObjectName("frmSRSOpt");
    setWindowTitle("Sample Design Optimization Results");
    mnuP = addMenu("mnuP", "Print");
    mnuSRSOpinfo = addItem(mnuP, "mnuSRSOpinfo", "Print Design Optimization Info");
    mnuR = addMenu("mnuR", "Return");
    mnuSRSOReturn = addItem(mnuR, "mnuSRSOReturn", "Return to SRS Sample Site Selection Window");
    connect(mnuSRSOpinfo, &QAction::triggered, this, &frmSRSOpt::mnuSRSOpinfo_Click);
    connect(mnuSRSOReturn, &QAction::triggered, this, &frmSRSOpt::mnuSRSOReturn_Click);
    Label1 = place(new QLabel("Optimization Criteria Scores for various Desing Factor / Grid Parsing Combinations"),
                   "Label1", 120, 120, 6960, 255);
    FGopt = place(new forms::FlexGrid, "FGopt", 120, 420, 6960, 2700);
    FGopt->setFixedRows(1);
    FGopt->setFixedCols(1);
    Frame1 = place(new QGroupBox("Best Design (based on minimum Optimization Criteria value)"), "Frame1", 120, 3240, 6960, 660);
    lblBest = place(new QLabel, "lblBest", 180, 300, 6600, 255, Frame1);
    Frame2 = place(new QGroupBox("Number of Acceptable Designs (i.e., below 1.3 or within 10% of Best Design)"),
                   "Frame2", 120, 4020, 6960, 660);
    lblAccpt = place(new QLabel, "lblAccpt", 180, 300, 6600, 255, Frame2);
    setClientSizeTwips(7200, 4800);
}

// Row 0 and column 0 hold headings, which leaves nine strata by seven factors for scores.
void frmSRSOpt::formLoad() {
    placeFrom(opener_, 500, 500);
    copyBackColour(st_.mainWindow);
    FGopt->setCols(8);
    FGopt->setRows(10);
    FGopt->setColWidthTwips(0, 1000);
    for (int c = 1; c < 8; ++c) {
        FGopt->setColWidthTwips(c, 800);
        FGopt->setTextMatrix(0, c, QString::fromStdString("F= " + rt::format(factorOf(c), "0.00")));
    }
    for (int r = 1; r < 10; ++r)
        FGopt->setTextMatrix(r, 0, QString::fromStdString("Strata" + rt::displayNumber(r)));
    // Table positions count from 1 and the grid from 0: stratum 2 with factor 3 is read from
    // v[1][2]. Strata beyond strata_ and factors outside the chosen set were not run, and their
    // cells stay blank.
    for (int s = 1; s <= strata_; ++s)
        for (int f : factorIndices(limited_))
            FGopt->setTextMatrix(s, f, QString::fromStdString(rt::format(grid_.v[s - 1][f - 1], "0.000")));
    // The best cell and the acceptable ones are looked up with the same stratum count and factor
    // set as the fill loop above.
    const AutoBest best = bestCell(grid_, strata_, limited_);
    lblBest->setText(QString::fromStdString(bestText(best)));
    const auto cells = acceptableCells(grid_, strata_, limited_);
    for (auto [s, f] : cells)
        FGopt->setCellBold(s, f, true);
    lblAccpt->setText(QString::fromStdString(acceptText(static_cast<int>(cells.size()))));
}

// The picture printed is the window as it stands on screen. An empty result means there is nothing
// to tell the user.
void frmSRSOpt::mnuSRSOpinfo_Click() {
    const std::string result = st_.platform.printer.printImage(
        grab().toImage(), 0, 0, rt::joinPath(st_.appDir, "print"), "design-optimization");
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, "TAVO-VEDI");
}

void frmSRSOpt::mnuSRSOReturn_Click() { close(); }

} // namespace design
