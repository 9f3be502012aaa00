// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a save replaces what another program wrote (rt::otherWrite), and how a
// save the user stopped is told.
#pragma once
#include "dialogs.h"
#include "runtime/files.h"
#include "runtime/overwrite_guard.h"

#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Asks, with a beep and one question for all of them, before a save replaces any of `targets`
// that another program wrote since this program knew it; No is the default. None where nothing
// needs asking or the user said Yes (the files then count as chosen, so a retry does not ask
// again), KeptOthersFile where the user said No, *failed then the index of the first such file
// (keptFiles() names them all).
rt::SysError askBeforeReplacing(Dialogs& dialogs, const std::vector<rt::Path>& targets,
                                std::size_t* failed = nullptr);
// The question's words: one line a file, "Replace it?" or "Replace them?" after, and what Yes
// and No do.
std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files);
// The files the user kept at the last No to that question.
const std::vector<rt::Path>& keptFiles();
// Tells how a save that saved nothing by the user's own choice ended, and whether it did: a save
// given up as the program ended (SaveGivenUp) tells nothing more; one where the user kept
// another program's files (KeptOthersFile) says so, naming every file kept, then `unsaved` (a
// sentence on what the step did not save). False for any other outcome: a failure the caller
// reports as its own.
bool toldAsChosen(Dialogs& dialogs, rt::SysError e, const std::string& unsaved,
                  const std::string& title = {});
// One file of a project saved as saveFiles saves a group (the question above, the wait for
// another program, the folder's lock).
rt::SysError saveFile(Dialogs& dialogs, const rt::Path& p, std::string_view bytes);

} // namespace forms
