// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmOutput.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/overwrite_guard.h"
#include "survey_text.h"

#include <QLabel>
#include <QPushButton>

namespace quendle {

namespace {
// Export window that writes the loaded sites to a text file, either with a row number on each
// record or as a grid without them. formLoad sets the starting state, Command1_Click picks the
// path into OutputFile, and Command2_Click checks the first row number, builds the text from the
// shared store and saves it. A successful save sets OutputSaved in the store and closes the
// window; a refused or failed one leaves it open for another try.
constexpr const char* Title = "TAVO-Quendle";
}

// Builds and wires the controls only; their starting values come from formLoad. Positions are in
// twips, given as left, top, width and height, and the label helper fixes the height at 285.
frmOutput::frmOutput(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmOutput");
    setWindowTitle("Output an TAVO-95 Transect Data File");
    auto label = [this](const char* name, const QString& text, int l, int t, int w) {
        return place(new QLabel(text), name, l, t, w, 285);
    };
    Label1 = label("Label1", "Record format:", 240, 240, 1800);
    Text1 = place(new forms::TextBox, "Text1", 2160, 210, 5160, 315);
    Text1->setReadOnly(true);
    Text1->setAccessibleName(Label1->text());
    Label2 = label("Label2", "Target Output file:", 240, 660, 1800);
    Text2 = place(new forms::TextBox, "Text2", 2160, 630, 5160, 315);
    Text2->setReadOnly(true);
    Text2->setAccessibleName(Label2->text());
    Label3 =
        label("Label3", "Make the first set of row numbers begin with the following value:", 240,
              1140, 5880);
    txtBRN = place(new forms::TextBox, "txtBRN", 6240, 1110, 1080, 315);
    txtBRN->setAccessibleName(Label3->text());
    chkNoRow = place(new forms::CheckBox("Remove all row numbers (use Grid output file format)"),
                     "chkNoRow", 240, 1560, 7080, 315);

    Command1 =
        place(new QPushButton("Specify the Output File Name"), "Command1", 240, 2100, 3000, 420);
    Command2 =
        place(new QPushButton("Create and Save the File"), "Command2", 3360, 2100, 2640, 420);
    Command3 = place(new QPushButton("Cancel"), "Command3", 6120, 2100, 1200, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6900, 2640, 420, 420);

    connect(chkNoRow, &forms::CheckBox::Click, this, &frmOutput::chkNoRow_Click);
    connect(Command1, &QPushButton::clicked, this, &frmOutput::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOutput::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmOutput::Command3_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmOutput::cmdHelp_Click);
    // The widest row ends at 6240 + 1080 = 7320 twips, so a width of 7560 leaves the same 240
    // margin on the right as on the left.
    setClientSizeTwips(7560, 3240);
    // The record format shown is that of the sites' columns.
    holdData(kind::Sites);
}

void frmOutput::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 1200);
    // Cleared before ShowRecordFormat, which reads this box to decide whether Row_# is part of the
    // format.
    chkNoRow->setChecked(false);
    ShowRecordFormat();
    // Stays disabled until Command1_Click has run once.
    Command2->setEnabled(false);
    // A first row of 1 gives an offset of 0, so the stored row numbers are written unchanged.
    txtBRN->setText("1");
}

void frmOutput::ShowRecordFormat() {
    const SignalStore& s = st_.store;
    Text1->setText(
        QString::fromStdString(recordFormatText(s.HasSiteNum, s.HasEM2, chkNoRow->isChecked())));
}

// Only ticking the box is confirmed, because it drops the row numbers from the file; unticking
// takes effect at once.
void frmOutput::chkNoRow_Click() {
    if (!chkNoRow->isChecked()) {
        forms::markChosen(chkNoRow, false);
        ShowRecordFormat();
        return;
    }
    if (st_.dialogs().msgBox("Attention: This will create a GRID file format, without any row "
                             "numbers.\nAre you sure that you wish to do this?",
                             forms::Buttons::YesNo, Title) == forms::Answer::Yes) {
        forms::markChosen(chkNoRow, true);
        ShowRecordFormat();
        return;
    }
    // The format in Text1 was not redrawn for the tick, so after a No it still shows Row_#.
    chkNoRow->setChecked(false);
    forms::markChosen(chkNoRow, false);
}

void frmOutput::Command1_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "Text Files (*.txt)|*.TXT|Data Files (*.dat)|*.DAT|All Files (*.*)|*";
    opts.proposedName = OutputFile;
    opts.mustExist = false;
    // A cancelled dialog names no file; an earlier name is never reused for it.
    const auto chosen = st_.dialogs().saveFile(opts);
    OutputFile = chosen ? chosen->string() : std::string();
    // Starts the watch for changes by other programs from this choice; Command2_Click's save
    // relies on it to know when to ask.
    if (!OutputFile.empty())
        rt::takeAsChosen(OutputFile);
    // Enabled after a cancel too; Command2_Click then returns without a message because OutputFile
    // is empty.
    Command2->setEnabled(true);
    Text2->setText(QString::fromStdString(OutputFile));
    if (!OutputFile.empty())
        forms::focusNextStep(Command2);
}

// Returns a whole number from 1 to 32767, or nothing after one beep and one message. The value is
// rounded before the range check, so "0.6" becomes 1 and passes, while "0.4" becomes 0 and is
// refused.
std::optional<int> frmOutput::firstRow() {
    auto& d = st_.dialogs();
    const std::string text = txtBRN->text().toStdString();
    if (!rt::isNumeric(text)) {
        d.beep();
        d.msgBox("Error! The beginning row number is non-numeric!", forms::Buttons::OK, Title);
        return std::nullopt;
    }
    // The whole text is a number here; a magnitude too large for a double reads as infinite
    // and is refused with its sign's message.
    const double value = rt::leadingValue(text);
    const std::optional<std::int16_t> row = rt::toInt16(value);
    if (row && *row >= 1)
        return *row;
    d.beep();
    // An empty row means the value does not fit 16 bits, and its sign picks the message: 40000 is
    // reported as too large, -40000 as below 1.
    if (!row && value > 0)
        d.msgBox("Error! The specified beginning row number is > 32767!", forms::Buttons::OK,
                 Title);
    else
        d.msgBox("Error! The specified beginning row number is < 1!", forms::Buttons::OK, Title);
    return std::nullopt;
}

void frmOutput::CheckBRN(bool& filesave) {
    filesave = firstRow().has_value();
}

// The row number is checked first, so a bad one is reported even with no file chosen, and also for
// a grid file, which has no rows to shift.
void frmOutput::Command2_Click() {
    const std::optional<int> first = firstRow();
    if (!first)
        return;
    // No name chosen (the dialog was cancelled): nothing to write to.
    if (OutputFile.empty())
        return;
    // The offset is added to each stored row: a first row of 11 gives 10, so stored row 3 is
    // written as 13.
    const double offset = *first - 1.0;
    // Saved as a file of the project: one another program wrote since the name was chosen is
    // asked about first.
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), OutputFile,
                        surveyText(st_.store, chkNoRow->isChecked(), offset), {Title, {}});
    if (!saved) {
        // Not saved and not failed means the user kept the other program's file. saveFile has
        // already told them so, and a second message here would call their choice an error.
        if (!saved.failed())
            return;
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  The output file could not be written:\n" + OutputFile + "\n" +
                                 rt::sysErrorText(saved.error()),
                             forms::Buttons::OK, Title);
        return;
    }
    st_.dialogs().beep();
    st_.dialogs().msgBox("Output data saved to " + OutputFile, forms::Buttons::OK, Title);
    st_.store.OutputSaved = true;
    close();
}

void frmOutput::Command3_Click() {
    close();
}

void frmOutput::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "107");
}

} // namespace quendle
