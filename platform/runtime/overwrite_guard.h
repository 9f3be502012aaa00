// SPDX-License-Identifier: GPL-3.0-or-later
// What a save may replace without asking. A project folder is shared: a second copy of a
// program, a colleague or another program of the suite may write a file there that this
// program is about to save over. A file is replaced without a word only where it is what this
// program knows of it: the bytes it last wrote under the name, the file as it last read it, the
// file the user chose to replace, or one that stood when the program set its project and the
// user agreed to replace.
//
// What it costs: a look at the file (its identity, size and times, asked of the file system
// itself). The bytes are read only where the look cannot tell: where the disk keeps its times no
// finer than a millisecond and no proof of the look stands, or where a file
// holding this program's write may have been put back as another file (a copy, an archive, a
// disk mounted again). A look so found is trusted after while it stays the same where the tick
// of its times was past by the disk's clock, read there before the bytes were (file_proof.h), so
// that the look a save makes again under the folder's lock reads nothing; where the tick was not
// past, that look reads the bytes again.
#pragma once
#include "files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Why a file under a save's name is another program's.
enum class OtherWrite {
    None,        // nothing stands there, or what stands is known, or nothing is known of the name
    SinceOwnUse, // changed since this program last read or wrote it
    SinceEditor, // changed since this program opened its write in the user's editor
    SinceChosen, // changed since the user chose it to be replaced
    MadeSinceChosen, // made since the user chose its name for a file that was not there
    SinceSet,    // made or changed since the program set its project
    BeforeSet,   // stood when the program set its project, and the user was never asked of it
};
namespace detail {
struct Remembered;
}
struct OtherFile {
    OtherWrite why = OtherWrite::None;
    std::int64_t changedAt = 0; // its modification time, seconds since 1970
    // The file as it was judged, for the user's answer to be about that file and no later one.
    std::shared_ptr<const detail::Remembered> seen;
    // The content sum of what the file holds, where the judgement knew it without reading it
    // again (this program's own bytes, or a file whose bytes it read): a save that needs the sum
    // of what it replaces takes it from here rather than reading the file a second time.
    std::optional<std::uint64_t> sum;
};
// The one judgement, asked before every save of project files. *found: the file under that very
// name as the look found it, where it found a file there (a save under the folder's lock goes on
// from that look).
OtherFile otherWrite(const Path& p, std::optional<struct stat>* found = nullptr);
// The same judgement of each file one save replaces, in order, as one look: each disk's clock is
// read once for them all, not once a file.
std::vector<OtherFile> otherWrites(const std::vector<Path>& files);

// The program read the file: as it stands now, it is the program's to replace. A whole read
// (readFile) tells it the same way: the file as the read began, where it stood unchanged through
// the read; one written during the read is another program's from then on.
void noteRead(const Path& p);
// Reads are kept for the files read last, this many: a program reads few of the files it saves
// over, and a run that reads many more (a folder's worth) forgets the oldest first. A file
// forgotten so is one this program knows nothing of.
constexpr std::size_t KeptReads = 4096;
// The user chose to replace the file as it stands now (a save dialog's answer).
void takeAsChosen(const Path& p);
// The user agreed to replace the file otherWrite judged (a question's Yes): that file, not one
// another program wrote while the question was up.
void takeAsChosen(const Path& p, const OtherFile& asked);

// What setting a project says of the files that stand in its folder.
enum class FoundFiles {
    Agreed,    // the user was asked and agreed to replace them
    NotAgreed, // the user was never asked: each is asked about at its save
    // The user was not asked (an import or merge that sets the folder): those this program
    // knows nothing of are taken as they stand; one it knows keeps what it knows (a file
    // another program wrote since this program wrote or read it is still asked about).
    Unasked,
};
// The program set its project: of the files of `folder` whose names begin with `prefix` (hidden
// names aside, letters of either case, as a disk that ignores case reads them), those that stand
// now are taken as `found` says; one made later is another program's.
void takeFolderAsFound(const Path& folder, std::string_view prefix, FoundFiles found);

namespace testing {
// Forgets every file and folder known (a test that starts a program afresh).
void forgetKnownFiles();
// How many files are known (reads, choices, a set project's files).
std::size_t knownFileCount();
// Names are looked up as a disk that ignores case finds them (exFAT, FAT, NTFS, SMB): a name
// with no file of its own spelling stands for one whose name differs only by case. Returns the
// setting it replaces.
bool setNamesIgnoreCase(bool ignore);
} // namespace testing

} // namespace rt
