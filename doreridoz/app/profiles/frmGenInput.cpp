// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmGenInput.h"

#include "forms/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace doreridoz {

// Collects the description of a generic profile file and hands it to the importer as a
// RawProfileFormat. The constructor only builds and connects the controls; formLoad then empties
// them and starts a new pending layout, with NInputCols at 0 for "no count chosen". Picking from
// the two lists updates NSampleDepths and NInputCols at once, while the text boxes are read only
// when AssignLabelsUnits runs. OK calls it first, then checks the result and passes on a copy of
// layout_, so a refused sheet stays open with its entries.
frmGenInput::frmGenInput(CalState& state, MainView& main, frmProCompFile& importer)
    : FormatSheet(state, main, importer, "generic", "62") {
    setObjectName("frmGenInput");
    setWindowTitle("Generic Profile Data File Format Sheet");
    auto lbl = [this](const QString& text, int l, int t, int w, QWidget* parent) {
        return place(new QLabel(text), "", l, t, w, 255, parent);
    };

    FrameFile = place(new QGroupBox("File Info"), "FrameFile", 120, 120, 6120, 1380);
    lbl("Number of sample sites", 120, 330, 4560, FrameFile);
    Text1 = place(new forms::TextBox, "Text1", 4800, 300, 900, 315, FrameFile);
    // Three characters cap the count at 999, so toInt in AssignLabelsUnits can not overflow.
    Text1->setMaxLength(3);
    Text1->makeCountBox([this] { st_.dialogs().beep(); });
    Text1->setToolTip("enter the number of sample sites here");
    lbl("Number of sampling depths per site (1-6)", 120, 690, 4560, FrameFile);
    Combo1 = place(new forms::ComboBox, "Combo1", 4800, 660, 900, 315, FrameFile);
    Combo1->setToolTip("select the number of sampling depths here");
    lbl("Total number of input columns (3-10)", 120, 1050, 4560, FrameFile);
    Combo2 = place(new forms::ComboBox, "Combo2", 4800, 1020, 900, 315, FrameFile);
    Combo2->setToolTip("select the total number of input columns (variables) here");
    CHelp = place(new QPushButton("H"), "CHelp", 6360, 180, 420, 375);
    CHelp->setToolTip(" OnLine Help... ");

    FrameSite = place(new QGroupBox("Site Info"), "FrameSite", 120, 1620, 6660, 1020);
    lbl("Column 1:", 120, 330, 1020, FrameSite);
    lbl("Site ID", 1200, 330, 2400, FrameSite);
    lbl("Column 2:", 120, 660, 1020, FrameSite);
    lbl("Sample Depth", 1200, 660, 2400, FrameSite);
    lbl("Unit:", 3720, 660, 600, FrameSite);
    Text2 = place(new forms::TextBox, "Text2", 4320, 630, 2160, 315, FrameSite);
    Text2->setToolTip("enter the sample depth units here (i.e., meters, feet, etc.)");
    Text2->setAccessibleName("Sample Depth Unit:");

    FrameData = place(new QGroupBox("Soil Sample Data"), "FrameData", 120, 2760, 6660, 3900);
    FrameData->setToolTip("enter all of the remaining variable labels and sampling units here");
    lbl("Labels", 1200, 270, 2400, FrameData);
    lbl("Units", 4320, 270, 2160, FrameData);
    // Row k stands for file column k + 3, with its label in Text3[2k] and its units in Text3[2k +
    // 1]. The last row, k = 7, starts at 570 + 405 * 7 = 3405 and ends at 3720, inside the frame's
    // height of 3900.
    for (int k = 0; k < 8; ++k) {
        const int y = 570 + 405 * k;
        Label8[k] =
            place(new QLabel(QString("Column %1:").arg(k + 3)),
                  qPrintable(QString("Label8_%1").arg(k)), 120, y + 30, 1020, 255, FrameData);
        Text3[2 * k] = place(new forms::TextBox, qPrintable(QString("Text3_%1").arg(2 * k)), 1200,
                             y, 3000, 315, FrameData);
        Text3[2 * k + 1] = place(new forms::TextBox, qPrintable(QString("Text3_%1").arg(2 * k + 1)),
                                 4320, y, 2160, 315, FrameData);
        // The headings stand above the whole column of boxes, so each box gets a spoken name of
        // its own, such as "Column 3: Labels".
        Text3[2 * k]->setAccessibleName(Label8[k]->text() + " Labels");
        Text3[2 * k + 1]->setAccessibleName(Label8[k]->text() + " Units");
    }

    Command1 = place(new QPushButton("OK"), "Command1", 840, 6840, 1380, 420);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip("accept the currently specified format info");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2400, 6840, 1380, 420);
    Command2->setToolTip("exit without defining any file format info");
    Command3 = place(new QPushButton("Review Format"), "Command3", 3960, 6840, 1800, 420);
    Command3->setToolTip("review the currently specified format info");

    connect(Combo1, &forms::ComboBox::Click, this, &frmGenInput::Combo1_Click);
    connect(Combo2, &forms::ComboBox::Click, this, &frmGenInput::Combo2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmGenInput::Command1_Click);
    // The handlers of Cancel, Review Format and help are inherited from FormatSheet; only OK and
    // the two lists are handled in this class.
    connect(Command2, &QPushButton::clicked, this, &frmGenInput::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmGenInput::Command3_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmGenInput::CHelp_Click);
}

void frmGenInput::formLoad() {
    if (st_.mainWindow) {
        placeFrom(st_.mainWindow, 1250, 250);
        copyBackColour(st_.mainWindow);
    }
    setClientSizeTwips(6915, 7440);
    NInputCols = 0;
    Text1->clear();
    Text2->clear();
    for (forms::TextBox* t : Text3)
        t->clear();
    // Filling a list selects its first item: that is no choice of the user's.
    const QSignalBlocker quiet1(Combo1), quiet2(Combo2);
    Combo1->clear();
    Combo2->clear();
    for (int i = 1; i <= 6; ++i)
        Combo1->addItem(QString::number(i));
    // Label8 and Text3 have rows for columns 3 to 10 only, so MaxRawColumns must not exceed 10:
    // column 11 would index Text3[16], past the end.
    for (int i = 3; i <= MaxRawColumns; ++i)
        Combo2->addItem(QString::number(i));
    // Index -1 leaves both lists without a choice, so the user has to pick. The blockers last
    // until the function returns, so Combo2_Click does not run here and all eight rows stay
    // visible until a count is chosen.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);

    startLayout(ProfileType::Generic);
}

void frmGenInput::Combo1_Click() {
    // With nothing selected the text is empty and toInt would give 0, so the last count is kept
    // instead.
    if (Combo1->currentIndex() >= 0)
        NSampleDepths = Combo1->currentText().toInt();
}

void frmGenInput::Combo2_Click() {
    if (Combo2->currentIndex() < 0)
        return;
    NInputCols = Combo2->currentText().toInt();
    // Site ID and sample depth are fixed and need no row. With 5 columns, named is 3 and rows 0 to
    // 2 show. Hiding a box keeps its text, so a label typed before lowering the count returns when
    // the count is raised again.
    const int named = NInputCols - 2;
    for (int k = 0; k < 8; ++k) {
        Label8[k]->setVisible(k < named);
        Text3[2 * k]->setVisible(k < named);
        Text3[2 * k + 1]->setVisible(k < named);
    }
}

// Copies the text boxes into the pending layout without judging them; the checks are left to
// Command1_Click. Columns above NInputCols are not touched, and with no count chosen the loop does
// nothing.
void frmGenInput::AssignLabelsUnits() {
    if (!Text1->text().isEmpty())
        NSampleSites = Text1->text().toInt();
    layout_.units[1] = Text2->text().toStdString();
    for (int c = 3; c <= NInputCols; ++c) {
        // Column c is stored at index c - 1 but typed in row c - 3: column 5 goes from Text3[4]
        // and Text3[5] to labels[4] and units[4].
        layout_.labels[c - 1] = Text3[2 * (c - 3)]->text().toStdString();
        const std::string units = Text3[2 * (c - 3) + 1]->text().toStdString();
        // Missing units of a named column become "none". The depth units above stay empty instead,
        // because OK refuses the sheet on that.
        layout_.units[c - 1] = units.empty() ? "none" : units;
    }
}

void frmGenInput::Command1_Click() {
    // Must come first: the checks below read layout_ and the site count, which still lack what was
    // typed since the last call.
    AssignLabelsUnits();
    bool labelled = true;
    // With no column count the loop is skipped and labelled stays true, so the count needs its own
    // check below.
    for (int c = 3; c <= NInputCols; ++c)
        labelled = labelled && !layout_.labels[c - 1].empty();
    if (countsRefused())
        return;
    // Without a column count there is no layout to import, not even site ID and depth.
    if (NInputCols == 0)
        return refuse("Error! Please select the total number of input columns.");
    if (!labelled)
        return refuse("Error: 1 or more column labels have not been specified.");
    if (layout_.units[1].empty())
        return refuse("Error: Please specify the sample depth units.");
    // The labels become the saved file's quoted labels and may become the response name.
    std::vector<forms::TextBox*> named = {Text2};
    // These are exactly the boxes on show, Text3[0] to Text3[5] for 5 columns. Text left in a
    // hidden row is not part of the format and must not block OK.
    for (int i = 0; i < 2 * (NInputCols - 2); ++i)
        named.push_back(Text3[i]);
    if (namesRefused(named))
        return;

    // Column count and flags are set on a copy, leaving layout_ holding only what the sheet itself
    // collects.
    RawProfileFormat f = layout_;
    f.columns = NInputCols;
    f.flags = st_.profile.ProFlags; // meaningless for Generic data: carried over unchanged
    handOver(f);
}

} // namespace doreridoz
