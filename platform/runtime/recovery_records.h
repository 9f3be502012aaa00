// SPDX-License-Identifier: GPL-3.0-or-later
// The records of a folder's cut-off saves as the recovery lists them, and the undoing of a save
// that never committed: what the recovery's parts and the save itself build on, below the start
// of a recovery (file_group_recovery.h).
#pragma once
#include "files_base.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace rt::detail {

// A save's suffix (six letters or digits) as a number in the order of the suffixes: what
// thousands of records and hidden files are sorted and looked up by.
inline std::uint64_t suffixKey(std::string_view suffix) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = key << 8 | (i < suffix.size() ? static_cast<unsigned char>(suffix[i]) : 0u);
    return key;
}
// The suffix a key was made of.
inline std::string suffixOf(std::uint64_t key) {
    std::string suffix;
    for (int shift = 56; shift >= 0 && (key >> shift & 0xff) != 0; shift -= 8)
        suffix += static_cast<char>(key >> shift & 0xff);
    return suffix;
}

// A record as the folder lists it.
struct ListedRecord {
    std::string name;
    std::string suffix;
    struct stat st {};
};
// The records of a folder, listed through its handle: this user's that may be obeyed (marked
// told ones left out), and the rest, each in the order of their names.
struct FolderRecords {
    std::vector<ListedRecord> ours;
    std::vector<ListedRecord> others; // other users', or this user's that others could change
                                      // where they could not change its files
    // The hidden files of saves among the folder's names, in the order of their saves' suffixes:
    // listed once, looked up by a search. Their names lie end to end in `hiddenNames`.
    struct HiddenAt {
        std::uint64_t suffix = 0; // suffixKey of its save's suffix
        std::size_t at = 0, size = 0;
    };
    std::vector<HiddenAt> hidden;
    std::string hiddenNames;
    // The names that may be break files of the folder's lock (its name, a dot and more).
    std::vector<std::string> breakFiles;
    // The hidden files of the save of a suffix, as names of the folder.
    template <class Each> void forHidden(std::string_view suffix, Each each) const {
        const std::uint64_t key = suffixKey(suffix);
        const auto first =
            std::lower_bound(hidden.begin(), hidden.end(), key,
                             [](const HiddenAt& h, std::uint64_t k) { return h.suffix < k; });
        for (auto it = first; it != hidden.end() && it->suffix == key; ++it)
            each(std::string_view(hiddenNames).substr(it->at, it->size));
    }
    bool anyHidden(std::string_view suffix) const {
        bool any = false;
        forHidden(suffix, [&any](std::string_view) { any = true; });
        return any;
    }
};

// Undoes a save that never committed: its hidden files (in the order the save made them) go last
// first, so that a crash part way leaves what recovery reads as such a save, then its record. It
// stops at the first that cannot go, which the next recovery takes up.
SysError dropSave(const Dir& folder, const std::string& record,
                  const std::vector<std::pair<const Dir*, std::string>>& hidden);

} // namespace rt::detail
