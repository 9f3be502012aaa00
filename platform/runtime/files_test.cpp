// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/files.h"
#include "testing/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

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

// Every file used to be taken in at its full size: one larger than memory threw bad_alloc
// out of every reader, and a few gigabytes were read before anything judged them.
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

    // A file whose size the system does not tell is bounded while it is read.
    e = SysError::None;
    EXPECT_FALSE(rt::readFile("/dev/zero", 100000, &e));
    EXPECT_EQ(e, SysError::OutOfMemory);
    EXPECT_EQ(rt::readFailureText("/dev/zero", 100000, e),
              "File too large (more than 100000 bytes)");
    EXPECT_EQ(rt::readFailureText(huge, 100, SysError::FileNotFound), "File not found");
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
