// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "testing/file_size_limit.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::SysError;

// A fresh folder per test, removed afterwards.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tavo-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

TEST(JoinPath, BackslashSegmentsBecomePathParts) {
    const fs::path base = "/prog";
    const struct {
        const char* relative;
        fs::path expected;
    } cases[] = {
        {"\\data\\proj\\", "/prog/data/proj"},
        {"helpdocs\\hdoc14.rtf", "/prog/helpdocs/hdoc14.rtf"},
        {"data\\\\Proj One\\x.dat", "/prog/data/Proj One/x.dat"},
        {"data/mixed\\sep", "/prog/data/mixed/sep"},
        {"", "/prog"},
        {"\\", "/prog"},
        {"README.TXT", "/prog/README.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::joinPath(base, c.relative), c.expected) << "\"" << c.relative << "\"";
    EXPECT_EQ(rt::joinPath("", "a\\b"), fs::path("a/b"));
}

TEST_F(Files, ReplaceFileCreatesAndReplacesWithoutLeavingATemporaryFile) {
    fs::path f = dir / "site.dat";
    ASSERT_EQ(rt::replaceFile(f, "first version, longer\r\n"), SysError::None);
    EXPECT_EQ(contents(f), "first version, longer\r\n");
    ASSERT_EQ(rt::replaceFile(f, "short"), SysError::None);
    EXPECT_EQ(contents(f), "short");
    ASSERT_EQ(rt::replaceFile(f, ""), SysError::None);
    EXPECT_EQ(contents(f), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"site.dat"});
}

TEST_F(Files, ReplaceFileKeepsBytesAndOrdinaryRights) {
    fs::path f = dir / "bin.dat";
    const std::string bytes("a\0b\r\n\xff", 6);
    ASSERT_EQ(rt::replaceFile(f, bytes), SysError::None);
    EXPECT_EQ(contents(f), bytes);
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(Files, ReplaceFileFailures) {
    EXPECT_EQ(rt::replaceFile(dir / "no" / "f.dat", "x"), SysError::PathNotFound);
    fs::create_directory(dir / "sub");
    EXPECT_EQ(rt::replaceFile(dir / "sub", "x"), SysError::BadFileName);
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_EQ(entries(), std::vector<std::string>{"sub"});
}

TEST_F(Files, ReplaceFileKeepsRightsRefusesReadOnlyAndFollowsLinks) {
    const fs::path priv = dir / "private.ini", locked = dir / "locked.dat",
                   target = dir / "real.dat";
    ASSERT_EQ(rt::replaceFile(priv, "old"), SysError::None);
    ASSERT_EQ(::chmod(priv.c_str(), 0600), 0);
    ASSERT_EQ(rt::replaceFile(priv, "new"), SysError::None);
    struct stat st {};
    ASSERT_EQ(::stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(priv), "new");

    ASSERT_EQ(rt::replaceFile(locked, "keep me"), SysError::None);
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    EXPECT_EQ(rt::replaceFile(locked, "lost"), SysError::PermissionDenied);
    EXPECT_EQ(contents(locked), "keep me");
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    ASSERT_EQ(rt::replaceFile(target, "before"), SysError::None);
    fs::create_symlink("real.dat", dir / "link.dat");
    fs::create_symlink(dir / "link.dat", dir / "link2.dat");
    ASSERT_EQ(rt::replaceFile(dir / "link2.dat", "through two links"), SysError::None);
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.dat"));
    EXPECT_EQ(contents(target), "through two links");
    // A link to a file not yet there creates the file it names.
    fs::create_symlink("later.dat", dir / "dangling.dat");
    ASSERT_EQ(rt::replaceFile(dir / "dangling.dat", "made"), SysError::None);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.dat"));
    EXPECT_EQ(contents(dir / "later.dat"), "made");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"dangling.dat", "later.dat", "link.dat", "link2.dat",
                                        "locked.dat", "private.ini", "real.dat"}));
}

TEST_F(Files, AnInjectedFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path f = dir / "site.dat";
    ASSERT_EQ(rt::replaceFile(f, "old contents"), SysError::None);
    rt::failWriteAfter(1, SysError::DiskFull);
    EXPECT_EQ(rt::replaceFile(dir / "other.dat", "written"), SysError::None);
    EXPECT_EQ(rt::replaceFile(f, "new contents"), SysError::DiskFull);
    EXPECT_EQ(contents(f), "old contents");
    // One failure only: the next write goes through again.
    EXPECT_EQ(rt::replaceFile(dir / "third.dat", "x"), SysError::None);
    rt::failWriteAfter(0, SysError::DiskFull);
    rt::failWriteAfter(0, SysError::None);
    EXPECT_EQ(rt::replaceFile(f, "after switching off"), SysError::None);
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.dat", "site.dat", "third.dat"}));
}

namespace replace_group {
fs::path refused; // the file whose rename onto it fails once
int refusals = 0;
int refuseOnce(const char* from, const char* to) {
    if (fs::path(to) == refused && refusals++ == 0) {
        errno = EPERM; // as for a file another user owns in a shared folder
        return -1;
    }
    return ::rename(from, to);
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
int renameThenRefuse(const char* from, const char* to) {
    if (readOnly) {
        errno = EROFS;
        return -1;
    }
    const int r = ::rename(from, to);
    readOnly = r == 0 && fs::path(to) == first;
    return r;
}
int unlinkUnlessReadOnly(const char* path) {
    if (readOnly) {
        errno = EROFS;
        return -1;
    }
    return ::unlink(path);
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
int refuse(const char* path) {
    errno = EIO;
    return std::string_view(path).ends_with(".old") ? -1 : ::unlink(path);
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
        // Another program at work on the group holds its journal.
        const int held = ::open(j.c_str(), O_RDONLY);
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

// A piece cut short by a failed write must not stay in the log, and the stream that failed
// must take the next piece.
TEST_F(Files, AnAppendedPieceIsWholeOrAbsentAndTheNextOneIsTaken) {
    const fs::path log = dir / "log.txt";
    rt::AppendFile f;
    ASSERT_EQ(f.create(log), SysError::None);
    EXPECT_EQ(f.append("first line\r\n"), SysError::None);
    {
        tavotest::FileSizeLimit limit(15); // room for 3 bytes of the next piece
        EXPECT_NE(f.append("second line\r\n"), SysError::None);
    }
    EXPECT_EQ(contents(log), "first line\r\n");
    EXPECT_EQ(f.append("third line\r\n"), SysError::None);
    EXPECT_EQ(contents(log), "first line\r\nthird line\r\n");
    f.close();
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.append("x"), SysError::BadFileName);
    // Creating empties an existing file.
    rt::AppendFile g;
    ASSERT_EQ(g.create(log), SysError::None);
    EXPECT_EQ(contents(log), "");
    EXPECT_EQ(g.create(dir / "no" / "log.txt"), SysError::PathNotFound);
}

TEST_F(Files, CopyFileReplacesTheTarget) {
    const std::string bytes("line 1\r\n\0tail", 13);
    ASSERT_EQ(rt::replaceFile(dir / "from.dat", bytes), SysError::None);
    ASSERT_EQ(rt::replaceFile(dir / "to.dat", "old contents that are longer than the new"),
              SysError::None);
    EXPECT_EQ(rt::copyFile(dir / "from.dat", dir / "to.dat"), SysError::None);
    EXPECT_EQ(contents(dir / "to.dat"), bytes);
    EXPECT_EQ(contents(dir / "from.dat"), bytes);
    EXPECT_EQ(rt::copyFile(dir / "from.dat", dir / "new.dat"), SysError::None);
    EXPECT_EQ(contents(dir / "new.dat"), bytes);
    EXPECT_EQ(entries(), (std::vector<std::string>{"from.dat", "new.dat", "to.dat"}));
}

TEST_F(Files, CopyFileCopiesALargeFileWhole) {
    std::string bytes(300001, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_EQ(rt::replaceFile(dir / "from.dat", bytes), SysError::None);
    EXPECT_EQ(rt::copyFile(dir / "from.dat", dir / "to.dat"), SysError::None);
    EXPECT_EQ(contents(dir / "to.dat"), bytes);
}

TEST_F(Files, CopyFileFromAMissingFileChangesNothing) {
    ASSERT_EQ(rt::replaceFile(dir / "to.dat", "keep"), SysError::None);
    EXPECT_EQ(rt::copyFile(dir / "missing.dat", dir / "to.dat"), SysError::FileNotFound);
    EXPECT_EQ(contents(dir / "to.dat"), "keep");
}

TEST_F(Files, ReadFileErrors) {
    SysError e = SysError::None;
    EXPECT_FALSE(rt::readFile(dir / "missing.dat", 100, &e));
    EXPECT_EQ(e, SysError::FileNotFound);
    EXPECT_FALSE(rt::readFile(dir / "no" / "x.dat", 100, &e));
    EXPECT_EQ(e, SysError::PathNotFound);
    EXPECT_FALSE(rt::readFile(dir, 100, &e));
    EXPECT_EQ(e, SysError::BadFileName);
}

// A file larger than its limit is refused unread: taken in at its full size, one larger than
// memory would throw bad_alloc out of every reader, and a few gigabytes would be read before
// anything judged them.
TEST_F(Files, ReadFileRefusesAFileLargerThanItsLimit) {
    ASSERT_EQ(rt::replaceFile(dir / "ten.dat", "0123456789"), SysError::None);
    EXPECT_EQ(rt::readFile(dir / "ten.dat", 10), "0123456789");
    SysError e = SysError::None;
    EXPECT_FALSE(rt::readFile(dir / "ten.dat", 9, &e));
    EXPECT_EQ(e, SysError::OutOfMemory);

    const fs::path huge = dir / "huge.dat";
    std::ofstream(huge).flush();
    fs::resize_file(huge, std::uintmax_t{64} << 30); // sparse: no room taken on the disk
    e = SysError::None;
    EXPECT_FALSE(rt::readFile(huge, 1 << 20, &e));
    EXPECT_EQ(e, SysError::OutOfMemory);
    EXPECT_EQ(rt::readFailureText(huge, 1 << 20, e),
              "File too large (68719476736 bytes; at most 1048576 can be read)");

    // A file whose size the system does not tell (a system file reports 0) is bounded while
    // it is read, and read past the size it reported.
    const fs::path sizeless = "/proc/self/maps";
    if (fs::exists(sizeless) && fs::file_size(sizeless) == 0) {
        e = SysError::None;
        EXPECT_FALSE(rt::readFile(sizeless, 100, &e));
        EXPECT_EQ(e, SysError::OutOfMemory);
        EXPECT_EQ(rt::readFailureText(sizeless, 100, e), "File too large (more than 100 bytes)");
        const auto whole = rt::readFile(sizeless, tavotest::AnyTestFile);
        ASSERT_TRUE(whole);
        EXPECT_GT(whole->size(), 100u);
    }
    EXPECT_EQ(rt::readFailureText(huge, 100, SysError::FileNotFound), "File not found");
}

// What is no file is refused by every reader at once: opened and read like one, /dev/zero would
// fill memory up to the reader's limit (the survey import, counting lines in pieces, would read it
// for ever), and a pipe without a writer would keep the program waiting at the open.
TEST_F(Files, ReadersRefuseWhatIsNoFile) {
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.txt");
    ASSERT_EQ(rt::replaceFile(dir / "to.dat", "kept"), SysError::None);
    for (const fs::path& p : {fs::path("/dev/zero"), dir / "zero.txt", pipe, dir}) {
        SCOPED_TRACE(p.string());
        SysError e = SysError::None;
        EXPECT_FALSE(rt::readFile(p, 1 << 20, &e));
        EXPECT_EQ(e, SysError::BadFileName);
        EXPECT_EQ(rt::readFailureText(p, 1 << 20, e), "Bad file name or number");
        e = SysError::None;
        EXPECT_FALSE(rt::readLeadingLines(p, 1 << 20, &e));
        EXPECT_EQ(e, SysError::BadFileName);
        EXPECT_EQ(rt::copyFile(p, dir / "to.dat"), SysError::BadFileName);
        EXPECT_EQ(contents(dir / "to.dat"), "kept");
    }
    // A link to a file is read as the file.
    fs::create_symlink("to.dat", dir / "link.dat");
    EXPECT_EQ(rt::readFile(dir / "link.dat", 10), "kept");
}

TEST_F(Files, ReadLeadingLinesStopsAtTheLastWholeLineWithinTheLimit) {
    ASSERT_EQ(rt::replaceFile(dir / "a.txt", "head\r\nsecond line\r\nthird"), SysError::None);
    const struct {
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {100, "head\r\nsecond line\r\nthird"}, // the whole of a short file
        {12, "head\r\n"},
        {18, "head\r\nsecond line\r"}, // a CR LF cut at the limit keeps its line
        {3, "hea"},                    // a first line longer than the limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::readLeadingLines(dir / "a.txt", c.limit), c.expected) << c.limit;
    SysError e = SysError::None;
    EXPECT_FALSE(rt::readLeadingLines(dir / "missing.txt", 10, &e));
    EXPECT_EQ(e, SysError::FileNotFound);
    EXPECT_FALSE(rt::readLeadingLines(dir, 10, &e));
    EXPECT_EQ(e, SysError::BadFileName);
}

TEST_F(Files, FileExistsForFilesAndFolders) {
    ASSERT_EQ(rt::replaceFile(dir / "a.dat", "x"), SysError::None);
    EXPECT_TRUE(rt::fileExists(dir / "a.dat"));
    EXPECT_TRUE(rt::fileExists(dir));
    EXPECT_FALSE(rt::fileExists(dir / "b.dat"));
    EXPECT_TRUE(rt::fileDateText(dir / "a.dat"));
    EXPECT_FALSE(rt::fileDateText(dir / "b.dat"));
}

TEST_F(Files, SubFoldersInCaseInsensitiveOrder) {
    for (const char* name : {"beta", "Alpha", "gamma", "alpha2", "B", "Zeta", "_x"})
        fs::create_directory(dir / name);
    ASSERT_EQ(rt::replaceFile(dir / "aaa.txt", "a file, not a folder"), SysError::None);
    EXPECT_EQ(rt::subFolders(dir),
              (std::vector<std::string>{"_x", "Alpha", "alpha2", "B", "beta", "gamma", "Zeta"}));
    EXPECT_TRUE(rt::subFolders(dir / "missing").empty());
}

TEST_F(Files, MakeFolder) {
    EXPECT_EQ(rt::makeFolder(dir / "new"), SysError::None);
    EXPECT_TRUE(fs::is_directory(dir / "new"));
    EXPECT_NE(rt::makeFolder(dir / "new"), SysError::None);
    EXPECT_EQ(rt::makeFolder(dir / "no" / "new"), SysError::PathNotFound);
}

TEST_F(Files, TempDirRefusesWhenItCannotMakeItsFolderAndRemovesNothing) {
    // A temporary folder whose path leaves no room for the helper's own name: mkdtemp fails.
    fs::path deep = dir;
    while (deep.string().size() < 3800)
        deep /= std::string(200, 'd');
    deep /= std::string(4088 - deep.string().size() - 1, 'e');
    fs::create_directories(deep);
    const fs::path kept = deep / "k";
    std::ofstream(kept) << "x";
    const char* old = std::getenv("TMPDIR");
    const std::string oldValue = old ? old : "";
    setenv("TMPDIR", deep.c_str(), 1);
    const fs::path cwd = fs::current_path();
    EXPECT_THROW(tavotest::TempDir t, std::runtime_error);
    if (old)
        setenv("TMPDIR", oldValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST(IsSafeProjectName, StaysInsideTheDataFolder) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"ok_1.x", true},       {"Site42", true}, {"a.b.c", true}, {"", false},
        {".", false},           {"..", false},    {"...", false},  {"a/b", false},
        {"a\\b", false},        {"../x", false},  {"a b", false},  {"a:b", false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::isSafeProjectName(c.name), c.safe) << "\"" << c.name << "\"";
}

} // namespace
