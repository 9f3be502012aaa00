// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the program killed while it saves, and the start that follows in the folder it left.
// A kill stops the program between two of its save's file steps, and nothing of it happens to
// the folder after that. The run cannot be killed and go on, so at the step of the save drawn
// for the kill it takes the folder as it stands (each file's bytes, mode and time, and which
// files there are): that is what the killed program leaves. The run's program then goes on to
// the end of the explorer's step unseen, is taken down, and before it starts again in the
// folder, the folder is put back exactly as the kill left it, as the user starts the program
// after the kill. A start knows a file by its size and time, which come back as they were.
#include "exploration.h"
#include "group_records.h"

#include "common/program_main.h"
#include "record.h"
#include "runtime/file_group_record.h"
#include "runtime/files.h"
#include "runtime/files_base.h"
#include "runtime/files_testing.h"
#include "runtime/lock_text.h"

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace explore {

namespace {

namespace fs = std::filesystem;

struct Kept {
    bool folder = false;
    mode_t mode = 0;
    std::uintmax_t size = 0;
    std::int64_t sec = 0;
    long nsec = 0;
    ino_t inode = 0;
    std::string bytes;
};
using Folder = std::map<std::string, Kept>; // by path, folders before what they hold

// A file written back empty would be a fault of the run's own, taken for the program's.
std::string contentsOf(const fs::path& file) {
    std::optional<std::string> bytes = rt::readFile(file, std::numeric_limits<std::size_t>::max());
    if (!bytes)
        fail("the run could not read " + file.string() + " to keep it as the kill leaves it");
    return std::move(*bytes);
}

// Each file and folder of the program folder (its help documents and the run's log left out).
Folder taken(const rt::Path& folder, bool withBytes) {
    Folder out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() == 0 &&
            (it->path().filename() == HelpFolder || it->path().filename() == LogName)) {
            it.disable_recursion_pending();
            continue;
        }
        // A folder's lock is its holder's while it lives, and goes with the other program's
        // doing: what a kill leaves of the killed program's lock is laid apart.
        if (it->path().filename() == rt::detail::LockFileName)
            continue;
        // Only files and folders: a save makes nothing else, and a link written back would be
        // a file.
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
            continue;
        Kept k{S_ISDIR(st.st_mode),
               st.st_mode & 07777,
               static_cast<std::uintmax_t>(st.st_size),
               st.st_mtim.tv_sec,
               st.st_mtim.tv_nsec,
               st.st_ino,
               {}};
        if (withBytes && !k.folder)
            k.bytes = contentsOf(it->path());
        out.emplace(it->path().string(), std::move(k));
    }
    return out;
}

bool sameFile(const Kept& a, const Kept& b) {
    return a.folder == b.folder && a.mode == b.mode && a.size == b.size && a.sec == b.sec &&
           a.nsec == b.nsec && a.inode == b.inode;
}

// The folder back as `left` found it: what came since removed, what changed or went since
// written again with its bytes, mode and time.
void putBack(const Folder& left, const rt::Path& folder) {
    std::error_code ec;
    const Folder now = taken(folder, false);
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!left.contains(it->first))
            fs::remove_all(it->first, ec);
    for (const auto& [name, k] : left) {
        const auto is = now.find(name);
        if (is != now.end() && sameFile(is->second, k))
            continue;
        if (k.folder) {
            fs::create_directories(name, ec);
        } else {
            fs::remove(name, ec);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, k.mode);
            if (fd < 0)
                continue;
            (void)rt::detail::writeAll(fd, k.bytes);
            ::fchmod(fd, k.mode);
            ::close(fd);
        }
    }
    // Times last, deepest first, as writing into a folder moves its own.
    for (auto it = left.rbegin(); it != left.rend(); ++it) {
        const timespec times[2] = {{0, UTIME_OMIT}, {it->second.sec, it->second.nsec}};
        ::utimensat(AT_FDCWD, it->first.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// The kill armed for the step under way: its draw (0 for none), and once the step's first save
// has made its record, the step of the group's steps at which it is cut off.
std::uint64_t killDraw = 0;
int killAt = -1;    // the step, counted from the first of the step's saves
int cutStep = 0;    // the same, counted from the save's record made (0)
int cutMembers = 0; // the files of the group cut off
const rt::Path* runFolder = nullptr;
rt::Path killedIn;                   // the folder whose lock the killed save held
std::set<std::string> recordsBefore; // the records there before the step began
std::optional<Folder> leftByKill;    // the folder as the kill left it

// The records of group saves anywhere in the program folder, by path (those told already left
// out).
std::set<std::string> recordPaths(const rt::Path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() == 0 && it->path().filename() == HelpFolder) {
            it.disable_recursion_pending();
            continue;
        }
        const std::optional<rt::detail::RecordName> n =
            rt::detail::parseRecordName(it->path().filename().string());
        if (n && !n->told && it->is_regular_file(ec))
            out.insert(it->path().string());
    }
    return out;
}

// Steps count from the first of the explorer's step's saves. A save of n files takes 2n + 3:
// its record made (0), each hidden file made (1 to n), the commit (n + 1), each rename (n + 2 to
// 2n + 1) and the record removed (2n + 2). A kill before the first cuts nothing off; any other
// is as likely as the next, so a save of more files is cut off at more places, between its
// renames among them. Which place is known once the record names the group: at the first step
// after it was made.
void atGroupStep(int step) {
    if (leftByKill)
        return;
    if (killAt < 0) {
        for (const std::string& r : recordPaths(*runFolder)) {
            if (recordsBefore.contains(r))
                continue;
            const std::optional<std::string> text = rt::readFile(r, rt::detail::MaxRecordBytes);
            const std::optional<rt::detail::GroupRecord> g =
                text ? rt::detail::parseRecord(*text) : std::nullopt;
            const int n = g ? static_cast<int>(g->members.size()) : 1;
            cutMembers = n;
            cutStep = 1 + static_cast<int>(killDraw % static_cast<std::uint64_t>(2 * n + 2));
            killAt = step + cutStep - 1;
            killedIn = fs::path(r).parent_path();
            break;
        }
        if (killAt < 0)
            return;
    }
    if (step == killAt)
        leftByKill = taken(*runFolder, true);
}

// A process of this machine that has ended: the holder a killed program's lock names.
long long goneProcess() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return pid;
}

// Whether each file of a group a start put right is as the record says the save left it whole:
// a committed save's new file, else the file as it was before the save (or none). The first
// file that is neither, named.
std::string notWhole(const LeftRecord& left) {
    for (const rt::detail::RecordMember& m : left.group.members) {
        if (m.elsewhere())
            continue;
        const rt::Path file = left.folder / m.target();
        struct stat st {};
        const bool there = ::stat(file.c_str(), &st) == 0;
        const std::optional<rt::detail::Stamp> now =
            there ? std::optional(rt::detail::stampOf(st)) : std::nullopt;
        const std::optional<rt::detail::Stamp> whole = left.group.committed ? m.made : m.was;
        if (now.has_value() != whole.has_value() || (now && !rt::detail::sameStamp(*now, *whole)))
            return file.filename().string() + (left.group.committed ? " (committed)" : "");
    }
    return {};
}

} // namespace

std::vector<rt::Path> groupFolders(const rt::Path& folder) {
    std::error_code ec;
    std::vector<rt::Path> folders{folder};
    for (const auto& e : fs::directory_iterator(folder / "data", ec))
        if (e.is_directory(ec))
            folders.push_back(e.path());
    return folders;
}

std::vector<LeftRecord> recordsIn(const rt::Path& folder) {
    std::vector<LeftRecord> out;
    std::error_code ec;
    for (const fs::path& f : groupFolders(folder))
        for (const auto& e : fs::directory_iterator(f, ec)) {
            const std::string name = e.path().filename().string();
            const std::optional<rt::detail::RecordName> n = rt::detail::parseRecordName(name);
            if (!n || n->told || !e.is_regular_file(ec))
                continue;
            LeftRecord left{f, e.path(), {}};
            if (auto group = rt::detail::parseRecord(contentsOf(e.path())))
                left.group = std::move(*group);
            out.push_back(std::move(left));
        }
    return out;
}

// Every step (from seed 100 on, one in three): few steps save a group, and only such a save is
// cut off; each one cut off takes the run back to a program just started. A draw of the seed and
// the step alone, so that a replay that leaves steps out cuts the same save at the same place.
std::uint64_t Explorer::killsAt(int step) const {
    Rng r(options_.seed * 0x100000001B3ull ^ (static_cast<std::uint64_t>(step) << 17) ^
          0x6b696c6cull);
    r.next();
    const std::uint64_t draw = 1 + (r.next() >> 1);
    // Where the other program writes the files the program saves and takes its locks, a save
    // in three is cut off: the others go on to meet it.
    if (options_.seed >= FirstSeedOfUsersWays && r.next() % 3 != 0)
        return 0;
    return draw;
}

void Explorer::armKill(std::uint64_t draw) {
    killDraw = draw;
    killAt = -1;
    cutStep = 0;
    cutMembers = 0;
    runFolder = &session_.folder;
    leftByKill.reset();
    recordsBefore = draw > 0 ? recordPaths(session_.folder) : std::set<std::string>{};
    // The other program watches the saves too, for the files it writes and the locks it takes.
    rt::testing::setGroupSteps([](int step) {
        if (killDraw > 0)
            atGroupStep(step);
        OtherProgram::groupStep(step, killDraw > 0);
    });
}

bool Explorer::disarmKill() {
    rt::testing::setGroupSteps(nullptr);
    return leftByKill.has_value();
}

void Explorer::startAfterKill() {
    ++kills_.killed;
    const int n = cutMembers;
    session_.note(std::string(KilledMark) + " (before step " + std::to_string(cutStep) +
                  " of the " + std::to_string(2 * n + 3) + " file steps of its save of " +
                  std::to_string(n) + (n == 1 ? " file" : " files") +
                  ", 0 the record made); the program starts again");
    // The killed program's windows go unasked, and what they did after the kill with them.
    stop();
    other_.programKilled();
    putBack(*leftByKill, session_.folder);
    leftByKill.reset();
    // The killed save's lock stays, naming its process, which is gone; where the other program
    // took the folder since, it took that lock over.
    if (const long long gone = goneProcess();
        gone > 0 && rt::testing::takeLockAs(killedIn.string(), gone))
        other_.leftByKill(killedIn);
    // Of the saves cut off, the program's: another machine's stopped save is its own to judge.
    std::vector<LeftRecord> left = recordsIn(session_.folder);
    std::erase_if(left, [&](const LeftRecord& l) { return other_.stoppedHoldersRecord(l.file); });
    if (std::any_of(left.begin(), left.end(),
                    [](const LeftRecord& l) { return l.group.committed; })) {
        ++kills_.committed[n];
        // Past the commit (step n + 1), before the last of the renames (n + 2 to 2n + 1).
        if (cutStep > n + 2 && cutStep <= 2 * n + 1)
            ++kills_.betweenRenames;
    } else {
        ++kills_.uncommitted;
    }
    start([&] {
        // Nothing has touched the folder since the kill: the start puts every save it cut off
        // right (finished where it committed, dropped where it did not), and each group is
        // whole again.
        std::error_code ec;
        for (const LeftRecord& l : left) {
            if (fs::exists(l.file, ec) ||
                fs::exists(l.file.string() + std::string(rt::detail::ToldEnding), ec))
                fail("the start after the kill left the cut-off save in " +
                     l.folder.filename().string() +
                     " as it stands, though nothing touched its files since");
            ++checks_.groupsWhole;
            if (const std::string file = notWhole(l); !file.empty())
                fail("the start after the kill put the cut-off save right, yet its group is not "
                     "whole: " +
                     file + " in " + l.folder.filename().string() +
                     " is neither what it was before the save nor what the save made");
        }
    });
}

} // namespace explore
