// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/file_group_notices.h"
#include "runtime/file_group_record.h"
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "runtime/testing/file_group_fixture.h"
#include "runtime/testing/files_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::SysError;
using namespace tavotest::group;
using tavotest::Files;

// A record's text is read strictly: what a save wrote, begun or committed, and nothing else; a
// commit cut off or damaged is a save that never committed.
TEST(GroupRecord, IsReadAsWrittenAndNothingElse) {
    using namespace rt::detail;
    GroupRecord g;
    g.members = {{"north.var", "", Stamp{7, 1700000000, 123456789}, {}},
                 {"north.prd", "", std::nullopt, {}},
                 {"settings", "/home/u/settings.ini", Stamp{0, -5, 0}, {}}};
    const std::string begun = begunText(g);
    EXPECT_EQ(begun, "file group 3\n3\n9 north.var 0  7 1700000000 123456789\n9 north.prd 0  none\n"
                     "8 settings 20 /home/u/settings.ini 0 -5 0\n");
    g.members[0].made = {8, 1700000001, 5};
    g.members[1].made = {8, 1700000001, 6};
    g.members[2].made = {3, 1700000001, 0};
    const std::string whole = begun + commitText(begun, g);
    EXPECT_EQ(whole.substr(begun.size(), whole.rfind("check ") - begun.size()),
              "made 8 1700000001 5\nmade 8 1700000001 6\nmade 3 1700000001 0\n");
    std::string damaged = whole;
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == '0' ? '1' : '0';
    const std::string line = "9 north.var 0  none\n";
    const auto with = [&begun](std::string_view from, std::string_view to) {
        std::string t = begun;
        return t.replace(t.find(from), from.size(), to);
    };
    enum Read { No, Begun, Torn, Committed };
    const std::vector<std::pair<std::string, Read>> texts = {
        {begun, Begun},
        {whole, Committed},
        {whole.substr(0, whole.size() - 1), Torn},      // the check line cut short
        {whole.substr(0, begun.size() + 10), Torn},     // a made line cut short
        {whole.substr(0, whole.rfind("check ")), Torn}, // no check line
        {damaged, Torn},
        {whole + "x", Torn},
        {"", No},
        {begun.substr(0, begun.size() - 1), No},
        {with("\n3\n", "\n4\n"), No},
        {with("\n3\n", "\n0\n"), No},
        {with("\n3\n", "\n03\n"), No}, // a number with a leading zero
        {with("9 north.prd", "09 north.prd"), No},
        {with("9 north.prd", "9 north.var"), No},                 // a name twice
        {with("9 north.prd 0 ", "9 north.prd 9 north.var"), No},  // a file twice
        {with("9 north.prd", "9 ../n.prd"), No},                  // a name with "/"
        {with("9 north.prd", "2 .."), No},                        //
        {with("20 /home/u/settings.ini", "8 sub/x.in"), No},      // a file in a sub-folder
        {with("20 /home/u/settings.ini", "12 /home/u/sub/"), No}, // no file at its end
        {with("123456789", "999999999"), Begun},
        {with("123456789", "1000000000"), No},
        {with("9 north.var 0 ", "9 north.var 0\n"), No},
        {with("file group 3", "file group 2"), No},
        {line + begun, No},
        {std::string(rt::detail::MaxRecordBytes + 1, 'x'), No},
    };
    for (const auto& [text, read] : texts) {
        SCOPED_TRACE(text.substr(0, 200));
        const std::optional<GroupRecord> r = parseRecord(text);
        ASSERT_EQ(r.has_value(), read != No);
        if (!r)
            continue;
        EXPECT_EQ(r->committed, read == Committed);
        EXPECT_EQ(r->torn, read == Torn);
    }
    const std::optional<GroupRecord> r = parseRecord(whole);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->members.size(), 3u);
    EXPECT_EQ(r->members[2].target(), "/home/u/settings.ini");
    EXPECT_TRUE(r->members[2].elsewhere());
    EXPECT_FALSE(r->members[1].was);
    EXPECT_EQ(r->members[0].was->nsec, 123456789);
    EXPECT_EQ(r->members[1].made.nsec, 6);
    EXPECT_EQ(r->members[2].was->sec, -5);
    // A time kept to the second only (a tar archive) is the same time.
    EXPECT_TRUE(sameStamp({7, 10, 0}, {7, 10, 5}));
    EXPECT_FALSE(sameStamp({7, 10, 4}, {7, 10, 5}));
    EXPECT_FALSE(sameStamp({7, 11, 0}, {7, 10, 5}));
    EXPECT_FALSE(sameStamp({6, 10, 5}, {7, 10, 5}));
    EXPECT_EQ(parseRecordName(".filegroup.Ab3xY9")->suffix, "Ab3xY9");
    EXPECT_TRUE(parseRecordName(".filegroup.Ab3xY9.told")->told);
    for (const char* name : {".filegroup.lock", ".filegroup.Ab3xY", ".filegroup.Ab3xY9.new",
                             ".filegroup.Ab-xY9", "filegroup.Ab3xY9"})
        EXPECT_FALSE(parseRecordName(name)) << name;
}

// A save that fails before it commits (a full disk) changes nothing: every file as it was, no
// new file where there was none, nothing hidden left.
TEST_F(FileGroup, AGroupWhoseWriteFailsLeavesEveryFileAsItWas) {
    for (const auto& [varWas, prdWas] : {std::pair{true, true}, std::pair{false, true}})
        for (const int failing : {0, 1}) {
            SCOPED_TRACE(testing::Message() << varWas << prdWas << failing);
            reset(varWas, prdWas);
            rt::failWriteAfter(failing, SysError::DiskFull);
            std::size_t failed = 99;
            EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::DiskFull);
            rt::failWriteAfter(0, SysError::None);
            EXPECT_EQ(failed, static_cast<std::size_t>(failing));
            EXPECT_EQ(group(varWas, prdWas), "old");
            EXPECT_EQ(inProject(), names(varWas, prdWas));
        }
    // Unrefused, the group is replaced, its files keeping their rights.
    ASSERT_EQ(::chmod(prd.c_str(), 0640), 0);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
    struct stat st {};
    ASSERT_EQ(::stat(prd.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

namespace refusing {
int refusals = 0;
int refuseOnce(int fromDir, const char* from, int toDir, const char* to) {
    if (std::string_view(to) == "north.prd" && refusals++ == 0) {
        errno = EPERM;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}
} // namespace refusing

// A rename the disk refuses once the save has committed cannot be undone (no old copy is
// kept): the user hears which file holds what and where the rest lies, and the next save in the
// folder or the next start finishes the group.
TEST_F(FileGroup, ARenameRefusedAfterTheCommitIsToldAndFinishedNextTime) {
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at the next start" : "at the next save");
        reset(true, true);
        refusing::refusals = 0;
        const rt::testing::RenameFunction system = rt::testing::setRename(&refusing::refuseOnce);
        std::size_t failed = 99;
        EXPECT_EQ(rt::replaceFiles(newGroup(), &failed), SysError::PermissionDenied);
        rt::testing::setRename(system);
        EXPECT_EQ(failed, 1u);
        EXPECT_EQ(group(), "new var | old prd");
        const std::vector<std::string> kept = hidden(".north.prd.");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(told(),
                  std::vector<std::string>{
                      "Not every file could be put in place (Permission denied):\n" + var.string() +
                      " holds its new contents\n" + prd.string() +
                      " still holds what it held; its new contents are in " +
                      (project / kept[0]).string() +
                      "\nThey are put in place when files are next saved in " + project.string() +
                      " or, in a project folder, when the program next starts."});
        if (atStart) {
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
            EXPECT_EQ(group(), "new");
        } else {
            EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
            EXPECT_EQ(contents(prd), "third prd");
        }
        EXPECT_EQ(inProject(), names());
        EXPECT_TRUE(told().empty());
    }
    // A file's name may hold a line end: shown as "?", it adds no line of its own to the notice.
    reset(true, true);
    refusing::refusals = 0;
    const fs::path odd = project / "x\nAll files were saved.\x7f";
    const rt::testing::RenameFunction system = rt::testing::setRename(&refusing::refuseOnce);
    EXPECT_EQ(rt::replaceFiles({{odd, "odd"}, {prd, "new prd"}}), SysError::PermissionDenied);
    rt::testing::setRename(system);
    const std::vector<std::string> notice = told();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(std::count(notice[0].begin(), notice[0].end(), '\n'), 3) << notice[0];
    EXPECT_NE(notice[0].find("\n" + (project / "x?All files were saved.?").string() +
                             " holds its new contents\n"),
              std::string::npos)
        << notice[0];
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
}

// The same as it happens: in a shared folder (sticky bit) the user may replace the .var of
// their own, not the .prd another user left there, writable as it is. Known before the save
// commits, the refusal leaves both old files.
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
    EXPECT_EQ(entries(), (std::vector<std::string>{"shared"}));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(shared))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"run.prd", "run.var"}));
}

// A process killed between two renames (a power cut, a kill) leaves a new file beside an old one
// and hidden files. Killed at each step of the save in turn: every file it left is whole, old
// or new; and the group is found whole after the next start, after the next save (even one that
// fails itself), and after a start killed at any step of its own and the start after it; each
// finds it the same: old where the save had not committed, new where it had.
TEST_F(FileGroup, AGroupCutOffAtAnyStepIsFoundWholeAtTheNextStartOrSave) {
    const Group third = {{var, "third var"}, {prd, "third prd"}};
    for (const auto& [varWas, prdWas] : {std::pair{true, true}, std::pair{false, true}}) {
        std::vector<std::string> found;
        for (int step = 0; step < 20; ++step) {
            SCOPED_TRACE(testing::Message()
                         << "var was there " << varWas << ", killed at step " << step);
            reset(varWas, prdWas);
            if (!child::killedAt(step, newGroup())) {
                EXPECT_EQ(group(varWas, prdWas), "new");
                EXPECT_EQ(inProject(), names());
                break;
            }
            // Left as it is, each file holds what it held or what the save wrote.
            for (const auto& [file, was, now] :
                 {std::tuple{var, varWas ? "old var" : "(none)", "new var"},
                  std::tuple{prd, prdWas ? "old prd" : "(none)", "new prd"}})
                EXPECT_TRUE(holds(file) == was || holds(file) == now) << holds(file);
            std::string ways[3];
            for (int way = 0; way < 3; ++way) {
                reset(varWas, prdWas);
                ASSERT_TRUE(child::killedAt(step, newGroup()));
                if (way == 0) {
                    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
                } else if (way == 1) {
                    rt::failWriteAfter(0, SysError::DiskFull);
                    EXPECT_EQ(rt::replaceFiles(third), SysError::DiskFull);
                    rt::failWriteAfter(0, SysError::None);
                } else {
                    EXPECT_EQ(rt::replaceFiles(third), SysError::None);
                    EXPECT_EQ(contents(var), "third var");
                    EXPECT_EQ(contents(prd), "third prd");
                    EXPECT_EQ(inProject(), names());
                    continue;
                }
                ways[way] = group(varWas, prdWas);
                EXPECT_TRUE(ways[way] == "old" || ways[way] == "new") << ways[way];
                EXPECT_EQ(inProject(), ways[way] == "new" ? names() : names(varWas, prdWas));
            }
            EXPECT_EQ(ways[0], ways[1]);
            found.push_back(ways[0]);
            // A start killed part way, then the next one.
            for (int again = 0; again < 20; ++again) {
                SCOPED_TRACE(testing::Message() << "its start killed at step " << again);
                reset(varWas, prdWas);
                ASSERT_TRUE(child::killedAt(step, newGroup()));
                const int code = child::run([&] {
                                     child::killAt(again);
                                     return rt::recoverProjectGroups(dir) == SysError::None ? 0 : 1;
                                 }).code;
                EXPECT_TRUE(code == child::Killed || code == 0);
                EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
                EXPECT_EQ(group(varWas, prdWas), ways[0]);
                EXPECT_EQ(inProject(), ways[0] == "new" ? names() : names(varWas, prdWas));
                if (code == 0)
                    break;
            }
        }
        // Cut off before the commit the group is old; after, it is new.
        const auto firstNew = std::find(found.begin(), found.end(), "new");
        EXPECT_EQ(firstNew - found.begin(), FirstRename);
        EXPECT_EQ(found.size(), RecordRemoval + 1u);
        EXPECT_TRUE(std::all_of(firstNew, found.end(), [](const auto& s) { return s == "new"; }));
    }
}

// How a backup is copied back: `cp -a` writes over each file in place, times to the
// nanosecond; `rsync -a` puts a new file under each name, times to the nanosecond; `tar` a new
// file, times to the second.
struct Restore {
    const char* tool;
    bool newFiles;
    bool wholeSeconds;
};
constexpr Restore Restores[] = {
    {"cp -a", false, false}, {"rsync -a", true, false}, {"tar", true, true}};

// A folder copied file by file over another.
void copyOver(const fs::path& from, const fs::path& to, const Restore& how) {
    for (const auto& e : fs::directory_iterator(from)) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        const fs::path target = to / e.path().filename();
        if (how.newFiles)
            fs::remove(target);
        std::ifstream in(e.path(), std::ios::binary);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << in.rdbuf();
        ASSERT_EQ(::chmod(target.c_str(), st.st_mode & 07777), 0);
        timespec times[2] = {st.st_atim, st.st_mtim};
        if (how.wholeSeconds)
            times[1].tv_nsec = 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    }
}

// A backup taken while a save was cut off, restored over the folder after later saves, brought
// back the save's record: the program then removed a file the save had made. A restored record
// does what the save would have done and nothing more: a committed save is finished, one that
// never committed loses only its hidden files; no file the user sees is removed.
// A save dialog opens in the program folder, and a bare name saves there: a save cut off there
// between its renames is finished by the next start as one in a project folder is.
TEST_F(FileGroup, ASaveCutOffInTheProgramFolderIsFinishedAtTheNextStart) {
    ASSERT_TRUE(child::killedAt(FirstRename + 1, {{dir / "north.var", "new var"},
                                                  {dir / "north.prd", "new prd"}}));
    EXPECT_EQ(group(false, false, dir), "new var | (none)");
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(false, false, dir), "new");
    EXPECT_EQ(in(dir), (std::vector<std::string>{"north.prd", "north.var"}));
}

// A folder of thousands of names is listed a piece at a time, and a start reads no further than
// it must to know whether a save was cut off there: wherever its record falls in the listing, it
// is found and the group finished; a lock file a save killed before its record left, which only
// the whole listing shows, is put away.
TEST_F(FileGroup, AStartAmongThousandsOfNamesFindsWhatASaveCutOffLeft) {
    const auto crowd = [&] {
        for (int i = 0; i < 4000; ++i)
            std::ofstream(project / ("f" + std::to_string(i) + ".prd")) << "x";
    };
    reset(true, true);
    crowd();
    ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(record(), "");
    reset(true, true);
    crowd();
    ASSERT_TRUE(child::killedAt(0, newGroup()));
    ASSERT_TRUE(fs::exists(project / ".filegroup.lock"));
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_FALSE(fs::exists(project / ".filegroup.lock"));
    EXPECT_EQ(group(), "old");
}

TEST_F(FileGroup, ARestoredBackupFinishesTheSaveItHeldAndRemovesNothing) {
    const fs::path backup = dir / "backup";
    for (const int step : {2, CommitStep, FirstRename, FirstRename + 1, RecordRemoval})
        for (const Restore& how : Restores) {
            SCOPED_TRACE(testing::Message() << "killed at " << step << ", " << how.tool);
            reset(true, true);
            ASSERT_TRUE(child::killedAt(step, newGroup()));
            fs::remove_all(backup);
            fs::create_directories(backup);
            copyOver(project, backup, how);
            EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
            ASSERT_EQ(rt::replaceFiles({{var, "fourth var"}, {prd, "fourth prd"}}), SysError::None);
            copyOver(backup, project, how);
            EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
            EXPECT_EQ(group(), step > CommitStep ? "new" : "old");
            EXPECT_EQ(inProject(), names());
        }
    // The record alone brought back, of a save that finished and was saved over since: nothing
    // of it is left to put in place, and it goes without a word.
    reset(true, true);
    ASSERT_TRUE(child::killedAt(RecordRemoval, newGroup()));
    const fs::path r = project / record();
    const std::string text = contents(r);
    ASSERT_EQ(rt::replaceFiles({{var, "fourth var"}, {prd, "fourth prd"}}), SysError::None);
    std::ofstream(r, std::ios::binary) << text;
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(contents(var), "fourth var");
    EXPECT_EQ(inProject(), names());
}

// A file the user copied over a member after a crash (a backup of theirs, an edit) was taken
// for the old one and removed, or replaced. A committed save whose file changed since it began
// is left as it stands: the user is told once which file changed and where the save's new
// contents are, kept; once the notice has been shown (and only then: a program killed first
// tells again at its next start), the record is marked told, and no later start or save acts
// on it or fails for it.
TEST_F(FileGroup, AFileChangedSinceTheSaveBeganIsToldAndKept) {
    reset(true, true);
    ASSERT_TRUE(child::killedAt(FirstRename, newGroup())); // committed, nothing renamed
    const std::string r = record();
    ASSERT_FALSE(r.empty());
    const std::string suffix = r.substr(r.size() - 6);
    std::ofstream(var, std::ios::binary | std::ios::trunc) << "the user's own var";
    const std::vector<std::string> notice = {
        "A save cut off in " + project.string() +
        " was not finished, and its files are left as they stand:\nThe save recorded in " +
        (project / r).string() + ":\n" + var.string() +
        " changed since the save began; the save's new contents are in " +
        (project / (".north.var." + suffix)).string() + "\n" + prd.string() +
        " is as it was; the save's new contents are in " +
        (project / (".north.prd." + suffix)).string() +
        "\nTo keep a save's new contents, rename its hidden files over the files they belong "
        "to. Nothing more is done on the word of these records."};
    const auto cutOff = inProject();
    // Killed before it showed the notice: the next start tells again, and a save there in the
    // same run, before the notice is shown, does not tell it twice.
    EXPECT_EQ(child::start(dir, 0, false).told, notice);
    EXPECT_EQ(inProject(), cutOff);
    EXPECT_EQ(child::run([&] {
                  const bool started = rt::recoverProjectGroups(dir) == SysError::None;
                  return started && rt::replaceFiles({{project / "x.txt", "x"}}) == SysError::None
                             ? 0
                             : 1;
              }).told,
              notice);
    fs::remove(project / "x.txt");
    EXPECT_EQ(inProject(),
              (std::vector<std::string>{".filegroup." + suffix + ".told", ".north.prd." + suffix,
                                        ".north.var." + suffix, "north.prd", "north.var"}));
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(contents(var), "the user's own var");
    EXPECT_EQ(contents(prd), "old prd");
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    EXPECT_EQ(contents(var), "third var");
    EXPECT_EQ(inProject().size(), 5u) << "the told record and the kept files stay";
}

// A save that never committed loses its hidden files, and only those: a file under such a name
// that is not the save's (another user's, one of two names, a folder) stays, and so does every
// file the user sees.
TEST_F(FileGroup, ASaveThatNeverCommittedLosesOnlyItsOwnHiddenFiles) {
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    const std::string r = record();
    const std::string suffix = r.substr(r.size() - 6);
    ASSERT_EQ(inProject().size(), 5u);
    // The hidden files are the save's own; names of its hidden files put to other uses are not.
    const fs::path varHidden = project / (".north.var." + suffix),
                   prdHidden = project / (".north.prd." + suffix);
    fs::remove(varHidden);
    fs::create_hard_link(prd, varHidden);
    fs::remove(prdHidden);
    fs::create_directory(prdHidden);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(inProject(), (std::vector<std::string>{".north.prd." + suffix, ".north.var." + suffix,
                                                     "north.prd", "north.var"}));
    EXPECT_EQ(group(), "old");
    // A record that cannot say how far its save went (its commit torn or damaged, or gone with
    // a file changed while a later one's hidden file is there) drops nothing: its hidden files
    // are kept, and told.
    fs::remove(varHidden);
    fs::remove(prdHidden);
    // The renamed file may look as it was: of the same size, written in the same second where
    // times have no finer part.
    enum Damage { Torn, Gone, GoneLookingAsItWas };
    for (const Damage damage : {Torn, Gone, GoneLookingAsItWas}) {
        SCOPED_TRACE(damage);
        const bool torn = damage == Torn;
        reset(true, true);
        struct stat old {};
        ASSERT_EQ(::stat(var.c_str(), &old), 0);
        ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup())); // north.var renamed
        const std::string name = record(), s = name.substr(name.size() - 6);
        std::string text = contents(project / name);
        text.resize(torn ? text.size() - 3 : text.find("made "));
        std::ofstream(project / name, std::ios::binary | std::ios::trunc) << text;
        if (damage == GoneLookingAsItWas) {
            const struct timespec times[2] = {old.st_atim, {old.st_mtim.tv_sec, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, var.c_str(), times, 0), 0);
        }
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        const std::vector<std::string> notice = told();
        ASSERT_EQ(notice.size(), 1u);
        // Where times have no finer part than the second, the renamed file may look as it was
        // however the record was damaged.
        std::vector<std::string> heard;
        // A record whose commit is lost was written after the hidden files it names (in the
        // same second, on a disk that keeps no finer time).
        const std::string prdHidden = (project / (".north.prd." + s)).string();
        const std::string ofTheSave = "a hidden file of the save is " + prdHidden;
        const std::string older = prdHidden + " lies under the name of a hidden file of the "
                                              "save, but is older than its record";
        std::vector<std::string> prdLines{ofTheSave};
        if (!torn)
            prdLines.push_back(older);
        for (const char* var_is : {" changed since the save began\n", " is as it was\n"})
            for (const std::string& prdLine : prdLines)
                if (notice[0].find("Its record is damaged, so how far it went is not known:\n" +
                                   var.string() + var_is + prd.string() + " is as it was; " +
                                   prdLine) != std::string::npos)
                    heard.push_back(var_is);
        EXPECT_EQ(heard.size(), 1u) << notice[0];
        if (damage == GoneLookingAsItWas) {
            EXPECT_EQ(heard, std::vector<std::string>{" is as it was\n"});
        }
        EXPECT_EQ(group(), "new var | old prd");
        EXPECT_EQ(inProject(), (std::vector<std::string>{name + ".told", ".north.prd." + s,
                                                         "north.prd", "north.var"}));
    }
    // Damage with no hidden file gone: a commit torn before any rename, and a hidden file of the
    // save's suffix that its record does not name.
    for (const bool torn : {true, false}) {
        SCOPED_TRACE(torn ? "torn before any rename" : "a hidden file it does not name");
        reset(true, true);
        ASSERT_TRUE(child::killedAt(torn ? FirstRename : CommitStep, newGroup()));
        const std::string name = record(), s = name.substr(name.size() - 6);
        std::vector<std::string> left = {name + ".told", ".north.prd." + s, ".north.var." + s,
                                         "north.prd", "north.var"};
        if (torn) {
            const std::string text = contents(project / name);
            std::ofstream(project / name, std::ios::binary | std::ios::trunc)
                << text.substr(0, text.size() - 3);
        } else {
            std::ofstream(project / (".north.txt." + s)) << "x";
            left.push_back(".north.txt." + s);
            std::sort(left.begin(), left.end());
        }
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        const std::vector<std::string> notice = told();
        ASSERT_EQ(notice.size(), 1u);
        EXPECT_NE(notice[0].find("Its record is damaged, so how far it went is not known:"),
                  std::string::npos)
            << notice[0];
        EXPECT_EQ(group(), "old");
        EXPECT_EQ(inProject(), left);
    }
}

// Two users share a project folder and a group. A's save was cut off, then B's: A's start put
// back around B's file and B's start then finished A's half, leaving the pair mixed without a
// word. Whatever step each save was cut off at, and whichever user starts first, the pair ends
// whole: a save whose files changed since it began finishes nothing (and is told), and the later
// save finishes whole.
TEST_F(FileGroup, TwoUsersCutOffSavesOfOnePairEndWholeInEitherOrder) {
    using namespace child;
    if (::geteuid() != 0)
        GTEST_SKIP() << "two other users take the superuser to be";
    if (!keepsOwners())
        GTEST_SKIP() << "this disk keeps no owners";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const Group aGroup = {{var, "var of A."}, {prd, "prd of A."}},
                bGroup = {{var, "var of user B"}, {prd, "prd of user B"}};
    const auto whole = [&] {
        const std::string v = holds(var), p = holds(prd);
        if (v == "old var" && p == "old prd")
            return std::string("old");
        if (v == "var of A." && p == "prd of A.")
            return std::string("A");
        if (v == "var of user B" && p == "prd of user B")
            return std::string("B");
        return v + " | " + p;
    };
    const std::vector<int> steps = {2, FirstRename, FirstRename + 1, RecordRemoval, 99};
    for (const int a : steps)
        for (const int b : steps)
            for (const bool aFirst : {true, false}) {
                SCOPED_TRACE(testing::Message() << "A cut at " << a << ", B cut at " << b
                                                << (aFirst ? ", A starts first" : ""));
                reset(true, true);
                ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
                ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
                ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
                EXPECT_EQ(killedAt(a, aGroup, UserA), a != 99);
                EXPECT_EQ(killedAt(b, bGroup, UserB), b != 99);
                for (const uid_t user :
                     aFirst ? std::vector{UserA, UserB} : std::vector{UserB, UserA})
                    EXPECT_EQ(start(dir, user).code, 0);
                // The later save wins where it committed, but where it had renamed nothing and
                // the earlier one's recovery came first: that one finished, and the later one
                // found its files changed since it began.
                const bool aFinishedFirst =
                    aFirst && b == FirstRename && (a == FirstRename || a == FirstRename + 1);
                EXPECT_EQ(whole(), b > CommitStep && !aFinishedFirst ? "B"
                                   : a > CommitStep                  ? "A"
                                                                     : "old");
                for (const std::string& name : inProject())
                    EXPECT_TRUE(!rt::detail::parseRecordName(name) ||
                                rt::detail::parseRecordName(name)->told)
                        << name << " left untold";
            }
}

// What an archive, a copy or another user leaves in a project folder is input like any file.
// Another user's cut-off save is never obeyed: the user hears of it once a run, one notice for
// the folder, where its save would still change files or its record cannot be read (its files
// then known by the hidden files beside them); a record of this user's that others could have
// changed is told, not obeyed; and 200 of them make one notice of a screenful.
TEST_F(FileGroup, OtherUsersRecordsAreToldAndNeverObeyed) {
    using namespace child;
    if (::geteuid() != 0)
        GTEST_SKIP() << "two other users take the superuser to be";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    reset(true, true);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
    ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
    const Group bGroup = {{var, "var of user B"}, {prd, "prd of user B"}},
                aGroup = {{var, "var of A."}, {prd, "prd of A."}};
    const std::string header =
        "In " + project.string() +
        ", saves cut off part way are left as they stand: they are not this user's program's to "
        "put right. Until they are, these files may not belong together:";
    const std::string ofB = "\nA save of user 64002, which only that user's program puts right:";
    ASSERT_TRUE(killedAt(FirstRename, bGroup, UserB)); // committed, nothing renamed
    const auto cutOff = inProject();
    const fs::path bRecord = project / record();
    const Ran a = run(
        [&] {
            const bool starts = rt::recoverProjectGroups(dir) == SysError::None &&
                                rt::recoverProjectGroups(dir) == SysError::None;
            return starts && rt::replaceFiles({{project / "other.txt", "x"}}) == SysError::None ? 0
                                                                                                : 1;
        },
        UserA);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.told,
              std::vector<std::string>{header + ofB + "\n" + var.string() + "\n" + prd.string()});
    fs::remove(project / "other.txt");
    EXPECT_EQ(inProject(), cutOff);
    // Unreadable to A: told by the hidden files its save left.
    ASSERT_EQ(::chmod(bRecord.c_str(), 0600), 0);
    EXPECT_EQ(start(dir, UserA).told,
              std::vector<std::string>{header + ofB + "\n" + prd.string() + "\n" + var.string()});
    EXPECT_EQ(inProject(), cutOff);
    EXPECT_EQ(start(dir, UserB).told, std::vector<std::string>{});
    EXPECT_EQ(contents(var), "var of user B");
    EXPECT_EQ(contents(prd), "prd of user B");

    // B's save that never committed would change no file: nothing to tell.
    ASSERT_TRUE(killedAt(CommitStep, aGroup, UserB));
    EXPECT_EQ(start(dir, UserA).told, std::vector<std::string>{});
    EXPECT_EQ(start(dir, UserB).code, 0);
    EXPECT_EQ(inProject(), names());
    // Nor would B's committed save whose files A saved over since, nor one that left no hidden
    // file (its record unreadable to A).
    ASSERT_TRUE(killedAt(FirstRename, bGroup, UserB));
    EXPECT_EQ(run([&] { return rt::replaceFiles(aGroup) == SysError::None ? 0 : 1; }, UserA).code,
              0);
    EXPECT_EQ(start(dir, UserA).told, std::vector<std::string>{});
    for (const std::string& name : inProject())
        if (!name.starts_with("north."))
            fs::remove(project / name);
    ASSERT_TRUE(killedAt(RecordRemoval, bGroup, UserB));
    ASSERT_EQ(::chmod((project / record()).c_str(), 0600), 0);
    EXPECT_EQ(start(dir, UserA).told, std::vector<std::string>{});
    EXPECT_EQ(start(dir, UserB).code, 0);
    EXPECT_EQ(inProject(), names());

    // A record of A's own that users who may not write the folder could change: told, not
    // obeyed, until only those who may write the folder anyway (its group) can change it.
    ASSERT_TRUE(killedAt(FirstRename, aGroup, UserA));
    const fs::path aRecord = project / record();
    ASSERT_EQ(::chmod(aRecord.c_str(), 0666), 0);
    EXPECT_EQ(start(dir, UserA).told,
              std::vector<std::string>{header +
                                       "\nA record of a save that other users can change, so "
                                       "nothing is done on its word:\n" +
                                       var.string() + "\n" + prd.string()});
    EXPECT_EQ(contents(var), "var of user B");
    ASSERT_EQ(::chmod(aRecord.c_str(), 0664), 0);
    EXPECT_EQ(start(dir, UserA).told, std::vector<std::string>{});
    EXPECT_EQ(contents(var), "var of A.");
    EXPECT_EQ(inProject(), names());

    // 200 records of another user's that A cannot read, each beside a hidden file of its save:
    // those past a screenful are counted, not read (all of them are more than a start may read).
    for (int i = 0; i < 200; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "F%05d", i);
        for (const std::string& name :
             {".filegroup." + std::string(suffix), ".north.var." + std::string(suffix)}) {
            std::ofstream(project / name) << "x";
            if (name.starts_with(".filegroup."))
                fs::resize_file(project / name, 64 << 10);
            ASSERT_EQ(::chown((project / name).c_str(), UserB, child::SharedGroup), 0);
            ASSERT_EQ(::chmod((project / name).c_str(), 0600), 0);
        }
    }
    const Ran many = start(dir, UserA);
    ASSERT_EQ(many.told.size(), 1u);
    const std::string& notice = many.told[0];
    EXPECT_EQ(notice.rfind(header, 0), 0u);
    std::size_t listed = 0;
    for (std::size_t at = 0; (at = notice.find(ofB, at)) != std::string::npos; at += ofB.size())
        ++listed;
    EXPECT_GE(listed, 3u);
    EXPECT_LE(listed, 12u);
    EXPECT_TRUE(notice.ends_with("\nand " + std::to_string(200 - listed) +
                                 " more records of other users' saves there."))
        << notice;
}

// However much another user leaves in a folder, a start or a save reads at most 8 MiB of their
// records and looks at most at 32,768 files beside them; what is left over is looked into by the
// next save in the same run. A record of many names (links) is read once.
TEST_F(FileGroup, WhatAnotherUserLeavesCostsAStartLittle) {
    using namespace child;
    if (::geteuid() != 0)
        GTEST_SKIP() << "two other users take the superuser to be";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const auto share = [&] {
        reset(true, true);
        ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
        ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
        ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
    };
    // A file of B's in the project, of the size given.
    const auto ofB = [&](const std::string& name, std::uintmax_t size, const std::string& text) {
        std::ofstream(project / name, std::ios::binary) << text;
        if (size > text.size())
            fs::resize_file(project / name, size);
        ASSERT_EQ(::chown((project / name).c_str(), UserB, child::SharedGroup), 0);
        ASSERT_EQ(::chmod((project / name).c_str(), 0600), 0);
    };
    const auto groups = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = 0;
             (at = text.find("\nA save of user 64002", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    const auto startThenSave = [&] {
        return run(
            [&] {
                const bool started = rt::recoverProjectGroups(dir) == SysError::None;
                return started && rt::replaceFiles({{project / "x.txt", "x"}}) == SysError::None
                           ? 0
                           : 1;
            },
            UserA);
    };
    constexpr std::uintmax_t MiB = 1 << 20;
    // Six records of two megabytes that A cannot read: four, then the other two.
    share();
    for (int i = 0; i < 6; ++i) {
        const std::string suffix = "Big00" + std::to_string(i);
        ofB(".filegroup." + suffix, 2 * MiB, "x");
        ofB(".north.var." + suffix, 1, "x");
    }
    Ran ran = startThenSave();
    ASSERT_EQ(ran.told.size(), 2u);
    EXPECT_EQ(groups(ran.told[0]), 4u) << ran.told[0];
    EXPECT_EQ(groups(ran.told[1]), 2u) << ran.told[1];
    // One record of six megabytes under three names: read once, told under each.
    share();
    ofB(".filegroup.Link00", 6 * MiB, "x");
    ofB(".north.var.Link00", 1, "x");
    for (const char* suffix : {"Link01", "Link02"}) {
        fs::create_hard_link(project / ".filegroup.Link00",
                             project / (".filegroup." + std::string(suffix)));
        ofB(".north.var." + std::string(suffix), 1, "x");
    }
    // A view that keeps what it saw of each name apart (a FUSE mount, for a second) shows three
    // files of 6 MiB, past what one save may read: what it reads is told, the rest at a later save.
    struct stat first {}, second {};
    ASSERT_EQ(::stat((project / ".filegroup.Link00").c_str(), &first), 0);
    ASSERT_EQ(::stat((project / ".filegroup.Link02").c_str(), &second), 0);
    const bool oneFile = first.st_ino == second.st_ino && first.st_nlink == second.st_nlink &&
                         first.st_ctim.tv_sec == second.st_ctim.tv_sec &&
                         first.st_ctim.tv_nsec == second.st_ctim.tv_nsec;
    ran = startThenSave();
    if (oneFile) {
        ASSERT_EQ(ran.told.size(), 1u);
        EXPECT_EQ(groups(ran.told[0]), 3u) << ran.told[0];
    } else {
        ASSERT_FALSE(ran.told.empty());
        for (const std::string& notice : ran.told)
            EXPECT_GE(groups(notice), 1u) << notice;
    }
    // Two of B's committed saves, cut off before their renames, one beside 32,768 more files of
    // its suffix: one is told, then the other.
    share();
    for (const auto& [suffix, file] :
         {std::pair{"Many00", "north.var"}, std::pair{"Few000", "north.prd"}}) {
        using namespace rt::detail;
        const std::string kept = "." + std::string(file) + "." + suffix;
        ofB(kept, 0, "new");
        struct stat was {};
        struct stat made {};
        ASSERT_EQ(::lstat((project / file).c_str(), &was), 0);
        ASSERT_EQ(::lstat((project / kept).c_str(), &made), 0);
        GroupRecord g;
        g.members.push_back({file, "", stampOf(was), stampOf(made)});
        const std::string begun = begunText(g);
        ofB(".filegroup." + std::string(suffix), 0, begun + commitText(begun, g));
        ASSERT_EQ(::chmod((project / (".filegroup." + std::string(suffix))).c_str(), 0644), 0);
    }
    for (int i = 0; i < 32768; ++i)
        std::ofstream(project / (".f" + std::to_string(i) + ".Many00")) << "x";
    ran = startThenSave();
    ASSERT_EQ(ran.told.size(), 2u);
    EXPECT_EQ(groups(ran.told[0]), 1u) << ran.told[0];
    EXPECT_EQ(groups(ran.told[1]), 1u) << ran.told[1];
}

// A lock file kept in the folder for good kept the owner, group and rights it was made with: the
// second user of a folder shared through a group without the set-group-ID bit (each user with a
// primary group of their own), or the user after one run of the program as root there, could
// never save there again ("another program is saving files"), and each start told of another
// program at work. The lock is the folder's own: nothing a save leaves can refuse or delay a
// later user who may write there, whatever ran there before; a user who may only read the
// folder holds up saves only while holding its lock. A start that finds a folder at work says
// nothing of it: what that program does there is no cut-off save.
TEST_F(FileGroup, EveryUserWhoMayWriteAFolderSavesThere) {
    using namespace child;
    reset(true, true);
    EXPECT_EQ(start(dir).told, std::vector<std::string>{});
    ASSERT_TRUE(killedAt(FirstRename, newGroup()));
    const auto cutOff = inProject();
    {
        const OtherAtWork other(project);
        // Written after the other program took the folder, as that program's own save writes
        // its record (one older than its lock is told as cut off); dated ahead so that a loaded
        // machine's second between the kill and the lock tells nothing.
        const struct timespec after[2] = {{::time(nullptr) + 5, 0}, {::time(nullptr) + 5, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (project / record()).c_str(), after, 0), 0);
        EXPECT_EQ(start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(inProject(), cutOff);
    }
    EXPECT_EQ(start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names()) << "nothing left behind";

    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    const auto saves = [&](uid_t user, const Group& g) {
        return run([&] { return rt::replaceFiles(g) == SysError::None ? 0 : 1; }, user).code == 0;
    };
    // Shared through a group, without the set-group-ID bit: each saves in turn.
    reset(true, true);
    ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
    ASSERT_EQ(::chmod(project.c_str(), 0770), 0);
    for (const uid_t user : {UserA, UserB, UserA, UserB}) {
        SCOPED_TRACE(user);
        const std::string who = std::to_string(user);
        EXPECT_TRUE(saves(user, {{var, who + " var"}, {prd, who + " prd"}}));
        EXPECT_EQ(contents(var), who + " var");
    }
    // One run as root in the user's own folder, then the user's saves, of the user's own files
    // too; and what an earlier release or another user left under the lock file's name: a file
    // of root's that the user may not open, left long ago, is taken over as any lock left is; a
    // link or a folder, which no program makes there, holds the folder till someone clears it.
    reset(true, true);
    ASSERT_EQ(::chown(project.c_str(), UserA, UserA), 0);
    ASSERT_EQ(::chmod(project.c_str(), 0755), 0);
    ASSERT_EQ(::chown(var.c_str(), UserA, UserA), 0);
    ASSERT_EQ(::chown(prd.c_str(), UserA, UserA), 0);
    EXPECT_EQ(rt::replaceFiles({{project / "b.var", "b"}, {project / "b.prd", "b"}}),
              SysError::None);
    EXPECT_TRUE(saves(UserA, {{project / "a.var", "a"}, {project / "a.prd", "a"}}));
    EXPECT_TRUE(saves(UserA, newGroup()));
    const fs::path lockFile = project / ".filegroup.lock";
    ::close(::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600));
    const struct timespec longAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, lockFile.c_str(), longAgo, 0), 0);
    EXPECT_TRUE(saves(UserA, newGroup()));
    EXPECT_FALSE(fs::exists(lockFile));
    fs::create_symlink("/nowhere", lockFile);
    EXPECT_FALSE(saves(UserA, newGroup()));
    fs::remove(lockFile);
    fs::create_directory(lockFile);
    EXPECT_FALSE(saves(UserA, newGroup()));
    fs::remove(lockFile);
    EXPECT_TRUE(saves(UserA, newGroup()));
    // B may read A's folder, not write it: B cannot take its lock, and holds up nothing.
    EXPECT_EQ(run([&] { return rt::testing::takeLockAs(project.string(), ::getpid()) ? 1 : 0; },
                  UserB)
                  .code,
              0);
    EXPECT_TRUE(saves(UserA, {{var, "x"}, {prd, "y"}}));
    EXPECT_EQ(contents(var), "x");
    EXPECT_EQ(
        run([&] { return rt::replaceFiles(newGroup()) == SysError::PermissionDenied ? 0 : 1; },
            UserB)
            .code,
        0);
}

// On a disk without the system's rights (exFAT, NTFS, FAT, many shares) every file and folder
// shows writable by all: the user's own record was taken for one others could change, and never
// obeyed. A save cut off after its commit stayed half new for good, the user was told it was not
// this user's to put right, and the hidden files of saves cut off before it piled up. Whoever may
// change such a record may change the files themselves: it is obeyed. Where a sticky bit keeps
// others from the user's files, a record they may change is still told, not obeyed.
TEST_F(FileGroup, OnADiskThatShowsEveryFileWritableByAllACutOffSaveIsPutRight) {
    const auto allWritable = [this] {
        for (const auto& e : fs::directory_iterator(project))
            fs::permissions(e.path(), fs::perms::all, fs::perm_options::replace);
    };
    reset(true, true);
    ASSERT_EQ(::chmod(project.c_str(), 0777), 0);
    ASSERT_TRUE(child::killedAt(FirstRename + 1, newGroup()));
    allWritable();
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
    ASSERT_TRUE(child::killedAt(CommitStep, {{var, "lost var"}, {prd, "lost prd"}}));
    allWritable();
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(inProject(), names()) << "no hidden file piles up";
    EXPECT_EQ(group(), "new");

    reset(true, true);
    ASSERT_EQ(::chmod(project.c_str(), 01777), 0);
    ASSERT_TRUE(child::killedAt(FirstRename, newGroup()));
    allWritable();
    const std::vector<std::string> notice = child::start(dir).told;
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_NE(notice[0].find("\nA record of a save that other users can change, so nothing is "
                             "done on its word:\n"),
              std::string::npos)
        << notice[0];
    EXPECT_EQ(group(), "old");
}

// A save cut off in a folder its user can no longer write (a backup put back read-only): the
// start cannot finish it and says so at each start while it lasts, changing nothing; the first
// start once the folder can be written finishes the save.
TEST_F(FileGroup, ACutOffSaveInAFolderThatCannotBeWrittenIsToldAndFinishedOnceItCan) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    reset(true, true);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chown(project.c_str(), child::UserA, 0), 0);
    ASSERT_EQ(::chmod(project.c_str(), 0755), 0);
    ASSERT_TRUE(child::killedAt(FirstRename, newGroup(), child::UserA));
    ASSERT_EQ(::chmod(project.c_str(), 0555), 0);
    const auto cutOff = inProject();
    const std::string suffix = record().substr(std::string(".filegroup.").size());
    const std::vector<std::string> notice = child::start(dir, child::UserA).told;
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0], "A save cut off in " + project.string() + " could not be finished (" +
                             rt::sysErrorText(SysError::PermissionDenied) + "):\n" + var.string() +
                             " is as it was; the save's new contents are in " +
                             (project / (".north.var." + suffix)).string() + "\n" + prd.string() +
                             " is as it was; the save's new contents are in " +
                             (project / (".north.prd." + suffix)).string() +
                             "\nIt is tried again when files are next saved there or when the "
                             "program next starts.");
    // Nothing can be marked told in the folder: each start says it again while it lasts, once
    // a run however often it tries.
    EXPECT_EQ(child::run(
                  [&] {
                      return rt::recoverProjectGroups(dir) == SysError::PermissionDenied &&
                                     rt::recoverProjectGroups(dir) == SysError::PermissionDenied
                                 ? 0
                                 : 1;
                  },
                  child::UserA)
                  .told,
              notice);
    EXPECT_EQ(inProject(), cutOff);
    EXPECT_EQ(group(), "old");
    ASSERT_EQ(::chmod(project.c_str(), 0755), 0);
    EXPECT_EQ(child::start(dir, child::UserA).told, std::vector<std::string>{});
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
}

// In a shared project folder another user put a link under a file's name, to a file of this
// user's (~/.bashrc): the save wrote through it. A link is followed only where the saving user
// or the folder's owner made it, each one on the way; otherwise nothing is written, and the save
// says why. A save through a link into another folder cut off after it committed is not
// finished there (a recovery follows no link): the user hears where its new contents are.
TEST_F(FileGroup, ALinkAnotherUserMadeIsNotFollowed) {
    using namespace child;
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users take the superuser to be";
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    const fs::path home = dir / "home", bashrc = home / ".bashrc";
    fs::create_directories(home);
    const std::string shell = "# ~/.bashrc: executed by bash(1) for non-login shells.\n";
    std::ofstream(bashrc) << shell;
    for (const fs::path& p : {home, bashrc})
        ASSERT_EQ(::chown(p.c_str(), UserA, child::SharedGroup), 0);
    reset(true, true);
    ASSERT_EQ(::chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(::chown(project.c_str(), 0, child::SharedGroup), 0);
    ASSERT_EQ(::chmod(project.c_str(), 02770), 0);
    fs::remove(prd);
    const fs::path hop = project / "hop";
    fs::create_symlink(bashrc, hop);
    fs::create_symlink("hop", prd);
    const auto saves = [&](SysError expected) {
        return run(
                   [&] {
                       std::size_t failed = 9;
                       int code = rt::replaceFiles(newGroup(), &failed) == expected ? 0 : 1;
                       code |= expected != SysError::None && failed != 1 ? 2 : 0;
                       code |= rt::replaceFile(prd, "new prd") == expected ? 0 : 4;
                       code |= rt::copyFile(var, prd) == expected ? 0 : 8;
                       return code;
                   },
                   UserA)
            .code;
    };
    for (const uid_t maker : {UserA, UserB})
        for (const bool first : {true, false}) {
            SCOPED_TRACE(testing::Message() << maker << (first ? ", first link" : ", second"));
            ASSERT_EQ(::lchown((first ? prd : hop).c_str(), maker, child::SharedGroup), 0);
            ASSERT_EQ(::lchown((first ? hop : prd).c_str(), UserA, child::SharedGroup), 0);
            if (maker == UserB) {
                EXPECT_EQ(saves(SysError::LinkNotFollowed), 0);
                EXPECT_EQ(contents(bashrc), shell);
                EXPECT_EQ(contents(var), "old var");
                EXPECT_EQ(inProject(), (std::vector<std::string>{"hop", "north.prd", "north.var"}));
            }
        }
    EXPECT_EQ(rt::sysErrorText(SysError::LinkNotFollowed),
              "The name is a link that another user made: it is not followed");
    // A's own links, and the folder owner's, are followed.
    fs::remove(hop);
    fs::remove(prd);
    std::ofstream(home / "north.prd") << "old prd";
    ASSERT_EQ(::chown((home / "north.prd").c_str(), UserA, child::SharedGroup), 0);
    fs::create_symlink(home / "north.prd", prd);
    for (const uid_t maker : {UserA, uid_t{0}}) {
        ASSERT_EQ(::lchown(prd.c_str(), maker, child::SharedGroup), 0);
        EXPECT_EQ(saves(SysError::None), 0);
        EXPECT_EQ(contents(home / "north.prd"), "new var") << "the copy went through too";
        EXPECT_TRUE(fs::is_symlink(prd));
    }
    EXPECT_EQ(contents(bashrc), shell);
    ASSERT_TRUE(killedAt(FirstRename, newGroup(), UserA));
    const std::string r = record(), suffix = r.substr(r.size() - 6);
    const Ran a = start(dir, UserA);
    ASSERT_EQ(a.told.size(), 1u);
    EXPECT_NE(a.told[0].find("\nnorth.prd leads to " + (home / "north.prd").string() +
                             " in another folder; the save's new contents are in " +
                             (home / (".north.prd." + suffix)).string() + "\n"),
              std::string::npos)
        << a.told[0];
    EXPECT_EQ(contents(home / "north.prd"), "new var");
}

// While a save of this program waited for another program's lock, a second save of the same
// folder (from a timer) took the lock first and wrote, and the first then wrote its older bytes
// over it. While a save is pending, any other save of the program into its folder, or through a
// link into it, is refused at once; the pending one's bytes are what stands.
TEST_F(FileGroup, ASaveAskedWhileAnotherIsPendingIsRefused) {
    reset(true, true);
    OtherAtWork atWork(project);
    fs::create_symlink(var, dir / "link.var");
    {
        rt::SaveMark first(newGroup());
        first.hold();
        ASSERT_TRUE(first.held());
        std::size_t failed = 9;
        EXPECT_EQ(rt::replaceFiles(newGroup(), &failed, &first), SysError::FolderBusy);
        EXPECT_EQ(failed, 0u);
        // Meanwhile, from a timer.
        const Group other = {{var, "timer's var"}, {prd, "timer's prd"}};
        rt::SaveMark timer(other);
        timer.hold();
        EXPECT_FALSE(timer.held());
        EXPECT_EQ(rt::replaceFiles(other), SysError::FolderBusyHere);
        EXPECT_EQ(rt::replaceFile(var, "timer's var"), SysError::FolderBusyHere);
        EXPECT_EQ(rt::replaceFile(dir / "link.var", "timer's var"), SysError::FolderBusyHere);
        EXPECT_EQ(rt::replaceFiles({{dir / "link.var", "timer's var"}}), SysError::FolderBusyHere);
        EXPECT_EQ(rt::copyFile(prd, var), SysError::FolderBusyHere);
        EXPECT_EQ(rt::replaceFile(dir / "elsewhere.txt", "x"), SysError::None);
        atWork.done();
        EXPECT_EQ(rt::replaceFiles(newGroup(), &failed, &first), SysError::None);
        EXPECT_EQ(group(), "new");
    }
    EXPECT_EQ(rt::replaceFile(dir / "link.var", "later var"), SysError::None);
    EXPECT_EQ(contents(var), "later var");
}

namespace disk {
int syncs = 0, failSync = -1;
std::vector<fs::path> synced; // what each sync was of
int syncOrFail(int fd) {
    std::error_code ec;
    synced.push_back(fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec));
    if (++syncs == failSync) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}
struct Syncs {
    explicit Syncs(int failing) {
        syncs = 0;
        synced.clear();
        failSync = failing;
        system = rt::testing::setFolderSync(&syncOrFail);
    }
    ~Syncs() { rt::testing::setFolderSync(system); }
    rt::testing::SyncFunction system;
};
} // namespace disk

// A failed folder sync was ignored and the save reported done. A save syncs its record as it
// commits, then its folder, and the folder again after the renames. Before the commit, a failed
// sync fails the save and nothing changes; after the renames, the files stand in place and the
// record stays until the next recovery finds the group whole. A file system without locks saved no
// group at all ("Device unavailable"), and later went unguarded: the folder's lock file guards it
// on every disk.
TEST_F(FileGroup, AFailedSyncAndADiskWithoutLocks) {
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        reset(true, true);
        const disk::Syncs failed(failing);
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DeviceUnavailable);
        EXPECT_EQ(group(), "old");
        EXPECT_EQ(inProject(), names());
    }
    {
        const disk::Syncs failing(3);
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        ASSERT_EQ(disk::synced.size(), 3u);
        EXPECT_EQ(disk::synced[0].parent_path(), project);
        EXPECT_TRUE(disk::synced[0].filename().string().starts_with(".filegroup."))
            << disk::synced[0];
        EXPECT_EQ(disk::synced[1], project);
        EXPECT_EQ(disk::synced[2], project);
    }
    EXPECT_EQ(group(), "new");
    EXPECT_FALSE(record().empty());
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(inProject(), names());

    // The folder's lock file keeps a second save out while the first works, and nothing is
    // left of it.
    EXPECT_EQ(rt::replaceFiles({{var, "third var"}, {prd, "third prd"}}), SysError::None);
    {
        held::Save first(CommitStep, newGroup());
        EXPECT_EQ(rt::replaceFiles({{var, "fourth var"}, {prd, "fourth prd"}}),
                  SysError::FolderBusy);
        EXPECT_EQ(first.end(), 0);
    }
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(inProject(), names());
    EXPECT_EQ(told(), std::vector<std::string>{});
}

// A group whose files are links into another folder (made by this user) keeps its record beside
// the names as given, where starts look; its hidden files lie beside the files. Names in two
// folders are refused.
TEST_F(FileGroup, AGroupThroughLinksKeepsItsRecordBesideItsNames) {
    reset(false, false);
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "north.var", std::ios::binary) << "old var";
    std::ofstream(elsewhere / "north.prd", std::ios::binary) << "old prd";
    fs::create_symlink(elsewhere / "north.var", var);
    fs::create_symlink(elsewhere / "north.prd", prd);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    EXPECT_EQ(group(true, true, elsewhere), "new");
    EXPECT_EQ(in(elsewhere), names());
    EXPECT_EQ(inProject(), names());
    EXPECT_TRUE(fs::is_symlink(var));
    ASSERT_TRUE(child::killedAt(RecordRemoval, newGroup()));
    EXPECT_EQ(inProject().size(), 3u);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    EXPECT_EQ(inProject(), names()) << "whole: its record goes";

    std::size_t failed = 9;
    EXPECT_EQ(rt::replaceFiles({{var, "new var"}, {elsewhere / "other.prd", "x"}}, &failed),
              SysError::BadFileName);
    EXPECT_EQ(failed, 1u);
    EXPECT_FALSE(fs::exists(elsewhere / "other.prd"));
    EXPECT_EQ(rt::replaceFiles({{prd, "one"}, {var, "two"}, {prd, "three"}}, &failed),
              SysError::BadFileName);
    // Refused at the second name of the file, before anything is written.
    fs::create_symlink("north.var", project / "alias");
    failed = 9;
    EXPECT_EQ(rt::replaceFiles({{prd, "one"}, {project / "alias", "two"}, {var, "three"}}, &failed),
              SysError::BadFileName);
    EXPECT_EQ(failed, 2u);
    EXPECT_EQ(group(true, true, elsewhere), "new");
}

// A name the system takes is saved: the hidden files beside a file were longer than its name,
// so a long name, or a path near the system's limit, was refused. Two long names of one group
// get hidden files of their own.
TEST_F(FileGroup, EveryNameTheSystemTakesIsSaved) {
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
        EXPECT_EQ(contents(second), "pair");
        EXPECT_EQ(rt::copyFile(file, second), SysError::None);
        rt::failWriteAfter(1, SysError::DiskFull);
        EXPECT_EQ(rt::replaceFiles({{file, "three"}, {folder / "new.var", "new"}}),
                  SysError::DiskFull);
        rt::failWriteAfter(0, SysError::None);
        EXPECT_EQ(contents(file), "two");
        EXPECT_FALSE(fs::exists(folder / "new.var"));
        EXPECT_EQ(in(folder).size(), folder == dir ? 3u : 2u);
        if (folder != dir)
            continue;
        // Cut off after its commit, the long names' group is finished at the next save.
        ASSERT_TRUE(child::killedAt(FirstRename, {{file, "four"}, {second, "four too"}}));
        EXPECT_EQ(rt::replaceFiles({{folder / "x.txt", "x"}}), SysError::None);
        EXPECT_EQ(contents(file), "four");
        EXPECT_EQ(contents(second), "four too");
    }
}

// A save that failed before its commit (a full disk) removed its hidden files first file first,
// while a recovery reads a hidden file gone before a later one as a rename of a save whose commit
// was lost: a kill between the two removals made the next start tell of damage and advise
// renaming the hidden file whose write had failed over the user's good file. A save's undo drops
// its hidden files last first, as a recovery does: wherever it is cut off, the next start drops
// the rest without a word.
TEST_F(FileGroup, ASaveUndonePartWayIsDroppedWithoutAWord) {
    // A save whose second file cannot be written: its record (0), each hidden file made (1, 2),
    // then its undo: each hidden file removed, the last first (3, 4), and its record (5).
    for (int step = 3; step <= 5; ++step) {
        SCOPED_TRACE(step);
        reset(true, true);
        EXPECT_EQ(child::run([&] {
                      child::killAt(step);
                      rt::failWriteAfter(1, SysError::DiskFull);
                      return rt::replaceFiles(newGroup()) == SysError::DiskFull ? 0 : 1;
                  }).code,
                  child::Killed);
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(group(), "old");
        EXPECT_EQ(inProject(), names());
    }
}

namespace meanwhile {
// What another program does at one step of this one's save or recovery.
int at = -1;
std::function<void()> act;
void step(int step) {
    if (step == at)
        act();
}
struct Acting {
    Acting(int step, std::function<void()> what) {
        at = step;
        act = std::move(what);
        rt::testing::setGroupSteps(&meanwhile::step);
    }
    ~Acting() { rt::testing::setGroupSteps(nullptr); }
};
} // namespace meanwhile

// A second save of this program into a folder it is saving in (from another thread) is told
// apart from another program's: the program's own, waited for within the program; on a local
// disk (a lock on the folder) and on a share (the folder's lock file) alike.
TEST_F(FileGroup, ASaveOnAnotherThreadMeetsThisProgramsOwnLock) {
    using rt::testing::FolderKind;
    for (const FolderKind kind : {FolderKind::Judged, FolderKind::ServerLocks,
                                  FolderKind::MachineLocal, FolderKind::ProcessLocal}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const FolderKind was = rt::testing::setFolderKind(kind);
        reset(true, true);
        SysError second = SysError::None;
        {
            const meanwhile::Acting other(1, [&] {
                std::thread t([&] { second = rt::replaceFiles({{project / "x.txt", "x"}}); });
                t.join();
            });
            EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
        }
        rt::testing::setFolderKind(was);
        EXPECT_EQ(second, SysError::FolderBusyHere);
        EXPECT_EQ(group(), "new");
        EXPECT_EQ(inProject(), names());
    }
}

namespace undo {
int refusals = 0;
int refuseHiddenVar(int dir, const char* name) {
    if (std::string_view(name).starts_with(".north.var.") && refusals++ == 0) {
        errno = EBUSY;
        return -1;
    }
    return ::unlinkat(dir, name, 0);
}
} // namespace undo

// A save undone (its second file could not be written: steps 3 and 4 remove its hidden files,
// the last first, 5 its record): a hidden file another program removed meanwhile does not stop
// the undo; one the disk will not remove keeps the record, so that the next start takes up the
// rest rather than leave a hidden file nothing accounts for.
TEST_F(FileGroup, AnUndoGoesPastAHiddenFileGoneAndKeepsItsRecordForOneLeft) {
    reset(true, true);
    {
        const meanwhile::Acting gone(4, [&] {
            for (const std::string& name : hidden(".north.var."))
                fs::remove(project / name);
        });
        rt::failWriteAfter(1, SysError::DiskFull);
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DiskFull);
        rt::failWriteAfter(0, SysError::None);
    }
    EXPECT_EQ(inProject(), names());

    undo::refusals = 0;
    const rt::testing::UnlinkFunction system = rt::testing::setUnlink(&undo::refuseHiddenVar);
    rt::failWriteAfter(1, SysError::DiskFull);
    EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::DiskFull);
    rt::failWriteAfter(0, SysError::None);
    rt::testing::setUnlink(system);
    EXPECT_EQ(hidden(".north.var.").size(), 1u);
    EXPECT_FALSE(record().empty());
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(group(), "old");
    EXPECT_EQ(inProject(), names());
}

// Another program at work in the folder between two steps of a save or of a start, where the
// lock does not keep it (it takes none, or the disk keeps none). A name a save's hidden file
// takes is there already: the save goes on under another suffix, the file it met untouched. A
// file of a cut-off save made a link since is told as such and never followed; a link put under
// a file's name once the start judged it is not renamed over; a record replaced once the start
// listed it, by one that others may change, is not obeyed.
TEST_F(FileGroup, AnotherProgramAtWorkBetweenTwoStepsIsMet) {
    using namespace rt::detail;
    reset(true, true);
    fs::path met;
    {
        const meanwhile::Acting squat(1, [&] {
            const std::string r = record();
            met = project / (".north.var." + r.substr(r.size() - 6));
            std::ofstream(met) << "another's";
        });
        EXPECT_EQ(rt::replaceFiles(newGroup()), SysError::None);
    }
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(contents(met), "another's");
    EXPECT_EQ(inProject(),
              (std::vector<std::string>{met.filename().string(), "north.prd", "north.var"}));

    // A committed save of the files given, cut off before its renames.
    const auto cutOff = [this](const std::string& suffix, const Group& files) {
        GroupRecord g;
        for (const auto& [file, bytes] : files) {
            const fs::path hiddenFile = project / ("." + file.filename().string() + "." + suffix);
            std::ofstream(hiddenFile, std::ios::binary) << bytes;
            struct stat was {
            }, made{};
            ASSERT_EQ(::lstat(file.c_str(), &was), 0);
            ASSERT_EQ(::lstat(hiddenFile.c_str(), &made), 0);
            g.members.push_back({file.filename().string(), "", stampOf(was), stampOf(made)});
        }
        const std::string begun = begunText(g);
        std::ofstream(project / (".filegroup." + suffix)) << begun + commitText(begun, g);
    };
    const fs::path theirs = dir / "theirs";
    std::ofstream(theirs) << "their file";
    const auto linked = [&](const fs::path& file) {
        fs::remove(file);
        fs::create_symlink(theirs, file);
    };
    reset(true, true);
    cutOff("Aaaaaa", newGroup());
    linked(var);
    EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    std::vector<std::string> notice = told();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_NE(notice[0].find("\n" + var.string() +
                             " is a link now, which is not followed; the save's new contents are "
                             "in " +
                             (project / ".north.var.Aaaaaa").string() + "\n"),
              std::string::npos)
        << notice[0];

    reset(true, true);
    cutOff("Aaaaaa", newGroup());
    {
        const meanwhile::Acting link(0, [&] { linked(prd); });
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::LinkNotFollowed);
    }
    notice = told();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(
        notice[0].rfind("A save cut off in " + project.string() + " could not be finished", 0), 0u)
        << notice[0];
    EXPECT_TRUE(fs::is_symlink(prd));
    EXPECT_EQ(contents(theirs), "their file");
    EXPECT_EQ(contents(project / ".north.prd.Aaaaaa"), "new prd");

    // Put right in the order of their names: the second is replaced as the first is renamed.
    reset(true, true);
    const fs::path south = project / "south.var";
    std::ofstream(south) << "old south";
    cutOff("Aaaaaa", newGroup());
    cutOff("Bbbbbb", {{south, "new south"}});
    {
        const meanwhile::Acting replace(0, [&] {
            // Written beside it and renamed over it, so that it is another file (a file made
            // after the record's removal could take its inode number).
            const fs::path r = project / ".filegroup.Bbbbbb", copy = dir / "copy";
            std::ofstream(copy, std::ios::binary) << contents(r);
            ASSERT_EQ(::chmod(copy.c_str(), 0666), 0);
            fs::rename(copy, r);
        });
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
    }
    EXPECT_EQ(group(), "new");
    EXPECT_EQ(contents(south), "old south");
    EXPECT_EQ(told(), std::vector<std::string>{});
}

// A notice of 3,000 lines (one record naming that many files) was a box far taller than any
// screen: the first group was listed whole. The first group is cut where a screenful ends, and
// only the groups a notice lists count as told this run.
TEST(GroupNotice, ListsAtMostAScreenfulEvenOfOneGroup) {
    (void)rt::takeFileNotices();
    rt::detail::Notice n("Header:", "Footer.", ", told later");
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back("/home/a-surveyor/data/north/file" + std::to_string(i) + ".prd");
    n.add(lines, {}, "notice test: long");
    n.add({"/home/a-surveyor/data/north/other.prd"}, {}, "notice test: left off");
    n.queue();
    const std::vector<rt::FileNotice> notices = rt::takeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    const std::string& text = notices[0].text;
    EXPECT_LE(std::count(text.begin(), text.end(), '\n') + 1, 36) << text;
    EXPECT_EQ(text.rfind("Header:\n/home/a-surveyor/data/north/file0.prd\n", 0), 0u);
    EXPECT_NE(text.find(" more of its files.\nand 1 more, told later.\nFooter."), std::string::npos)
        << text;
    EXPECT_TRUE(rt::detail::toldThisRun("notice test: long"));
    EXPECT_FALSE(rt::detail::toldThisRun("notice test: left off"));
    // Twelve groups at most, however short; and a first line wider than the screen is shown.
    rt::detail::Notice many("Header:"), wide("Header:");
    for (int i = 0; i < 20; ++i)
        many.add({"/data/north/f" + std::to_string(i) + ".prd"});
    many.queue();
    const std::string line(3000, 'w');
    wide.add({line, "/data/north/f.prd"});
    wide.queue();
    std::vector<std::string> texts;
    for (const rt::FileNotice& notice : rt::takeFileNotices())
        texts.push_back(notice.text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(std::count(texts[0].begin(), texts[0].end(), '\n'), 13) << texts[0];
    EXPECT_TRUE(texts[0].ends_with("\n/data/north/f11.prd\nand 8 more.")) << texts[0];
    EXPECT_EQ(texts[1], "Header:\n" + line + "\nand 1 more of its files.");
}

// A notice that left groups off said they are told "when files are next saved there"; the next
// save there told none, every record having been counted told when the notice was made. What
// a start's notice leaves off is told by the next save there, in the same run.
TEST_F(FileGroup, WhatANoticeLeavesOffIsToldAtTheNextSave) {
    reset(true, true);
    constexpr int Saves = 14;
    // Cut-off saves whose files changed since: none can be finished, and each is told.
    for (int i = 0; i < Saves; ++i) {
        const fs::path a = project / ("f" + std::to_string(i) + ".var"),
                       b = project / ("f" + std::to_string(i) + ".prd");
        std::ofstream(a) << "old";
        std::ofstream(b) << "old";
        ASSERT_TRUE(child::killedAt(FirstRename, {{a, "new"}, {b, "new"}}));
        std::ofstream(a) << "changed meanwhile";
    }
    const auto groups = [](const std::string& text) {
        int n = 0;
        for (std::size_t at = 0; (at = text.find("The save recorded in ", at)) != std::string::npos;
             ++at)
            ++n;
        return n;
    };
    // A start, then saves there, in one run: each notice tells what the last left off, until
    // every one has been told.
    const child::Ran r = child::run([&] {
        if (rt::recoverProjectGroups(dir) != SysError::None)
            return 1;
        int heard = 0, notices = 0;
        for (std::vector<std::string> now = told(); !now.empty() && notices < Saves; now = told()) {
            ++notices;
            heard += groups(now[0]);
            if (now.size() != 1 ||
                (heard < Saves && now[0].find(" more, told when files are next "
                                              "saved there") == std::string::npos))
                return 2;
            if (rt::replaceFiles({{project / "x.txt", "x"}}) != SysError::None)
                return 3;
        }
        return notices > 1 ? 100 + heard : 4;
    });
    EXPECT_EQ(r.code, 100 + Saves);
    EXPECT_EQ(hidden(".filegroup.").size(), static_cast<std::size_t>(Saves));
    for (const std::string& name : hidden(".filegroup."))
        EXPECT_TRUE(name.ends_with(".told")) << name;
}

// On a disk of whole seconds a file written in the second its save wrote its new contents
// could be written again since, at the same size, without a trace in its time: it was told, not
// taken as it was. So was every quick re-save cut off after its commit on such a disk (ext4 with
// small inodes, exFAT), and the user was sent to rename hidden files by hand. A save keeps the
// checksum of such a file's old contents, and a recovery finishes the save where the file still
// holds them; a record without one still tells.
TEST_F(FileGroup, OnADiskOfWholeSecondsAQuickReSaveIsFinishedAndAWriteInItsSecondTold) {
    using namespace rt::detail;
    const std::int64_t now = ::time(nullptr);
    const auto setTime = [](const fs::path& p, std::int64_t sec) {
        const struct timespec times[2] = {{sec, 0}, {sec, 0}};
        return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
    };
    struct Case {
        std::int64_t lastWrite;
        bool sum;          // the record keeps the old contents' checksum
        const char* since; // what the files hold by the start: written over at the same size
        bool finished;
        bool gone = false; // the save's hidden files are gone
    };
    const Case cases[] = {{now - 10, false, nullptr, true},
                          {now, false, nullptr, false},
                          {now, true, nullptr, true},
                          {now, true, "odd var", false},
                          {now, false, nullptr, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastWrite - now << (c.sum ? " with sum " : " ")
                                        << (c.since ? c.since : ""));
        reset(true, true);
        // A suffix of each case's own: what was told of one record is not told again in a run.
        const std::string suffix = "Ab3xY" + std::to_string(&c - cases);
        GroupRecord g;
        for (const auto& [file, bytes] : newGroup()) {
            const fs::path hiddenFile = project / ("." + file.filename().string() + "." + suffix);
            RecordMember m{file.filename().string(), "", Stamp{7, c.lastWrite, 0},
                           Stamp{bytes.size() + (c.gone ? 1 : 0), now, 0}};
            if (c.sum)
                m.wasSum = contentSum(std::string_view(contents(file)));
            if (c.since)
                std::ofstream(file, std::ios::binary) << c.since;
            if (!c.gone) {
                std::ofstream(hiddenFile) << bytes;
                ASSERT_TRUE(setTime(hiddenFile, now));
            }
            ASSERT_TRUE(setTime(file, c.lastWrite));
            g.members.push_back(m);
        }
        const std::string begun = begunText(g);
        ASSERT_EQ(parseRecord(begun + commitText(begun, g))->members[0].wasSum,
                  g.members[0].wasSum);
        std::ofstream(project / (".filegroup." + suffix)) << begun + commitText(begun, g);
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        const std::vector<std::string> notice = told();
        if (c.finished) {
            EXPECT_EQ(notice, std::vector<std::string>{});
            EXPECT_EQ(group(), "new");
            EXPECT_EQ(inProject(), names());
        } else {
            ASSERT_EQ(notice.size(), 1u);
            // Its new contents gone, a file that may have changed is no sign that a later save
            // replaced it: the group may be mixed, and the user hears so.
            const std::string heard =
                c.gone  ? " may have changed since the save began; the save's new contents are gone"
                : c.sum ? " changed since the save began; the save's new contents are in " +
                              (project / (".north.var." + suffix)).string()
                        : " may have changed since the save began (it was written in the second "
                          "the save wrote its new contents, and its disk keeps whole seconds); "
                          "the save's new contents are in " +
                              (project / (".north.var." + suffix)).string();
            EXPECT_NE(notice[0].find(var.string() + heard), std::string::npos) << notice[0];
            EXPECT_NE(group(), "new");
        }
    }
    // The save keeps the checksum where the file's time has no finer part and lies in the tick
    // the save writes in, and only there: a disk of nanoseconds pays nothing for it, and neither
    // does a file written a few seconds before (a later write shows in its time). A file dated
    // a minute ahead lies in or after that tick however late the save comes on a loaded machine.
    for (const std::int64_t lastWrite : {now + 60, now - 3600}) {
        reset(true, true);
        ASSERT_TRUE(setTime(var, lastWrite));
        const struct timespec fine[2] = {{now - 5, 123456789}, {now - 5, 123456789}};
        ASSERT_EQ(::utimensat(AT_FDCWD, prd.c_str(), fine, 0), 0);
        ASSERT_TRUE(child::killedAt(CommitStep + 1, newGroup()));
        const std::optional<GroupRecord> kept = parseRecord(contents(project / record()));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->members[0].wasSum,
                  lastWrite > now ? std::optional(contentSum(std::string_view("old var"))) : std::nullopt);
        EXPECT_EQ(kept->members[1].wasSum, std::nullopt) << "written five seconds before";
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(group(), "new");
    }
    // A save right after the last, cut off at any step: the next start puts it right without a
    // word, whatever times the disk keeps.
    for (int step = 0; step <= RecordRemoval; ++step) {
        SCOPED_TRACE(testing::Message() << "the quick re-save killed at " << step);
        reset(true, true);
        ASSERT_EQ(rt::replaceFiles({{var, "last var"}, {prd, "last prd"}}), SysError::None);
        ASSERT_TRUE(child::killedAt(step, newGroup()));
        EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
        EXPECT_EQ(group(), step >= FirstRename ? "new" : "last var | last prd");
        EXPECT_EQ(inProject(), names());
    }
}

// A record from an archive of a save that never committed made the next start remove a file of
// the user's that fit the pattern of its hidden files (".north.prd.backup"). A file under a
// hidden name that is older than the record was there before the save began: it stays, told. So
// does one the user made after the archive was taken, yet before the record came: the archive
// gave the record its old time, but not its change time.
TEST_F(FileGroup, AFileOlderThanARecordIsNoneOfItsSaves) {
    using namespace rt::detail;
    const std::int64_t now = ::time(nullptr);
    // The user's copy written before the record; or after the archive that brought the record
    // was taken (its record's time long past), yet before the record came.
    for (const bool archived : {false, true}) {
        SCOPED_TRACE(archived ? "a record from an archive" : "a record written after the file");
        reset(true, true);
        // A suffix of each case's own: what was told of one record is not told again in a run.
        const std::string suffix = archived ? "backup" : "bckup2";
        const fs::path backup = project / (".north.prd." + suffix);
        std::ofstream(backup) << "the user's copy";
        const struct timespec before[2] = {{now - 1000, 0}, {now - 1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, backup.c_str(), before, 0), 0);
        ::usleep(20000); // past the tick of the file's change time
        GroupRecord g;
        g.members.push_back({"north.prd", "", Stamp{7, 1, 0}, {}});
        const fs::path r = project / (".filegroup." + suffix);
        std::ofstream(r) << begunText(g);
        if (archived) {
            const struct timespec taken[2] = {{now - 100000, 0}, {now - 100000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, r.c_str(), taken, 0), 0);
        }
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        const std::vector<std::string> notice = told();
        ASSERT_EQ(notice.size(), 1u);
        EXPECT_NE(notice[0].find(backup.string() + " lies under the name of a hidden file of the "
                                                   "save, but is older than its record"),
                  std::string::npos)
            << notice[0];
        EXPECT_EQ(contents(backup), "the user's copy");
        EXPECT_EQ(group(), "old");
    }
    // A hidden file that came after its record, though written long after the record's own time
    // (a record unpacked from an archive, then its save's file): the save's, by its change time,
    // and dropped with it without a word.
    {
        reset(true, true);
        GroupRecord g;
        g.members.push_back({"north.prd", "", Stamp{7, 1, 0}, {}});
        const fs::path r = project / ".filegroup.Later0";
        std::ofstream(r) << begunText(g);
        const struct timespec taken[2] = {{now - 100000, 0}, {now - 100000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, r.c_str(), taken, 0), 0);
        ::usleep(2'100'000); // past the tick of the record's change time, on any disk
        std::ofstream(project / ".north.prd.Later0") << "half";
        EXPECT_EQ(rt::recoverProjectGroups(dir), SysError::None);
        EXPECT_EQ(told(), std::vector<std::string>{});
        EXPECT_EQ(inProject(), names());
    }
    // The save's own hidden files, written in its record's second, with their times kept to the
    // whole second (restored from a tar archive): not older than the record, so dropped as the
    // save's without a word.
    reset(true, true);
    ASSERT_TRUE(child::killedAt(CommitStep, newGroup()));
    const std::string made = record();
    const std::int64_t second = now - 5;
    const struct timespec recordTime[2] = {{second, 500000000}, {second, 500000000}},
                          wholeSecond[2] = {{second, 0}, {second, 0}};
    for (const std::string& name : inProject()) {
        if (name.starts_with(".")) {
            ASSERT_EQ(::utimensat(AT_FDCWD, (project / name).c_str(),
                                  name == made ? recordTime : wholeSecond, 0),
                      0);
        }
    }
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(group(), "old");
    EXPECT_EQ(inProject(), names());
    // A record of no words, with nothing beside it (a stick pulled as the save began): no file
    // was touched and nothing is left to tell; it goes.
    reset(true, true);
    std::ofstream(project / ".filegroup.Empty0").flush();
    EXPECT_EQ(child::start(dir).told, std::vector<std::string>{});
    EXPECT_EQ(inProject(), names());
    // Beside a hidden file of its suffix, it is told, as before.
    std::ofstream(project / ".filegroup.Empty0").flush();
    std::ofstream(project / ".north.var.Empty0") << "half";
    EXPECT_EQ(child::start(dir).told.size(), 1u);
}


} // namespace

// A name that is a folder's was refused only once the save held the folder's lock: where another
// program held it, the save waited for that program first, then failed. It is refused at once.
TEST_F(FileGroup, AFolderNamedAsAFileIsRefusedWithoutWaiting) {
    reset(true, true);
    fs::create_directory(project / "data");
    const OtherAtWork other(project);
    std::size_t failed = 9;
    EXPECT_EQ(rt::replaceFiles({{var, "v"}, {project / "data", "x"}}, &failed),
              SysError::BadFileName);
    EXPECT_EQ(failed, 1u);
    EXPECT_EQ(group(), "old");
}
