// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite_guard.h"

#include "disk_clock.h"
#include "file_identity.h"
#include "file_look.h"
#include "file_proof.h"
#include "known_files.h"
#include "name_spellings.h"
#include "own_writes.h"
#include "whole_reads.h"

#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace rt {

namespace {
using detail::Entry;
using detail::FileProof;
using detail::folded;
using detail::hiddenName;
using detail::keep;
using detail::Knowledge;
using detail::knowledgeOf;
using detail::knownName;
using detail::learnt;
using detail::Look;
using detail::Now;
using detail::Remembered;
using detail::Source;
using detail::startsFolded;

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
    return !known.disturbed && detail::stillHolds(known.proof, now.look, detail::folderOf(now),
                                                  [&now] { return now.rewound(); });
}

void take(const Path& p, Source source) {
    Now now;
    detail::lookNow(p, now);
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
    Knowledge known = knowledgeOf(p, now.look);
    if (!known.entry && now.link)
        known = knowledgeOf(written, now.look);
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
        if (same && !detail::sameProof(was, known.entry->known.proof))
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
        detail::lookNow(folder / name, now);
        if (!now.regular)
            continue;
        if (found == FoundFiles::Unasked && judgeNow(folder / name, now).why != OtherWrite::None) {
            kept.insert(knownName(folder / name));
            continue;
        }
        taken.emplace_back(knownName(folder / name), Entry{remember(now), source, 0});
    }
    detail::takeAsFound(folder, letters, std::move(taken), kept);
}

OtherFile otherWrite(const Path& p, std::optional<struct stat>* found) {
    Now now;
    detail::lookNow(p, now);
    if (found)
        *found = now.regular && now.path == p && !now.link ? std::optional(now.st) : std::nullopt;
    // A link is looked through to the file it leads to, which the save writes (where the link's
    // maker may: replaceFile judges that); nothing else under the name is a file a save replaces.
    return judgeNow(p, now);
}

std::vector<OtherFile> otherWrites(const std::vector<Path>& files) {
    const detail::ClockPass onePass;
    std::vector<OtherFile> judged;
    judged.reserve(files.size());
    for (const Path& p : files)
        judged.push_back(otherWrite(p));
    return judged;
}

static_assert(KeptReads == detail::KeptReadCount);

void testing::forgetKnownFiles() {
    detail::forgetKnownFiles();
}

std::size_t testing::knownFileCount() {
    return detail::knownFileCount();
}

bool testing::setNamesIgnoreCase(bool ignore) {
    return detail::setNamesIgnoreCase(ignore);
}

} // namespace rt
