// SPDX-License-Identifier: GPL-3.0-or-later
// A save of this program pending for its folders (SaveMark, which files.h gives the programs),
// and, inside the file operations only, whether a save must wait for one into the same folder.
#pragma once
#include "path.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Marks the folders of a group (and those its links lead to) as holding a save of this program
// that is pending (it waits for another program's lock) for its life: any other save of this
// program into them, replaceFile and copyFile too, is refused with FolderBusyHere rather than
// written before the older save's bytes go over it.
class SaveMark {
  public:
    explicit SaveMark(const std::vector<std::pair<Path, std::string>>& files);
    SaveMark(const SaveMark&) = delete;
    SaveMark& operator=(const SaveMark&) = delete;
    ~SaveMark();
    // False where another pending save of this program holds one of the folders: this one must
    // not go on.
    bool held() const { return held_; }

  private:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> folders_;
    bool held_ = false;
};

namespace detail {

class Dir;
// Whether a save of this program into the folder must wait for another of its saves there that
// is pending (marked by a SaveMark other than `mine`).
bool markedByOther(const Dir& folder, const SaveMark* mine);

} // namespace detail

} // namespace rt
