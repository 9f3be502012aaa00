// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of this program's own writes: which file it last wrote under each name, with what
// bytes, so that it reads back or copies only what it wrote itself.
#include "own_writes.h"

#include "files_testing.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rt {

namespace {
using detail::Descriptor;
using detail::judgeOwn;
using detail::lastOwnWrite;
using detail::setError;
using detail::Tally;

} // namespace

// The file a name finally stands for, links followed: what this program remembers of its own
// writes is known by it, whichever name led there.
Path detail::followLinks(Path p) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)))
            return p;
        Path target = fs::read_symlink(p, ec);
        if (ec)
            return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

namespace {
using detail::followLinks;

// What this program last wrote under each name, by the absolute name links lead to.
struct OwnWrites {
    using Written = detail::Written;
    std::mutex lock;
    std::map<std::string, Written> files;
};
OwnWrites& ownWrites() {
    static OwnWrites w;
    return w;
}

std::string ownKey(const Path& p) {
    return detail::absoluteKey(followLinks(p));
}

} // namespace

void testing::forgetOwnWrites() {
    OwnWrites& w = ownWrites();
    const std::lock_guard<std::mutex> hold(w.lock);
    w.files.clear();
}

std::optional<detail::Written> detail::lastOwnWrite(const Path& p) {
    OwnWrites& w = ownWrites();
    const std::string key = ownKey(p);
    const std::lock_guard<std::mutex> hold(w.lock);
    const auto it = w.files.find(key);
    return it == w.files.end() ? std::nullopt : std::optional(it->second);
}

SysError detail::judgeOwn(int fd, const Written& own,
                          const std::function<SysError(std::string_view)>& take) {
    struct stat st {};
    const detail::FileId id = detail::identify(fd, "", &st);
    if (!id.known())
        return detail::errnoError();
    if (id != own.id || static_cast<std::uint64_t>(st.st_size) != own.size())
        return SysError::NotThisRun;
    // A byte past what it wrote is enough to tell a file grown since the look.
    Tally tally;
    if (SysError e = tallyFile(fd, tally, own.size() + 1, take); e != SysError::None)
        return e;
    return tally.size == own.size() && tally.sum.value() == own.sum() ? SysError::None
                                                                      : SysError::NotThisRun;
}

namespace {
// The file as it stands just after this program made it (`after`, or a look now), where it is
// still that file. Proven by its times alone where they are fine: a tick of a coarse time is
// never past by the disk's clock right after a write in it.
void lookAfterWrite(const std::string& key, detail::Written& w, const struct stat* after = nullptr) {
    struct stat st {};
    if (after)
        st = *after;
    else if (::stat(key.c_str(), &st) != 0)
        return;
    if (st.st_dev != w.id.dev || st.st_ino != w.id.ino ||
        static_cast<std::uint64_t>(st.st_size) != w.size())
        return;
    w.proof.look = detail::lookOf(st);
    w.proof.proven = detail::timesTell(*w.proof.look);
}
} // namespace

void detail::rememberWrite(const Path& given, std::uint64_t size, std::uint64_t sum, FileId id,
                           const struct stat* after) {
    OwnWrites& w = ownWrites();
    std::string key = after ? absoluteKey(given) : ownKey(given);
    Written written{{size, sum, std::nullopt, false}, id, false};
    lookAfterWrite(key, written, after);
    const std::lock_guard<std::mutex> hold(w.lock);
    w.files[std::move(key)] = written;
}

OwnWrite detail::holdsOwnBytes(const Path& p, const std::function<int()>& open, const Look& now,
                               bool* withUser, std::uint64_t* sum) {
    OwnWrites& w = ownWrites();
    const std::string key = detail::absoluteKey(p);
    std::optional<Written> own;
    {
        const std::lock_guard<std::mutex> hold(w.lock);
        if (const auto it = w.files.find(key); it != w.files.end())
            own = it->second;
    }
    if (!own)
        return OwnWrite::Never;
    if (withUser)
        *withUser = own->withUser;
    if (sum)
        *sum = own->sum();
    if (now.size != own->size())
        return OwnWrite::Changed;
    // The same file written in place since, as its fine time says: no need to read it.
    const std::optional<Look>& was = own->proof.look;
    if (was && was->dev == now.dev && was->ino == now.ino && timesTell(now) &&
        compareTimes(was->modified, now.modified) != 0)
        return OwnWrite::Changed;
    FileProof proof = own->proof;
    if (!stillHolds(proof, now, Path(key).parent_path(), open))
        return OwnWrite::Changed;
    // Kept for the same look again (the look under the folder's lock, the next save's), where
    // the name still stands for that write.
    const std::lock_guard<std::mutex> hold(w.lock);
    if (const auto it = w.files.find(key);
        it != w.files.end() && it->second.size() == own->size() && it->second.sum() == own->sum())
        it->second.proof = proof;
    return OwnWrite::Holds;
}

bool detail::ownWriteUnproven(const Path& p) {
    OwnWrites& w = ownWrites();
    const std::string key = detail::absoluteKey(p);
    const std::lock_guard<std::mutex> hold(w.lock);
    const auto it = w.files.find(key);
    const FileProof* proof = it != w.files.end() ? &it->second.proof : nullptr;
    return proof && proof->look && !proof->proven && !timesTell(*proof->look);
}

std::optional<std::string> readOwnFile(const Path& p, std::size_t maxBytes, SysError* error) {
    const std::optional<detail::Written> own = lastOwnWrite(p);
    SysError e = own ? SysError::None : SysError::NotThisRun;
    // Read no further than what this program wrote: a larger file is not its own.
    if (own && own->size() > maxBytes)
        e = SysError::OutOfMemory;
    Descriptor f;
    if (e == SysError::None)
        f.fd = detail::openRegularIn(AT_FDCWD, p.c_str(), &e);
    std::string bytes;
    if (e == SysError::None) {
        bytes.reserve(static_cast<std::size_t>(own->size()));
        e = judgeOwn(f.fd, *own, [&bytes](std::string_view piece) {
            bytes += piece;
            return SysError::None;
        });
    }
    if (e != SysError::None) {
        setError(error, e);
        return std::nullopt;
    }
    return bytes;
}

OwnWriteState ownWriteState(const Path& p) {
    const std::optional<detail::Written> own = lastOwnWrite(p);
    if (!own)
        return {};
    SysError e = SysError::None;
    Descriptor f;
    f.fd = detail::openRegularIn(AT_FDCWD, p.c_str(), &e);
    const bool holds = f.fd >= 0 && judgeOwn(f.fd, *own) == SysError::None;
    return {holds ? OwnWrite::Holds : OwnWrite::Changed, own->withUser};
}

void handToUser(const Path& p) {
    OwnWrites& w = ownWrites();
    const std::string key = ownKey(p);
    const std::lock_guard<std::mutex> hold(w.lock);
    if (const auto it = w.files.find(key); it != w.files.end())
        it->second.withUser = true;
}

void takeAsOwnWrite(const Path& p) {
    Descriptor f;
    SysError e = SysError::None;
    if (f.fd = detail::openRegularIn(AT_FDCWD, p.c_str(), &e); f.fd < 0)
        return;
    const detail::FileId id = detail::identify(f.fd, "");
    Tally tally;
    if (!id.known() || detail::tallyFile(f.fd, tally) != SysError::None)
        return;
    OwnWrites& w = ownWrites();
    std::string key = ownKey(p);
    detail::Written written{{tally.size, tally.sum.value(), std::nullopt, false}, id, true};
    lookAfterWrite(key, written);
    const std::lock_guard<std::mutex> hold(w.lock);
    w.files[std::move(key)] = written;
}

} // namespace rt
