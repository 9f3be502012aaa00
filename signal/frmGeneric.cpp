// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmGeneric.h"

#include "common/helpwindow.h"
#include "fixed_import.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "generic_import.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/textfile.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace quendle {

namespace {

// Lets the user pick a delimited sensor file, a minimum value and one of eight column layouts, and
// imports the file into the shared store. The layout travels from the option click to the import
// in ColumnFormat. Import checks the entries, reads the file into a result of its own, reports the
// counts, checks the row numbers where the layout has them, and only then replaces the sites. A
// step that fails clears the flag it was given by reference, which keeps the window open with its
// entries.
constexpr const char* Title = "TAVO-Quendle";

// The order matters: the caption at index i describes the layout that genericLayout gives for i +
// 1. Moving or adding a caption calls for the same change there.
constexpr const char* LayoutCaptions[GenericLayoutCount] = {
    "Site_#,  X-cord,  Y-cord,  Ec1,  Ec2",
    "Site_#,  X-cord,  Y-cord,  Ec1",
    "X-cord,  Y-cord,  Ec1,  Ec2    (Verris 3100 file)",
    "X-cord,  Y-cord,  Ec1",
    "Site_#,  X-cord,  Y-cord,  Ec1,  Ec2,  Row_#",
    "Site_#,  X-cord,  Y-cord,  Ec1,  Row_#",
    "X-cord,  Y-cord,  Ec1,  Ec2,  Row_#   (Sandia XYZ file)",
    "X-cord,  Y-cord,  Ec1,  Row_#"};

// The items of a layout by the names the layout captions give them: "X-cord, Y-cord, Ec1".
std::string layoutItemNames(const GenericLayout& l) {
    // Site_# leads and Row_# comes last, as in the captions. With every flag set the result is
    // "Site_#, X-cord, Y-cord, Ec1, Ec2, Row_#".
    std::string names = l.hasSiteNum ? "Site_#, " : "";
    names += "X-cord, Y-cord, Ec1";
    if (l.hasEM2)
        names += ", Ec2";
    if (l.hasRow)
        names += ", Row_#";
    return names;
}

} // namespace

frmGeneric::frmGeneric(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmGeneric");
    setWindowTitle("Import a Generic Sensor File");

    mnuI = addMenu("mnuI", "Help");
    mnuGSFIhelp = addItem(mnuI, "mnuGSFIhelp", "Using the Generic Sensor File Import window");
    mnuFormat = addItem(mnuI, "mnuFormat", "Info on file structure / format restrictions");
    connect(mnuFormat, &QAction::triggered, this, &frmGeneric::mnuFormat_Click);

    Label1 = place(new QLabel("Input data file path / filename:"), "Label1", 240, 180, 4800, 285);
    txtGFile = place(new forms::TextBox, "txtGFile", 240, 480, 5520, 315);
    txtGFile->setAccessibleName(Label1->text());
    cmdBrowse = place(new QPushButton("Browse"), "cmdBrowse", 5880, 450, 1080, 375);
    Label2 =
        place(new QLabel("Minimum Ec2 and/or Ec1 data value:"), "Label2", 240, 1020, 3600, 285);
    txtminEC = place(new forms::TextBox, "txtminEC", 3960, 990, 1080, 315);
    txtminEC->setAccessibleName(Label2->text());

    Frame1 =
        place(new QGroupBox("Input data file column format: "), "Frame1", 240, 1500, 6720, 2880);
    for (int i = 0; i < GenericLayoutCount; ++i) {
        // The eighth option starts at 300 + 315 * 7 = 2505 and ends at 2790, just inside the
        // frame's height of 2880. The name string is a temporary that ends with this statement, so
        // its pointer must not be kept.
        auto* b =
            place(new forms::OptionButton(LayoutCaptions[i]), ("optCF" + std::to_string(i)).c_str(),
                  240, 300 + 315 * i, 6360, 285, Frame1);
        optCF[static_cast<std::size_t>(i)] = b;
        // i is captured by value; a reference would point to a loop counter that is gone by the
        // time of the click.
        connect(b, &forms::OptionButton::Click, this, [this, i] { optCF_Click(i); });
    }

    cmdImport = place(new QPushButton("Import Data"), "cmdImport", 1560, 4620, 1560, 420);
    cmdImport->setDefault(true);
    cmdCancel = place(new QPushButton("Cancel"), "cmdCancel", 3360, 4620, 1560, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 6540, 4620, 420, 420);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmGeneric::cmdBrowse_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmGeneric::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGeneric::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmGeneric::cmdHelp_Click);
    setClientSizeTwips(7200, 5280);
}

void frmGeneric::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 1200, 1200);
    // Format 7 and option index 6 are the same layout, so these three lines have to change
    // together.
    ColumnFormat = 7;
    HighlightFormat(6);
    optCF[6]->select();
    // Numeric from the start, so a user who leaves it alone passes CheckInputs with a cutoff of
    // zero.
    txtminEC->setText("0.0");
    txtGFile->clear();
}

// Options count from 0 and formats from 1: option 0 gives format 1, option 7 gives format 8.
void frmGeneric::optCF_Click(int index) {
    ColumnFormat = index + 1;
    HighlightFormat(index);
}

// Goes over all the options, so the earlier mark goes off as the new one comes on.
void frmGeneric::HighlightFormat(int index) {
    for (int i = 0; i < GenericLayoutCount; ++i)
        forms::markChosen(optCF[static_cast<std::size_t>(i)], i == index);
}

void frmGeneric::cmdBrowse_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "All Files (*.*)|*";
    opts.mustExist = true;
    const auto chosen = st_.dialogs().openFile(opts);
    // A cancelled choice empties the box, and CheckInputs then asks for a filename.
    txtGFile->setText(chosen ? QString::fromStdString(chosen->string()) : QString());
}

// Nothing is read until the entries pass, and the window closes only after a complete import;
// otherwise it stays open for a correction.
void frmGeneric::cmdImport_Click() {
    bool DataOK = true;
    CheckInputs(DataOK);
    if (!DataOK)
        return;
    bool AllDataOK = true;
    GetInputData(AllDataOK);
    if (AllDataOK)
        close();
}

void frmGeneric::cmdCancel_Click() {
    close();
}

void frmGeneric::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "106");
}

// The 8 in point 2 has to follow GenericLayoutCount, and point 4 describes what the row check in
// GetInputData refuses.
std::string frmGeneric::FormatInfoText() {
    return "A generic signal data file must satisfy the following format restrictions:\n"
           "\n"
           "1.  All records must be either comma or space delimited.\n"
           "2.  The file column structure must exactly match one of the 8 choices shown on the "
           "screen.\n"
           "       (no extra data columns can be present in the file)\n"
           "3.  There can be no missing data records.\n"
           "4.  If your file contains row numbers, then the first row must start at 1\n"
           "       and all remaining rows must increase in a sequential, incremental order.";
}

void frmGeneric::mnuFormat_Click() {
    st_.dialogs().msgBox(FormatInfoText(), forms::Buttons::OK, Title);
}

void frmGeneric::CheckInputs(bool& DataOK) {
    DataOK = true;
    // Writes to the caller's DataOK through the reference. Each use returns at once, so the user
    // sees one message at a time, the cutoff before the filename.
    auto refuse = [&](const std::string& text) {
        st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
        DataOK = false;
    };
    if (!rt::isNumeric(txtminEC->text().toStdString()))
        return refuse("Error!  Non-numeric minimum EC cutoff value.");
    const std::string file = txtGFile->text().toStdString();
    if (file.empty())
        return refuse("Please enter a valid input filename.");
    if (!rt::fileExists(file))
        return refuse("Error! The following file can not be found: " + file);
}

void frmGeneric::GetInputData(bool& AllDataOK) {
    AllDataOK = true;
    SignalStore& s = st_.store;
    forms::WaitCursor wait;
    // Zero stands in when the text passed CheckInputs but still yields no number.
    const double cutoff = rt::parseNumber(txtminEC->text().toStdString()).value_or(0);
    const GenericLayout layout = genericLayout(ColumnFormat);
    const rt::Path input = txtGFile->text().toStdString();
    const rt::Path log = rt::joinPath(st_.appDir, ErrorLogName);
    forms::Saved logSaved;
    // While this object lives, a reject log is written through forms::saveFile and its outcome is
    // kept in logSaved. It must therefore exist before the read starts, and logSaved, captured by
    // reference, must be declared before it.
    const SavingRejectLogs saving([this, &logSaved](const rt::Path& p, std::string_view bytes) {
        logSaved = forms::saveFile(st_.dialogs(), p, bytes, {Title, "The file was not imported."});
        return logSaved.error();
    });
    GenericImportResult r = readGenericFile(input, log, cutoff, layout);
    // The cursor is restored before the messages below, so that none of them appears under a wait
    // cursor.
    wait.restore();
    if (!r.ok()) {
        // Nothing was read into the store: the sites, flags and menus stay as they were.
        AllDataOK = false;
        // The user has already heard of the failed log from saveFile, so a second message would
        // only repeat it. The flag is false by now, which keeps the window open.
        if (r.status == GenericImportResult::LogFailed && logSaved.told())
            return;
        st_.dialogs().beep();
        if (r.status == GenericImportResult::LogFailed) {
            st_.dialogs().msgBox(rejectLogFailureText(log, rt::sysErrorText(r.error)),
                                 forms::Buttons::OK, Title);
            return;
        }
        if (r.status == GenericImportResult::ExtraItems) {
            st_.dialogs().msgBox("Fatal Error! " + r.message + " The file format defines " +
                                     layoutItemNames(layout) + ". Input aborted.",
                                 forms::Buttons::OK, Title);
            return;
        }
        if (r.status == GenericImportResult::NotNumbers) {
            st_.dialogs().msgBox("Fatal Error! Every record of this file holds an item that is "
                                 "not a number. " +
                                     r.message + " Input aborted.",
                                 forms::Buttons::OK, Title);
            return;
        }
        // Any other failure ends here with two boxes, a general message and then the system error
        // code as a number.
        st_.dialogs().msgBox("Fatal file read error!  Input Aborted.", forms::Buttons::OK, Title);
        st_.dialogs().msgBox(std::to_string(rt::sysErrorCode(r.error)), forms::Buttons::OK, Title);
        return;
    }
    // The reject log of this read is there to view, whatever happens to its records.
    st_.imported = true;

    const int valid = static_cast<int>(r.sites.size());
    // With 0 valid records, no row column and 5 sites in the store, the 5 are kept. If the store
    // is empty the import goes on with no sites, and a layout with rows goes on to the row check
    // instead.
    const bool keepEarlier = valid == 0 && !layout.hasRow && s.SiteCount() > 0;
    st_.dialogs().msgBox(importReportText(valid, r.rejectCount()) +
                             (keepEarlier ? "\n\nThe survey data imported before are kept." : ""),
                         forms::Buttons::OK, "TAVO-Quendle File Import Message");
    if (keepEarlier) {
        // A file without one valid record replaces nothing, as with the fixed-column import.
        AllDataOK = false;
        // The sites are as before, but the imported flag has just been set, so the menus are
        // worked out again.
        main_.SetMenuStates();
        return;
    }

    // Without a row column the whole survey counts as one row.
    int numRows = 1;
    if (layout.hasRow) {
        // Checked on the result while the store is still untouched, so a bad row order costs none
        // of the earlier data.
        const RowCheck check = checkGenericRows(r.sites);
        if (check.status != RowCheck::Ok) {
            AllDataOK = false;
            st_.dialogs().msgBox(check.status == RowCheck::FirstNotOne
                                     ? "Fatal Error! Initial row # not equal to 1. Input aborted."
                                     : "Fatal Error! Row #'s are not sorted in sequential "
                                       "order. Input aborted.",
                                 forms::Buttons::OK, Title);
            main_.SetMenuStates();
            return;
        }
        numRows = check.numRows;
    }

    // The vectors are moved away here, so nothing below may rely on the sites or site numbers in
    // r.
    s.replaceSites(std::move(r.sites), std::move(r.siteNum));
    s.HasSiteNum = layout.hasSiteNum;
    s.HasEM2 = layout.hasEM2;
    s.NumRows = numRows;
    // Only a warning: the sites are in the store already and the import completes. 250 rows pass
    // silently, 251 bring the message.
    if (s.NumRows > MaxRows)
        st_.dialogs().msgBox("Warning! Row count > 250.\n"
                             "This input data file may cause the TAVO-Quendle program to crash.",
                             forms::Buttons::OK, Title);
    main_.SetMenuStates();
    // Told once the sites and their layout are both in place.
    st_.dataChanged(kind::All, this);
}

} // namespace quendle
