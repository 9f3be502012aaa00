// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files.h"
#include "runtime/files_test_fixture.h"
#include "runtime/files_testing.h"
#include "runtime/user_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::SysError;
using tavotest::Files;

namespace replace_group {
fs::path refused; // the file whose rename onto it fails once
int refusals = 0;
int refuseOnce(int fromDir, const char* from, int toDir, const char* to) {
    if (fs::path(to) == refused.filename() && refusals++ == 0) {
        errno = EPERM; // as for a file another user owns in a shared folder
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace replace_group

// Each old file of a group is kept until the whole group is in place and put back when a later
// rename fails: with the renames run one after the other and no way back, a refused second rename
// would leave a prediction's new .var beside its old .prd.
TEST_F(Files, AGroupWhoseRenameIsRefusedLeavesEveryOldFile) {
    using namespace replace_group;
    const fs::path a = dir / "run.var", b = dir / "run.prd";
    const struct {
        bool aWas, bWas;     // the old files that exist
        std::size_t refusal; // the file whose rename fails
    } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aWas << c.bWas << c.refusal);
        fs::remove(a);
        fs::remove(b);
        ASSERT_EQ(c.aWas ? rt::replaceFile(a, "old var") : SysError::None, SysError::None);
        ASSERT_EQ(c.bWas ? rt::replaceFile(b, "old prd") : SysError::None, SysError::None);
        const std::vector<std::string> before = entries();
        refused = c.refusal == 0 ? a : b;
        refusals = 0;
        const rt::testing::RenameFunction system = rt::testing::setRename(&refuseOnce);
        std::size_t failed = 99;
        const SysError e = rt::replaceFiles({{a, "new var"}, {b, "new prd"}}, &failed);
        rt::testing::setRename(system);
        EXPECT_EQ(e, SysError::PermissionDenied);
        EXPECT_EQ(failed, c.refusal);
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(entries(), before) << "no new file where there was none, nothing left over";
        EXPECT_EQ(contents(a), c.aWas ? "old var" : "");
        EXPECT_EQ(contents(b), c.bWas ? "old prd" : "");
    }
    // Unrefused, the group is replaced and its old files are gone.
    ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
    EXPECT_EQ(rt::replaceFiles({{a, "new var"}, {b, "new prd"}}), SysError::None);
    EXPECT_EQ(contents(a), "new var");
    EXPECT_EQ(contents(b), "new prd");
    EXPECT_EQ(entries(), (std::vector<std::string>{"run.prd", "run.var"}));
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The same as it happens: in a shared folder (sticky bit) the user may replace the .var of
// their own, not the .prd another user left there, writable as it is.
TEST_F(Files, AGroupInASharedFolderStaysOldWhereAnotherUsersFileCannotBeReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user takes the superuser to make";
    const uid_t user = 65534; // nobody
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path var = shared / "run.var", prd = shared / "run.prd";
    ASSERT_EQ(rt::replaceFile(var, "old var"), SysError::None);
    ASSERT_EQ(::chown(var.c_str(), user, user), 0);
    ASSERT_EQ(rt::replaceFile(prd, "old prd"), SysError::None);
    ASSERT_EQ(::chmod(prd.c_str(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The user's side; the parent judges the files it leaves.
        int code = ::setgid(user) == 0 && ::setuid(user) == 0 ? 0 : 64;
        std::size_t failed = 99;
        if (rt::replaceFiles({{var, "new var"}, {prd, "new prd"}}, &failed) !=
                SysError::PermissionDenied ||
            failed != 1)
            code |= 1;
        if (rt::replaceFiles({{shared / "new.var", "new var"}, {prd, "new prd"}}) !=
            SysError::PermissionDenied)
            code |= 2;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(var), "old var");
    EXPECT_EQ(contents(prd), "old prd");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(shared))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"run.prd", "run.var"}));
}

// A project folder of a program folder (data/north) holding a group of two files.
class FileGroup : public Files {
  protected:
    void SetUp() override {
        Files::SetUp();
        project = dir / "data" / "north";
        var = project / "north.var";
        prd = project / "north.prd";
    }
    // The group as it stands before each run: the old files that exist.
    void reset(bool varWas, bool prdWas) {
        fs::remove_all(project);
        fs::create_directories(project);
        if (varWas)
            std::ofstream(var, std::ios::binary) << "old var";
        if (prdWas)
            std::ofstream(prd, std::ios::binary) << "old prd";
    }
    static std::vector<std::string> in(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> inProject() const { return in(project); }
    // "old", "new", or what else the pair in a folder holds.
    static std::string group(bool varWas, bool prdWas, const fs::path& folder) {
        const auto holds = [](const fs::path& p) {
            return fs::exists(p) ? contents(p) : std::string("(none)");
        };
        const std::string v = holds(folder / "north.var"), p = holds(folder / "north.prd");
        if (v == (varWas ? "old var" : "(none)") && p == (prdWas ? "old prd" : "(none)"))
            return "old";
        if (v == "new var" && p == "new prd")
            return "new";
        return v + " | " + p;
    }
    std::string group(bool varWas, bool prdWas) const { return group(varWas, prdWas, project); }
    static std::vector<std::string> names(bool varWas, bool prdWas) {
        std::vector<std::string> out;
        if (prdWas)
            out.push_back("north.prd");
        if (varWas)
            out.push_back("north.var");
        return out;
    }
    std::vector<std::pair<fs::path, std::string>> newGroup() const {
        return {{var, "new var"}, {prd, "new prd"}};
    }

    fs::path project, var, prd;
};

namespace cut_off {
int stopAt = -1;
void die(int step) {
    if (step == stopAt)
        ::kill(::getpid(), SIGKILL);
}
// Replaces the group in a child process killed at the step given; false when the child ran
// past its last step and finished.
bool killedAt(int step, const std::vector<std::pair<fs::path, std::string>>& files) {
    const pid_t child = ::fork();
    if (child == 0) {
        stopAt = step;
        rt::testing::setGroupSteps(&die);
        ::_exit(rt::replaceFiles(files) == SysError::None ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return false;
}

std::vector<std::string> notices;
void record(void*, const std::string& text) {
    notices.push_back(text);
}
// Notices go to the list for the life of the object.
struct Told {
    Told() : before(rt::setFileNoticeSink({&record, nullptr})) { notices.clear(); }
    ~Told() { rt::setFileNoticeSink(before); }
    rt::FileNoticeSink before;
};
} // namespace cut_off

// A process killed between two renames (a power cut, a kill) leaves a new file beside an old one
// and hidden copies: left as they are, the next write of the group would leave five entries where
// two belong. Killed at each step of the replacement in turn, the group is found whole, old or
// new, with no hidden file, after the next write (even one that fails itself) and after the
// next start, and each of the three finds it the same.
TEST_F(FileGroup, AGroupCutOffAtAnyStepIsFoundWholeAtTheNextWriteOrStart) {
    using cut_off::killedAt;
    const std::vector<std::pair<fs::path, std::string>> third = {{var, "third var"},
                                                                 {prd, "third prd"}};
    for (const auto& [varWas, prdWas] : {std::pair{true, true}, std::pair{false, true}}) {
        std::vector<std::string> found;
        for (int step = 0; step < 100; ++step) {
            SCOPED_TRACE(testing::Message()
                         << "var was there " << varWas << ", killed at step " << step);
            reset(varWas, prdWas);
            if (!killedAt(step, newGroup())) {
                EXPECT_EQ(group(varWas, prdWas), "new");
                EXPECT_EQ(inProject(), names(true, true));
                break;
            }
            // The next write of the group.
            EXPECT_EQ(rt::replaceFiles(third), SysError::None);
            EXPECT_EQ(contents(var), "third var");
            EXPECT_EQ(contents(prd), "third prd");
            EXPECT_EQ(inProject(), names(true, true));
            // A next write that fails itself, and the next start.
            std::string ways[2];
            for (const bool atStart : {false, true}) {
                reset(varWas, prdWas);
                ASSERT_TRUE(killedAt(step, newGroup()));
                if (atStart) {
                    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
                } else {
                    rt::failWriteAfter(0, SysError::DiskFull);
                    EXPECT_EQ(rt::replaceFiles(third), SysError::DiskFull);
                    rt::failWriteAfter(0, SysError::None);
                }
                ways[atStart] = group(varWas, prdWas);
                EXPECT_TRUE(ways[atStart] == "old" || ways[atStart] == "new") << ways[atStart];
                EXPECT_EQ(inProject(),
                          ways[atStart] == "new" ? names(true, true) : names(varWas, prdWas));
            }
            EXPECT_EQ(ways[0], ways[1]);
            found.push_back(ways[1]);
        }
        // Cut off before the last new file was in place the group is old; after, it is new.
        const auto firstNew = std::find(found.begin(), found.end(), "new");
        EXPECT_EQ(firstNew - found.begin(), varWas ? 8 : 7);
        EXPECT_TRUE(std::all_of(firstNew, found.end(), [](const auto& s) { return s == "new"; }));
        EXPECT_NE(firstNew, found.end());
    }
}

namespace failing_disk {
fs::path first; // the file put in place before the disk turns read-only
bool readOnly = false;
int renameThenRefuse(int fromDir, const char* from, int toDir, const char* to) {
    if (readOnly) {
        errno = EROFS;
        return -1;
    }
    const int r = ::renameat(fromDir, from, toDir, to);
    readOnly = r == 0 && fs::path(to) == first.filename();
    return r;
}
int unlinkUnlessReadOnly(int dir, const char* name) {
    if (readOnly) {
        errno = EROFS;
        return -1;
    }
    return ::unlinkat(dir, name, 0);
}
// The disk turns read-only once the group's first file is in place: the second rename is
// refused, and so is every step of putting the first file back.
struct Failing {
    explicit Failing(const fs::path& file) {
        first = file;
        readOnly = false;
        rename = rt::testing::setRename(&renameThenRefuse);
        unlink = rt::testing::setUnlink(&unlinkUnlessReadOnly);
    }
    ~Failing() {
        rt::testing::setRename(rename);
        rt::testing::setUnlink(unlink);
    }
    rt::testing::RenameFunction rename;
    rt::testing::UnlinkFunction unlink;
};
} // namespace failing_disk

// On a disk that turned read-only the rename back is refused too: its result ignored, the save
// would be reported as changing nothing while north.var is already new beside the old
// north.prd, the old north.var under a hidden name. The user is told what is where, and the
// next write or start puts the old files back.
TEST_F(FileGroup, AnUndoTheDiskRefusesIsToldAsItStandsAndFinishedNextTime) {
    const rt::FileNoticeSink before = rt::setFileNoticeSink({&cut_off::record, nullptr});
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at the next start" : "at the next write");
        reset(true, true);
        cut_off::notices.clear();
        std::size_t failed = 99;
        {
            failing_disk::Failing disk(var);
            EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::PermissionDenied);
            EXPECT_EQ(failed, 1u);
            ASSERT_EQ(cut_off::notices.size(), 1u);
            // Still read-only at the next start: told again, nothing lost.
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::PermissionDenied);
            EXPECT_EQ(cut_off::notices.size(), 2u);
        }
        EXPECT_EQ(contents(var), "new var");
        EXPECT_EQ(contents(prd), "old prd");
        std::string keptOld;
        for (const std::string& name : inProject())
            if (name.starts_with(".north.var.") && name.ends_with(".old"))
                keptOld = (project / name).string();
        ASSERT_FALSE(keptOld.empty());
        EXPECT_EQ(contents(keptOld), "old var");
        EXPECT_EQ(cut_off::notices[0],
                  "Not every file could be put back as it was:\n" + var.string() +
                      " holds its new contents; the old ones are in " + keptOld + "\n" +
                      prd.string() +
                      " holds its old contents\nThe old files are put back when these files "
                      "are next saved or, in a project folder, when the program next starts.");

        if (atStart) {
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        } else {
            rt::failWriteAfter(0, SysError::DiskFull);
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DiskFull);
            rt::failWriteAfter(0, SysError::None);
        }
        EXPECT_EQ(group(true, true), "old");
        EXPECT_EQ(inProject(), names(true, true));
        EXPECT_EQ(cut_off::notices.size(), 2u);
    }
    rt::setFileNoticeSink(before);
}

namespace no_removal {
int refuse(int dir, const char* name) {
    errno = EIO;
    return std::string_view(name).ends_with(".old") ? -1 : ::unlinkat(dir, name, 0);
}
} // namespace no_removal

// An old copy that cannot be removed after a save goes at the next write or start, and the group
// stays new: left, it would stay for good behind a save reported as done.
TEST_F(FileGroup, OldCopiesThatCouldNotBeRemovedGoNextTime) {
    for (const bool atStart : {false, true}) {
        reset(true, true);
        const rt::testing::UnlinkFunction system = rt::testing::setUnlink(&no_removal::refuse);
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        rt::testing::setUnlink(system);
        EXPECT_EQ(group(true, true), "new");
        EXPECT_EQ(inProject().size(), 5u) << "two old copies and the journal left";
        if (atStart) {
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
            EXPECT_EQ(group(true, true), "new");
        } else {
            EXPECT_EQ(rt::replaceFiles({{var, "x"}, {prd, "y"}}), SysError::None);
        }
        EXPECT_EQ(inProject(), names(true, true));
    }
}

// What a journal says moves nothing it does not own: one damaged is left with its group as it
// stands; one held by a program still at work is left to it; and one whose files have changed
// since removes no file it did not write.
TEST_F(FileGroup, AJournalDamagedHeldOrOutdatedIsNotTakenAtItsWord) {
    using cut_off::killedAt;
    const cut_off::Told told;
    const auto journal = [this] {
        for (const std::string& name : inProject())
            if (name.starts_with(".filegroup."))
                return project / name;
        return fs::path();
    };
    // Killed with the new north.var in place and the old one kept aside.
    reset(true, true);
    ASSERT_TRUE(killedAt(6, newGroup()));
    const std::vector<std::string> cutOff = inProject();
    ASSERT_EQ(cutOff.size(), 5u);
    const fs::path j = journal();
    ASSERT_FALSE(j.empty());
    const std::string valid = contents(j);
    for (const std::string& damaged : {valid.substr(0, valid.size() / 2), std::string("garbage"),
                                       std::string(valid).replace(valid.find(" 7 "), 3, " 8 ")}) {
        std::ofstream(j, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), cutOff);
        EXPECT_EQ(contents(var), "new var");
    }
    ASSERT_EQ(cut_off::notices.size(), 1u) << "the one still read as a journal is told of";
    EXPECT_NE(cut_off::notices[0].find("changed since"), std::string::npos);
    std::ofstream(j, std::ios::binary | std::ios::trunc) << valid;
    {
        // Another program at work on the folder holds its lock.
        const int held = ::open(project.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), cutOff);
        ::close(held);
    }
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(true, true), "old");
    EXPECT_EQ(inProject(), names(true, true));

    // Killed with its hidden files made, over a north.var that did not exist; the user then
    // made a north.var of their own.
    reset(false, true);
    ASSERT_TRUE(killedAt(3, newGroup()));
    std::ofstream(var, std::ios::binary) << "the user's var";
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(contents(var), "the user's var");
    EXPECT_EQ(contents(prd), "old prd");
    EXPECT_EQ(inProject(), names(true, true));
}

namespace planted {
// A journal of this layout (as the programs write it): the folder it lies in, then each file.
struct Entry {
    std::string name;            // in the journal's folder
    std::string file;            // in the folder it lies in
    std::uint64_t dirDev, dirIno; // that folder
    bool hadOld;
    std::string_view contents; // the new contents it claims
    std::uint64_t madeIno = 0; // the file it claims it made (on the folder's device)
};
std::uint64_t fnv(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}
std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}
std::pair<std::uint64_t, std::uint64_t> idOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return {st.st_dev, st.st_ino};
}
// Sealed with this user's key unless told otherwise.
std::string journal(const fs::path& folder, const std::vector<Entry>& entries, bool sealed = true) {
    const auto [dev, ino] = idOf(folder);
    std::string s = "file group 2\nfolder " + std::to_string(dev) + " " + std::to_string(ino) +
                    " 0\n" + std::to_string(entries.size()) + "\n";
    for (const Entry& e : entries)
        s += "Ab3xY9" + std::string(e.hadOld ? " 1 " : " 0 ") + std::to_string(e.contents.size()) +
             " " + hex(fnv(e.contents)) + " " + std::to_string(e.dirDev) + " " +
             std::to_string(e.madeIno) + " 0 0 0 0 0 " + std::to_string(e.dirDev) + " " +
             std::to_string(e.dirIno) + " 0 " + std::to_string(e.name.size()) + " " + e.name + " " +
             std::to_string(e.file.size()) + " " + e.file + "\n";
    return s + (sealed ? rt::testing::journalSeal(s) : "check " + hex(fnv(s)) + "\n");
}
void plant(const fs::path& at, const std::string& text) {
    std::ofstream(at, std::ios::binary) << text;
    ::chmod(at.c_str(), 0600);
}
} // namespace planted

// A project folder is written by unpacked archives too. An archive holding a link out of the
// folder (settings -> ~/.bashrc), a journal naming it as a file the save made, with exactly its
// bytes, and one more file that never got its new bytes: the next start removed ~/.bashrc. What
// a recovery touches is decided by which file stands under a name, never by what it holds; a
// journal not sealed with this user's key, or not in the folder it was written in (a copy of a
// project cut off part way), is told of and not obeyed.
TEST_F(FileGroup, AnUnpackedOrCopiedJournalRemovesNothing) {
    using planted::Entry;
    const cut_off::Told told;
    reset(true, true);
    const fs::path home = dir / "home";
    fs::create_directories(home);
    const std::string bashrc = "# ~/.bashrc: executed by bash(1) for non-login shells.\n";
    std::ofstream(home / ".bashrc", std::ios::binary) << bashrc;
    fs::create_symlink(home / ".bashrc", project / "settings");
    const auto [homeDev, homeIno] = planted::idOf(home);
    const auto [projectDev, projectIno] = planted::idOf(project);
    const std::uint64_t bashrcIno = planted::idOf(home / ".bashrc").second;
    const std::vector<Entry> claims = {
        {"settings", ".bashrc", homeDev, homeIno, false, bashrc},
        {"north.var", "north.var", projectDev, projectIno, true, "never written"}};
    // Unsealed, as any archive's; sealed, as this user's program would, but naming files it
    // did not make (the bytes are right, the files are not).
    planted::plant(project / ".filegroup.Unpak1", planted::journal(project, claims, false));
    std::vector<Entry> sealed = claims;
    sealed[0].madeIno = bashrcIno + 1;
    planted::plant(project / ".filegroup.Unpak2", planted::journal(project, sealed));
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(contents(home / ".bashrc"), bashrc);
    EXPECT_EQ(group(true, true), "old");
    ASSERT_EQ(cut_off::notices.size(), 1u) << "one notice for the folder, once a run";
    EXPECT_EQ(cut_off::notices[0],
              "In " + project.string() +
                  ", saves cut off part way are left as they stand: they are not this user's "
                  "program's to put right. Until they are, these files may not belong together:"
                  "\nA record of a save that this user's program did not write here (copied or "
                  "unpacked with the folder, or changed since), so nothing is done on its word:\n" +
                  (project / "settings").string() + "\n" + var.string());
    EXPECT_EQ(rt::replaceFiles({{project / "other.txt", "x"}}), SysError::None);
    EXPECT_EQ(contents(home / ".bashrc"), bashrc);

    // A project cut off part way, copied as a whole (cp -r): the copy's journal is this user's
    // but not its folder's, and its files are not the ones the save made.
    fs::remove(project / ".filegroup.Unpak1");
    fs::remove(project / ".filegroup.Unpak2");
    fs::remove(project / "settings");
    fs::remove(project / "other.txt");
    ASSERT_TRUE(cut_off::killedAt(6, newGroup()));
    const fs::path copy = dir / "data" / "copy";
    fs::copy(project, copy);
    const auto cutOff = in(copy);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(in(copy), cutOff);
    EXPECT_EQ(contents(copy / "north.var"), "new var");
    EXPECT_EQ(group(true, true), "old")
        << "the project the save was cut off in gets its old files back";
    EXPECT_EQ(cut_off::notices.size(), 2u);
}

// A journal names each file once: a journal that names one file twice, or by two names (a link
// beside it), is no journal the programs write, and a save given one file twice is refused.
TEST_F(FileGroup, AJournalActsOnlyOnFilesOfItsOwnFolderNamedOnce) {
    using planted::Entry;
    reset(true, true);
    ASSERT_TRUE(cut_off::killedAt(6, newGroup())); // new north.var in place, old one kept aside
    fs::path j;
    for (const std::string& name : inProject())
        if (name.starts_with(".filegroup."))
            j = project / name;
    ASSERT_FALSE(j.empty());
    const std::string genuine = contents(j);
    // The genuine journal with its north.var line once more under another name: "alias", a
    // link beside it, or north.var itself.
    const std::size_t at = genuine.find(" 9 north.var");
    ASSERT_NE(at, std::string::npos);
    const std::size_t lineStart = genuine.rfind('\n', at) + 1;
    const std::string varLine = genuine.substr(lineStart, genuine.find('\n', at) + 1 - lineStart);
    fs::create_symlink("north.var", project / "alias");
    const auto cutOff = inProject();
    for (const std::string& second :
         {std::string(varLine).replace(varLine.find(" 9 north.var"), 12, " 5 alias"), varLine}) {
        std::string body = genuine.substr(0, genuine.rfind("check "));
        body.replace(body.find("\n2\n"), 3, "\n3\n");
        body += second;
        std::ofstream(j, std::ios::binary | std::ios::trunc)
            << body + rt::testing::journalSeal(body);
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), cutOff) << "left as it stands";
    }
    std::ofstream(j, std::ios::binary | std::ios::trunc) << genuine;
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(true, true), "old");

    std::size_t failed = 9;
    EXPECT_EQ(rt::replaceFiles({{prd, "one"}, {var, "two"}, {prd, "three"}}, &failed),
              SysError::BadFileName);
    EXPECT_EQ(rt::replaceFiles({{prd, "one"}, {project / "alias", "two"}, {var, "three"}}),
              SysError::BadFileName);
    EXPECT_EQ(group(true, true), "old");
}


namespace other_users {
// Two users of one group who share a project folder; neither is the superuser, who reads every
// file and writes every folder and so would see neither's privacy.
constexpr gid_t Group = 64000;
constexpr uid_t UserA = 64001, UserB = 64002;
int toldTo = -1;
void tellParent(void*, const std::string& text) {
    (void)!::write(toldTo, text.c_str(), text.size() + 1);
}
struct Ran {
    int code = -1; // the exit code, or 128 and the signal that ended it
    std::vector<std::string> told;
};
// Runs `act` in a child process as the user, with its own key folder, telling its notices back.
template <class Act>
Ran asUser(uid_t user, const fs::path& keys, Act act) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        toldTo = pipeEnds[1];
        const gid_t groups[] = {Group};
        if (::setgroups(1, groups) != 0 || ::setgid(Group) != 0 || ::setuid(user) != 0)
            ::_exit(64);
        ::umask(002);
        ::setenv("XDG_CONFIG_HOME", (keys / std::to_string(user)).c_str(), 1);
        rt::setFileNoticeSink({&tellParent, nullptr});
        ::_exit(act());
    }
    ::close(pipeEnds[1]);
    Ran ran;
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    for (std::size_t from = 0, end; (end = all.find('\0', from)) != std::string::npos;
         from = end + 1)
        ran.told.push_back(all.substr(from, end - from));
    int status = 0;
    ::waitpid(child, &status, 0);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}
int killedAt(int step, const std::vector<std::pair<fs::path, std::string>>& files) {
    cut_off::stopAt = step;
    rt::testing::setGroupSteps(&cut_off::die);
    return rt::replaceFiles(files) == SysError::None ? 0 : 1;
}
} // namespace other_users

// Two users share a project folder. User B's save was cut off, its journal private to B: user
// A's start skipped it without a word, A then saved the pair whole, and B's next start put B's
// old copy over A's file because it held the bytes B's save had been writing. A hears of B's
// cut-off save from what the folder shows, and B's recovery leaves every file of A's alone. A
// journal of A's own that others may change is told of, not obeyed, and B's journal being
// written is left to B.
TEST_F(FileGroup, AnotherUsersCutOffSaveIsToldAndUndoesNothingOfThisUsers) {
    using namespace other_users;
    if (::geteuid() != 0)
        GTEST_SKIP() << "two other users take the superuser to be";
    const fs::path keys = dir / "keys";
    for (const uid_t user : {UserA, UserB}) {
        fs::create_directories(keys / std::to_string(user));
        ASSERT_EQ(::chown((keys / std::to_string(user)).c_str(), user, Group), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(keys.c_str(), 0755), 0);
    reset(true, true);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chown(project.c_str(), 0, Group), 0);
    ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
    const std::vector<std::pair<fs::path, std::string>> bGroup = {{var, "B's var"},
                                                                  {prd, "B's prd"}};
    // B's save cut off with B's new north.var in place beside the old north.prd.
    ASSERT_EQ(asUser(UserB, keys, [&] { return killedAt(6, bGroup); }).code, 128 + SIGKILL);
    EXPECT_EQ(contents(var), "B's var");
    const auto cutOff = inProject();
    const Ran a = asUser(UserA, keys, [&] {
        if (rt::recoverProjectGroups(dir) != SysError::None || inProject() != cutOff)
            return 1;
        return rt::replaceFiles({{var, "A's var"}, {prd, "A's prd"}}) == SysError::None ? 0 : 2;
    });
    EXPECT_EQ(a.code, 0);
    ASSERT_EQ(a.told.size(), 1u) << "told at the start, not again at the save";
    EXPECT_EQ(a.told[0], "In " + project.string() +
                             ", saves cut off part way are left as they stand: they are not this "
                             "user's program's to put right. Until they are, these files may not "
                             "belong together:\nA save of user 64002, which only that user's "
                             "program puts right:\n" +
                             prd.string() + "\n" + var.string());
    const Ran b = asUser(UserB, keys, [&] { return rt::recoverProjectGroups(dir) == SysError::None ? 0 : 1; });
    EXPECT_EQ(b.code, 0);
    EXPECT_TRUE(b.told.empty());
    EXPECT_EQ(contents(var), "A's var");
    EXPECT_EQ(contents(prd), "A's prd");
    EXPECT_EQ(inProject(), names(true, true)) << "B's hidden files gone, A's files kept";

    // A's own journal that the group may write: told, not obeyed.
    ASSERT_EQ(asUser(UserA, keys, [&] { return killedAt(6, newGroup()); }).code, 128 + SIGKILL);
    fs::path journal;
    for (const std::string& name : inProject())
        if (name.starts_with(".filegroup."))
            journal = project / name;
    ASSERT_EQ(::chmod(journal.c_str(), 0660), 0);
    const auto aCutOff = inProject();
    const Ran changeable = asUser(UserA, keys, [&] {
        return rt::recoverProjectGroups(dir) == SysError::None && inProject() == aCutOff ? 0 : 1;
    });
    EXPECT_EQ(changeable.code, 0);
    ASSERT_EQ(changeable.told.size(), 1u);
    EXPECT_NE(changeable.told[0].find("A record of a save that other users can change, so "
                                      "nothing is done on its word:\n" +
                                      var.string() + "\n" + prd.string()),
              std::string::npos)
        << changeable.told[0];
    ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
    EXPECT_EQ(asUser(UserA, keys, [&] { return rt::recoverProjectGroups(dir) == SysError::None ? 0 : 1; }).code, 0);
    EXPECT_EQ(group(true, true), "A's var | A's prd");
    EXPECT_EQ(inProject(), names(true, true));

    // B's journal being written when B's save was cut off is B's: A's start leaves it.
    ASSERT_EQ(asUser(UserB, keys, [&] { return killedAt(0, bGroup); }).code, 128 + SIGKILL);
    const auto writing = inProject();
    ASSERT_EQ(writing.size(), 3u);
    EXPECT_EQ(asUser(UserA, keys, [&] { return rt::recoverProjectGroups(dir) == SysError::None && inProject() == writing ? 0 : 1; }).code, 0);
    EXPECT_EQ(asUser(UserB, keys, [&] { return rt::recoverProjectGroups(dir) == SysError::None ? 0 : 1; }).code, 0);
    EXPECT_EQ(inProject(), names(true, true));
}

// A group whose hidden file cannot be removed (a folder of that name) stayed cut off and cost
// every start again without a word, and once told it failed every later save in the folder with
// a bare "Permission denied". It is told once; later starts leave it alone; a later save, its
// files standing whole, goes on and names the hidden file that still cannot go; once the
// obstacle is gone the next save puts the group right first.
TEST_F(FileGroup, AGroupThatCannotBeSettledIsToldOnce) {
    const cut_off::Told told;
    reset(true, true);
    ASSERT_TRUE(cut_off::killedAt(4, newGroup())); // the new files made, nothing renamed
    std::string hidden;
    for (const std::string& name : inProject())
        if (name.starts_with(".north.var."))
            hidden = name;
    ASSERT_FALSE(hidden.empty());
    fs::remove(project / hidden);
    fs::create_directories(project / hidden / "inside");
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None) << "its files stand whole, old";
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(true, true), "old");
    // The folder under the hidden name is nothing of the group's: it stays, and is not told of.
    ASSERT_EQ(cut_off::notices.size(), 0u) << cut_off::notices[0];
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(true, true), "new");
    EXPECT_EQ(inProject(), (std::vector<std::string>{hidden, "north.prd", "north.var"}));
    fs::remove_all(project / hidden);

    // An old copy that cannot be removed (its name taken back by the disk): told once, then
    // named again at each save, which goes on.
    reset(true, true);
    ASSERT_TRUE(cut_off::killedAt(8, newGroup())); // new files in place, old copies kept
    const rt::testing::UnlinkFunction system = rt::testing::setUnlink(
        [](int d, const char* name) {
            errno = EACCES;
            return std::string_view(name).ends_with(".old") ? -1 : ::unlinkat(d, name, 0);
        });
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::PermissionDenied);
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    ASSERT_EQ(cut_off::notices.size(), 1u);
    std::string kept;
    for (const char* file : {".north.var.", ".north.prd."})
        for (const std::string& name : inProject())
            if (name.starts_with(file) && name.ends_with(".old"))
                kept += "\n" + (project / name).string();
    EXPECT_EQ(cut_off::notices[0],
              "A save that was cut off left hidden files that could not be removed (Permission "
              "denied):" + kept +
                  "\nThe files they belong to hold their new contents. They are removed when "
                  "these files are next saved. Where that fails again, remove them by hand.");
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    ASSERT_EQ(cut_off::notices.size(), 2u);
    EXPECT_EQ(cut_off::notices[1],
              "A save that was cut off left hidden files that still cannot be removed "
              "(Permission denied):" + kept +
                  "\nThe files they belong to stand whole, and this save goes on. Remove them by "
                  "hand.");
    rt::testing::setUnlink(system);
    EXPECT_EQ(rt::replaceFiles({{var, "fourth var"}, {prd, "fourth prd"}}), SysError::None);
    EXPECT_EQ(inProject(), names(true, true));
    EXPECT_EQ(cut_off::notices.size(), 2u);
}

// A group whose file is a link into a folder that is gone (an unmounted disk) was told without
// a file named, and stayed mixed after the folder came back. The notice names the files, and
// the next start once the folder is back puts the group right.
TEST_F(FileGroup, AGroupWhoseLinkedFolderIsGoneIsPutRightWhenItIsBack) {
    const cut_off::Told told;
    reset(false, true);
    const fs::path elsewhere = dir / "elsewhere", away = dir / "away";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "north.var", std::ios::binary) << "old var";
    fs::create_symlink(elsewhere / "north.var", var);
    ASSERT_TRUE(cut_off::killedAt(6, newGroup())); // north.var new, north.prd old
    fs::rename(elsewhere, away);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::PathNotFound);
    ASSERT_EQ(cut_off::notices.size(), 1u);
    EXPECT_EQ(cut_off::notices[0],
              "A save cut off in " + project.string() +
                  " could not be put right: the folder that " + var.string() +
                  " leads to cannot be opened (Path not found). Until it can, these files may "
                  "not belong together:\n" +
                  var.string() + "\n" + prd.string() +
                  "\nThey are put right when the program next starts, or when these files are "
                  "next saved, once the folder is back.");
    fs::rename(away, elsewhere);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(contents(var), "old var");
    EXPECT_EQ(contents(prd), "old prd");
    EXPECT_EQ(in(elsewhere), (std::vector<std::string>{"north.var"}));
}

namespace two_writers {
int toParent = -1, fromParent = -1;
int pauseAt = -1;
// Tells the parent it stands at the step, and waits for its word to go on.
void pause(int step) {
    if (step != pauseAt)
        return;
    char c = 's';
    (void)!::write(toParent, &c, 1);
    (void)!::read(fromParent, &c, 1);
}
// Tells the parent it waits for another program's lock.
void waits(void*, rt::LockWait step) {
    if (step == rt::LockWait::Starts) {
        const char c = 'w';
        (void)!::write(toParent, &c, 1);
    }
}
// A child process that replaces the group with the texts given and stops at a step until the
// parent lets it go on; it exits 0 on success, 1 on a failure.
struct Writer {
    pid_t pid = -1;
    int stopped = -1, go = -1;
    Writer(const std::vector<std::pair<fs::path, std::string>>& files, int step,
           long long waitMs = -1) {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            toParent = up[1];
            fromParent = down[0];
            pauseAt = step;
            rt::testing::setGroupSteps(&pause);
            rt::testing::setLockWait(waitMs);
            rt::setLockWaitSink({&waits, nullptr});
            ::_exit(rt::replaceFiles(files) == SysError::None ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        stopped = up[0];
        go = down[1];
    }
    // What the child said: 's' stopped at its step, 'w' waiting for the lock.
    char said() {
        char c = 0;
        return ::read(stopped, &c, 1) == 1 ? c : 0;
    }
    void goOn() {
        const char c = 'g';
        (void)!::write(go, &c, 1);
    }
    int exitCode() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(stopped);
        ::close(go);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }
};
} // namespace two_writers

// Two saves of one group at once both reported success and left north.var of one beside
// north.prd of the other; a start while a save was at work took it for one cut off and put old
// files back under the new ones. Writers and recoveries of a folder take turns: at every step of
// a save, another save waits for it and then goes whole, or, kept waiting too long, fails and
// changes nothing; a start leaves the save at work alone.
TEST_F(FileGroup, OneWriterOfAFoldersGroupsAtATime) {
    using two_writers::Writer;
    const std::vector<std::pair<fs::path, std::string>> other = {{var, "other var"},
                                                                 {prd, "other prd"}};
    for (int step = 0; step < 11; ++step) {
        SCOPED_TRACE(testing::Message() << "first save stopped at step " << step);
        reset(true, true);
        Writer first(newGroup(), step);
        ASSERT_EQ(first.said(), 's');
        // A start meanwhile changes nothing.
        const auto during = inProject();
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), during);
        // A second save waits its turn.
        Writer second(other, -1);
        EXPECT_EQ(second.said(), 'w');
        first.goOn();
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(contents(var), "other var");
        EXPECT_EQ(contents(prd), "other prd");
        EXPECT_EQ(inProject(), names(true, true));
    }
    // Kept waiting longer than it waits, a save fails and changes nothing.
    reset(true, true);
    Writer first(newGroup(), 6);
    ASSERT_EQ(first.said(), 's');
    const auto during = inProject();
    Writer impatient(other, -1, 50);
    EXPECT_EQ(impatient.exitCode(), 1);
    EXPECT_EQ(inProject(), during);
    first.goOn();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(group(true, true), "new");
    EXPECT_EQ(inProject(), names(true, true));
}

namespace waiting {
std::vector<rt::LockWait> steps;
void record(void*, rt::LockWait step) {
    steps.push_back(step);
}
fs::path folder;
bool freeWhenTold = true;
int count = 0;
// Whether another program could take the folder's lock as the user reads a notice.
void told(void*, const std::string&) {
    ++count;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    freeWhenTold = freeWhenTold && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
}
std::vector<std::pair<fs::path, std::string>> inner;
SysError innerResult = SysError::None;
void saveAgainAt(int step) {
    if (step == 3)
        innerResult = rt::replaceFiles(inner);
}
} // namespace waiting

// While a notice was on screen another program's save in that folder froze for 10 s and failed,
// and a save waiting for a lock froze its own window for as long. No notice is shown while a
// folder's lock is held; a waiting save tells whoever keeps the program answering; a save asked
// while this program's own holds the folder says so.
TEST_F(FileGroup, NoticesWaitForTheLockAndAWaitingSaveKeepsTheProgramAnswering) {
    waiting::folder = project;
    reset(true, true);
    // Records others may change, met by a start (two: one notice) and by a save.
    ASSERT_TRUE(cut_off::killedAt(6, newGroup()));
    std::string journal;
    for (const std::string& name : inProject())
        if (name.starts_with(".filegroup."))
            journal = contents(project / name);
    const auto changeable = [&](const char* name) {
        std::ofstream(project / name, std::ios::binary) << journal;
        ::chmod((project / name).c_str(), 0666);
    };
    changeable(".filegroup.Copy01");
    changeable(".filegroup.Copy02");
    waiting::count = 0;
    const rt::FileNoticeSink before = rt::setFileNoticeSink({&waiting::told, nullptr});
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(waiting::count, 1);
    changeable(".filegroup.Copy03");
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(waiting::count, 2);
    rt::setFileNoticeSink(before);
    EXPECT_TRUE(waiting::freeWhenTold);
    for (const char* name : {".filegroup.Copy01", ".filegroup.Copy02", ".filegroup.Copy03"})
        fs::remove(project / name);

    // Another program holds the lock.
    const rt::LockWaitSink sink = rt::setLockWaitSink({&waiting::record, nullptr});
    rt::testing::setLockWait(100);
    {
        const int held = ::open(project.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::size_t failed = 9;
        EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::FolderBusy);
        EXPECT_EQ(failed, 0u);
        ::close(held);
    }
    rt::testing::setLockWait(-1);
    rt::setLockWaitSink(sink);
    ASSERT_GE(waiting::steps.size(), 3u);
    EXPECT_EQ(waiting::steps.front(), rt::LockWait::Starts);
    EXPECT_EQ(waiting::steps[1], rt::LockWait::Goes);
    EXPECT_EQ(waiting::steps.back(), rt::LockWait::Ends);

    // This program's own save at work, another asked meanwhile (from a timer, say).
    waiting::inner = {{project / "other.txt", "x"}};
    const rt::testing::StepFunction steps = rt::testing::setGroupSteps(&waiting::saveAgainAt);
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    rt::testing::setGroupSteps(steps);
    EXPECT_EQ(waiting::innerResult, SysError::FolderBusyHere);
    EXPECT_EQ(rt::sysErrorText(waiting::innerResult),
              "This program is still saving files in this folder: try again when that save has "
              "finished");
    EXPECT_EQ(inProject(), names(true, true));
}

namespace meanwhile {
fs::path swapIn, over, journalOf;
int syncs = 0;
// Another program, where the disk keeps no lock, saves over a file of the group, or takes its
// journal for a cut-off one, as the group's renames are made durable.
int sync(int fd) {
    if (++syncs == 2 && !swapIn.empty())
        fs::rename(swapIn, over);
    if (syncs == 2 && swapIn.empty()) {
        std::vector<fs::path> journals;
        for (const auto& e : fs::directory_iterator(journalOf))
            if (e.path().filename().string().starts_with(".filegroup."))
                journals.push_back(e.path());
        for (const fs::path& j : journals)
            fs::remove(j);
    }
    return ::fsync(fd);
}
} // namespace meanwhile

// Where the lock guards nothing (a network mount that locks per client), a save was reported
// done over a group another save had changed meanwhile. A save is done only while its journal
// is its own and every name holds the file it made; else it fails, and its old files go back
// where it can.
TEST_F(FileGroup, ASaveIsDoneOnlyWhenItsFilesAreStillItsOwn) {
    for (const bool takeJournal : {false, true}) {
        SCOPED_TRACE(takeJournal ? "journal taken" : "file saved over");
        reset(true, true);
        meanwhile::syncs = 0;
        meanwhile::journalOf = project;
        meanwhile::swapIn = takeJournal ? fs::path() : dir / "theirs";
        meanwhile::over = var;
        if (!takeJournal)
            std::ofstream(dir / "theirs", std::ios::binary) << "new var";
        const rt::testing::SyncFunction system = rt::testing::setFolderSync(&meanwhile::sync);
        std::size_t failed = 9;
        EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::ChangedWhileSaved);
        rt::testing::setFolderSync(system);
        EXPECT_EQ(failed, 0u);
        if (takeJournal) {
            EXPECT_EQ(group(true, true), "new") << "left as it stands";
        } else {
            EXPECT_EQ(contents(var), "new var") << "theirs, the same bytes";
            EXPECT_EQ(contents(prd), "old prd");
            EXPECT_EQ(inProject(), names(true, true));
        }
    }
}

namespace disk {
int syncs = 0, failSync = -1;
int syncOrFail(int fd) {
    if (++syncs == failSync) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}
int noLocks(int, int) {
    errno = ENOLCK;
    return -1;
}
} // namespace disk

// A failed folder sync after the renames was ignored and the save reported done: a save is done
// when its names are on the disk, or it says otherwise and the old files go back. A file system
// without locks saved no group at all ("Device unavailable"): saves go on there without the
// guard, and the user hears so once.
TEST_F(FileGroup, AFailedSyncFailsTheSaveAndADiskWithoutLocksSavesUnguarded) {
    const cut_off::Told told;
    reset(true, true);
    // The first sync makes the journal durable, the second the renamed files.
    disk::syncs = 0;
    disk::failSync = 2;
    const rt::testing::SyncFunction system = rt::testing::setFolderSync(&disk::syncOrFail);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DeviceUnavailable);
    rt::testing::setFolderSync(system);
    EXPECT_EQ(group(true, true), "old");
    EXPECT_EQ(inProject(), names(true, true));
    EXPECT_TRUE(cut_off::notices.empty());

    const rt::testing::LockFunction flock = rt::testing::setLock(&disk::noLocks);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    rt::testing::setLock(flock);
    EXPECT_EQ(contents(prd), "third prd");
    ASSERT_EQ(cut_off::notices.size(), 1u);
    EXPECT_EQ(cut_off::notices[0],
              "The disk of " + project.string() +
                  " cannot lock files: saves there go on, but are not guarded against another "
                  "program saving the same files at the same time. Save each project from one "
                  "program at a time.");
}

// A group whose files are links into another folder put its journal there, where no start
// looks, and a group given in two folders had no folder to put it in. The journal lies beside
// the names as given, and the next start puts the files behind the links right; names in two
// folders are refused.
TEST_F(FileGroup, AGroupThroughLinksKeepsItsJournalBesideItsNames) {
    reset(false, false);
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "north.var", std::ios::binary) << "old var";
    std::ofstream(elsewhere / "north.prd", std::ios::binary) << "old prd";
    fs::create_symlink(elsewhere / "north.var", var);
    fs::create_symlink(elsewhere / "north.prd", prd);
    ASSERT_TRUE(cut_off::killedAt(6, newGroup())); // new north.var, old north.prd
    std::size_t journals = 0;
    for (const std::string& name : inProject())
        journals += name.starts_with(".filegroup.");
    EXPECT_EQ(journals, 1u);
    EXPECT_EQ(in(elsewhere).size(), 4u) << "the new north.prd and north.var's old copy left";
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(true, true, elsewhere), "old");
    EXPECT_EQ(in(elsewhere), names(true, true));
    EXPECT_EQ(inProject(), names(true, true));
    EXPECT_TRUE(fs::is_symlink(var));

    std::size_t failed = 9;
    EXPECT_EQ(rt::replaceFiles({{var, "new var"}, {elsewhere / "other.prd", "x"}}, &failed),
              SysError::BadFileName);
    EXPECT_EQ(failed, 1u);
    EXPECT_FALSE(fs::exists(elsewhere / "other.prd"));
}

// A name the system takes is saved: the hidden files beside a file were 8 to 12 bytes longer
// than its name, so a 244- to 255-byte name, or a path within 12 bytes of the system's limit,
// was refused, and the notice of the refused group told of a hidden old copy never made.
TEST_F(Files, EveryNameTheSystemTakesIsSaved) {
    const rt::FileNoticeSink before = rt::setFileNoticeSink({&cut_off::record, nullptr});
    cut_off::notices.clear();
    // A folder whose path leaves room for a 12-byte name and no more.
    const std::size_t length = PATH_MAX - 15;
    fs::path deep = dir;
    while (deep.string().size() + 203 <= length)
        deep /= std::string(200, 'd');
    deep /= std::string(length - deep.string().size() - 1, 'e');
    fs::create_directories(deep);
    const std::string longName = std::string(251, 'n') + ".prd";
    for (const auto& [folder, name, other] :
         {std::tuple{dir, longName, std::string(251, 'n') + ".var"},
          std::tuple{deep, std::string("NF01info.txt"), std::string("NF01srsd.txt")}}) {
        SCOPED_TRACE(name.size());
        const fs::path file = folder / name, second = folder / other;
        EXPECT_EQ(rt::replaceFile(file, "one"), SysError::None);
        EXPECT_EQ(contents(file), "one");
        EXPECT_EQ(rt::replaceFiles({{file, "two"}, {second, "pair"}}), SysError::None);
        EXPECT_EQ(contents(file), "two");
        EXPECT_EQ(rt::copyFile(file, second), SysError::None);
        // A group refused part way tells of nothing that is not there.
        rt::failWriteAfter(1, SysError::DiskFull);
        EXPECT_EQ(rt::replaceFiles({{file, "three"}, {folder / "new.var", "new"}}),
                  SysError::DiskFull);
        rt::failWriteAfter(0, SysError::None);
        EXPECT_EQ(contents(file), "two");
        EXPECT_FALSE(fs::exists(folder / "new.var"));
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  folder == dir ? 3 : 2);
    }
    EXPECT_TRUE(cut_off::notices.empty());
    rt::setFileNoticeSink(before);
}

} // namespace

// The seal is SipHash-2-4 (its reference values), under a key kept in the user's own folder,
// private to the user; a key file others may read is no key of the user's, and a run without
// one seals with a key of its own that no later run shares.
TEST(UserKey, ASealIsTheUsersAlone) {
    rt::detail::UserKey reference{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    std::string message;
    EXPECT_EQ(rt::detail::sipHash(reference, message), 0x726fdb47dd0e0e31ull);
    for (char c = 0; c < 15; ++c)
        message += c;
    EXPECT_EQ(rt::detail::sipHash(reference, message), 0xa129ca6149be45e5ull);

    std::string folder = (fs::temp_directory_path() / "tavo-key-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path keyFile = fs::path(folder) / "tavo" / "journal-key";
    // A key as a fresh run of the program finds it, in a process of its own.
    const auto keyOfARun = [&folder] {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        if (::fork() == 0) {
            ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
            const rt::detail::UserKey k = rt::detail::userKey();
            (void)!::write(ends[1], &k, sizeof k);
            ::_exit(0);
        }
        ::close(ends[1]);
        rt::detail::UserKey k;
        EXPECT_EQ(::read(ends[0], &k, sizeof k), static_cast<ssize_t>(sizeof k));
        ::close(ends[0]);
        ::wait(nullptr);
        return std::pair(k.k0, k.k1);
    };
    const auto first = keyOfARun();
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(keyOfARun(), first) << "kept for later runs";
    ASSERT_EQ(::chmod(keyFile.c_str(), 0644), 0);
    const auto readable = keyOfARun();
    EXPECT_NE(readable, first);
    EXPECT_NE(keyOfARun(), readable) << "a run's own key";
    fs::remove_all(folder);
}
