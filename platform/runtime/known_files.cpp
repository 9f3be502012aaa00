// SPDX-License-Identifier: GPL-3.0-or-later
#include "known_files.h"

#include "files_base.h"
#include "name_spellings.h"

#include <map>
#include <mutex>

namespace rt {
namespace detail {
namespace {

// A folder and name prefix handed to takeAsFound. knowledgeOf reports a name as set when its
// folder equals this one, it starts with the prefix whatever its case, and it is no hidden name.
struct Baseline {
    std::string folder;
    std::string prefix; // folded to lower case
};

// What this program knows of the files it did not write itself (those, the memory of its own
// writes answers for), by absolute name.
struct KnownFiles {
    std::mutex lock;
    std::map<std::string, Entry> files;
    // Maps an entry's readOrder to its key in files. Order numbers only grow, so begin() is the
    // read kept longest.
    std::map<std::uint64_t, std::string> reads; // the reads kept, oldest first
    // Starts at 1 because a readOrder of 0 marks an entry that is not among the reads.
    std::uint64_t nextRead = 1;
    std::vector<Baseline> baselines;
};
KnownFiles& knownFiles() {
    static KnownFiles k;
    return k;
}

// Under the lock: forgets an entry, and its place among the reads.
void forget(KnownFiles& k, std::map<std::string, Entry>::iterator it) {
    // This must come before the erase below, which ends the life of the entry that holds the order
    // number.
    if (it->second.readOrder != 0)
        k.reads.erase(it->second.readOrder);
    k.files.erase(it);
}

} // namespace

std::string knownName(const Path& p) {
    return absoluteKey(p);
}

void keep(const Path& p, std::optional<Remembered> known, Source source) {
    KnownFiles& k = knownFiles();
    const std::string key = knownName(p);
    const std::lock_guard<std::mutex> hold(k.lock);
    // The old entry goes even when a new one follows. Otherwise its row would stay in reads, and a
    // file read again would keep its old place instead of becoming the newest.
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
    // With 4096 reads kept, one more drops the row with the lowest number and its file entry. The
    // entry just added has the highest number, so it stays. Entries of other sources are not
    // counted.
    while (k.reads.size() > KeptReadCount)
        forget(k, k.files.find(k.reads.begin()->second));
}

Knowledge knowledgeOf(const Path& p, const Look& now) {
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
            // Joining an empty name leaves a separator at the end, so "/data/" does not match
            // "/data2/x". Keys are sorted, so those below the folder stand together from
            // lower_bound on, and the loop ends at the first without this beginning.
            const std::string within = (keyPath.parent_path() / "").string();
            const std::string letters = folded(name);
            for (auto it = k.files.lower_bound(within);
                 it != k.files.end() && it->first.compare(0, within.size(), within) == 0; ++it) {
                // For "/data/Run.prd", the key "/data/run.PRD" passes, while "/data/old/run.prd"
                // is left out for its further slash.
                if (it->first.find('/', within.size()) != std::string::npos ||
                    folded(it->first.substr(within.size())) != letters || it->second.known.absent)
                    continue;
                const std::optional<Look>& l = it->second.known.proof.look;
                // The same device and inode settle it: this is the file under another spelling, so
                // the weaker candidates are dropped.
                if (l && l->dev == now.dev && l->ino == now.ino) {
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
    // Runs on copies after the lock is released, so foundByCase does not hold up other threads.
    // The list is empty if an entry was already found by key or by inode.
    for (auto& [otherKey, entry] : spelt)
        if (entry.known.proof.look && entry.known.proof.look->dev == now.dev &&
            foundByCase(keyPath, Path(otherKey).filename().string())) {
            out.byCase = entry.known.proof.look;
            out.entry = std::move(entry);
            out.key = otherKey;
            break;
        }
    return out;
}

void learnt(const std::string& key, const FileProof& was, const Remembered& known) {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    // The judgement was made outside the lock, so a keep may have come between. Its newer entry
    // then has another proof and is left alone. Source and read order are not touched.
    if (const auto it = k.files.find(key);
        it != k.files.end() && sameProof(it->second.known.proof, was))
        it->second.known = known;
}

void takeAsFound(const Path& folder, const std::string& letters,
                 std::vector<std::pair<std::string, Entry>> taken,
                 const std::set<std::string>& kept) {
    KnownFiles& k = knownFiles();
    // As the folder of one of its files gives it, whatever separator the name ends in.
    const std::string key = Path(knownName(folder / "x")).parent_path().string();
    const std::lock_guard<std::mutex> hold(k.lock);
    // What was known of the folder's names of that prefix gives way to what stands now.
    for (auto it = k.files.begin(); it != k.files.end();) {
        const Path p(it->first);
        // Taken before forget, which erases the entry and makes its iterator invalid.
        const auto next = std::next(it);
        if (p.parent_path().string() == key && startsFolded(p.filename().string(), letters) &&
            !kept.count(it->first))
            forget(k, it);
        it = next;
    }
    for (auto& [name, entry] : taken)
        k.files[name] = std::move(entry);
    // Setting the same folder and prefix again adds no second baseline.
    bool there = false;
    for (const Baseline& b : k.baselines)
        there = there || (b.folder == key && b.prefix == letters);
    if (!there)
        k.baselines.push_back({key, letters});
}

void forgetKnownFiles() {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    // nextRead is not reset, so later reads go on from the numbers already given.
    k.files.clear();
    k.reads.clear();
    k.baselines.clear();
}

std::size_t knownFileCount() {
    KnownFiles& k = knownFiles();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.files.size();
}

} // namespace detail

} // namespace rt
