// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_notices.h"
#include "process_table.h"

#include "file_group_record.h"
#include "files_testing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace rt {
namespace detail {
namespace {

constexpr std::size_t ScreenGroups = 12;
// A box wraps a line at about this many characters where it is narrowest, and has room for
// this many rows on a screen 800 pixels tall, header and footer included.
constexpr std::size_t RowCharacters = 50;
constexpr std::size_t ScreenRows = 36;

std::size_t rows(const std::string& line) {
    return std::max<std::size_t>(1, (line.size() + RowCharacters - 1) / RowCharacters);
}
std::size_t rows(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const std::string& line : lines)
        n += rows(line);
    return n;
}

// The notices waiting to be shown, and those taken but not yet said to be shown, with the
// records each marks. One queue for the process: a save and a start run on one thread each.
struct Queue {
    std::mutex lock;
    std::uint64_t next = 1;
    std::vector<std::pair<std::uint64_t, HeldNotices::Pending>> waiting;
    std::map<std::uint64_t, std::vector<ToldMark>> taken;
    std::unordered_set<std::string> told; // what is told once a run
};
Queue& queue() {
    static Queue q;
    return q;
}

thread_local std::vector<HeldNotices::Pending>* heldHere = nullptr;

// Renamed with ".told" after its name, where it is still the record the notice was of. A name
// taken meanwhile is not replaced.
void markTold(const ToldMark& m) {
    const int fd = ::open(m.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    const std::string told = m.name + std::string(ToldEnding);
    if (::fstatat(fd, m.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == m.dev &&
        st.st_ino == m.ino && st.st_uid == thisUser()) {
        if (::renameat2(fd, m.name.c_str(), fd, told.c_str(), RENAME_NOREPLACE) != 0 &&
            errno == EINVAL && ::fstatat(fd, told.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            (void)::renameat(fd, m.name.c_str(), fd, told.c_str()); // a disk without the flag
    }
    ::close(fd);
}

} // namespace

void Notice::add(std::vector<std::string> lines, std::vector<ToldMark> marks, std::string key) {
    groups_.push_back({std::move(lines), std::move(marks), std::move(key)});
}

bool Notice::full() const {
    return groups_.size() >= ScreenGroups;
}

void Notice::queue() {
    if (empty())
        return;
    const std::size_t all = groups_.size() + unlisted_;
    std::string text = all > 1 && !many_.empty() ? many_ : header_;
    std::vector<ToldMark> marks;
    std::vector<std::string> keys;
    std::size_t listed = 0;
    const auto moreLine = [this](std::size_t n) {
        return "and " + std::to_string(n) + " more" + more_ + ".";
    };
    const auto cutLine = [](std::size_t n) {
        return "and " + std::to_string(n) + " more of its files.";
    };
    std::size_t used =
        rows(text) + (footer_.empty() ? 0 : rows(footer_)) + (all > 1 ? rows(moreLine(all)) : 0);
    for (const Group& g : groups_) {
        if (listed > 0 && (listed == ScreenGroups || used + rows(g.lines) > ScreenRows))
            break;
        // A group longer than the screen is cut where the screen ends.
        std::size_t lines = g.lines.size();
        if (used + rows(g.lines) > ScreenRows) {
            const std::size_t cut = rows(cutLine(g.lines.size()));
            std::size_t room = ScreenRows > used + cut ? ScreenRows - used - cut : 0;
            lines = 0;
            for (; lines < g.lines.size() && rows(g.lines[lines]) <= room; ++lines)
                room -= rows(g.lines[lines]);
            lines = std::max<std::size_t>(lines, 1);
        }
        for (std::size_t i = 0; i < lines; ++i) {
            text += "\n" + g.lines[i];
            used += rows(g.lines[i]);
        }
        if (lines < g.lines.size()) {
            text += "\n" + cutLine(g.lines.size() - lines);
            used = ScreenRows;
        }
        marks.insert(marks.end(), g.marks.begin(), g.marks.end());
        if (!g.key.empty())
            keys.push_back(g.key);
        ++listed;
    }
    if (listed < all)
        text += "\n" + moreLine(all - listed);
    if (!footer_.empty())
        text += "\n" + footer_;
    {
        Queue& q = detail::queue();
        const std::lock_guard<std::mutex> hold(q.lock);
        q.told.insert(keys.begin(), keys.end());
    }
    queueNotice(std::move(text), std::move(marks));
}

void queueNotice(std::string text, std::vector<ToldMark> marks) {
    HeldNotices::Pending p{std::move(text), std::move(marks)};
    if (heldHere) {
        heldHere->push_back(std::move(p));
        return;
    }
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    q.waiting.emplace_back(q.next++, std::move(p));
}

HeldNotices::HeldNotices() : outer_(std::exchange(heldHere, &held_)) {}

HeldNotices::~HeldNotices() {
    heldHere = outer_;
    for (Pending& p : held_)
        queueNotice(std::move(p.text), std::move(p.marks));
}

bool firstTelling(const std::string& key) {
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    return q.told.insert(key).second;
}

bool toldThisRun(const std::string& key) {
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    return q.told.count(key) != 0;
}

} // namespace detail

void testing::forgetNotices() {
    detail::Queue& q = detail::queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    q.waiting.clear();
    q.taken.clear();
    q.told.clear();
}

std::vector<FileNotice> takeFileNotices() {
    detail::Queue& q = detail::queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    std::vector<FileNotice> out;
    for (auto& [id, p] : q.waiting) {
        out.push_back({std::move(p.text), id});
        if (!p.marks.empty())
            q.taken[id] = std::move(p.marks);
    }
    q.waiting.clear();
    return out;
}

void fileNoticeShown(const FileNotice& notice) {
    std::vector<detail::ToldMark> marks;
    {
        detail::Queue& q = detail::queue();
        const std::lock_guard<std::mutex> hold(q.lock);
        if (const auto it = q.taken.find(notice.id); it != q.taken.end()) {
            marks = std::move(it->second);
            q.taken.erase(it);
        }
    }
    for (const detail::ToldMark& m : marks)
        detail::markTold(m);
}

} // namespace rt
