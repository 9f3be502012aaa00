// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/format_sheet.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/profiles/frmColFormat.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "forms/controls.h"
#include "runtime/textfile.h"

namespace doreridoz {

// Carries the description of a raw profile file from a sheet to the import window. A derived sheet
// fills the counts and layout_ in AssignLabelsUnits, the two refusal checks report through refuse,
// and handOver puts the counts on the layout and offers it to the importer. The sheet then closes
// by the same path as Cancel. The importer is held by reference, and caller and helpTopic as bare
// pointers, so they must outlive the sheet.
FormatSheet::FormatSheet(CalState& state, MainView& main, frmProCompFile& importer,
                         const char* caller, const char* helpTopic)
    : forms::FormWindow(importer), st_(state), main_(main), importer_(importer), caller_(caller),
      helpTopic_(helpTopic) {
    closeWith(&importer);
}

void FormatSheet::startLayout(ProfileType type) {
    NSampleSites = NSampleDepths = 0;
    layout_ = RawProfileFormat{};
    layout_.type = type;
    // Both lists get their full length here, so a column can be set by index without growing them.
    layout_.labels.assign(MaxProfileColumns, "");
    layout_.units.assign(MaxProfileColumns, "");
    layout_.labels[0] = "Site ID";
    layout_.units[0] = "#";
    layout_.labels[1] = "Sample Depth";
}

void FormatSheet::refuse(const char* text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, "TAVO-Doreridoz");
}

bool FormatSheet::countsRefused() {
    // The first fault wins: 0 sites is invalid, 4 is insufficient, and depths are looked at only
    // from 5 sites up.
    if (NSampleSites < 1)
        refuse("Error: Invalid # of sample sites.");
    else if (NSampleSites < 5)
        refuse("Error: Insufficient # of sample sites to analyze.");
    else if (NSampleDepths == 0)
        refuse("Error: Invalid # of sample depths.");
    else
        return false;
    return true;
}

bool FormatSheet::namesRefused(const std::vector<forms::TextBox*>& boxes) {
    for (forms::TextBox* box : boxes) {
        if (rt::quotable(box->text().toStdString()))
            continue;
        refuse(columnNameRefusedMessage);
        forms::focusNextStep(box);
        box->selectAll();
        return true;
    }
    return false;
}

void FormatSheet::handOver(RawProfileFormat f) {
    f.sites = NSampleSites;
    f.depths = NSampleDepths;
    if (!importer_.ReceiveFormatInfo(f))
        return;
    Command2_Click();
}

void FormatSheet::Command2_Click() {
    // The page of this sheet's layout goes with it; one of the loaded profile stays.
    if (frmColFormat* shown = st_.windows.find<frmColFormat>(); shown && shown->caller() == caller_)
        shown->close();
    close();
}

void FormatSheet::Command3_Click() {
    // Must come first: a newly opened page reads the counts and layout() while it loads.
    AssignLabelsUnits();
    frmColFormat::showFor(st_, main_, *this, caller_);
}

void FormatSheet::CHelp_Click() {
    common::ShowHelpDoc(st_, helpTopic_);
}

} // namespace doreridoz
