// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_proof.h"

#include "disk_clock.h"
#include "files_base.h"

namespace rt::detail {

FileProof proofOf(const Look& l, const std::function<std::optional<std::uint64_t>()>& bytesSum) {
    FileProof p;
    p.size = l.size;
    p.look = l;
    p.proven = timesTell(l);
    if (!p.proven)
        p.sum = bytesSum();
    return p;
}

bool sameProof(const FileProof& a, const FileProof& b) {
    return a.proven == b.proven && a.look.has_value() == b.look.has_value() &&
           (!a.look || sameLook(*a.look, *b.look));
}

std::optional<std::uint64_t> sumOfFirst(int fd, std::uint64_t size) {
    Tally tally;
    if (fd < 0 || tallyFile(fd, tally, size) != SysError::None || tally.size != size)
        return std::nullopt;
    return tally.sum.value();
}

bool stillHolds(FileProof& proof, const Look& now, const Path& folder,
                const std::function<int()>& open) {
    if (now.size != proof.size)
        return false;
    const std::optional<Look>& was = proof.look;
    if (was && was->dev == now.dev && was->ino == now.ino &&
        compareTimes(was->modified, now.modified) == 0 && (proof.proven || timesTell(now))) {
        if (compareTimes(was->changed, now.changed) == 0)
            return true;
        // A change of its rights or links shows in the change time alone. Where no sum was kept,
        // a modification time to the nanosecond on both looks still tells every write; one of
        // whole seconds does not (an archive unpacked over it, a copy put back with its time),
        // and a change time moved is then a change.
        if (!proof.sum && !coarseTime(was->modified.nsec) && !coarseTime(now.modified.nsec))
            return true;
    }
    if (!proof.sum)
        return false;
    // The clock first: a write after it shows a later time, one before it in the bytes read.
    const bool fine = timesTell(now);
    const std::optional<Time> clock = fine ? std::nullopt : folderClockNow(folder, now.dev);
    if (sumOfFirst(open(), now.size) != proof.sum)
        return false;
    proof.look = now;
    proof.proven = fine || (clock && tickPast(now, *clock));
    return true;
}

} // namespace rt::detail
