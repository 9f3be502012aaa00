// SPDX-License-Identifier: GPL-3.0-or-later
// The one save road of the programs' windows: a save of a group of files that asks before it
// replaces another program's file, keeps the program answering while another program holds up
// its folder (the wait happens here, outside the save, never inside it), and tells the user's own
// choices itself, so that a window reports only what failed.
#pragma once
#include "dialogs.h"
#include "runtime/files.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forms {

// The step a save serves, in the words the road tells the user's choice with: the title of the
// step's boxes, and the step's own sentence on what it leaves unsaved ("The design has not been
// saved."; empty where the step has none).
struct SaveStep {
    std::string title;
    std::string unsaved;
};

// How a save through the road ended. Where nothing was saved as the user chose (another
// program's files kept at the question, the save given up as the program ended), or because
// another program held the folder past the wait, the road has told it already (or told nothing,
// as giving up asks): the step stops and says no more. Only a failure is the step's to report.
class [[nodiscard]] Saved {
  public:
    explicit Saved(rt::SysError e = rt::SysError::None) : e_(e) {}
    // Every file saved.
    explicit operator bool() const { return e_ == rt::SysError::None; }
    // Nothing saved, as the user chose; told by the road.
    bool chosen() const {
        return e_ == rt::SysError::KeptOthersFile || e_ == rt::SysError::SaveGivenUp;
    }
    // Nothing saved, and the road has told why: the user's choice, or the folder another
    // program held until the wait was over (its one box names the holder and the step's
    // unsaved sentence).
    bool told() const { return chosen() || e_ == rt::SysError::FolderBusy; }
    // Nothing saved, for a reason the step reports (error()).
    bool failed() const { return e_ != rt::SysError::None && !told(); }
    // The outcome as the file operations name it: what a reader or writer that saves through
    // the road hands back to its caller.
    rt::SysError error() const { return e_; }

  private:
    rt::SysError e_;
};

// Saves a group as rt::replaceFiles does. Before each try, a file another program wrote since
// this program knew it is asked about (askBeforeReplacing): a No saves nothing, and the user is
// told that they chose to keep those files, each named, then the step's unsaved sentence (no
// beep: a choice, not an error). While another program holds the folder's lock, the save is
// tried again every 20 ms for up to 10 s (rt::busyWaitMilliseconds), then fails with FolderBusy,
// told in one box with the step's title (with a beep): what holds the folder and what clears it
// (rt::folderHeldText), "Nothing was saved." and the step's unsaved sentence; what no wait ends
// (rt::folderHeldForGood) is told so at once, unwaited. A wait that runs out once the program's
// end has been asked shows nothing. Between two tries (never less than 20 ms apart, once the
// program's end has been asked too) the program repaints and runs its timers and queued calls under
// the wait cursor, and the wait counts as a dialog running (a window closed meanwhile is kept until
// it is over). A wait that lasts is shown in the caption of the window the user works in and told
// to a screen reader, and so is its end where no box tells it (the save done, or failed for another
// reason); a key or click given during it is refused with a beep and told, never kept to act after
// the save. All that time the folder is this program's pending save: another save of the program
// there (one from a timer, say) is refused with FolderBusyHere rather than overwritten by this
// one's older bytes. A window whose close would end the program meanwhile asks first
// (askEndDuringWait). Once the save has returned, the file operations' notices are shown
// (FileNotices). *failed: the index of the file that failed or was kept.
Saved saveFiles(Dialogs& dialogs, const std::vector<std::pair<rt::Path, std::string>>& files,
                const SaveStep& step, std::size_t* failed = nullptr);
// One file of a project saved as a group of one: the question's answer and the write under one
// lock, which every program of the suite keeps.
Saved saveFile(Dialogs& dialogs, const rt::Path& p, std::string_view bytes, const SaveStep& step);

// What the user decides when a window's close would end the program while a save of it waits
// for another program.
enum class EndDuringWait {
    NoSaveWaits, // nothing to ask: the window closes as it would
    EndAnyway,   // the program ends without its own questions; a save the user gave up
                 // returns SaveGivenUp at once, and so does every other one waiting
    Wait,        // the program and the save go on, the save's wait starting again in full
};
// Asked by such a window before its own unload step (which would ask of what the program holds
// as if nothing were under way): the user is told that a save is waiting and asked whether to
// exit all the same, through the dialogs the file notices were installed with (FileNotices), No
// the default. The innermost waiting save hears the answer. EndAnyway without giving the save up
// where nothing can ask (the program is ending already).
EndDuringWait askEndDuringWait();
// Whether a save waits for another program now.
bool saveWaits();

} // namespace forms
