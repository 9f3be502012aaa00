// SPDX-License-Identifier: GPL-3.0-or-later
// The question before a save replaces what another program wrote (rt::otherWrite).
#pragma once
#include "dialogs.h"
#include "runtime/files.h"
#include "runtime/overwrite_guard.h"

#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Asks, with a beep and one question for all of them, before a save replaces any of `targets`
// that another program wrote since this program knew it. None where nothing needs asking or the
// user said Yes (the files then count as chosen, so a retry does not ask again), KeptOthersFile
// where the user said No, *failed then the index of the first such file.
rt::SysError askBeforeReplacing(Dialogs& dialogs, const std::vector<rt::Path>& targets,
                                std::size_t* failed = nullptr);
// The question's words: one line a file, "Replace it?" or "Replace them?" after.
std::string replaceQuestion(const std::vector<std::pair<rt::Path, rt::OtherFile>>& files);
// One file of a project saved as saveFiles saves a group (the question above, the wait for
// another program, the folder's lock).
rt::SysError saveFile(Dialogs& dialogs, const rt::Path& p, std::string_view bytes);

} // namespace forms
