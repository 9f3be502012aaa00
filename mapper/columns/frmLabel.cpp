// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLabel.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "mapper/main_view.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace mapper {

// Builds a window with ten rows of a number and a text box, and lets the user edit the column
// labels of the loaded table. formLoad copies ColLabel into the boxes and hides the rows past
// ColCount. The edits stay in the boxes until Command1_Click writes them back together and has the
// main window show them, while Command9_Click closes without writing. Load and save match box i to
// column i, so the column order must stay the same while the window is open.
frmLabel::frmLabel(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmLabel");
    setWindowTitle("Rename Columns");
    setClientSizeTwips(4200, 4980);
    Frame1 = place(new QGroupBox("Change Column Labels"), "Frame1", 120, 120, 3960, 4080);
    static const char* labelNames[10] = {"Label1_0", "Label1_1", "Label1_2", "Label1_3",
                                         "Label1_4", "Label1_5", "Label1_6", "Label1_7",
                                         "Label1_8", "Label1_9"};
    static const char* textNames[10] = {"Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4",
                                        "Text1_5", "Text1_6", "Text1_7", "Text1_8", "Text1_9"};
    for (std::size_t i = 0; i < 10; ++i) {
        // Rows are 360 twips apart: row 0 starts at 330 and row 9 at 3570, so its 315 high box
        // ends at 3885, inside the 4080 high frame.
        const int top = 330 + 360 * static_cast<int>(i);
        Label1[i] = place(new QLabel(QString::number(i + 1) + "."), labelNames[i], 120, top + 30,
                          480, 255, Frame1);
        Text1[i] = place(new forms::TextBox, textNames[i], 600, top, 3180, 315, Frame1);
        // The last two rows take longer labels, for columns whose names say more.
        if (i < 8) {
            Text1[i]->setMaxLength(16);
            Text1[i]->setToolTip("Enter new column label");
        }
    }
    Command1 = place(new QPushButton("Change"), "Command1", 240, 4350, 1320, 435);
    Command1->setToolTip(" save the new column label changes ");
    Command9 = place(new QPushButton("Cancel"), "Command9", 1680, 4350, 1320, 435);
    Command9->setToolTip(" exit without saving any new column labels ");
    CHelp = place(new QPushButton("H"), "CHelp", 3360, 4350, 600, 435);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Command1, &QPushButton::clicked, this, &frmLabel::Command1_Click);
    connect(Command9, &QPushButton::clicked, this, &frmLabel::Command9_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmLabel::CHelp_Click);
    // The boxes stand for the columns as loaded; a new table or column makes them wrong.
    holdData(kind::All);
}

void frmLabel::formLoad() {
    copyBackColour(main_.openerWidget());
    forms::setBackColour(Frame1, backColour());
    const MapData& d = st_.data;
    for (std::size_t i = 0; i < 10; ++i) {
        // With four columns, rows 0 to 3 are shown and 4 to 9 hidden. ColLabel is indexed for
        // shown rows alone, so it must hold an entry for each of them.
        const bool shown = static_cast<int>(i) < d.ColCount;
        if (shown)
            Text1[i]->setText(QString::fromStdString(d.ColLabel[i]));
        Text1[i]->setVisible(shown);
        Label1[i]->setVisible(shown);
    }
}

void frmLabel::Command1_Click() {
    MapData& d = st_.data;
    // Sizing the list to ColCount first gives each column an entry, and the loop bound then keeps
    // the hidden rows out of the labels.
    d.ColLabel.resize(static_cast<std::size_t>(d.ColCount));
    for (std::size_t i = 0; i < d.ColLabel.size() && i < 10; ++i)
        d.ColLabel[i] = Text1[i]->text().toStdString();
    // This must follow the loop, because the main window would otherwise show the old names.
    main_.showColumnLabels();
    close();
}

void frmLabel::Command9_Click() {
    close();
}

void frmLabel::CHelp_Click() {
    common::ShowHelpDoc(st_, "28");
}

} // namespace mapper
