// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite_guard.h"

#include "disk_clock.h"
#include "file_group_lock.h"
#include "file_identity.h"
#include "file_proof.h"
#include "files_base.h"
#include "own_writes.h"
#include "whole_reads.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace rt {

namespace detail {
// What is remembered of a file: the proof of what it held (file_proof.h).
struct Remembered {
    FileProof proof;
    bool disturbed = false; // written while this program read it: never the file as read
    bool absent = false;    // no file stood under the name
};
} // namespace detail

namespace {
using detail::Descriptor;
using detail::FileProof;
using detail::Look;
using detail::Remembered;

enum class Source { Read, Chosen, Agreed, NotAgreed };

struct Entry {
    Remembered known;
    Source source = Source::Read;
    std::uint64_t readOrder = 0; // a read's place among the reads kept, 0 for any other
};

struct Baseline {
    std::string folder;
    std::string prefix; // folded to lower case
};

// What this program knows of the files it did not write itself (those, the memory of its own
// writes answers for), by absolute name.
struct KnownFiles {
    std::mutex lock;
    std::map<std::string, Entry> files;
    std::map<std::uint64_t, std::string> reads; // the reads kept, oldest first
    std::uint64_t nextRead = 1;
    std::vector<Baseline> baselines;
};
KnownFiles& knownFiles() {
    static KnownFiles k;
    return k;
}

std::atomic<bool> namesIgnoreCase{false};

// The name a file is known by: absolute and without dots, so that two spellings of one path meet.
std::string knownName(const Path& p) {
    return detail::absoluteKey(p);
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool hiddenName(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

bool startsFolded(const std::string& name, const std::string& foldedPrefix) {
    return name.size() >= foldedPrefix.size() &&
           folded(std::string_view(name).substr(0, foldedPrefix.size())) == foldedPrefix;
}

// A file under a name as it stands now, asked of the file system itself; through a link only
// where the name was found to be one (the save writes through it to the file it leads to). Its
// bytes are opened only where they must be read.
int openAt(const Path& p, bool follow) {
    return ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
}
struct Now {
    Path path;
    Descriptor f;
    bool regular = false;
    struct stat st {};
    Look look;
    // The file looked at, open at its start: -1 where the name stands for another file since.
    int rewound() {
        if (!regular)
            return -1;
        if (f.fd < 0) {
            f.fd = openAt(path, link);
            struct stat opened {};
            if (f.fd >= 0 && (::fstat(f.fd, &opened) != 0 || opened.st_dev != st.st_dev ||
                              opened.st_ino != st.st_ino))
                ::close(std::exchange(f.fd, -1));
        } else if (read && ::lseek(f.fd, 0, SEEK_SET) != 0) {
            return -1;
        }
        read = true;
        return f.fd;
    }
    bool read = false;    // read from since it was opened
    bool missing = false; // nothing stands under the name
    bool link = false;    // the name is a link, and the look is of the file it leads to
};
// The name of the folder's file that a disk ignoring case would find for p (the test hook).
Path caseBlind(const Path& p) {
    const Path folder = p.parent_path().empty() ? Path(".") : p.parent_path();
    const std::string want = folded(p.filename().string());
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (folded(it->path().filename().string()) == want)
            return folder / it->path().filename();
    return p;
}
void fill(Now& now, const Path& p, const struct stat& st) {
    now.path = p;
    now.regular = S_ISREG(st.st_mode);
    now.st = st;
    now.look = detail::lookOf(now.st);
}
void lookNow(const Path& p, Now& now) {
    constexpr unsigned Wanted = STATX_BASIC_STATS | STATX_MNT_ID;
    struct statx x {};
    // On a disk of this machine the name's own look is the file system's answer. Through a
    // share the file is opened, so that its server answers for it, not what this machine last
    // saw of the name.
    // A file whose bytes the look will read is opened at once, and so is a link's.
    if (!detail::ownWriteUnproven(p) &&
        ::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, Wanted, &x) == 0 &&
        (x.stx_mask & STATX_MNT_ID) != 0 &&
        detail::onThisMachine(p, makedev(x.stx_dev_major, x.stx_dev_minor), x.stx_mnt_id)) {
        if (!S_ISLNK(x.stx_mode)) {
            fill(now, p, detail::statOf(x));
            return;
        }
        now.link = true;
    }
    Path at = p;
    detail::Seen seen = detail::seeFresh(AT_FDCWD, at.c_str(), now.link, now.f);
    if (now.f.fd < 0 && errno == ELOOP && !now.link) {
        now.link = true;
        seen = detail::seeFresh(AT_FDCWD, at.c_str(), true, now.f);
    }
    if (now.f.fd < 0 && errno == ENOENT && namesIgnoreCase.load())
        seen = detail::seeFresh(AT_FDCWD, (at = caseBlind(p)).c_str(), now.link, now.f);
    now.missing = now.f.fd < 0 && errno == ENOENT;
    // Only a file opened is looked at: its server answered for it.
    if (now.f.fd < 0 || !seen.there)
        return;
    fill(now, at, seen.st);
}

// The folder a look's file lies in, where its disk's clock is read.
Path folderOf(const Now& now) {
    return Path(detail::absoluteKey(now.link ? detail::followLinks(now.path) : now.path))
        .parent_path();
}

// The file as it stands, as unchanged() will weigh it later: its look, and where its time lies in
// a tick a later write could share, what it holds.
Remembered remember(Now& now) {
    Remembered j;
    j.proof = detail::proofOf(now.look,
                              [&now] { return detail::sumOfFirst(now.rewound(), now.look.size); });
    return j;
}

// Whether the file now is the one remembered, the proof kept up to date where its bytes were
// read.
bool unchanged(Remembered& known, Now& now) {
    return !known.disturbed && detail::stillHolds(known.proof, now.look, folderOf(now),
                                                  [&now] { return now.rewound(); });
}

// Under the lock: forgets an entry, and its place among the reads.
void forget(KnownFiles& k, std::map<std::string, Entry>::iterator it) {
    if (it->second.readOrder != 0)
        k.reads.erase(it->second.readOrder);
    k.files.erase(it);
}

void keep(const Path& p, std::optional<Remembered> known, Source source) {
    KnownFiles& k = knownFiles();
    const std::string key = knownName(p);
    const std::lock_guard<std::mutex> hold(k.lock);
    if (const auto it = k.files.find(key); it != k.files.end())
        forget(k, it);
    if (!known)
        return;
    Entry& e = k.files[key];
    e = {std::move(*known), source, 0};
    if (source != Source::Read)
        return;
    e.readOrder = k.nextRead++;
    k.reads.emplace(e.readOrder, key);
    while (k.reads.size() > KeptReads)
        forget(k, k.files.find(k.reads.begin()->second));
}

void take(const Path& p, Source source) {
    Now now;
    lookNow(p, now);
    // A name chosen for a file that is not there yet: a file another program makes under it
    // before the save is no file the user chose to replace.
    std::optional<Remembered> known;
    if (now.regular)
        known = remember(now);
    else if (source == Source::Chosen && now.missing)
        known = Remembered{{}, false, true};
    keep(p, std::move(known), source);
}

// What whole reads tell: the file as the read began, or, written during the read, a file that
// is never the one read. Its bytes are in hand: where its times are coarse their sum is kept.
void heardRead(const detail::WholeRead& r) {
    Remembered j;
    j.disturbed = !r.unchanged;
    j.proof = detail::proofOf(detail::lookOf(r.before), [&r]() -> std::optional<std::uint64_t> {
        return r.unchanged ? std::optional(detail::contentSum(r.bytes)) : std::nullopt;
    });
    keep(r.path, std::move(j), Source::Read);
}
[[maybe_unused]] const bool hearingReads = (detail::watchWholeReads(&heardRead), true);

// What is known of a name, by its key: its own entry, else, where a disk ignoring case gave the
// file of a name spelt otherwise, that name's entry (the same file under a name of the same
// letters); and whether a project set over its folder covers it.
struct Knowledge {
    std::optional<Entry> entry;
    std::string key;
    bool set = false;
    // Found under a name spelt otherwise, whose file the disk numbers apart (below).
    std::optional<Look> byCase;
};
// Whether the folder lists `stored` and not the name p itself: the disk found p by ignoring its
// case. A driver of FAT or exFAT in user space numbers each spelling of a name as a file of its
// own, so that only the folder's own list tells one file from two.
bool foundByCase(const Path& p, const std::string& stored) {
    bool own = false, listed = false;
    std::error_code ec;
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        own = own || n == p.filename().string();
        listed = listed || n == stored;
    }
    return listed && !own;
}
Knowledge knowledgeOf(const Path& p, const Now& now) {
    Knowledge out;
    KnownFiles& k = knownFiles();
    const std::string key = knownName(p);
    const Path keyPath(key);
    const std::string folder = keyPath.parent_path().string();
    const std::string name = keyPath.filename().string();
    std::vector<std::pair<std::string, Entry>> spelt; // the same letters, another file number
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        if (const auto it = k.files.find(key); it != k.files.end()) {
            out.entry = it->second;
            out.key = key;
        } else {
            const std::string within = (keyPath.parent_path() / "").string();
            const std::string letters = folded(name);
            for (auto it = k.files.lower_bound(within);
                 it != k.files.end() && it->first.compare(0, within.size(), within) == 0; ++it) {
                if (it->first.find('/', within.size()) != std::string::npos ||
                    folded(it->first.substr(within.size())) != letters || it->second.known.absent)
                    continue;
                const std::optional<Look>& l = it->second.known.proof.look;
                if (l && l->dev == now.look.dev && l->ino == now.look.ino) {
                    out.entry = it->second;
                    out.key = it->first;
                    spelt.clear();
                    break;
                }
                spelt.emplace_back(it->first, it->second);
            }
        }
        for (const Baseline& b : k.baselines)
            out.set = out.set ||
                      (b.folder == folder && !hiddenName(name) && startsFolded(name, b.prefix));
    }
    for (auto& [otherKey, entry] : spelt)
        if (entry.known.proof.look && entry.known.proof.look->dev == now.look.dev &&
            foundByCase(keyPath, Path(otherKey).filename().string())) {
            out.byCase = entry.known.proof.look;
            out.entry = std::move(entry);
            out.key = otherKey;
            break;
        }
    return out;
}

bool sameProof(const FileProof& a, const FileProof& b) {
    return a.proven == b.proven && a.look.has_value() == b.look.has_value() &&
           (!a.look || detail::sameLook(*a.look, *b.look));
}

// Keeps what a judgement learnt of an entry (a look its bytes proved), where it still stands.
void learnt(const std::string& key, const FileProof& was, const Remembered& known) {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (const auto it = k.files.find(key);
        it != k.files.end() && sameProof(it->second.known.proof, was))
        it->second.known = known;
}

OtherFile judgeNow(const Path& p, Now& now) {
    if (!now.regular)
        return {};
    bool withUser = false;
    // What this program wrote through a link is known by the file it leads to.
    const Path followed = now.link ? detail::followLinks(p) : Path();
    const Path& written = now.link ? followed : p;
    std::uint64_t ownSum = 0;
    const OwnWrite own = detail::holdsOwnBytes(
        written, [&now] { return now.rewound(); }, now.look, &withUser, &ownSum);
    if (own == OwnWrite::Holds) {
        OtherFile mine;
        mine.sum = ownSum;
        return mine;
    }
    // Only a file asked about is taken in whole (its sum, where its disk's times cannot tell).
    const auto because = [&](OtherWrite why) {
        return OtherFile{why, static_cast<std::int64_t>(now.st.st_mtim.tv_sec),
                         std::make_shared<const Remembered>(remember(now)), std::nullopt};
    };
    Knowledge known = knowledgeOf(p, now);
    if (!known.entry && now.link)
        known = knowledgeOf(written, now);
    // The same file under another spelling: judged as the file its entry knew.
    if (known.byCase) {
        now.look.dev = known.byCase->dev;
        now.look.ino = known.byCase->ino;
    }
    if (known.entry && known.entry->known.absent)
        return because(own == OwnWrite::Changed ? OtherWrite::SinceOwnUse
                                                : OtherWrite::MadeSinceChosen);
    if (known.entry) {
        const FileProof was = known.entry->known.proof;
        const bool same = unchanged(known.entry->known, now);
        if (same && !sameProof(was, known.entry->known.proof))
            learnt(known.key, was, known.entry->known);
        if (same && known.entry->source == Source::NotAgreed)
            return because(OtherWrite::BeforeSet);
        if (same) {
            OtherFile known_;
            known_.sum = known.entry->known.proof.sum;
            return known_;
        }
    }
    if (own == OwnWrite::Changed)
        return because(withUser ? OtherWrite::SinceEditor : OtherWrite::SinceOwnUse);
    if (known.entry)
        switch (known.entry->source) {
        case Source::Read:
            return because(OtherWrite::SinceOwnUse);
        case Source::Chosen:
            return because(OtherWrite::SinceChosen);
        case Source::Agreed:
        case Source::NotAgreed:
            return because(OtherWrite::SinceSet);
        }
    return known.set ? because(OtherWrite::SinceSet) : OtherFile{};
}

} // namespace

void noteRead(const Path& p) {
    take(p, Source::Read);
}

void takeAsChosen(const Path& p) {
    take(p, Source::Chosen);
}

void takeAsChosen(const Path& p, const OtherFile& asked) {
    if (asked.seen)
        keep(p, *asked.seen, Source::Chosen);
}

void takeFolderAsFound(const Path& folder, std::string_view prefix, FoundFiles found) {
    const std::string letters = folded(prefix);
    const Source source = found == FoundFiles::NotAgreed ? Source::NotAgreed : Source::Agreed;
    std::vector<std::pair<std::string, Entry>> taken;
    // Files whose knowledge stands: where the user was not asked, one already judged another
    // program's is not agreed to now.
    std::set<std::string> kept;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (hiddenName(name) || !startsFolded(name, letters))
            continue;
        Now now;
        lookNow(folder / name, now);
        if (!now.regular)
            continue;
        if (found == FoundFiles::Unasked && judgeNow(folder / name, now).why != OtherWrite::None) {
            kept.insert(knownName(folder / name));
            continue;
        }
        taken.emplace_back(knownName(folder / name), Entry{remember(now), source, 0});
    }
    KnownFiles& k = knownFiles();
    // As the folder of one of its files gives it, whatever separator the name ends in.
    const std::string key = Path(knownName(folder / "x")).parent_path().string();
    const std::lock_guard<std::mutex> hold(k.lock);
    // What was known of the folder's names of that prefix gives way to what stands now.
    for (auto it = k.files.begin(); it != k.files.end();) {
        const Path p(it->first);
        const auto next = std::next(it);
        if (p.parent_path().string() == key && startsFolded(p.filename().string(), letters) &&
            !kept.count(it->first))
            forget(k, it);
        it = next;
    }
    for (auto& [name, entry] : taken)
        k.files[name] = std::move(entry);
    bool there = false;
    for (const Baseline& b : k.baselines)
        there = there || (b.folder == key && b.prefix == letters);
    if (!there)
        k.baselines.push_back({key, letters});
}

OtherFile otherWrite(const Path& p, std::optional<struct stat>* found) {
    Now now;
    lookNow(p, now);
    if (found)
        *found = now.regular && now.path == p && !now.link ? std::optional(now.st) : std::nullopt;
    // A link is looked through to the file it leads to, which the save writes (where the link's
    // maker may: replaceFile judges that); nothing else under the name is a file a save replaces.
    return judgeNow(p, now);
}

void testing::forgetKnownFiles() {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    k.files.clear();
    k.reads.clear();
    k.baselines.clear();
}

std::size_t testing::knownFileCount() {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.files.size();
}

bool testing::setNamesIgnoreCase(bool ignore) {
    return namesIgnoreCase.exchange(ignore);
}

} // namespace rt
