// SPDX-License-Identifier: GPL-3.0-or-later
// Program-folder paths and the file operations the programs use.
#pragma once
#include "files_testing.h"
#include "own_files.h"
#include "path.h"
#include "save_marks.h"
#include "syserror.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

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
// longer), for a reader that judges a file by its first lines before taking it all in. A file
// that begins with `lead` (a text's byte-order mark) has it kept and not counted.
std::optional<std::string> readLeadingLines(const Path& p, std::size_t maxBytes,
                                            SysError* error = nullptr, std::string_view lead = {});
// Replaces (or creates) a file through a temporary file in the same folder and a rename,
// so a failure never leaves half a file; any name and path the system takes can be saved. None
// on success. The new contents keep the old file's rights; a file without any write right is
// refused (PermissionDenied) and left alone. A symbolic link is written through to its target
// when the saving user or the owner of the folder it lies in made it (each link on the way);
// one another user put in a shared folder is refused (LinkNotFollowed). While a group save of
// this program waits for the folder (SaveMark), FolderBusyHere at once.
SysError replaceFile(const Path& p, std::string_view bytes);
// Replaces several files as one. The names given lie in one folder (else BadFileName); a name
// may be a link (as replaceFile follows one) to a file elsewhere.
// - The save holds the folder's lock (a lock on the folder itself, so that nothing a save leaves
//   behind can refuse a later user who may write there; any user who may read the folder can
//   hold it up, but only while holding it, and the system releases it when its holder ends).
//   It never waits: another program holding it fails the save at once with FolderBusy
//   (forms::saveFiles waits outside the save and tries again); another save of this program holding
//   it, or one pending under another SaveMark than `mark`, fails it with FolderBusyHere. Nothing of
//   the program is called while the lock is held, and no notice is shown: notices are queued for
//   the program to show once the save has returned (takeFileNotices).
// - Under the lock it first puts right this user's saves cut off in that folder (below), then
//   writes a record ".filegroup.Qm7cT2" (readable by all, writable by this user alone) naming
//   each file and what it was when the save began (none, or its size and modification time);
//   writes each file's new contents to a hidden file beside it (".run.prd.Qm7cT2", one suffix
//   for the whole save) with the old file's rights, synced to the disk; then commits: appends
//   to the record what each hidden file is and a checksum line, and syncs the record and the
//   folder. Only then are the hidden files renamed onto their files, the folders synced and
//   the record removed. No old copy is kept and nothing is ever undone.
// - A failure before the commit (full disk, read-only file, another user's file in a sticky
//   folder) leaves every file as it was and no hidden file (they go last first, as a recovery
//   drops them), and returns the error; *failed is
//   the index of the file that could not be written. A rename refused after the commit leaves
//   the record: the user is told which file holds what, and the next save in the folder or the
//   next start finishes the group.
// - A crash, a kill or a power cut part way leaves the record and hidden files, and after the
//   commit at most some new files in place beside old ones, until the next save there or the
//   next start (recoverProjectGroups) finishes it.
// - On every disk and share, the folder's lock is its lock file ".filegroup.lock", made only
//   where none stands (one step on every share, so no two machines can both make it), readable
//   by all, written only by its maker, and removed by its maker when the save is done. It names
//   its holder (machine, process and its start, user, since when), who writes it again while the
//   save works. A lock of a process of this machine that has ended is taken over at once; where
//   the server keeps byte-range locks, one whose holder's lock the server has let go; any other
//   once it has not been written for two minutes by the share's own clock (until then the
//   folder is busy, and folderHolder says
//   whose). Of the programs that judge a lock gone, only the one that makes its break file
//   removes it. The save looks before each step that changes a name whether its lock is still
//   its own: a holder that slept past its time does nothing more and fails with FolderBusy
//   (where its save was finished for it meanwhile, it has saved). What stands under the lock's
//   name that no program makes there (a folder, a link, a pipe) is never opened nor removed, and
//   holds the folder as a lock at work does, as does a lock no one may read (judged by its
//   times), one with a second name, one a look at failed, and one judged gone that this user may
//   not remove (a sticky folder): no save ever goes on without the lock (folderHeldText says what
//   holds the folder and what clears it).
// - Where a file's time has no finer part than a millisecond (a disk of seconds or hundredths)
//   and it was written in the tick of the disk's clock the save writes in, the record keeps a
//   checksum of what it held, so that a recovery can tell it unchanged where its time cannot.
// Putting right a cut-off save: only this user's records are obeyed (the user's own plain file
// of one name that no one may change who could not change the folder's files anyway: on a disk
// without the system's rights, where every file shows writable by all, the user's own; a copy,
// restore or unpacked archive of one too, for it can do no more than the copy did). A record
// that never committed loses the hidden files it names (this user's plain files of one name no
// older than the record, and only those) and then goes; no file a user can see is touched. A
// committed one is finished only when each of its files either is as it was when the save began
// with the save's hidden file beside it, or already holds what the save made (hidden file gone):
// the hidden files are renamed onto their files, in the record's own folder and never through a
// link, and the record goes. Any other is left as it stands and the user is told once which files
// changed since the save began and where the save's new contents lie (a file behind a link into
// another folder included, which recovery never follows); once the notice has been shown, the
// record is renamed ".told" and never acted on again. Sizes and times are compared to the
// nanosecond, or to the second where either side keeps no finer time; where the disk keeps whole
// seconds, a file written in the second its save wrote its new contents is taken to be as it was
// only where it holds what the record's checksum says (a write of the same size since would look
// the same), and is told otherwise. A hidden file is dropped only where it came after its record:
// one written before it, or one there before the record came (an archive's record keeps its old
// time, not its change time), is kept and told. A record of this user's that cannot be read as one
// (damaged, an earlier release's) is told the same way, its files known by the hidden files beside
// them (an empty one with no hidden file of its suffix touched nothing, and goes without a word);
// one whose commit is torn or damaged is a save that never committed, unless a file changed while
// its hidden file is gone (the save may have gone further than it can say): then its hidden files
// are kept, and told. Other users' records are never obeyed: the user hears of one once a run when
// it cannot be read or its save would still change files in the folder, in one notice for the
// folder of at most a screenful; and of a record of this user's that others could change, the same.
// A record is looked into only where its save left a hidden file beside it, and only as many as a
// notice lists, so that what other users leave costs little however much it is: a record's file is
// read once however many names it has, one judged to change nothing is not judged again in a run
// while it stands, and a save or start reads at most a few megabytes of them (the rest wait for the
// next). Groups a notice leaves off are told the next time (a save there or a start), never
// counted as told.
// - A save given a mark was asked about other programs' files first (forms::saveFiles): under
//   the lock, a file another program wrote since (rt::otherWrite) fails it with
//   OthersFileMeanwhile before anything is written, for the question to be asked again.
SysError replaceFiles(const std::vector<std::pair<Path, std::string>>& files,
                      std::size_t* failed = nullptr, const SaveMark* mark = nullptr);
// Puts right, as replaceFiles does before it writes, every save of this user's cut off in a
// program folder or its data/<project>/ folders, where the programs save their groups and their
// dialogs open (one the user saved elsewhere waits for its next save there); None, or the first
// failure, told. Only a folder where a record lies is locked, without waiting, and records are
// judged only under the lock: a folder another program is at work in is left to it without a word
// (what it is doing is no cut-off save), and a save cut off there is put right at the next save or
// start.
SysError recoverProjectGroups(const Path& programFolder);
// What the file operations have to tell the user, queued while they work (a save, a start's
// recovery) and taken by the program once they have returned, oldest first.
struct FileNotice {
    std::string text;
    std::uint64_t id = 0;
};
std::vector<FileNotice> takeFileNotices();
// The program showed the notice to the user: the records it told of are marked told. One taken
// and never shown (the program ended first) is told again at the next start.
void fileNoticeShown(const FileNotice& notice);
// Who holds a folder's lock file, as its holder wrote itself there: "process 4711 of user ann on
// lab-3 since 14:02:11 on 16/12/2026"; nullopt where none lies there.
std::optional<std::string> folderHolder(const Path& folder);
// Once a save has waited in vain for a folder: what holds it, in the user's words (whose lock it
// is, since when, and what clears it: when a lock whose program is gone is taken over, or what
// the user must do); nullopt where nothing stands under the lock's name any more.
std::optional<std::string> folderHeldText(const Path& folder);
// Whether what holds a folder stays until someone clears it, so that no wait can end it: what can
// never be a lock under the lock's name or a break file's, or a lock or break file of a program
// gone that this user may not remove (folderHeldText says which, whose, and what clears it).
bool folderHeldForGood(const Path& folder);
// What a save whose wait ran out tells of the folder: folderHeldText(), or, where its holder let
// go since the save's last try, that the folder is free now and the save may be made again.
std::string waitOverText(const Path& folder);
// The same told as a file notice.
void tellFolderHeld(const Path& folder);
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
// a piece at a time whatever its size; links and marked folders as replaceFile.
SysError copyFile(const Path& from, const Path& to);
// Copies a file this program wrote (readOwnFile, own_files.h) over the target as copyFile does;
// a file that is not this program's leaves the target as it was.
SysError copyOwnFile(const Path& from, const Path& to);
// Makes a folder (its parent must exist).
SysError makeFolder(const Path& p);
// Names of the sub-folders of a folder in case-insensitive name order.
std::vector<std::string> subFolders(const Path& folder);

// A project name stays inside data/: letters, digits, "_" and "." only, not dots only.
bool isSafeProjectName(std::string_view name);

} // namespace rt
