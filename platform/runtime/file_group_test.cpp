// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files.h"
#include "runtime/files_test_fixture.h"
#include "runtime/files_testing.h"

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
} // namespace cut_off

// A process killed between two renames (a power cut, a kill) leaves a new file beside an old one
// and hidden copies: left as they are, the next write of the group would leave five entries where
// two belong. Killed at each step of the replacement in turn, the group is found whole, old or
// new, with no hidden file, after the next write (even one that fails itself) and after the
// next start.
TEST_F(FileGroup, AGroupCutOffAtAnyStepIsFoundWholeAtTheNextWriteOrStart) {
    using namespace cut_off;
    // The folder as the crash left it, once more beside it, hard links and all.
    const auto replicate = [](const fs::path& from, const fs::path& to) {
        fs::create_directories(to);
        std::map<std::pair<dev_t, ino_t>, fs::path> made;
        for (const auto& e : fs::directory_iterator(from)) {
            struct stat st {};
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            const fs::path copy = to / e.path().filename();
            if (const auto it = made.find({st.st_dev, st.st_ino}); it != made.end())
                fs::create_hard_link(it->second, copy);
            else
                fs::copy_file(e.path(), copy);
            made.emplace(std::pair{st.st_dev, st.st_ino}, copy);
        }
    };
    const auto third = [](const fs::path& folder) {
        return std::vector<std::pair<fs::path, std::string>>{{folder / "north.var", "third var"},
                                                             {folder / "north.prd", "third prd"}};
    };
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
            const fs::path written = dir / "data" / "written", failing = dir / "data" / "failing";
            replicate(project, written);
            replicate(project, failing);
            // The next write of the group, one that fails itself, and the next start.
            EXPECT_EQ(rt::replaceFiles(third(written)), SysError::None);
            EXPECT_EQ(contents(written / "north.var"), "third var");
            EXPECT_EQ(contents(written / "north.prd"), "third prd");
            EXPECT_EQ(in(written), names(true, true));
            rt::failWriteAfter(0, SysError::DiskFull);
            EXPECT_EQ(rt::replaceFiles(third(failing)), SysError::DiskFull);
            rt::failWriteAfter(0, SysError::None);
            const std::string afterWrite = group(varWas, prdWas, failing);
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
            const std::string now = group(varWas, prdWas);
            EXPECT_TRUE(now == "old" || now == "new") << now;
            EXPECT_EQ(afterWrite, now);
            for (const fs::path& folder : {failing, project})
                EXPECT_EQ(in(folder), now == "new" ? names(true, true) : names(varWas, prdWas));
            found.push_back(now);
            fs::remove_all(written);
            fs::remove_all(failing);
        }
        // Cut off before the last new file was in place the group is old; after, it is new.
        const auto firstNew = std::find(found.begin(), found.end(), "new");
        EXPECT_EQ(firstNew - found.begin(), varWas ? 7 : 6);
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
    const auto journal = [this] {
        for (const std::string& name : inProject())
            if (name.starts_with(".filegroup."))
                return project / name;
        return fs::path();
    };
    // Killed with the new north.var in place and the old one kept aside.
    reset(true, true);
    ASSERT_TRUE(killedAt(5, newGroup()));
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

    // Killed before anything was written, over a north.var that did not exist; the user then
    // made a north.var of their own.
    reset(false, true);
    ASSERT_TRUE(killedAt(1, newGroup()));
    std::ofstream(var, std::ios::binary) << "the user's var";
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(contents(var), "the user's var");
    EXPECT_EQ(contents(prd), "old prd");
    EXPECT_EQ(inProject(), names(true, true));
}

namespace planted {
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
struct Entry {
    std::string name;
    bool hadOld;
    std::string_view contents; // the "new contents" it claims
};
// A journal as its writer lays it out, saying what the entries say.
std::string journal(const std::vector<Entry>& entries) {
    std::string s = "file group 1\n" + std::to_string(entries.size()) + "\n";
    std::map<std::string_view, std::string> sums;
    for (const Entry& e : entries) {
        auto [at, made] = sums.try_emplace(e.contents);
        if (made)
            at->second = hex(fnv(e.contents));
        s += "Ab3xY9" + std::string(e.hadOld ? " 1 " : " 0 ") + std::to_string(e.contents.size()) +
             " " + at->second + " " + std::to_string(e.name.size()) + " " + e.name + "\n";
    }
    return s + "check " + hex(fnv(s)) + "\n";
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
} // namespace planted

// A project folder is written by other people and unpacked archives too. A journal that names
// files elsewhere (an absolute name, a way out of the folder) made a start remove every file
// it claimed to have made, the empty one and the one whose contents are known included; and a
// journal that names one file a thousand times read it a thousand times, twice. Such journals
// are no writer's: left alone, and nothing is done on their word.
TEST_F(FileGroup, AJournalActsOnlyOnFilesOfItsOwnFolderNamedOnce) {
    using planted::Entry;
    reset(true, true);
    const fs::path outside = dir / "beside";
    fs::create_directories(outside);
    std::ofstream(outside / "empty.cfg", std::ios::binary);
    std::ofstream(outside / "known.txt", std::ios::binary) << "known";
    std::ofstream(outside / ".known.txt.Ab3xY9.old", std::ios::binary) << "planted";
    const std::string big(1 << 20, 'x');
    std::ofstream(project / "big.prd", std::ios::binary) << big;
    const std::vector<std::vector<Entry>> journals = {
        {{(outside / "empty.cfg").string(), false, ""}},
        {{"../../beside/known.txt", false, "known"}},
        {{"north.var", true, "x"}, {(outside / "known.txt").string(), true, "y"}},
        std::vector<Entry>(1000, Entry{"big.prd", false, big}),
        {{"north.prd", false, "old prd"}, {"north.prd", false, "old prd"}},
    };
    const auto before = inProject();
    for (std::size_t i = 0; i < journals.size(); ++i) {
        SCOPED_TRACE(i);
        const fs::path j = project / (".filegroup.Qm7cT" + std::to_string(i));
        std::ofstream(j, std::ios::binary) << planted::journal(journals[i]);
        ::chmod(j.c_str(), 0600);
    }
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(in(outside),
              (std::vector<std::string>{".known.txt.Ab3xY9.old", "empty.cfg", "known.txt"}));
    EXPECT_EQ(contents(outside / "known.txt"), "known");
    EXPECT_EQ(contents(project / "big.prd"), big);
    EXPECT_EQ(group(true, true), "old");
    EXPECT_EQ(inProject().size(), before.size() + journals.size()) << "every journal left";

    // Naming the file once, beside a file that never got its new contents, the journal is the
    // writer's: the group is undone, and the file it made where there was none goes.
    std::ofstream(project / ".filegroup.Qm7cT9", std::ios::binary)
        << planted::journal({{"big.prd", false, big}, {"north.var", true, "new var"}});
    ::chmod((project / ".filegroup.Qm7cT9").c_str(), 0600);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_FALSE(fs::exists(project / "big.prd"));
}

// Another local user's journal in a shared folder made this user's save there remove files of
// this user's, or put the planter's contents over them. Only this user's own journals, which no
// one else may write, are obeyed; of any other the user hears which files may not belong
// together, once, and saves go on.
TEST_F(FileGroup, AJournalOfAnotherUserIsToldOfAndNotObeyed) {
    planted::Told told;
    reset(true, true);
    ASSERT_TRUE(cut_off::killedAt(5, newGroup())); // new north.var, old north.prd
    fs::path j;
    for (const std::string& name : inProject())
        if (name.starts_with(".filegroup."))
            j = project / name;
    ASSERT_FALSE(j.empty());
    const auto cutOff = inProject();
    const bool root = ::geteuid() == 0;
    // Another user's, where the superuser can make one; else one others may change.
    if (root)
        ASSERT_EQ(::chown(j.c_str(), 65534, 65534), 0);
    else
        ASSERT_EQ(::chmod(j.c_str(), 0666), 0);
    const std::string lead = root ? "A save of another user was cut off in " + project.string() +
                                        ". Only that user's program puts it right; until then "
                                        "these files may not belong together:"
                                  : "A record of a save cut off in " + project.string() +
                                        " can be changed by other users, so nothing is done on "
                                        "its word. These files may not belong together:";
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), cutOff);
    }
    ASSERT_EQ(planted::notices.size(), 1u) << "told once a program run";
    EXPECT_EQ(planted::notices[0], lead + "\n" + var.string() + "\n" + prd.string());
    // This user's save of the same files goes on, whole.
    EXPECT_EQ(rt::replaceFiles({{var, "mine var"}, {prd, "mine prd"}}), SysError::None);
    EXPECT_EQ(contents(var), "mine var");
    EXPECT_EQ(contents(prd), "mine prd");
    EXPECT_EQ(planted::notices.size(), 1u);
}

// A group whose hidden file cannot be removed (a folder of that name) stayed cut off and cost
// every start again without a word. It is told once; later starts leave it alone, and once the
// obstacle is gone the next save in the folder puts the group right first.
TEST_F(FileGroup, AGroupThatCannotBeSettledIsToldOnce) {
    planted::Told told;
    reset(true, true);
    ASSERT_TRUE(cut_off::killedAt(3, newGroup())); // the new files written, nothing renamed
    std::string hidden;
    for (const std::string& name : inProject())
        if (name.starts_with(".north.var."))
            hidden = name;
    ASSERT_FALSE(hidden.empty());
    fs::remove(project / hidden);
    fs::create_directories(project / hidden / "inside");
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::BadFileName);
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    ASSERT_EQ(planted::notices.size(), 1u);
    EXPECT_EQ(planted::notices[0],
              "A save that was cut off left hidden files that could not be removed (Bad file "
              "name or number):\n" +
                  (project / hidden).string() +
                  "\nThe files they belong to stand as before. They are removed when these files "
                  "are next saved. Where that fails again, remove them by hand.");
    EXPECT_EQ(group(true, true), "old");
    // While it stands, a save of the group fails and changes nothing, without a word more.
    std::size_t failed = 9;
    EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::BadFileName);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(group(true, true), "old");
    fs::remove_all(project / hidden);
    EXPECT_EQ(rt::replaceFiles({{dir / "data" / "north" / "other.txt", "x"}}), SysError::None);
    EXPECT_EQ(inProject(), (std::vector<std::string>{"north.prd", "north.var", "other.txt"}));
    EXPECT_EQ(planted::notices.size(), 1u);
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
            ::_exit(rt::replaceFiles(files) == SysError::None ? 0 : 1);
        }
        ::close(up[1]);
        ::close(down[0]);
        stopped = up[0];
        go = down[1];
    }
    bool reachedStep() {
        char c = 0;
        return ::read(stopped, &c, 1) == 1;
    }
    void goOn() {
        const char c = 'g';
        (void)!::write(go, &c, 1);
    }
    bool running() {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == 0;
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
    for (int step = 0; step < 9; ++step) {
        SCOPED_TRACE(testing::Message() << "first save stopped at step " << step);
        reset(true, true);
        Writer first(newGroup(), step);
        ASSERT_TRUE(first.reachedStep());
        // A start meanwhile changes nothing.
        const auto during = inProject();
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(inProject(), during);
        // A second save waits its turn.
        Writer second(other, -1);
        ::usleep(100'000);
        EXPECT_TRUE(second.running());
        first.goOn();
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(contents(var), "other var");
        EXPECT_EQ(contents(prd), "other prd");
        EXPECT_EQ(inProject(), names(true, true));
    }
    // Kept waiting longer than it waits, a save fails and changes nothing.
    reset(true, true);
    Writer first(newGroup(), 4);
    ASSERT_TRUE(first.reachedStep());
    const auto during = inProject();
    Writer impatient(other, -1, 50);
    EXPECT_EQ(impatient.exitCode(), 1);
    EXPECT_EQ(inProject(), during);
    first.goOn();
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(group(true, true), "new");
    EXPECT_EQ(inProject(), names(true, true));
    rt::testing::setLockWait(50);
    {
        const int held = ::open(project.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        std::size_t failed = 9;
        EXPECT_EQ(rt::replaceFiles(other, &failed), SysError::FolderBusy);
        EXPECT_EQ(failed, 0u);
        ::close(held);
    }
    rt::testing::setLockWait(-1);
    EXPECT_EQ(group(true, true), "new");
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
    planted::Told told;
    reset(true, true);
    // The first sync makes the journal durable, the second the renamed files.
    disk::syncs = 0;
    disk::failSync = 2;
    const rt::testing::SyncFunction system = rt::testing::setFolderSync(&disk::syncOrFail);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DeviceUnavailable);
    rt::testing::setFolderSync(system);
    EXPECT_EQ(group(true, true), "old");
    EXPECT_EQ(inProject(), names(true, true));
    EXPECT_TRUE(planted::notices.empty());

    const rt::testing::LockFunction flock = rt::testing::setLock(&disk::noLocks);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    rt::testing::setLock(flock);
    EXPECT_EQ(contents(prd), "third prd");
    ASSERT_EQ(planted::notices.size(), 1u);
    EXPECT_EQ(planted::notices[0],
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
    ASSERT_TRUE(cut_off::killedAt(5, newGroup()));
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
    const rt::FileNoticeSink before = rt::setFileNoticeSink({&planted::record, nullptr});
    planted::notices.clear();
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
    EXPECT_TRUE(planted::notices.empty());
    rt::setFileNoticeSink(before);
}

} // namespace
