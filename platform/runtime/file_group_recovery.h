// SPDX-License-Identifier: GPL-3.0-or-later
// Putting right what a save of a group left when it was cut off: a save that committed is
// finished by renaming its own hidden files onto files that have not changed since it began;
// one that never committed loses its hidden files. Nothing else is ever removed or renamed, and
// what cannot be done is told. This file: the records of a folder, and the start.
#pragma once
#include "files_base.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// A record as the folder lists it.
struct ListedRecord {
    std::string name;
    std::string suffix;
    struct stat st {};
};
// The records of a folder, listed through its handle: this user's that may be obeyed (marked
// told ones left out), and the rest.
struct FolderRecords {
    std::vector<ListedRecord> ours;
    std::vector<ListedRecord> others; // other users', or this user's that others could change
                                      // where they could not change its files
    std::vector<std::string> names;   // every name the folder holds
    // The hidden files of saves among them (places in `names`), in the order of their saves'
    // suffixes: listed once, looked up by a search.
    struct HiddenAt {
        std::uint64_t suffix = 0; // suffixKey of its save's suffix
        std::size_t at = 0;
    };
    std::vector<HiddenAt> hidden;
    // The hidden files of the save of a suffix, as names of the folder.
    template <class Each> void forHidden(std::string_view suffix, Each each) const {
        const std::uint64_t key = suffixKey(suffix);
        const auto first =
            std::lower_bound(hidden.begin(), hidden.end(), key,
                             [](const HiddenAt& h, std::uint64_t k) { return h.suffix < k; });
        for (auto it = first; it != hidden.end() && it->suffix == key; ++it)
            each(std::string_view(names[it->at]));
    }
    bool anyHidden(std::string_view suffix) const {
        bool any = false;
        forHidden(suffix, [&any](std::string_view) { any = true; });
        return any;
    }
};
FolderRecords listRecords(const Dir& folder);

// Puts right the cut-off saves among `ours`, in a folder whose lock this process holds, and
// tells of the others once a run. The first failure, told. Unguarded (no lock keeps out every
// program that reaches the folder), a record whose save wrote in the last minutes may be of a
// save at work, perhaps on another machine: it is left alone until it is older. `lockKey`: the
// key of the folder's lock file this process holds (empty for a lock on the folder), so that
// what takers of it left beside it goes.
SysError recoverRecords(const std::shared_ptr<Dir>& folder, const FolderRecords& records,
                        bool guarded, const std::string& lockKey = {});

// Undoes a save that never committed: its hidden files (in the order the save made them) go last
// first, so that a crash part way leaves what recovery reads as such a save, then its record. It
// stops at the first that cannot go, which the next recovery takes up.
SysError dropSave(const Dir& folder, const std::string& record,
                  const std::vector<std::pair<const Dir*, std::string>>& hidden);

} // namespace rt::detail
