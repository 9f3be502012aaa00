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

// A save of a group that may become pending: once held, its folders (and those its links lead
// to) hold a save of this program that is pending (it asks the user, or waits for another
// program's lock) for the mark's life: any other save of this program into them, replaceFile
// and copyFile too, is refused with FolderBusyHere rather than written before the older save's
// bytes go over it. A save that neither asks nor waits never holds it, and costs nothing.
class SaveMark {
  public:
    explicit SaveMark(const std::vector<std::pair<Path, std::string>>& files);
    SaveMark(const SaveMark&) = delete;
    SaveMark& operator=(const SaveMark&) = delete;
    ~SaveMark();
    // Marks the folders, before the program runs anything else (a question, a wait); once.
    void hold();
    // False where another pending save of this program holds one of the folders: this one must
    // not go on.
    bool held() const { return held_; }

  private:
    std::vector<Path> names_;
    bool asked_ = false;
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
