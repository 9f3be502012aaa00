// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: one proof of what a file holds, kept by the memory of this
// program's own writes and by what it knows of the files it read, and weighed the same way by
// the question before a save, the look again under the folder's lock and the save's record.
// A look stands for a file's bytes only where nothing could have changed them unseen: its times
// are finer than the coarse step, or a tick of them was past by the disk's own clock, read
// before the bytes were last found to be these. Anywhere else the bytes are read again.
#pragma once
#include "file_identity.h"
#include "path.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace rt::detail {

struct FileProof {
    std::uint64_t size = 0;
    // What it held, where a look's times cannot tell a later write of the same tick.
    std::optional<std::uint64_t> sum;
    // A look at the file when its bytes were these; none where no look could be had.
    std::optional<Look> look;
    // That look tells the file by itself while it stays the same: its times are fine, or a tick
    // of them was past by the disk's clock read before the bytes were found to be these.
    bool proven = false;
};

// What a look at a file whose bytes are in hand proves: the look alone where its times are
// fine; else the look and the sum `bytesSum` gives, to be proven at the next judgement.
FileProof proofOf(const Look& l, const std::function<std::optional<std::uint64_t>()>& bytesSum);

// The same look, proven alike.
bool sameProof(const FileProof& a, const FileProof& b);

// The sum of a file's first `size` bytes, the size a look just told: none where it holds fewer
// or cannot be read (fd -1).
std::optional<std::uint64_t> sumOfFirst(int fd, std::uint64_t size);

// Whether the file a look shows `now` holds the bytes the proof knew. Told by the look alone
// where it is the proven look, or the same file at the same fine time; else by the bytes, read
// through `open` (the file looked at, open at its start, or -1) after the clock of its disk was
// read in `folder`, the file's own: found the same, the proof stands for this look, proven only
// where the tick of its times was past by that clock.
bool stillHolds(FileProof& proof, const Look& now, const Path& folder,
                const std::function<int()>& open);

} // namespace rt::detail
