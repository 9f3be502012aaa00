// SPDX-License-Identifier: GPL-3.0-or-later
// What the two sheets describing a raw profile file (Generic and VUZE) share: the counts and
// the pending layout they fill, the checks of the counts, handing the layout to the import
// window on OK, and their Cancel, Review Format and help buttons.
#pragma once
#include "doreridoz/app/state.h"
#include "doreridoz/data/profile_files.h"
#include "forms/window.h"

#include <vector>

namespace forms {
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;
class frmProCompFile;

class FormatSheet : public forms::FormWindow {
  public:
    int NSampleSites = 0, NSampleDepths = 0;
    // The labels and units as last assigned (column 1 first).
    const RawProfileFormat& layout() const { return layout_; }

    // Reads the sheet's boxes into the counts and the pending layout.
    virtual void AssignLabelsUnits() = 0;
    // Cancel: the sheet and the column format window close, nothing is handed over.
    void Command2_Click();
    // Review Format: the column format window shows the layout as assigned now.
    void Command3_Click();
    void CHelp_Click();

  protected:
    // caller names the sheet to the column format window ("generic", "vuze"). The sheet fills
    // the importer's layout and closes with it.
    FormatSheet(CalState& state, MainView& main, frmProCompFile& importer, const char* caller,
                const char* helpTopic);
    // The counts cleared and a fresh pending layout of type: site ID and depth named, the
    // site ID a number whatever the file holds.
    void startLayout(ProfileType type);
    void refuse(const char* text);
    // Refuses site and depth counts no import can use; true when it refused.
    bool countsRefused();
    // Refuses the first of boxes (the labels and units handed over) whose text a saved profile
    // file could not hold, and puts the cursor in it; true when it refused.
    bool namesRefused(const std::vector<forms::TextBox*>& boxes);
    // OK once every check passed: f with the sheet's counts goes to the import window; when
    // the import window takes it, the sheet closes with the column format window.
    void handOver(RawProfileFormat f);

    CalState& st_;
    MainView& main_;
    frmProCompFile& importer_;
    RawProfileFormat layout_;

  private:
    const char* caller_;
    const char* helpTopic_;
};

} // namespace doreridoz
