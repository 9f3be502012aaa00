// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only disk is told as one, with what to do, not as a user's missing right.
#include "runtime/files.h"
#include "testing/read_only_folder.h"
#include "testing/tempdir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>

TEST(ReadOnlyDisk, TheSystemsErrorsInTheSuitesTerms) {
    const std::pair<int, rt::SysError> cases[] = {
        {0, rt::SysError::None},
        {EROFS, rt::SysError::ReadOnlyDisk},
        {EACCES, rt::SysError::PermissionDenied},
        {EPERM, rt::SysError::PermissionDenied},
        {ENOSPC, rt::SysError::DiskFull},
        {ENOENT, rt::SysError::FileNotFound},
        {ENOTDIR, rt::SysError::PathNotFound},
        {ENAMETOOLONG, rt::SysError::BadFileName},
        {EIO, rt::SysError::DeviceUnavailable},
    };
    for (const auto& [err, expected] : cases)
        EXPECT_EQ(rt::toSysError(std::error_code(err, std::generic_category())), expected) << err;
    EXPECT_EQ(rt::sysErrorText(rt::SysError::ReadOnlyDisk),
              "The disk is read-only: copy the project to a folder that can be written and save "
              "it there");
}

// Every way a program writes a project file meets the disk's refusal as such, and the file
// stays as it was.
TEST(ReadOnlyDisk, EverySaveOnAReadOnlyDiskSaysSo) {
    tavotest::TempDir dir;
    tavotest::ReadOnlyFolder disk(dir / "stick");
    if (!disk.unavailable().empty())
        GTEST_SKIP() << disk.unavailable();
    disk.write("data/north/NF01info.txt", "kept\r\n");
    ASSERT_TRUE(disk.makeReadOnly());
    const rt::Path info = disk / "data/north/NF01info.txt";
    EXPECT_EQ(rt::replaceFile(info, "new\r\n"), rt::SysError::ReadOnlyDisk);
    EXPECT_EQ(rt::replaceFile(disk / "data/north/NF01data.svy", "new\r\n"),
              rt::SysError::ReadOnlyDisk);
    EXPECT_EQ(rt::replaceFiles({{info, "new\r\n"}, {disk / "data/north/NF01tstd.std", "ta\r\n"}}),
              rt::SysError::ReadOnlyDisk);
    EXPECT_EQ(rt::copyFile(info, disk / "data/north/copy.txt"), rt::SysError::ReadOnlyDisk);
    EXPECT_EQ(rt::makeFolder(disk / "data/south"), rt::SysError::ReadOnlyDisk);
    EXPECT_EQ(*rt::readFile(info, 100), "kept\r\n");
}
