// SPDX-License-Identifier: GPL-3.0-or-later
#include "overwrite_guard.h"

#include "file_identity.h"
#include "files_base.h"

#include <sys/stat.h>

#include <ctime>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace rt {

namespace {
using detail::Dir;
using detail::Known;
using detail::Match;
using detail::Seen;

enum class Source { Read, Chosen, Agreed, NotAgreed };

struct Entry {
    Known known;
    Source source = Source::Read;
};

struct Baseline {
    std::string folder;
    std::string prefix;
};

// What this program knows of the files it did not write itself (those, the memory of its own
// writes answers for), by absolute name.
struct KnownFiles {
    std::mutex lock;
    std::map<std::string, Entry> files;
    std::vector<Baseline> baselines;
};
KnownFiles& knownFiles() {
    static KnownFiles k;
    return k;
}

std::string keyOf(const Path& p) {
    std::error_code ec;
    const Path a = fs::absolute(p, ec);
    return (ec ? p : a).lexically_normal().string();
}

bool hiddenName(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// The file as it stands, as match() will judge it later: which file, its stamp, and where its
// time is too coarse to tell two writes apart, what it holds.
Known knownNow(const Dir& folder, const std::string& name, const Seen& now) {
    Known k;
    k.stamp = detail::stampOf(now.st);
    k.dev = now.st.st_dev;
    k.ino = now.st.st_ino;
    if (detail::coarseTime(k.stamp->nsec))
        k.sum = detail::contentSum(folder, name, now.st);
    return k;
}

void keep(const Path& p, std::optional<Known> known, Source source) {
    KnownFiles& k = knownFiles();
    const std::string key = keyOf(p);
    const std::lock_guard<std::mutex> hold(k.lock);
    if (known)
        k.files[key] = {std::move(*known), source};
    else
        k.files.erase(key);
}

void take(const Path& p, Source source) {
    Dir folder;
    const std::string name = p.filename().string();
    if (folder.open(p.parent_path().empty() ? Path(".") : p.parent_path()) != SysError::None)
        return;
    const Seen now = detail::see(folder, name, true);
    keep(p, now.regular() ? std::optional(knownNow(folder, name, now)) : std::nullopt, source);
}

} // namespace

void detail::noteReadBytes(const Path& p, const struct ::stat& st, std::string_view bytes) {
    // What was read is the file as it was when read; a write meanwhile leaves another time.
    Known k;
    k.stamp = detail::stampOf(st);
    k.dev = st.st_dev;
    k.ino = st.st_ino;
    if (detail::coarseTime(k.stamp->nsec))
        k.sum = contentSum(bytes);
    keep(p, std::move(k), Source::Read);
}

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

void takeFolderAsFound(const Path& folder, std::string_view prefix, bool agreed) {
    Dir dir;
    if (dir.open(folder) != SysError::None)
        return;
    std::vector<std::pair<std::string, Entry>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (hiddenName(name) || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const Seen now = detail::see(dir, name, true);
        if (now.regular())
            found.emplace_back(
                keyOf(folder / name),
                Entry{knownNow(dir, name, now), agreed ? Source::Agreed : Source::NotAgreed});
    }
    KnownFiles& k = knownFiles();
    // As the folder of one of its files gives it, whatever separator the name ends in.
    const std::string key = Path(keyOf(folder / "x")).parent_path().string();
    const std::lock_guard<std::mutex> hold(k.lock);
    // What was known of the folder's names of that prefix gives way to what stands now.
    for (auto it = k.files.begin(); it != k.files.end();) {
        const Path p(it->first);
        const std::string name = p.filename().string();
        if (p.parent_path().string() == key && name.compare(0, prefix.size(), prefix) == 0)
            it = k.files.erase(it);
        else
            ++it;
    }
    for (auto& [name, entry] : found)
        k.files[name] = std::move(entry);
    bool there = false;
    for (const Baseline& b : k.baselines)
        there = there || (b.folder == key && b.prefix == prefix);
    if (!there)
        k.baselines.push_back({key, std::string(prefix)});
}

OtherFile otherWrite(const Path& p) {
    Dir folder;
    const std::string name = p.filename().string();
    // A folder that cannot be opened is the save's own failure to tell.
    if (folder.open(p.parent_path().empty() ? Path(".") : p.parent_path()) != SysError::None)
        return {};
    const Seen now = detail::see(folder, name, true);
    // A link is written through to its target where its maker may (replaceFile judges that);
    // nothing else under the name is a file a save replaces.
    if (!now.regular())
        return {};
    const OwnWrite own = ownWriteState(p).state;
    if (own == OwnWrite::Holds)
        return {};
    // Only a file asked about is taken in whole (its sum, where its disk's times cannot tell).
    const auto because = [&](OtherWrite why) {
        return OtherFile{why, static_cast<std::int64_t>(now.st.st_mtim.tv_sec),
                         std::make_shared<const Known>(knownNow(folder, name, now))};
    };
    std::optional<Entry> entry;
    bool set = false;
    {
        KnownFiles& k = knownFiles();
        const std::string key = keyOf(p);
        const std::string folderKey = Path(key).parent_path().string();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (const auto it = k.files.find(key); it != k.files.end())
            entry = it->second;
        for (const Baseline& b : k.baselines)
            set = set || (b.folder == folderKey && !hiddenName(name) &&
                          name.compare(0, b.prefix.size(), b.prefix) == 0);
    }
    // A disk whose times cannot tell (Unsure) gives no ground for a question.
    if (entry && detail::match(folder, name, now, entry->known) != Match::Changed)
        return entry->source == Source::NotAgreed ? because(OtherWrite::BeforeSet) : OtherFile{};
    if (own == OwnWrite::Changed)
        return because(OtherWrite::SinceOwnUse);
    if (entry)
        switch (entry->source) {
        case Source::Read:
            return because(OtherWrite::SinceOwnUse);
        case Source::Chosen:
            return because(OtherWrite::SinceChosen);
        case Source::Agreed:
        case Source::NotAgreed:
            return because(OtherWrite::SinceSet);
        }
    return set ? because(OtherWrite::SinceSet) : OtherFile{};
}

std::string fileTimeText(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    char text[40] = "";
    if (!::localtime_r(&t, &local) ||
        std::strftime(text, sizeof text, "%H:%M:%S on %d/%m/%Y", &local) == 0)
        return "an unknown time";
    return text;
}

void testing::forgetKnownFiles() {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    k.files.clear();
    k.baselines.clear();
}

} // namespace rt
