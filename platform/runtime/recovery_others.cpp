// SPDX-License-Identifier: GPL-3.0-or-later
// Other users' cut-off saves, and records others could have changed: told, never obeyed, at a
// cost that stays small however much others leave.
#include "folder_walk.h"
#include "recovery_parts.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>
#include <unordered_map>

namespace rt::detail {
namespace {

// What another user's record says: its text, and the record it is where it reads as one.
struct ForeignRead {
    std::optional<std::string> text;
    std::optional<GroupRecord> g;
};

// Numbers as the bytes that hold them: a key made of them costs a copy, not a conversion.
template <class... T> std::string bytesOf(std::string_view lead, const T&... values) {
    std::string key(lead);
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return key;
}
// A record's file as a run knows it: by its device, inode, size and change time, which nothing
// can set back (a name of it may come and go, and its bytes may be another's by then).
std::string fileKey(const struct stat& st) {
    return bytesOf("", st.st_dev, st.st_ino, st.st_size, st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
}

// The work what other users leave can ask of one save or start: so many bytes of records read
// and so many files looked at, well past thousands of small records each beside a hidden file;
// what is left over is looked into at the next save or start.
constexpr std::size_t ForeignBytes = std::size_t{8} << 20;
constexpr std::size_t ForeignLooks = 32768;

// Other users' cut-off saves, and records others could have changed: told once a run, one
// notice a folder, where their saves would still change files here or their records cannot be
// read; nothing is done on their word. A record is looked into only where its save left a hidden
// file here, and only until the notice is full (the rest are counted, and looked into when
// told); a record's file is read once however many names it has, and one judged to change
// nothing is not judged again in a run while it stands.
class Foreign {
  public:
    Foreign(const Dir& folder, const FolderRecords& records) : folder_(folder), records_(records) {}
    Foreign(const Foreign&) = delete;
    Foreign& operator=(const Foreign&) = delete;
    ~Foreign() {
        if (notice_)
            notice_->queue();
    }

    void add(const ListedRecord& r) {
        // A save that left no hidden file here changes nothing here any more.
        if (!records_.anyHidden(r.suffix))
            return;
        // Told, or judged to change nothing, once a run: known by its file and the suffix of its
        // name (another name of one file is another save's, beside other hidden files).
        const std::string file = fileKey(r.st);
        const std::string settled = "settled " + r.suffix + file;
        std::string key = bytesOf("other " + r.name, r.st.st_dev, r.st.st_ino,
                                  r.st.st_mtim.tv_sec, r.st.st_mtim.tv_nsec);
        if (toldThisRun(settled) || toldThisRun(key))
            return;
        if (notice_ && notice_->full()) {
            notice_->addUnlisted(1);
            return;
        }
        ForeignRead here;
        const ForeignRead* read = readOnce(r, file, here);
        if (!read)
            return; // past what one save may read: the next one looks
        std::vector<std::string> lines;
        if (!read->text) {
            // Its files are known by the hidden files its save left beside them.
            lines = filesBySuffix(folder_, records_, r.suffix);
        } else if (!read->g || !read->g->committed) {
            (void)firstTelling(settled);
            return; // nothing its save would still change
        } else {
            const std::optional<bool> p = pending(r, *read->g);
            if (!p)
                return;
            if (!*p) {
                (void)firstTelling(settled);
                return;
            }
            for (const RecordMember& m : read->g->members)
                lines.push_back(shown((folder_ / m.name).string()));
        }
        lines.insert(lines.begin(), whose(r.st));
        if (!notice_)
            notice_.emplace("In " + shown(folder_.path().string()) +
                                ", saves cut off part way are left as they stand: they are not "
                                "this user's program's to put right. Until they are, these files "
                                "may not belong together:",
                            "", " records of other users' saves there");
        notice_->add(std::move(lines), {}, std::move(key));
    }

  private:
    // The record read, once however many names its file has (those of one name are read where
    // they are met, into `here`); null past what one save may read.
    const ForeignRead* readOnce(const ListedRecord& r, const std::string& file, ForeignRead& here) {
        const bool linked = r.st.st_nlink > 1;
        if (linked)
            if (const auto it = reads_.find(file); it != reads_.end())
                return &it->second;
        const auto size = static_cast<std::size_t>(std::max<off_t>(r.st.st_size, 0));
        if (bytes_ + size > ForeignBytes && bytes_ > 0)
            return nullptr;
        bytes_ += size;
        ForeignRead read;
        read.text = readOthers(r);
        if (read.text)
            read.g = parseRecord(*read.text);
        if (!linked) {
            here = std::move(read);
            return &here;
        }
        return &reads_.emplace(file, std::move(read)).first->second;
    }
    // Another user's record is only told of, never obeyed: read as the folder lists it, with no
    // more looks than it takes.
    std::optional<std::string> readOthers(const ListedRecord& r) const {
        if (!S_ISREG(r.st.st_mode) || static_cast<std::uintmax_t>(r.st.st_size) > MaxRecordBytes)
            return std::nullopt;
        Descriptor f;
        f.fd = ::openat(folder_.fd(), r.name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (f.fd < 0)
            return std::nullopt;
        return readUpTo(f.fd, static_cast<std::size_t>(r.st.st_size));
    }
    // Whether its save would still change a file: a member whose hidden file lies here, or one
    // behind a link. Unknown (nullopt) once this save has looked at as many files as it may.
    std::optional<bool> pending(const ListedRecord& r, const GroupRecord& g) {
        const auto changes = [&](const RecordMember& m) {
            return wouldChange(folder_, r.suffix, m, r.st.st_uid);
        };
        std::size_t looks = 0;
        records_.forHidden(r.suffix, [&looks](std::string_view) { ++looks; });
        for (const RecordMember& m : g.members)
            looks += m.elsewhere();
        if (looks_ + looks > ForeignLooks && looks_ > 0)
            return std::nullopt;
        looks_ += looks;
        bool still = false;
        records_.forHidden(r.suffix, [&](std::string_view name) {
            const std::optional<HiddenParts> h = still ? std::nullopt : hiddenParts(name);
            if (!h)
                return;
            const auto m = std::find_if(g.members.begin(), g.members.end(), [&](const auto& m) {
                return !m.elsewhere() && m.target() == h->file;
            });
            still = m != g.members.end() && changes(*m);
        });
        return still || std::any_of(g.members.begin(), g.members.end(), [&](const auto& m) {
                   return m.elsewhere() && changes(m);
               });
    }
    static std::string whose(const struct stat& st) {
        if (st.st_uid != ::geteuid())
            return "A save of user " + userName(st.st_uid) +
                   ", which only that user's program puts right:";
        return "A record of a save that other users can change, so nothing is done on its "
               "word:";
    }
    const Dir& folder_;
    const FolderRecords& records_;
    std::optional<Notice> notice_;
    std::unordered_map<std::string, ForeignRead> reads_; // of files of several names, by fileKey
    std::size_t bytes_ = 0, looks_ = 0;
};

} // namespace

void tellOthers(const Dir& folder, const FolderRecords& records) {
    Foreign foreign(folder, records);
    for (const ListedRecord& r : records.others)
        foreign.add(r);
}

} // namespace rt::detail
