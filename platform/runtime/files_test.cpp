// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files.h"
#include "runtime/files_base.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "runtime/testing/disk_clock_shown.h"
#include "runtime/testing/files_fixture.h"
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
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::SysError;
using tavotest::Files;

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

// Two programs on one project write the same fixed names: what one shows, saves or converts as
// its own run's must be its own bytes. Another program's write (a child process here, with a
// memory of its own) of the same length, longer, or shorter, is refused, and a refused copy
// leaves the target as it was.
TEST_F(Files, WhatThisProgramWroteIsReadBackOnlyWhileItHoldsItsBytes) {
    const fs::path run = dir / "regprd.tmp", group = dir / "regvar.tmp", saved = dir / "north.prd";
    std::ofstream(saved, std::ios::binary) << "the user's";
    const auto ownBytes = [](const fs::path& p) {
        SysError e = SysError::None;
        const std::optional<std::string> b = rt::readOwnFile(p, 1000, &e);
        return b ? *b : "refused: " + rt::sysErrorText(e);
    };
    const std::string refused = "refused: " + rt::sysErrorText(SysError::NotThisRun);
    EXPECT_EQ(ownBytes(run), refused) << "never written by this program";
    EXPECT_EQ(rt::copyOwnFile(run, saved), SysError::NotThisRun);
    ASSERT_EQ(rt::replaceFile(run, "5.0671\r\n"), SysError::None);
    ASSERT_EQ(rt::replaceFiles({{group, "var"}}), SysError::None);
    EXPECT_EQ(ownBytes(run), "5.0671\r\n");
    EXPECT_EQ(ownBytes(group), "var");
    EXPECT_TRUE(rt::holdsOwnWrite(run));
    const fs::path copied = dir / "copied.prd";
    ASSERT_EQ(rt::copyOwnFile(run, copied), SysError::None);
    EXPECT_EQ(ownBytes(copied), "5.0671\r\n") << "a copy is the program's own too";

    // Another program's write, the same bytes included: which file it is tells.
    EXPECT_EQ(rt::ownWriteState(saved).state, rt::OwnWrite::Never);
    for (const std::string other : {"5.0672\r\n", "10.1342\r\n", "5.0\r\n", "5.0671\r\n"}) {
        SCOPED_TRACE(other);
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(rt::replaceFile(run, other) == SysError::None ? 0 : 1);
        int status = 1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(ownBytes(run), refused);
        EXPECT_EQ(rt::ownWriteState(run).state, rt::OwnWrite::Changed);
        EXPECT_EQ(rt::copyOwnFile(run, saved), SysError::NotThisRun);
        EXPECT_EQ(contents(saved), "the user's");
        EXPECT_EQ(entries().size(), 4u) << "no temporary file left";
    }
    // Its own write again makes the file its own.
    ASSERT_EQ(rt::replaceFile(run, "5.0671\r\n"), SysError::None);
    EXPECT_EQ(rt::copyOwnFile(run, saved), SysError::None);
    EXPECT_EQ(contents(saved), "5.0671\r\n");
    // Handed to the user's editor and edited there, it is the program's no longer, but the
    // program knows the change may be the user's; taken as it stands, it is its own again.
    EXPECT_FALSE(rt::ownWriteState(run).withUser);
    rt::handToUser(run);
    std::ofstream(run, std::ios::binary | std::ios::app) << "a note\r\n";
    EXPECT_EQ(rt::ownWriteState(run).state, rt::OwnWrite::Changed);
    EXPECT_TRUE(rt::ownWriteState(run).withUser);
    rt::takeAsOwnWrite(run);
    EXPECT_EQ(ownBytes(run), "5.0671\r\na note\r\n");
    EXPECT_TRUE(rt::ownWriteState(run).withUser);
}

// Bytes this process has read so far, by every read(2) it made.
std::uint64_t bytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// The look before a save read the whole of every file this program had written, before the
// folder's lock and again under it: a re-save of 2 × 50 MB read 200 MB. Where the disk's time
// tells, a look reads nothing; where it cannot (whole seconds), the first look reads the file
// once and the look after it, the file unchanged, reads nothing where the file's tick was past
// by the disk's clock as the first look read it (here a clock shown ahead).
TEST_F(Files, ALookBeforeASaveReadsAFileOnlyWhereItsTimeCannotTell) {
    rt::testing::forgetOwnWrites();
    const fs::path p = dir / "NF01ece.prd";
    const std::size_t size = std::size_t{1} << 20;
    ASSERT_EQ(rt::replaceFile(p, std::string(size, 'p')), SysError::None);
    const auto readByLook = [&p] {
        const std::uint64_t before = bytesReadByProcess();
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None);
        return bytesReadByProcess() - before;
    };
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    if (st.st_mtim.tv_nsec % 1'000'000 != 0) {
        EXPECT_LT(readByLook(), size / 16) << "a re-save where the disk keeps fine times";
        EXPECT_LT(readByLook(), size / 16);
    }
    const bool whole = rt::testing::setWholeSecondTimes(true);
    ASSERT_EQ(rt::replaceFile(p, std::string(size, 'p')), SysError::None);
    {
        const tavotest::DiskClockShown later(3);
        EXPECT_GE(readByLook(), size) << "where the time cannot tell, the bytes are read";
        EXPECT_LT(readByLook(), size / 16) << "the look under the lock, the file unchanged";
    }
    // Another program's save of the same size in the same second shows in the bytes.
    std::ofstream(dir / ".other", std::ios::binary) << std::string(size, 'q');
    fs::rename(dir / ".other", p);
    EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::SinceOwnUse);
    rt::testing::setWholeSecondTimes(whole);
}

// A project file reached through a link: the question looked at the link's own name, not at
// the file the save writes through it, and another program's write of that file was replaced
// without a word (a plain file was asked about). The look follows the link as the save does.
TEST_F(Files, TheQuestionLooksAtTheFileALinkLeadsTo) {
    rt::testing::forgetOwnWrites();
    rt::testing::forgetKnownFiles();
    fs::create_directories(dir / "store");
    const fs::path target = dir / "store" / "NF01ece.prd", link = dir / "NF01ece.prd";
    std::ofstream(target, std::ios::binary) << "first";
    fs::create_symlink(target, link);
    // Another program's file, written anew since (a new file: another inode).
    const auto theirs = [&target](const std::string& bytes) {
        std::ofstream(target.parent_path() / ".new", std::ios::binary) << bytes;
        fs::rename(target.parent_path() / ".new", target);
    };
    ASSERT_TRUE(rt::readFile(link, 100));
    EXPECT_EQ(rt::otherWrite(link).why, rt::OtherWrite::None);
    theirs("theirs");
    EXPECT_EQ(rt::otherWrite(link).why, rt::OtherWrite::SinceOwnUse) << "read through the link";
    ASSERT_EQ(rt::replaceFile(link, "ours"), SysError::None);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(rt::otherWrite(link).why, rt::OtherWrite::None);
    theirs("them");
    EXPECT_EQ(rt::otherWrite(link).why, rt::OtherWrite::SinceOwnUse) << "written through it";
}

// On a disk of whole seconds a quick re-save read each file it replaced twice: the look before
// the lock read it for its sum, and the save's record read the same unchanged file again for the
// sum of what it replaced. The look under the lock hands on what it knew: the save reads nothing
// where the file's tick was past by the disk's clock as the look before the lock read it.
TEST_F(Files, AReSaveReadsWhatItReplacesAtMostOnce) {
    rt::testing::forgetOwnWrites();
    const bool whole = rt::testing::setWholeSecondTimes(true);
    const std::size_t size = std::size_t{1} << 20;
    const std::vector<std::pair<fs::path, std::string>> files = {
        {dir / "NF01ece.prd", std::string(size, 'p')}, {dir / "NF01ece.var", std::string(size, 'v')}};
    ASSERT_EQ(rt::replaceFiles(files), SysError::None);
    const tavotest::DiskClockShown later(3);
    const std::uint64_t before = bytesReadByProcess();
    for (const auto& [p, bytes] : files)
        EXPECT_EQ(rt::otherWrite(p).why, rt::OtherWrite::None);
    const rt::SaveMark mark(files);
    ASSERT_EQ(rt::replaceFiles(files, nullptr, &mark), SysError::None);
    const std::uint64_t read = bytesReadByProcess() - before;
    EXPECT_GE(read, 2 * size) << "each read once, where its time cannot tell";
    EXPECT_LT(read, 2 * size + size / 16) << "and only once";
    rt::testing::setWholeSecondTimes(whole);
}

// Every file read whole was kept for the rest of the run: what is kept of reads is bounded.
TEST_F(Files, WhatIsKeptOfReadsIsBounded) {
    rt::testing::forgetKnownFiles();
    for (std::size_t i = 0; i < rt::KeptReads + 50; ++i) {
        const fs::path p = dir / ("r" + std::to_string(i));
        std::ofstream(p) << i;
        ASSERT_TRUE(rt::readFile(p, 100));
    }
    EXPECT_EQ(rt::testing::knownFileCount(), rt::KeptReads);
    rt::testing::forgetKnownFiles();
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

// A disk that refuses to tell an inode's generation as a question it never answers (a FUSE disk)
// was asked again for every file a save looked at, each ask a trip to its driver: refused so
// once, that mount is asked no more; a failure of the moment is asked again, and another mount
// of the same device is asked afresh.
TEST(GenerationOf, AMountThatNeverAnswersIsAskedOnce) {
    static int asked = 0, answer = 0;
    const rt::detail::GenerationFunction was =
        rt::detail::setGenerationAsk(+[](int, int* generation) {
            ++asked;
            if (answer == 0) {
                *generation = 7;
                return 0;
            }
            errno = answer;
            return -1;
        });
    const struct {
        int answer;
        int asked; // of two files
        std::uint64_t told;
    } cases[] = {{0, 2, 7}, {ENOTTY, 1, 0}, {EOPNOTSUPP, 1, 0}, {EINVAL, 1, 0}, {EIO, 2, 0}};
    unsigned minor = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        asked = 0;
        const rt::detail::MountedDisk on{makedev(4095, ++minor), 1, true};
        EXPECT_EQ(rt::detail::generationOf(-1, on), c.told);
        EXPECT_EQ(rt::detail::generationOf(-1, on), c.told);
        EXPECT_EQ(asked, c.asked);
        answer = 0;
        asked = 0;
        EXPECT_EQ(rt::detail::generationOf(-1, {on.dev, 2, true}), 7u) << "another mount";
        EXPECT_EQ(asked, 1);
    }
    rt::detail::setGenerationAsk(was);
}

} // namespace
