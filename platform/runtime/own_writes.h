// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: the memory of this program's own writes.
#pragma once
#include "files_base.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace rt::detail {

// What this program last wrote under a name.
struct Written {
    std::uint64_t size = 0;
    std::uint64_t sum = 0;
    FileId id;
    bool withUser = false; // opened in the user's editor since
};
// What this program last wrote under the name a path stands for (links followed), if anything.
std::optional<Written> lastOwnWrite(const Path& p);

// Counts what is written through it into a size and a content sum.
struct Tally {
    std::uint64_t size = 0;
    ContentSum sum;
    void add(std::string_view bytes) {
        size += bytes.size();
        sum.add(bytes);
    }
};

// The one judgement of whether an open file is what this program last wrote under its name:
// the very file it made (another program's save of the same bytes is another file), holding
// the bytes it wrote. The whole file is read, through `take` where the caller wants its bytes.
SysError judgeOwn(int fd, const Written& own,
                  const std::function<SysError(std::string_view)>& take = nullptr);

// Remembers that this program wrote bytes of that size and checksum as the file id, under the
// name a path stands for (links followed), for the readers of its own files.
void rememberWrite(const Path& given, std::uint64_t size, std::uint64_t sum, FileId id);

} // namespace rt::detail
