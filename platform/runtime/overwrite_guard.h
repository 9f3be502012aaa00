// SPDX-License-Identifier: GPL-3.0-or-later
// What a save may replace without asking. A project folder is shared: a second copy of a
// program, a colleague or another program of the suite may write a file there that this
// program is about to save over. A file is replaced without a word only where it is what this
// program knows of it: its own last write, the file as it last read it, the file the user chose
// to replace, or one that stood when the program set its project and the user agreed to replace.
#pragma once
#include "files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct stat;

namespace rt {

// Why a file under a save's name is another program's.
enum class OtherWrite {
    None,        // nothing stands there, or what stands is known, or nothing is known of the name
    SinceOwnUse, // changed since this program last read or wrote it
    SinceChosen, // changed since the user chose it to be replaced
    SinceSet,    // made or changed since the program set its project
    BeforeSet,   // stood when the program set its project, and the user was never asked of it
};
namespace detail {
struct Known;
}
struct OtherFile {
    OtherWrite why = OtherWrite::None;
    std::int64_t changedAt = 0; // its modification time, seconds since 1970
    // The file as it was judged, for the user's answer to be about that file and no later one.
    std::shared_ptr<const detail::Known> seen;
};
// The one judgement, asked before every save of project files.
OtherFile otherWrite(const Path& p);

// The program read the file: as it stands now, it is the program's to replace. Every whole read
// (readFile) tells it as below.
void noteRead(const Path& p);
namespace detail {
// The program read `bytes`, all the file `st` (its descriptor's stat) held, under the name p.
void noteReadBytes(const Path& p, const struct ::stat& st, std::string_view bytes);
} // namespace detail
// The user chose to replace the file as it stands now (a save dialog's answer).
void takeAsChosen(const Path& p);
// The user agreed to replace the file otherWrite judged (a question's Yes): that file, not one
// another program wrote while the question was up.
void takeAsChosen(const Path& p, const OtherFile& asked);
// The program set its project: of the files of `folder` whose names begin with `prefix` (hidden
// names aside), those that stand now are the program's to replace where the user agreed to
// (`agreed`), else another program's; one made later is another program's.
void takeFolderAsFound(const Path& folder, std::string_view prefix, bool agreed);

// A file time as the suite's messages give it: "14:02:11 on 16/12/2026", local time.
std::string fileTimeText(std::int64_t secondsSince1970);

namespace testing {
// Forgets every file and folder known (a test that starts a program afresh).
void forgetKnownFiles();
} // namespace testing

} // namespace rt
