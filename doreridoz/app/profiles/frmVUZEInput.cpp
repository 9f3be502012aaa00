// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmVUZEInput.h"

#include "forms/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace doreridoz {

namespace {

// Builds the sheet's controls and turns the user's clicks into a column layout. The constructor
// places and connects everything, and formLoad sets the starting choices. Check boxes, lists and
// option buttons keep small codes, from which the secondary rows shown and the final column count
// follow. A bulk-density click or a new secondary count runs Combo2_Click, which drops Total Salt
// and empties the secondary boxes. AssignLabelsUnits then reads codes and boxes into layout_, and
// Command1_Click checks the result before it hands over a copy.
constexpr int BoxLimit = 16;

QString captionOf(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

frmVUZEInput::frmVUZEInput(CalState& state, MainView& main, frmProCompFile& importer)
    : FormatSheet(state, main, importer, "vuze", "61") {
    setObjectName("frmVUZEInput");
    setWindowTitle("VUZE Profile Data File Format Sheet");
    auto lbl = [this](const char* text, int l, int t, int w, QWidget* parent) {
        return place(new QLabel(captionOf(text)), "", l, t, w, 255, parent);
    };
    // The limit counts characters: 3 for the sites box, so at most 999, and BoxLimit for labels
    // and units.
    auto box = [this](const char* name, int l, int t, int w, QWidget* parent, int limit) {
        auto* b = place(new forms::TextBox, name, l, t, w, 315, parent);
        b->setMaxLength(limit);
        return b;
    };

    FrameFile = place(new QGroupBox("File Info"), "FrameFile", 120, 120, 7320, 1380);
    lbl("Number of sample sites", 120, 330, 5280, FrameFile);
    Text1 = box("Text1", 5520, 300, 900, FrameFile, 3);
    Text1->makeCountBox([this] { st_.dialogs().beep(); });
    Text1->setToolTip("enter the number of sample sites here");
    lbl("Number of sampling depths per site (1-6)", 120, 690, 5280, FrameFile);
    Combo1 = place(new forms::ComboBox, "Combo1", 5520, 660, 900, 315, FrameFile);
    Combo1->setToolTip("select the number of sampling depths here");
    lbl("Number of secondary variables measured per site (0-4)", 120, 1050, 5280, FrameFile);
    Combo2 = place(new forms::ComboBox, "Combo2", 5520, 1020, 900, 315, FrameFile);
    Combo2->setToolTip("select the number of secondary variables here");
    // Qt's default Tab order follows the order in which controls are created, so CHelp comes
    // between Combo2 and Text2. Moving a block of this constructor moves its Tab stops too.
    CHelp = place(new QPushButton("H"), "CHelp", 7620, 180, 420, 375);
    CHelp->setToolTip(" OnLine Help... ");

    FrameSite = place(new QGroupBox("Site Info"), "FrameSite", 120, 1620, 7920, 1020);
    lbl("Column 1:", 120, 330, 1020, FrameSite);
    lbl("Site ID", 1200, 330, 3000, FrameSite);
    lbl("Column 2:", 120, 660, 1020, FrameSite);
    lbl("Sample Depth", 1200, 660, 3000, FrameSite);
    lbl("Units:", 4320, 660, 720, FrameSite);
    Text2 = box("Text2", 5100, 630, 2040, FrameSite, BoxLimit);
    Text2->setToolTip("enter the sample depth units here (i.e., meters, feet, etc.)");
    Text2->setAccessibleName("Sample Depth Units:");

    FramePrimary = place(new QGroupBox("Primary Soil Sample Data:  ECe / Texture / H2o / Bulk "
                                       "Density"),
                         "FramePrimary", 120, 2760, 7920, 1500);
    lbl("Column 3:", 120, 330, 1020, FramePrimary);
    lbl("Soil Salinity (ECe)", 1200, 330, 3000, FramePrimary);
    lbl("Units:", 4320, 330, 720, FramePrimary);
    Text3 = box("Text3", 5100, 300, 2040, FramePrimary, BoxLimit);
    Text3->setToolTip("enter the soil salinity units here (i.e., dS/m, mS/m, ect.)");
    Text3->setAccessibleName("Soil Salinity (ECe) Units:");
    const char* rows[3][4] = {{"Column 4:", "Soil Texture", "SP", "% Clay"},
                              {"Column 5:", "Water Content", "Volumetric", "Gravimetric"},
                              {"Column 6:", "Bulk Density (g/cm3)", "present", "NOT present"}};
    const char* tips[7] = {"",
                           "check this box if column 4 contains SP data",
                           "check this box if column 4 contains %Clay data",
                           "check this box if column 5 contains volumetric H2o data",
                           "check this box if column 5 contains gravimetric H2o data",
                           "check this box if column 6 contains bulk density data",
                           "check this box if column 6 does NOT contain bulk density data"};
    Check[0] = nullptr;
    for (int r = 0; r < 3; ++r) {
        const int y = 660 + 270 * r;
        lbl(rows[r][0], 120, y, 1020, FramePrimary);
        lbl(rows[r][1], 1200, y, 3000, FramePrimary);
        for (int k = 0; k < 2; ++k) {
            // An odd number is the first choice of a pair and an even one the second: row 1 with k
            // = 1 gives box 4, Gravimetric. checkPair_Click works out partner and code from this
            // numbering.
            const int i = 2 * r + 1 + k;
            Check[i] = place(new forms::CheckBox(captionOf(rows[r][2 + k])),
                             qPrintable(QString("Check%1").arg(i)), 4320 + 1560 * k, y - 15, 1500,
                             270, FramePrimary);
            Check[i]->setToolTip(tips[i]);
            connect(Check[i], &forms::CheckBox::Click, this, [this, i] { checkPair_Click(i); });
        }
    }

    Frame4 = place(new QGroupBox("Total Salt (sum of Cations + Anions, mg/kg) or TDS Sample "
                                 "Data (ppm)"),
                   "Frame4", 120, 4380, 7920, 1020);
    const char* tsCaptions[3] = {"None", "Total Salt", "TDS"};
    for (int i = 0; i < 3; ++i) {
        cTS[i] = place(new forms::OptionButton(tsCaptions[i]), qPrintable(QString("cTS%1").arg(i)),
                       120 + 1560 * i, 300, 1440, 285, Frame4);
        connect(cTS[i], &forms::OptionButton::Click, this, [this, i] { cTS_Click(i); });
    }
    lblTS = place(new QLabel("Which column?"), "lblTS", 120, 660, 1620, 255, Frame4);
    // The column buttons form their own group, apart from the option buttons above.
    auto* columns = place(new QWidget, "oTSGroup", 1800, 600, 5880, 360, Frame4);
    // oTS is indexed by column number, so the first six slots stay null and loops over it start at
    // 6.
    for (int c = 0; c < 6; ++c)
        oTS[c] = nullptr;
    for (int c = 6; c <= 10; ++c) {
        oTS[c] = place(new forms::OptionButton(QString::number(c)),
                       qPrintable(QString("oTS%1").arg(c)), 720 * (c - 6), 45, 660, 285, columns);
        connect(oTS[c], &forms::OptionButton::Click, this, [this, c] { oTS_Click(c); });
    }

    Frame6 = place(new QGroupBox("Secondary Soil Sample Data"), "Frame6", 120, 5520, 7920, 2280);
    Frame6->setToolTip("enter all of the secondary variable labels and sampling units here");
    lbl("Labels", 1200, 240, 2000, Frame6);
    lbl("Units", 4320, 240, 2000, Frame6);
    for (int i = 0; i < 4; ++i)
        Text[i] = nullptr;
    for (int c = 6; c <= 10; ++c) {
        const int y = 510 + 345 * (c - 6);
        RowCaption[c] =
            place(new QLabel(QString("Column %1:").arg(c)),
                  qPrintable(QString("Label%1").arg(c + 6)), 120, y + 30, 1020, 255, Frame6);
        // Column c owns two neighbouring boxes, label first and unit next: column 6 has Text[4]
        // and Text[5], column 10 has Text[12] and Text[13]. The methods below count on the same
        // pairing.
        const int t = 4 + 2 * (c - 6);
        Text[t] = box(qPrintable(QString("Text%1").arg(t)), 1200, y, 3000, Frame6, BoxLimit);
        Text[t + 1] =
            box(qPrintable(QString("Text%1").arg(t + 1)), 4320, y, 2400, Frame6, BoxLimit);
        Text[t]->setAccessibleName(RowCaption[c]->text() + " Labels");
        Text[t + 1]->setAccessibleName(RowCaption[c]->text() + " Units");
    }
    for (int c = 0; c < 6; ++c)
        RowCaption[c] = nullptr;

    Command1 = place(new QPushButton("OK"), "Command1", 1200, 7890, 1380, 420);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip("accept the currently specified format info");
    Command2 = place(new QPushButton("Cancel"), "Command2", 2760, 7890, 1380, 420);
    Command2->setToolTip("exit without defining any file format info");
    Command3 = place(new QPushButton("Review Format"), "Command3", 4320, 7890, 1800, 420);
    Command3->setToolTip("review the currently specified format info");

    connect(Combo1, &forms::ComboBox::Click, this, &frmVUZEInput::Combo1_Click);
    connect(Combo2, &forms::ComboBox::Click, this, &frmVUZEInput::Combo2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmVUZEInput::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmVUZEInput::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmVUZEInput::Command3_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmVUZEInput::CHelp_Click);
}

void frmVUZEInput::formLoad() {
    if (st_.mainWindow)
        copyBackColour(st_.mainWindow);
    setClientSizeTwips(8205, 8370);
    NSecVars = 0;
    // SP, gravimetric water and no bulk density until the user says otherwise.
    TexOption = 1, WCOption = 2, BDOption = 2;
    for (int i = 1; i <= 6; ++i) {
        // Boxes 1, 4 and 6 stand for the codes 1, 2 and 2 set just above. The two must agree, as
        // checkPair_Click changes a code only when the boxes of a pair are equal.
        const bool chosen = i == 1 || i == 4 || i == 6;
        const QSignalBlocker b(Check[i]);
        Check[i]->setChecked(chosen);
        forms::markChosen(Check[i], chosen);
    }
    cTS_Click(0);
    // A Total Salt or TDS column has to be one of the secondary columns, so both options wait
    // until Combo2_Click finds at least one.
    cTS[1]->setEnabled(false);
    cTS[2]->setEnabled(false);
    for (forms::TextBox* t : {Text1, Text2, Text3})
        t->clear();
    for (int i = 4; i <= 13; ++i)
        Text[i]->clear();
    // Filling a list selects its first item: that is no choice of the user's.
    const QSignalBlocker quiet1(Combo1), quiet2(Combo2);
    Combo1->clear();
    Combo2->clear();
    for (int i = 1; i <= 6; ++i)
        Combo1->addItem(QString::number(i));
    for (int i = 0; i <= 4; ++i)
        Combo2->addItem(QString::number(i));
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    Frame6->setVisible(false);

    startLayout(ProfileType::Vuze);
    // Column 3 has a fixed label, so AssignLabelsUnits writes only its unit. Labels count from 0,
    // which puts column c at index c - 1.
    layout_.labels[2] = "ECe";
}

void frmVUZEInput::Combo1_Click() {
    if (Combo1->currentIndex() >= 0)
        NSampleDepths = Combo1->currentText().toInt();
}

// Runs on a pick from the list and again from checkPair_Click after a bulk-density click. With
// nothing selected it leaves the sheet alone, so the secondary frame stays hidden.
void frmVUZEInput::Combo2_Click() {
    if (Combo2->currentIndex() < 0)
        return;
    NSecVars = Combo2->currentText().toInt();
    // The column picked for Total Salt may not exist under the new count, so the choice goes back
    // to None. This also empties the secondary boxes, typed text included.
    cTS_Click(0);
    cTS[1]->setEnabled(NSecVars > 0);
    cTS[2]->setEnabled(NSecVars > 0);
    Frame6->setVisible(NSecVars > 0);
    setSecondaryRows();
}

// The rows of Frame6 shown are exactly the secondary columns.
void frmVUZEInput::setSecondaryRows() {
    // Bulk density takes column 6 when present and pushes the secondary variables to 7. With two
    // variables the rows shown are then 7 and 8, otherwise 6 and 7.
    const int first = BDOption == 1 ? 7 : 6;
    for (int c = 6; c <= 10; ++c) {
        const bool shown = c >= first && c < first + NSecVars;
        const int t = 4 + 2 * (c - 6);
        RowCaption[c]->setVisible(shown);
        Text[t]->setVisible(shown);
        Text[t + 1]->setVisible(shown);
    }
}

void frmVUZEInput::checkPair_Click(int box) {
    const int partner = box % 2 == 1 ? box + 1 : box - 1;
    // Equal boxes mean the click upset the pair: both on when the other box was clicked, both off
    // when the chosen one was. Either way the clicked box ends up on. With box 1 chosen, a click
    // on 2 gives on/on and moves the choice; a second click on 2 gives off/off and restores it.
    if (Check[box]->isChecked() == Check[partner]->isChecked()) {
        {
            const QSignalBlocker a(Check[box]), b(Check[partner]);
            Check[box]->setChecked(true);
            Check[partner]->setChecked(false);
        }
        forms::markChosen(Check[box], true);
        forms::markChosen(Check[partner], false);
        const int code = box % 2 == 1 ? 1 : 2;
        (box <= 2 ? TexOption : box <= 4 ? WCOption : BDOption) = code;
    }
    // The first secondary column may have moved between 6 and 7, so the rows are laid out anew. A
    // click that confirms the old choice does this as well.
    if (box >= 5)
        Combo2_Click();
}

// Called by the option buttons and, with 0, by formLoad and Combo2_Click. TSOption tells just
// whether there is such a column; Total Salt and TDS differ in which button is checked.
void frmVUZEInput::cTS_Click(int option) {
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker b(cTS[i]);
        // The button must be checked before EnableTSColumns runs below, because FillTSColumnText
        // reads cTS[1] to choose its text.
        if (i == option)
            cTS[i]->setChecked(true);
        forms::markChosen(cTS[i], i == option);
    }
    const bool present = option != 0;
    lblTS->setVisible(present);
    for (int c = 6; c <= 10; ++c)
        oTS[c]->setVisible(present);
    if (!present) {
        TSOption = 2;
        TSDataCol = 0;
        FillTSColumnText(0);
        return;
    }
    TSOption = 1;
    EnableTSColumns();
}

// Opens the secondary columns for choice and picks the first. NSecVars has to be at least 1 here,
// which Combo2_Click sees to by disabling both options at 0.
void frmVUZEInput::EnableTSColumns() {
    for (int c = 6; c <= 10; ++c)
        oTS[c]->setEnabled(false);
    const int first = BDOption == 1 ? 7 : 6;
    for (int c = first; c < first + NSecVars; ++c)
        oTS[c]->setEnabled(true);
    oTS_Click(first);
}

void frmVUZEInput::oTS_Click(int column) {
    for (int c = 6; c <= 10; ++c) {
        const QSignalBlocker b(oTS[c]);
        if (c == column)
            oTS[c]->setChecked(true);
        forms::markChosen(oTS[c], c == column);
    }
    TSDataCol = column;
    FillTSColumnText(column);
}

// Empties all ten secondary boxes before it fills one pair, so labels typed for other columns are
// lost when the Total Salt column changes. A column outside 6 to 10, such as the 0 of None, leaves
// them all empty.
void frmVUZEInput::FillTSColumnText(int column) {
    for (int i = 4; i <= 13; ++i)
        Text[i]->clear();
    if (column < 6 || column > 10)
        return;
    const int t = 4 + 2 * (column - 6);
    const bool salt = cTS[1]->isChecked();
    Text[t]->setText(salt ? "Total Salt" : "TDS");
    Text[t + 1]->setText(salt ? "mg/kg" : "ppm");
}

void frmVUZEInput::AssignLabelsUnits() {
    // An empty sites box keeps the count read before, while text that is not a number gives 0.
    if (!Text1->text().isEmpty())
        NSampleSites = Text1->text().toInt();
    auto& L = layout_.labels;
    auto& U = layout_.units;
    U[1] = Text2->text().toStdString();
    U[2] = Text3->text().toStdString();
    L[3] = TexOption == 1 ? "SP" : "%Clay";
    U[3] = "%";
    L[4] = WCOption == 1 ? "Vol WC" : "Grav WC";
    U[4] = WCOption == 1 ? "ratio" : "%";
    // Column 6 is either bulk density with fixed texts or the first secondary variable, read from
    // Text[4] and Text[5].
    if (BDOption == 1) {
        L[5] = "Bulk Den";
        U[5] = "g/cm3";
    } else {
        L[5] = Text[4]->text().toStdString();
        U[5] = Text[5]->text().toStdString();
    }
    for (int c = 7; c <= 10; ++c) {
        L[c - 1] = Text[2 * c - 8]->text().toStdString();
        U[c - 1] = Text[2 * c - 7]->text().toStdString();
    }
    // Secondary units may be left blank and become "none". The loop starts at 6, so blank depth
    // and salinity units stay empty for Command1_Click to refuse.
    for (int c = 6; c <= inputColumns(); ++c)
        if (U[c - 1].empty())
            U[c - 1] = "none";
}

// Reads the sheet first, since the checks work on the counts and the layout. The first check that
// fails ends the call, and nothing is handed over.
void frmVUZEInput::Command1_Click() {
    AssignLabelsUnits();
    const int n = inputColumns();
    bool labelled = true;
    for (int c = 1; c <= n; ++c)
        labelled = labelled && !layout_.labels[c - 1].empty();
    if (countsRefused())
        return;
    if (!labelled)
        return refuse("Error: 1 or more column labels have not been specified.");
    if (layout_.units[1].empty())
        return refuse("Error: Please specify the sample depth units.");
    if (layout_.units[2].empty())
        return refuse("Error: Please specify the soil salinity measurement units.");
    // The typed labels and units of the columns handed over, as AssignLabelsUnits reads them.
    std::vector<forms::TextBox*> named = {Text2, Text3};
    // Column 6 is skipped when it holds bulk density, whose texts are not typed. Rows beyond n are
    // left out, so text in a hidden box cannot block the sheet.
    for (int c = BDOption == 1 ? 7 : 6; c <= n; ++c) {
        named.push_back(Text[2 * c - 8]);
        named.push_back(Text[2 * c - 7]);
    }
    if (namesRefused(named))
        return;

    RawProfileFormat f = layout_;
    f.columns = n;
    // The last flag joins option and column: Total Salt in column 7 gives 1 * 100 + 7 = 107, and
    // None gives 2 * 100 + 0 = 200.
    f.flags = {TexOption, WCOption, BDOption, TSOption * 100 + TSDataCol};
    handOver(f);
}

} // namespace doreridoz
