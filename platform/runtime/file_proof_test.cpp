// SPDX-License-Identifier: GPL-3.0-or-later
// What proves that a file under a save's name still holds what this program knows of it, on a
// disk whose times cannot tell two writes of one tick apart.
#include "runtime/files.h"
#include "runtime/files_testing.h"
#include "runtime/overwrite_guard.h"
#include "runtime/testing/files_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rt::OtherWrite;
using rt::SysError;

class FileProof : public tavotest::Files {
  protected:
    void SetUp() override {
        tavotest::Files::SetUp();
        rt::testing::forgetOwnWrites();
        rt::testing::forgetKnownFiles();
        whole_ = rt::testing::setWholeSecondTimes(true);
    }
    void TearDown() override {
        rt::testing::setWholeSecondTimes(whole_);
        rt::testing::forgetOwnWrites();
        rt::testing::forgetKnownFiles();
        tavotest::Files::TearDown();
    }

    // Another program writes the file in place, as a share that numbers files by their path
    // shows any rewrite, and dates it `to` (or keeps the time it had).
    static void rewrite(const fs::path& p, const std::string& bytes,
                        std::optional<struct timespec> to = std::nullopt) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        const struct timespec t[2] = {to.value_or(st.st_mtim), to.value_or(st.st_mtim)};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    }
    // Written by another program and read whole by this one.
    static void readOthers(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_TRUE(rt::readFile(p, 100));
    }

    bool whole_ = false;
};

// The lock's try: another program writes the file in the same second, between the question and
// the folder's lock.
fs::path meanwhileAt;
void writeMeanwhile(int) {
    if (!meanwhileAt.empty())
        std::ofstream(std::exchange(meanwhileAt, fs::path()), std::ios::binary | std::ios::in)
            << "THEM";
}

// The lock's clock, ten seconds on from the system's.
long long tenSecondsOn() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count() +
           10'000;
}

// The question read a file this program saved, found its own bytes and kept the look as proven
// though the second of its time was not past: the look under the folder's lock then answered
// "the same" without reading, and another program's rewrite of the same size in that second,
// between the question and the lock, was saved over and lost. A file it only read is asked
// about alike.
TEST_F(FileProof, AWriteInTheSecondOfTheQuestionIsFoundUnderTheLock) {
    const fs::path p = dir / "NF01ece.prd";
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "read");
        rt::testing::forgetOwnWrites();
        if (saved)
            ASSERT_EQ(rt::replaceFiles({{p, "ours"}}), SysError::None);
        else
            readOthers(p, "read");
        const std::vector<std::pair<fs::path, std::string>> files = {{p, "next"}};
        ASSERT_EQ(rt::otherWrite(p).why, OtherWrite::None);
        if (saved) {
            // Where only this program wrote, the look under the lock reads the file again and
            // asks nothing.
            const rt::SaveMark mark(files);
            ASSERT_EQ(rt::replaceFiles(files, nullptr, &mark), SysError::None);
            ASSERT_EQ(rt::otherWrite(p).why, OtherWrite::None);
        }
        meanwhileAt = p;
        const rt::testing::LockTryFunction was = rt::testing::setLockTry(&writeMeanwhile);
        const rt::SaveMark mark(files);
        EXPECT_EQ(rt::replaceFiles(files, nullptr, &mark), SysError::OthersFileMeanwhile);
        rt::testing::setLockTry(was);
        EXPECT_EQ(contents(p), "THEM");
    }
}

// The disk's clock learnt by a save was counted on by this machine's clock for a minute: a share
// whose clock stepped back meanwhile (here: this machine's counted on ten seconds the disk never
// saw) made the second of a file written or read just now look past. No sum was kept, and
// another program's rewrite of the same size in that second was taken for the file known.
TEST_F(FileProof, AClockLearntEarlierIsNotCarriedAcrossAStep) {
    ASSERT_EQ(rt::replaceFiles({{dir / "NF01ece.var", "learns the disk's clock"}}), SysError::None);
    const rt::testing::LockClockFunction was = rt::testing::setLockClock(&tenSecondsOn);
    const fs::path p = dir / "NF01ece.prd";
    ASSERT_EQ(rt::replaceFile(p, "ours"), SysError::None);
    rewrite(p, "them");
    EXPECT_EQ(rt::otherWrite(p).why, OtherWrite::SinceOwnUse) << "saved";
    readOthers(p, "read");
    rewrite(p, "more");
    EXPECT_EQ(rt::otherWrite(p).why, OtherWrite::SinceOwnUse) << "read";
    rt::testing::setLockClock(was);
}

// A restore (cp -a, rsync -t, tar x) put back an older version of the same size with its old
// time, in place: the same file, size and second, only its change time moved. Where no sum was
// kept it was saved over without a question: on a disk of whole seconds, a file read once its
// tick was past by the disk's clock as learnt (here seconds before, by the lock's clock); on a
// disk of nanoseconds, a file whose time an archive's whole second matches.
TEST_F(FileProof, ARestoreOfTheSameSizeAndTimeIsAskedAbout) {
    ASSERT_EQ(rt::replaceFiles({{dir / "NF01ece.var", "learns the disk's clock"}}), SysError::None);
    const rt::testing::LockClockFunction was = rt::testing::setLockClock(&tenSecondsOn);
    const fs::path p = dir / "NF01ece.prd";
    const std::int64_t hourAgo = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count() -
                                 3600;
    const struct {
        bool wholeSeconds;
        long readAt; // nanoseconds past the second an hour ago; the restore keeps that second
    } cases[] = {{true, 0}, {false, 123'456'789}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wholeSeconds);
        rt::testing::setWholeSecondTimes(c.wholeSeconds);
        rt::testing::forgetKnownFiles();
        std::ofstream(p, std::ios::binary | std::ios::trunc) << "newer";
        rewrite(p, "newer", timespec{hourAgo, c.readAt});
        ASSERT_TRUE(rt::readFile(p, 100));
        rewrite(p, "older", timespec{hourAgo, 0});
        EXPECT_EQ(rt::otherWrite(p).why, OtherWrite::SinceOwnUse);
    }
    rt::testing::setLockClock(was);
}

// Files made on a disk for its clock alone (named as break files are), counted at their make.
int clockFilesMade = 0;
int countClockFiles(rt::testing::LockStep step, int, const char* name) {
    const std::string_view n(name);
    if (step == rt::testing::LockStep::Create && n.starts_with(".filegroup.lock.") &&
        n.size() > std::string_view(".filegroup.lock.").size())
        ++clockFilesMade;
    return 0;
}

// Each file a save weighed in the tick it was written made a file of its own on the disk to read
// the disk's clock, in the question and again under the lock: on a share each costs several
// round trips. One reading before any of their bytes serves a whole look, and under the lock the
// lock file the save just wrote in that folder is that reading. The proofs stay whole: a write
// of another program in the same second is still found.
TEST_F(FileProof, ASaveReadsTheDisksClockOnceAndNotUnderTheLock) {
    const std::vector<std::pair<fs::path, std::string>> files = {{dir / "NF01ece.prd", "prd1"},
                                                                 {dir / "NF01ece.var", "var1"},
                                                                 {dir / "NF01ece.sum", "sum1"}};
    std::vector<fs::path> paths;
    for (const auto& f : files)
        paths.push_back(f.first);
    ASSERT_EQ(rt::replaceFiles(files), SysError::None);
    const rt::testing::LockStepFunction was = rt::testing::setLockSteps(&countClockFiles);
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        clockFilesMade = 0;
        for (const rt::OtherFile& o : rt::otherWrites(paths))
            EXPECT_EQ(o.why, OtherWrite::None);
        EXPECT_LE(clockFilesMade, 1) << "the question";
        clockFilesMade = 0;
        const rt::SaveMark mark(files);
        EXPECT_EQ(rt::replaceFiles(files, nullptr, &mark), SysError::None);
        EXPECT_EQ(clockFilesMade, 0) << "under the lock";
    }
    meanwhileAt = files[1].first;
    const rt::testing::LockTryFunction before = rt::testing::setLockTry(&writeMeanwhile);
    (void)rt::otherWrites(paths);
    const rt::SaveMark mark(files);
    EXPECT_EQ(rt::replaceFiles(files, nullptr, &mark), SysError::OthersFileMeanwhile);
    rt::testing::setLockTry(before);
    rt::testing::setLockSteps(was);
    EXPECT_EQ(contents(files[1].first), "THEM");
}

} // namespace
