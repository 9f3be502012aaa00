// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <system_error>

namespace rt {

// The run-time failures that the programs report with the system's own wording.
// The codes are the ones users of the suite know from its earlier releases.
enum class [[nodiscard]] SysError{
    None = 0,
    Overflow = 6,
    // Also a file larger than its reader takes in, refused before it is read.
    OutOfMemory = 7,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    DiskFull = 61,
    InputPastEnd = 62,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    PathNotFound = 76,
    // A file this program wrote that another program or user has written since: its bytes are
    // not this run's (no code of the earlier releases; they had no such check).
    NotThisRun = 1001,
    // Another program kept the folder's files to itself for longer than a save waits.
    FolderBusy = 1002,
    // A save asked of a folder while this program's own save there has not finished (one asked
    // from a timer or a queued call while the first waits for another program).
    FolderBusyHere = 1003,
    // The name to be saved is a link that neither the saving user nor the folder's owner made
    // (one another user put in a shared folder): it is not followed, and nothing is written.
    LinkNotFollowed = 1005,
    // The disk holds the folder read-only (a write-protected stick, a CD, a share mounted so):
    // no right of any user's could let the save through, so the user is told what will.
    ReadOnlyDisk = 1006,
    // Another program wrote the file since this program knew it, and the user kept that file:
    // nothing was saved.
    KeptOthersFile = 1007,
    // Another program wrote a file of the save between the question about it and the save's
    // lock: nothing was saved, and the save is asked about again.
    OthersFileMeanwhile = 1008,
    // The user ended the program rather than let a save wait for another program: nothing was
    // saved, as the user chose, and nothing more is told of it.
    SaveGivenUp = 1009,
};

// "File not found", "Input past end of file", ...
std::string sysErrorText(SysError e);
inline int sysErrorCode(SysError e) {
    return static_cast<int>(e);
}

// The error the file system reported, in the suite's terms.
SysError toSysError(const std::error_code& ec);

} // namespace rt
