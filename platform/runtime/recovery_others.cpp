// SPDX-License-Identifier: GPL-3.0-or-later
// Other users' cut-off saves, and records others could have changed: told, never obeyed, at a
// cost that stays small however much others leave.
#include "folder_walk.h"
#include "recovery_parts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>
#include <unordered_map>

namespace rt::detail {
namespace {

// What another user's record says, read once however many names it has: its members by the file
// each stands for here, and those behind links.
struct ForeignRead {
    std::optional<std::string> text;
    std::optional<GroupRecord> g;
    std::unordered_map<std::string_view, std::size_t> here;
    std::vector<std::size_t> elsewhere;
};

// A record's file as a run knows it: by its device, inode, size and change time, which nothing
// can set back (a name of it may come and go, and its bytes may be another's by then).
std::string fileKey(const struct stat& st) {
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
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
        const auto own = records_.hiddenBySuffix.find(r.suffix);
        if (own == records_.hiddenBySuffix.end())
            return;
        std::string key = "other " + keyOf(folder_, r) + " " + std::to_string(r.st.st_mtim.tv_sec) +
                          " " + std::to_string(r.st.st_mtim.tv_nsec);
        const std::string settled = "settled " + r.name + " " + fileKey(r.st);
        if (toldThisRun(key) || toldThisRun(settled))
            return;
        if (notice_ && notice_->full()) {
            notice_->addUnlisted(1);
            return;
        }
        const std::shared_ptr<const ForeignRead> read = readOnce(r);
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
            const std::optional<bool> p = pending(r, *read, own->second);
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
    std::shared_ptr<const ForeignRead> readOnce(const ListedRecord& r) {
        const std::string file = fileKey(r.st);
        if (const auto it = reads_.find(file); it != reads_.end())
            return it->second;
        const auto size = static_cast<std::size_t>(std::max<off_t>(r.st.st_size, 0));
        if (bytes_ + size > ForeignBytes && bytes_ > 0)
            return nullptr;
        bytes_ += size;
        auto read = std::make_shared<ForeignRead>();
        read->text = readRecord(folder_, r);
        if (read->text)
            read->g = parseRecord(*read->text);
        if (read->g)
            for (std::size_t i = 0; i < read->g->members.size(); ++i) {
                const RecordMember& m = read->g->members[i];
                if (m.elsewhere())
                    read->elsewhere.push_back(i);
                else
                    read->here.emplace(m.target(), i);
            }
        return reads_.emplace(file, std::move(read)).first->second;
    }
    // Whether its save would still change a file: a member whose hidden file lies here, or one
    // behind a link. Unknown (nullopt) once this save has looked at as many files as it may.
    std::optional<bool> pending(const ListedRecord& r, const ForeignRead& read,
                                const std::vector<std::string>& hiddenFiles) {
        const auto changes = [&](std::size_t i) {
            const State s = judge(folder_, r.suffix, read.g->members[i], r.st.st_uid).state;
            return s == State::Pending || s == State::Elsewhere;
        };
        if (looks_ + hiddenFiles.size() + read.elsewhere.size() > ForeignLooks && looks_ > 0)
            return std::nullopt;
        looks_ += hiddenFiles.size() + read.elsewhere.size();
        for (const std::string& name : hiddenFiles) {
            const std::optional<HiddenParts> h = hiddenParts(name);
            if (!h)
                continue;
            if (const auto it = read.here.find(h->file); it != read.here.end() && changes(it->second))
                return true;
        }
        return std::any_of(read.elsewhere.begin(), read.elsewhere.end(), changes);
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
    std::map<std::string, std::shared_ptr<const ForeignRead>> reads_; // by fileKey
    std::size_t bytes_ = 0, looks_ = 0;
};

} // namespace

void tellOthers(const Dir& folder, const FolderRecords& records) {
    Foreign foreign(folder, records);
    for (const ListedRecord& r : records.others)
        foreign.add(r);
}

} // namespace rt::detail
