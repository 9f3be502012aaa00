// SPDX-License-Identifier: GPL-3.0-or-later
// What this program wrote, as the programs ask it (files.h holds it with the other file
// operations; own_writes.cpp keeps it).
#pragma once
#include "path.h"
#include "syserror.h"

#include <cstddef>
#include <optional>
#include <string>

namespace rt {

// What this program wrote. A project folder is shared: another program of the suite open on
// the same project, or another user, may write a file of the same fixed name (regprd.tmp,
// regout.tmp) after this program did. Every file written through replaceFile, replaceFiles or
// copyFile is remembered (which file it is, its size and checksum, by the name links lead to)
// for as long as the program runs; what a program shows, saves or converts as its own run's is
// read back through these, which refuse with NotThisRun a file that is not the one this program
// last wrote under its name holding what it wrote (or that it never wrote), so that another
// run's bytes, the same ones included, are never taken for its own.
std::optional<std::string> readOwnFile(const Path& p, std::size_t maxBytes,
                                       SysError* error = nullptr);
// Whether a file holds this program's write: the one question every reader above asks.
enum class OwnWrite {
    Holds,   // the file this program last wrote under the name, as it wrote it
    Changed, // this program wrote the name, but what stands there now is not that
    Never,   // this program never wrote the name
};
struct OwnWriteState {
    OwnWrite state = OwnWrite::Never;
    // The program opened its write in the user's editor since: a change may be the user's own.
    bool withUser = false;
};
OwnWriteState ownWriteState(const Path& p);
inline bool holdsOwnWrite(const Path& p) {
    return ownWriteState(p).state == OwnWrite::Holds;
}
// The program hands its write to the user (opens it in the editor): from then on a change to it
// may be the user's edit.
void handToUser(const Path& p);
// The user took the file as it stands for the program's own (an edit of theirs): it is what the
// program holds for its write from now on, still the user's.
void takeAsOwnWrite(const Path& p);

} // namespace rt
