// SPDX-License-Identifier: GPL-3.0-or-later
// Program-folder paths and the file operations the programs use.
#pragma once
#include "syserror.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

using Path = std::filesystem::path;

// The program folder is the working directory at start-up.
Path currentDir();

// Appends a relative path written with "\" separators ("\data\" + project, "helpdocs\hdoc14.rtf")
// to base with the platform's separator; empty segments are dropped, names keep their spelling.
Path joinPath(const Path& base, std::string_view relative);

// A file or folder exists when its date and time can be read.
bool fileExists(const Path& p);
// Its modification time in the general date form, nullopt when it cannot be read.
std::optional<std::string> fileDateText(const Path& p);

// Reads a whole file of at most maxBytes bytes. Every reader passes the most its format can
// hold: a larger file is refused with OutOfMemory before anything is taken in (judged by its
// size, and while reading where the size is unknown or grows), so no file the user picks costs
// more memory than its reader allows. Only a regular file is read: a folder, a device or a
// pipe is refused with BadFileName at once (the readers below and copyFile do the same).
std::optional<std::string> readFile(const Path& p, std::size_t maxBytes, SysError* error = nullptr);
// Opens a file for reading and returns its descriptor (the caller closes it), or -1 with the
// error set. Only a regular file is taken: a folder, a device or a pipe is BadFileName at once,
// neither waiting for a pipe's writer nor reading an endless stream such as /dev/zero, which no
// size limit could judge beforehand. *size is what the system says the file holds, a hint only
// (a file may grow while it is read, and a system file reports 0).
int openRegularFile(const Path& p, SysError* error, std::uintmax_t* size = nullptr);
// The words for a failure of readFile(p, maxBytes): the system's text, or for a file refused
// for its size one naming it, "File too large (2147483648 bytes; at most 33554432 can be read)".
std::string readFailureText(const Path& p, std::size_t maxBytes, SysError e);
// The whole lines among a file's first maxBytes bytes (all of them when the first line is
// longer), for a reader that judges a file by its first lines before taking it all in.
std::optional<std::string> readLeadingLines(const Path& p, std::size_t maxBytes,
                                            SysError* error = nullptr);
// Replaces (or creates) a file through a temporary file in the same folder and a rename,
// so a failure never leaves half a file; any name and path the system takes can be saved. None
// on success. The new contents keep the old file's rights; a file without any write right is
// refused (PermissionDenied) and left alone; a symbolic link is written through to its target.
SysError replaceFile(const Path& p, std::string_view bytes);
// Replaces several files as one. The names given lie in one folder (else BadFileName); a name
// may be a link to a file elsewhere. Each file is written to a hidden temporary file beside it
// (".run.prd.Ab3xY9", or ".tavo.Ab3xY9" where the file's own name is too long for that), and
// only once all are complete are they renamed into place, each old file kept under a hidden
// name (".run.prd.Ab3xY9.old") until the last new one is in place, and the folders synced: the
// save is done when its names are on the disk. A journal of the group (".filegroup.Qm7cT2" in
// the folder of the names, readable and writable by this user alone, synced to the disk) names
// the files and which files they are: the folder it lies in, each file's folder, the hidden
// file made for its new contents and the old file it replaces, by device and inode. It is
// sealed with this user's own key (kept outside every project folder), so that no one else,
// and no archive, can write one this user's programs obey. It goes once the group is whole.
// - A failure (full disk, read-only file, a rename or a folder sync the system refuses) puts
//   every old file back, leaves no new file where there was none and no hidden file, and returns
//   the error; *failed is the index of the file that could not be written or put in place.
// - Where the disk refuses to put them back as well, the user is told which file holds what and
//   where the old contents are (setFileNoticeSink), and the journal stays for the next time.
// - A crash, a kill or a power cut part way leaves the journal and the hidden files, and at most
//   some new files in place beside old ones.
// - The save is done only when, at its end, its journal still stands as it left it and every
//   name holds the file it made; otherwise (another program saved the same files meanwhile,
//   where the disk keeps no lock) it fails with ChangedWhileSaved and, while its journal is its
//   own, its old files go back.
// What a journal left behind is put right before the next replaceFiles in its folder goes on, and
// when a program starts (recoverProjectGroups): a group whose names all stand for the files its
// save made loses only its old copies; any other gets its old files back, loses the files its
// save made where there were none, and loses its hidden files. Either way the group is whole,
// old or new. Which file stands under a name decides, never what it holds: a file another
// program or user put there since (the same bytes or not) is left as it is.
// A group that cannot be put right is told once (its journal is then marked ".told") and tried
// again before each later save in its folder, which it does not fail once its files stand whole
// (a hidden file that still cannot go is told again, by name); starts leave it alone, so that it
// costs them nothing. Where its folder cannot be written to, the mark cannot be made: the user
// hears at each start that the folder cannot be written to, and what to do. Where a folder of
// its files cannot be opened (a link's folder gone), the user hears which files may not belong
// together, and it is tried again at each start until the folder is back.
//
// A project folder is shared ground: other programs of the suite, other users and unpacked
// archives write there too.
// - What a journal may touch: the names it gives, each a plain name of the journal's own folder
//   (or the file a link there leads to, in the folder the save found it in), named once, and
//   their hidden files; and of these only the ones that are the files its save made or kept.
//   A journal that names anything else (a name with a "/", a file twice, two names of one
//   file), that is damaged or larger than any group's, is left alone and nothing is done on its
//   word.
// - Whose journals are obeyed: this user's own, sealed with the user's key, in the folder they
//   were written in (a copied or unpacked one is not), that no one else may write. Of any other
//   (another user's cut-off save, readable or not, or one others could have changed or this
//   user's programs did not write there) the user is told once a run which files may not belong
//   together, in one notice for a folder; nothing is done on its word, and another user's files
//   (their journals being written, their hidden files) are left alone.
// - Two programs (or users) on one folder: a save holds the folder's lock (flock on the folder)
//   from before it puts right what was cut off until its journal is gone, so saves of a folder's
//   groups take turns; a save kept waiting more than 10 seconds fails with FolderBusy and changes
//   nothing (FolderBusyHere where the lock is this program's own); a start leaves a folder alone
//   while another program is at work there. Nothing is told while a lock is held: notices wait
//   until the folder is free, so that no one waits for the user to read them. While a save
//   waits, whoever waits with the user (setLockWaitSink) keeps the program answering.
// - A file system without locks (a network mount without a lock service): saves go on without
//   that guard, and the user is told so once a run for each such folder.
SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files,
                      std::size_t* failed = nullptr);
// Puts right, as replaceFiles does before it writes, every group cut off in a program folder's
// data/<project>/ folders, where the programs write their groups (one the user saved elsewhere
// waits for its next save); None, or the first failure, its group left as it stands and told.
// A folder whose lock another program holds is left to it.
SysError recoverProjectGroups(const Path& programFolder);
// Who tells the user where a group's files stand when they could not be put back: the programs
// show it in a message box; without one, it goes to the standard error stream. Returns the one
// it replaces.
struct FileNoticeSink {
    void (*show)(void* context, const std::string& text) = nullptr;
    void* context = nullptr;
};
FileNoticeSink setFileNoticeSink(FileNoticeSink sink);
// Who waits with the user while a save waits for another program's lock: told when the wait
// starts, between tries (where it may keep the program answering for a while), and when it
// ends. Returns the one it replaces.
enum class LockWait { Starts, Goes, Ends };
struct LockWaitSink {
    void (*step)(void* context, LockWait step) = nullptr;
    void* context = nullptr;
};
LockWaitSink setLockWaitSink(LockWaitSink sink);
// For tests: the next successfulWrites files written (replaceFile, replaceFiles) are written as
// usual, the one after fails with error once its temporary file exists, as a full disk would.
void failWriteAfter(int successfulWrites, SysError error);
// A file written at its end a piece at a time, as a log is. A piece reaches the file whole or
// not at all: a failed write (full disk, lost device) is cut off again, so that the file keeps
// whole pieces only and the next piece is written after the last whole one.
class AppendFile {
  public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile() { close(); }
    // Creates the file, or empties it when it exists (following a link to its target).
    SysError create(const Path& p);
    SysError append(std::string_view bytes);
    bool isOpen() const { return fd_ >= 0; }
    void close();

  private:
    int fd_ = -1;
    long long size_ = 0; // bytes of whole pieces
};
// Copies a file byte for byte over the target, through the same temporary-and-rename step,
// a piece at a time whatever its size.
SysError copyFile(const Path& from, const Path& to);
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
// Copies such a file over the target as copyFile does; a file that is not this program's leaves
// the target as it was.
SysError copyOwnFile(const Path& from, const Path& to);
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
// Makes a folder (its parent must exist).
SysError makeFolder(const Path& p);
// Names of the sub-folders of a folder in case-insensitive name order.
std::vector<std::string> subFolders(const Path& folder);

// A project name stays inside data/: letters, digits, "_" and "." only, not dots only.
bool isSafeProjectName(std::string_view name);

// The error the file system reported, in the suite's terms.
SysError toSysError(const std::error_code& ec);

} // namespace rt
