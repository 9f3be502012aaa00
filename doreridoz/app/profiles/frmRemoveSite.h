// SPDX-License-Identifier: GPL-3.0-or-later
// The sample site removal window: takes whole sites (all their depth rows) out of the loaded
// profile data, one confirmed site at a time while more than 5 remain, and can save the
// reduced data as a new profile data file.
#pragma once
#include "doreridoz/app/state.h"
#include "doreridoz/data/profile_files.h"
#include "forms/window.h"
#include "runtime/files.h"

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class Dialogs;
class Saved;
} // namespace forms

namespace doreridoz {

class MainView;

// Asks for the name of a profile data file to write, in the profile's project folder; the
// dialog asks before an existing file is replaced. nullopt when cancelled.
std::optional<rt::Path> pickProfileOutput(CalState& st);

// How a window saves a profile data file into the project, through the save road: another
// program's file there is asked about first (a No told, then `unsaved`), and the save holds the
// folder's lock. `saved` hears how each save ended: a No is no failure for the window to tell.
SaveOne projectSave(forms::Dialogs& dialogs, const std::string& unsaved, forms::Saved& saved);

// Writes the loaded profile data to `path` as a .pro file, with the counts the main window
// shows, whole or not at all. On success marks the data saved under that name, then says so
// (the calling window may be gone once the message is answered); on failure beeps,
// says why, and leaves the main window as it was. True once the file is written.
bool saveProfileAs(CalState& st, MainView& main, const rt::Path& path);

class frmRemoveSite : public forms::FormWindow {
    Q_OBJECT
  public:
    frmRemoveSite(CalState& state, MainView& main);
    void formLoad() override;

    void comboSite_Click();
    void cmdRemoveS_Click();
    void cmdSpecName_Click();
    void cmdFSave_Click();
    void cmdDone_Click();
    void Command5_Click();
    bool SaveProData(const rt::Path& fnn);

    int siteCount() const { return NumSites; }
    const rt::Path& outputPath() const { return OutPath; }

    QGroupBox *Frame1, *frameFS;
    forms::ComboBox* comboSite;
    QPushButton *cmdRemoveS, *cmdSpecName, *cmdFSave, *cmdDone, *Command5;
    QLabel* Label1;

  private:
    void fillSites();

    CalState& st_;
    MainView& main_;
    int NumSites = 0;
    int NumDepths = 0;
    int NumCols = 0;
    int SelIndex = 0;
    int SelSiteID = 0;
    rt::Path OutPath;
};

} // namespace doreridoz
