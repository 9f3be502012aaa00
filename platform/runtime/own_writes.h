// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the memory of this program's own writes.
#pragma once
#include "file_identity.h"
#include "file_proof.h"
#include "files_base.h"
#include "own_files.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace rt::detail {

// What this program last wrote under a name: the proof of its bytes (their size and sum, and a
// look at the file right after the write, or after its bytes were last found to be these).
struct Written {
    FileProof proof;
    FileId id;
    bool withUser = false; // opened in the user's editor since
    std::uint64_t size() const { return proof.size; }
    std::uint64_t sum() const { return *proof.sum; }
};
// The file a name finally stands for, each link on the way followed.
Path followLinks(Path p);
// What this program last wrote under the name a path stands for (links followed), if anything.
std::optional<Written> lastOwnWrite(const Path& p);

// The one judgement of whether an open file is what this program last wrote under its name:
// the very file it made (another program's save of the same bytes is another file), holding
// the bytes it wrote. The whole file is read, through `take` where the caller wants its bytes.
SysError judgeOwn(int fd, const Written& own,
                  const std::function<SysError(std::string_view)>& take = nullptr);

// Whether the file `open` opens (a descriptor at its start, or -1), which a look showed as `now`
// (not a link), holds what this program
// last wrote under the name p: the bytes, whichever file holds them (a copy put back, an archive
// unpacked, a disk mounted again). Told by the look alone where the disk's times tell a write
// from the one this program made; else by the bytes (file_proof.h): a look found so is trusted
// after while it stays the same, where the tick of its times was past by the disk's clock. Never
// where this program did not write the name; *withUser where it handed its write to the user's
// editor since; *sum, where it holds them, their sum.
OwnWrite holdsOwnBytes(const Path& p, const std::function<int()>& open, const Look& now,
                       bool* withUser = nullptr, std::uint64_t* sum = nullptr);
// Whether the look at a file this program wrote last under that name will have to read it: its
// time could not tell a later write of the same tick, and no proof of its bytes stands.
bool ownWriteUnproven(const Path& p);

// Remembers that this program wrote bytes of that size and checksum as the file id, under the
// name a path stands for (links followed), for the readers of its own files. `after`: where the
// name is no link, the file as a look at it showed it once written.
void rememberWrite(const Path& given, std::uint64_t size, std::uint64_t sum, FileId id,
                   const struct stat* after = nullptr);

} // namespace rt::detail
