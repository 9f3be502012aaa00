// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the walk of a name through its links, and the hidden files a
// replacement writes beside its targets.
#pragma once
#include "files_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace rt::detail {

// A plain name of a folder: no "/", not "." or "..".
bool isPlainName(std::string_view name);

// Where a name of a folder leads: the folder its file lies in and the file's own name there. A
// link is followed, hop by hop (the folders of its target too), only where the user who made it
// is the saving user or the owner of the folder it lies in, as the system's protected_symlinks
// does for shared folders; otherwise LinkNotFollowed. The file itself need not exist.
struct Reached {
    std::shared_ptr<Dir> dir;
    std::string file;
};
SysError reachName(const std::shared_ptr<Dir>& folder, const std::string& name, Reached& out);

// A file about to be replaced or created, as judged before anything is written.
struct Target {
    bool replacing = false; // a file of that name exists
    mode_t mode = 0;        // the rights its new contents get
    struct stat was {};     // the file replaced, where replacing
};
// Refuses what cannot be replaced (a folder, a file without any write right, another user's file
// in a shared folder whose sticky bit keeps this user from replacing it) and otherwise says with
// which rights the new contents go. `seen`: the file as a look under the lock just found it
// there, rather than a look of its own.
SysError checkTarget(const Dir& dir, const std::string& file, Target& t,
                     const struct stat* seen = nullptr);
// Writes what fill puts into fd, a new temporary file, gives it t's rights, syncs it to the disk
// and closes it; the caller removes the file on failure. *made: the file as written.
SysError fillTemporary(int fd, const std::function<SysError(int fd)>& fill, const Target& t,
                       struct stat* made = nullptr, FileId* id = nullptr);

// Bytes of the system's randomness (or, without it, of the time and the process).
void randomBytes(unsigned char* out, std::size_t n);
// Six letters or digits, not the same twice in a row.
inline constexpr std::size_t SuffixLength = 6;
std::string randomSuffix();
// The hidden name of a file's new contents while they are written: ".run.prd.Ab3xY9", or, where
// that would pass the system's limit on a name, ".tavo.", a checksum of the name and the suffix.
std::string hiddenName(const std::string& name, const std::string& suffix);
// What a hidden name says, the inverse of hiddenName: the file it is of and the suffix of its
// save; nullopt for a name no save makes (a record's among them).
struct HiddenParts {
    std::string file; // empty where the name was too long to be kept in it
    std::string_view suffix;
};
std::optional<HiddenParts> hiddenParts(std::string_view name);
// Whether a name is one a save makes for a hidden file (hiddenParts has it), without taking it
// apart.
bool isHiddenName(std::string_view name);
// A plain file of the user's with one name: what a save of that user made and nothing else can
// be (a second name would let whoever made it keep a hold on the file, or change it).
inline bool plainOwnFile(const struct stat& st, uid_t user) {
    return S_ISREG(st.st_mode) && st.st_uid == user && st.st_nlink == 1;
}

} // namespace rt::detail
