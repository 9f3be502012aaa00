// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: names as a disk that ignores case reads them (exFAT, FAT,
// NTFS, SMB), where a name with no file of its own spelling stands for one whose name differs
// only by case (files_testing.h: setNamesIgnoreCase makes any disk one).
#pragma once
#include "path.h"

#include <string>
#include <string_view>

namespace rt::detail {

// Letters of either case as lower case.
std::string folded(std::string_view s);
bool hiddenName(const std::string& name);
// Whether a name begins with a prefix already folded, letters of either case.
bool startsFolded(const std::string& name, const std::string& foldedPrefix);
// Whether names are looked up ignoring case where no file has the name's own spelling.
bool namesIgnoreCase();
// Sets it (testing::setNamesIgnoreCase) and returns the setting it replaces.
bool setNamesIgnoreCase(bool ignore);
// The name of the folder's file that a disk ignoring case would find for p.
Path caseBlind(const Path& p);
// Whether the folder lists `stored` and not the name p itself: the disk found p by ignoring its
// case. A driver of FAT or exFAT in user space numbers each spelling of a name as a file of its
// own, so that only the folder's own list tells one file from two.
bool foundByCase(const Path& p, const std::string& stored);

} // namespace rt::detail
