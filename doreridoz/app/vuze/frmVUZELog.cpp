// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/vuze/frmVUZELog.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"

#include <QLabel>
#include <QPushButton>

namespace doreridoz {

// Builds the controls once. Which boxes appear, and with what captions, depends on the analysis'
// columns and is settled in formLoad().
frmVUZELog::frmVUZELog(CalState& state, MainView& main, frmVUZEAnalysis& analysis)
    : forms::FormWindow(analysis), st_(state), main_(main), analysis_(analysis) {
    setObjectName("frmVUZELog");
    // It works on the analysis' data and counts.
    closeWith(&analysis);
    setWindowTitle("Log Transform Columns");
    Label1 = place(new QLabel("Please indicate which (if any) data columns to log transform "
                              "before performing the correlation analysis"),
                   "Label1", 240, 120, 5280, 510);
    Label1->setWordWrap(true);
    // Two columns of five boxes.
    for (int i = 0; i < 10; ++i) {
        // i / 5 picks the column and i % 5 the row: box 7 is in the second column, third row, at
        // left 360 + 2760 = 3120 and top 840 + 720 = 1560.
        Check1[static_cast<std::size_t>(i)] =
            place(new forms::CheckBox(QString()), qPrintable(QString("Check1(%1)").arg(i)),
                  360 + 2760 * (i / 5), 840 + 360 * (i % 5), 2520, 315);
        connect(Check1[static_cast<std::size_t>(i)], &forms::CheckBox::Click, this,
                [this, i] { Check1_Click(i); });
        // Shown at load with the caption of a data column: a box without one names nothing.
        Check1[static_cast<std::size_t>(i)]->setVisible(false);
    }
    Command1 = place(new QPushButton("OK"), "Command1", 2040, 2760, 1560, 375);
    Command1->setToolTip(" log transform the indicated data columns ");
    CHelp = place(new QPushButton("H"), "CHelp", 5280, 2820, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");
    setClientSizeTwips(5760, 3300);
    connect(Command1, &QPushButton::clicked, this, &frmVUZELog::Command1_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmVUZELog::CHelp_Click);
}

void frmVUZELog::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(&analysis_, 500, 250);
    const VuzeData& v = st_.vuze;
    for (int i = 0; i < 10; ++i) {
        forms::CheckBox* box = Check1[static_cast<std::size_t>(i)];
        const int c = vuzecol::CalcECa + i;
        // A box needs a column that the analysis counts and that has a label. VUZELogFlag is read
        // below with the same index, so it must be at least as long as the labels.
        if (c >= analysis_.d_cc || c >= static_cast<int>(v.VUZELabel.size())) {
            box->setVisible(false);
            continue;
        }
        box->setText(QString::fromStdString(v.VUZELabel[static_cast<std::size_t>(c)]));
        box->setVisible(true);
        // A column logged during an earlier opening stays logged: only plain ones are offered.
        box->setEnabled(v.VUZELogFlag[static_cast<std::size_t>(c)] == LogNone);
    }
}

void frmVUZELog::Check1_Click(int i) {
    forms::CheckBox* box = Check1[static_cast<std::size_t>(i)];
    const std::size_t c = static_cast<std::size_t>(vuzecol::CalcECa + i);
    std::vector<int>& flags = st_.vuze.VUZELogFlag;
    // A click without a flag to set changes neither the flags nor the caption.
    if (c >= flags.size())
        return;
    const bool on = box->isChecked();
    forms::markChosen(box, on);
    // Written straight into the shared state, so there is nothing to cancel and closing the window
    // by any means keeps the choice.
    flags[c] = on ? LogNatural : LogNone;
    const QString caption = box->text();
    // Unticking strips what ticking added, three characters in front and one behind: "ln(SP)" has
    // 6, so mid(3, 2) gives "SP". This holds because ticks and unticks alternate from a plain
    // caption.
    box->setText(on ? "ln(" + caption + ")" : caption.mid(3, caption.size() - 4));
}

// The clicks have already stored their flags, so there is nothing left to apply.
void frmVUZELog::Command1_Click() {
    close();
}

void frmVUZELog::CHelp_Click() {
    common::ShowHelpDoc(st_, "60");
}

} // namespace doreridoz
