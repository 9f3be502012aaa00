// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmOutput.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "mapper/columns/columns.h"
#include "mapper/main_view.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace mapper {

namespace {

// Writes chosen columns of the loaded table to a text file, one AsciiOutputLine result per row.
// formLoad sets the starting ticks, and the click methods then keep SelectedCount and Decimals in
// step with the controls. Command1_Click must supply a file name before the save button appears.
// Command2_Click reads the ticks into an OutputChoice, builds the whole text in memory and saves
// it, closing the window on success and leaving it open on failure.
constexpr const char* Title = "TAVO-Lorvane";

} // namespace

frmOutput::frmOutput(MapState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmOutput");
    setWindowTitle("ASCII File Output");
    setClientSizeTwips(7320, 5940);

    Frame3 = place(new QGroupBox("Select Output Columns"), "Frame3", 120, 120, 7080, 2760);
    Frame3->setToolTip(" select the specific data columns to include in output file ");
    static const char* pNames[4] = {"chkOCp_0", "chkOCp_1", "chkOCp_2", "chkOCp_3"};
    static const char* pCaptions[4] = {"site_ID number", "row number", "x-coordinate",
                                       "y-cordinate"};
    for (std::size_t i = 0; i < 4; ++i) {
        chkOCp[i] = place(new forms::CheckBox(pCaptions[i]), pNames[i], 120,
                          300 + 330 * static_cast<int>(i), 2160, 300, Frame3);
        connect(chkOCp[i], &forms::CheckBox::Click, this,
                [this, i] { chkOCp_Click(static_cast<int>(i)); });
    }
    static const char* dNames[11] = {"chkOCd_0", "chkOCd_1", "chkOCd_2", "chkOCd_3",
                                     "chkOCd_4", "chkOCd_5", "chkOCd_6", "chkOCd_7",
                                     "chkOCd_8", "chkOCd_9", "chkOCd_10"};
    for (std::size_t i = 0; i < 11; ++i) {
        // Six boxes fill a column before the next begins: box 7 gets col 1 and row 1, which puts
        // it at 4680, 690.
        const int col = static_cast<int>(i) / 6, row = static_cast<int>(i) % 6;
        chkOCd[i] = place(new forms::CheckBox(QString()), dNames[i], 2400 + 2280 * col,
                          300 + 390 * row, 2160, 300, Frame3);
        connect(chkOCd[i], &forms::CheckBox::Click, this,
                [this, i] { chkOCd_Click(static_cast<int>(i)); });
    }

    Frame1 = place(new QGroupBox("Survey a/o Prediction data decimal degree accuracy "), "Frame1",
                   120, 3000, 7080, 720);
    Frame1->setToolTip(" set the output decimal degree accuracy here ");
    static const char* oNames[6] = {"Option1", "Option2", "Option3",
                                    "Option4", "Option5", "Option6"};
    // Index k is zero-based but the caption and the click argument are k + 1, so Option[1] stands
    // for 2 decimals.
    for (std::size_t k = 0; k < 6; ++k) {
        Option[k] = place(new forms::OptionButton(QString::number(k + 1)), oNames[k],
                          240 + 1140 * static_cast<int>(k), 330, 720, 300, Frame1);
        connect(Option[k], &forms::OptionButton::Click, this,
                [this, k] { Option_Click(static_cast<int>(k) + 1); });
    }

    Frame2 =
        place(new QGroupBox("Save Results to ASCII text file"), "Frame2", 120, 3840, 7080, 900);
    Command1 =
        place(new QPushButton("Specify Output File Name"), "Command1", 240, 330, 3000, 435, Frame2);
    Command1->setToolTip(" click here to specify the output file name ");
    Command2 = place(new QPushButton("Save File"), "Command2", 3480, 330, 1800, 435, Frame2);
    Command2->setToolTip(" click here to save your output file ");

    Label1 = place(new QLabel("Outputing Line #"), "Label1", 240, 4980, 1680, 255);
    Label2 = place(new QLabel, "Label2", 1920, 4980, 1200, 255);
    Command3 = place(new QPushButton("Cancel"), "Command3", 4080, 5340, 1680, 435);
    Command3->setToolTip(" exit without saving output ASCII file ");
    CHelp = place(new QPushButton("H"), "CHelp", 6600, 5340, 600, 435);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Command1, &QPushButton::clicked, this, &frmOutput::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmOutput::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmOutput::Command3_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmOutput::CHelp_Click);
    // The column boxes stand for the columns as loaded; a new table or column makes them wrong.
    holdData(kind::All);
}

// Any letter other than G or g counts as a transect, an empty one included. The answer comes from
// the window's own copy of the letter, so formLoad has to fill that copy before asking.
bool frmOutput::transect() const {
    return TypeLetter != "G" && TypeLetter != "g";
}

void frmOutput::formLoad() {
    Label1->setVisible(false);
    Label2->setVisible(false);
    // This is the button captioned 2, in line with the initial value of Decimals.
    Option[1]->select();
    // The save button stays hidden until Command1_Click has a file name.
    Command2->setVisible(false);
    Command3->setText("Cancel");
    TypeLetter = st_.TypeLetter;
    for (forms::CheckBox* b : chkOCp) {
        b->setChecked(true);
        forms::markChosen(b, true);
    }
    SelectedCount = 4;
    if (!transect()) {
        // Without transects the row number is left out, and disabling the box keeps the user from
        // ticking it again. Three identifiers then remain ticked.
        chkOCp[1]->setChecked(false);
        chkOCp[1]->setEnabled(false);
        SelectedCount = 3;
    }
    const MapData& d = st_.data;
    for (std::size_t i = 0; i < 11; ++i) {
        forms::CheckBox* b = chkOCd[i];
        // Boxes past ColCount are hidden, and saving skips them by the same bound, so whatever
        // state they hold has no effect.
        const bool shown = static_cast<int>(i) < d.ColCount;
        if (shown) {
            b->setText(QString::fromStdString(d.ColLabel[i]));
            b->setChecked(false);
            forms::markChosen(b, false);
        }
        b->setVisible(shown);
    }
    // Ticking the boxes above ran their click steps; the count is that of the load itself.
    SelectedCount = transect() ? 4 : 3;
    Frame2->setVisible(true);
}

// Expects the box to have its new state already, since the tick decides whether the count goes up
// or down. Starting from 4 on a transect table, clearing all four identifiers gives 0 and hides
// the save frame. Ticking one data column then gives 1 and brings it back.
void frmOutput::boxClicked(forms::CheckBox* box) {
    const bool ticked = box->isChecked();
    forms::markChosen(box, ticked);
    SelectedCount += ticked ? 1 : -1;
    Frame2->setVisible(SelectedCount != 0);
}

void frmOutput::chkOCp_Click(int index) {
    boxClicked(chkOCp[static_cast<std::size_t>(index)]);
}

void frmOutput::chkOCd_Click(int index) {
    boxClicked(chkOCd[static_cast<std::size_t>(index)]);
}

// Takes the one-based number: k = 3 sets three decimals and marks Option[2], clearing the mark on
// the other five.
void frmOutput::Option_Click(int k) {
    Decimals = k;
    for (std::size_t i = 0; i < 6; ++i)
        forms::markChosen(Option[i], static_cast<int>(i) + 1 == k);
}

void frmOutput::Command1_Click() {
    // The old name is dropped before the dialog opens, so cancelling leaves no name rather than
    // the earlier one. A save after that takes the empty-name branch in Command2_Click.
    OutputPath.clear();
    forms::FileDialogOptions opts;
    opts.filter = "ASCII Text Files (*.txt)|*.txt";
    // The project of the import: the import window may long be closed.
    opts.folder = rt::joinPath(st_.appDir, "data\\" + st_.imported.project);
    opts.mustExist = false;
    const auto chosen = st_.dialogs().saveFile(opts);
    if (!chosen || chosen->empty())
        return;
    OutputPath = *chosen;
    // The dialog asked before replacing: the file as it stands now is the user's choice.
    rt::takeAsChosen(OutputPath);
    Command2->setVisible(true);
    forms::focusNextStep(Command2);
}

void frmOutput::Command2_Click() {
    const MapData& d = st_.data;
    OutputChoice c;
    c.siteId = chkOCp[0]->isChecked();
    c.row = chkOCp[1]->isChecked();
    c.x = chkOCp[2]->isChecked();
    c.y = chkOCp[3]->isChecked();
    c.transect = transect();
    c.decimals = Decimals;
    // The flags follow column order, one for each data column up to eleven, with unticked columns
    // present as false. Position i therefore keeps meaning column i.
    for (std::size_t i = 0; i < 11 && static_cast<int>(i) < d.ColCount; ++i)
        c.columns.push_back(chkOCd[i]->isChecked());

    Label1->setVisible(true);
    Label2->setVisible(true);
    std::string text;
    for (int r = 0; r < d.RowCount; ++r) {
        // Progress is shown at every hundredth row. A table of 250 rows shows 100 and 200 here,
        // and 250 after the save. The repaint is forced because the loop does not return to the
        // event loop, where the label would normally be redrawn.
        if ((r + 1) % 100 == 0) {
            Label2->setText(QString::number(r + 1));
            forms::repaintNow(Label2);
        }
        // No separator is added between rows here, and the file is not touched until all rows are
        // in the text.
        text += AsciiOutputLine(d, r, c);
    }
    // Written whole through a temporary file, so a failure leaves no partial file behind.
    const std::string shown = OutputPath.string();
    // An empty name never reaches saveFile. It becomes a BadFileName failure, so it shares the
    // message below with real write errors.
    const forms::Saved saved =
        OutputPath.empty()
            ? forms::Saved(rt::SysError::BadFileName)
            : forms::saveFile(st_.dialogs(), OutputPath, text,
                              {Title, "The output ASCII file has not been created."});
    if (!saved) {
        // A result can be unsaved without counting as failed. In that case nothing more is said
        // from here and the method just returns.
        if (saved.failed()) {
            // Without a name there is no reason to give beyond the sentence itself.
            st_.dialogs().beep();
            st_.dialogs().msgBox(
                "Output ASCII file " + shown + " could not be created." +
                    (OutputPath.empty() ? "" : "\n" + rt::sysErrorText(saved.error())),
                forms::Buttons::OK, Title);
        }
        // The window stays open with its ticks and decimals unchanged, so the user can pick
        // another file and save again.
        return;
    }
    // Sets the final count, which the loop leaves behind when the row total is not a multiple of
    // 100. A table under 100 rows gets its first number here.
    Label2->setText(QString::number(d.RowCount));
    st_.dialogs().msgBox("Output ASCII file saved to " + shown, forms::Buttons::OK, Title);
    close();
}

void frmOutput::Command3_Click() {
    close();
}

void frmOutput::CHelp_Click() {
    common::ShowHelpDoc(st_, "30");
}

} // namespace mapper
