// SPDX-License-Identifier: GPL-3.0-or-later
// A save of a group of files that keeps the program answering while another program holds up
// its folder: the wait happens here, outside the save, never inside it.
#pragma once
#include "dialogs.h"
#include "runtime/files.h"

#include <string>
#include <utility>
#include <vector>

namespace forms {

// Saves a group as rt::replaceFiles does. While another program holds the folder's lock, the
// save is tried again every 20 ms for up to 10 s (rt::busyWaitMilliseconds), then fails with
// FolderBusy; between two tries the program repaints and runs its timers and queued calls under
// the wait cursor, and the wait counts as a dialog running (a window closed meanwhile is kept
// until it is over). A wait that lasts is shown in the caption of the window the user works in
// and told to a screen reader, its end too; a key or click given during it is refused with a
// beep and told, never kept to act after the save. All that time the folder
// is this program's pending save: another save of the program there (one from a timer, say) is
// refused with FolderBusyHere rather than overwritten by this one's older bytes. Before each try,
// a file another program wrote since this program knew it is asked about (askBeforeReplacing):
// a No saves nothing (KeptOthersFile). Once the save has returned, the file operations' notices
// are shown (FileNotices). A save the user gave up to end the program returns SaveGivenUp.
rt::SysError saveFiles(Dialogs& dialogs, const std::vector<std::pair<rt::Path, std::string>>& files,
                       std::size_t* failed = nullptr);

// Whether a save of this program is waiting for another program now.
bool saveWaiting();

// The user asks to end the program while a save waits for another program: the user is told that
// a save is waiting and asked whether to exit all the same, through the dialogs the file notices
// were installed with (FileNotices), No the default. Yes gives the save up: its wait ends at once
// with nothing of it made (SaveGivenUp, which no caller tells), and true is returned. No keeps the
// program and the save, whose wait starts again in full; false. True where no save waits, or
// where nothing can ask.
bool endDespiteWaitingSave();

} // namespace forms
