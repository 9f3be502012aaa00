// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_lock.h"

#include "file_group_notices.h"
#include "lock_break.h"
#include "lock_life.h"
#include "process_table.h"
#include "save_times.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rt {
namespace detail {
namespace {

// What a file is that no program's lock can be.
std::string kindOf(const struct stat& st) {
    return S_ISDIR(st.st_mode)    ? "a folder"
           : S_ISLNK(st.st_mode)  ? "a link"
           : S_ISFIFO(st.st_mode) ? "a pipe"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "a device";
}

std::string ownerOf(const struct stat& st) {
    return "user " + shown(userName(st.st_uid));
}

// The maker of a break file in the user's words, as its text says: "process 4711 of user ann on
// lab-3 since 14:02:11 on 16/12/2026", or "a program of user ann".
std::string makerOf(const Found& f) {
    return f.holder.known ? describeHolder(f.holder) : "a program of " + ownerOf(f.st);
}

} // namespace

std::string describeFound(const Found& f) {
    switch (f.is) {
    case Found::Is::Nothing:
        return "no program";
    case Found::Is::Unseen:
        return "a lock that could not be looked at";
    case Found::Is::NeverLock:
        return kindOf(f.st) + " of " + ownerOf(f.st);
    case Found::Is::Lock:
        break;
    }
    return f.holder.known ? describeHolder(f.holder)
                          : "a lock of " + ownerOf(f.st) + " that cannot be read";
}

Taken FolderLock::take(const Dir& folder) {
    reach_ = reachOf(folder);
    return file_.take(folder, reach_ != Reach::Local, reach_ == Reach::ServerLocks);
}

std::optional<Holder> FolderLock::holder() const {
    const Found& f = file_.found();
    if (f.is == Found::Is::Lock && f.holder.known)
        return f.holder;
    return std::nullopt;
}

} // namespace detail

std::optional<std::string> folderHolder(const Path& folder) {
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return std::nullopt;
    const detail::Found f = detail::lockFound(d);
    return f.there() ? std::optional(detail::describeFound(f)) : std::nullopt;
}

std::optional<std::string> folderHeldText(const Path& folder) {
    using detail::Found;
    detail::Dir d;
    if (d.open(folder) != SysError::None)
        return std::nullopt;
    Found f = detail::lockFound(d);
    // A lock with no text yet is being made: its maker writes the text next. Looked at again for
    // a while, so that it is told by its holder's name, never as a lock that cannot be read (one
    // whose maker was cut off before its text stays so, and is told so).
    for (int again = 0;
         again < 50 && f.is == Found::Is::Lock && !f.holder.known && f.st.st_size == 0; ++again) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f = detail::lockFound(d);
    }
    if (!f.there())
        return std::nullopt;
    // What keeps it from being taken over, looked at again as a taker's walk would meet it.
    const bool serverLocks = detail::reachOf(d) == detail::Reach::ServerLocks;
    const detail::Holding h = detail::whatHolds(d.fd(), serverLocks);
    f = h.lock;
    if (!f.there())
        return std::nullopt;
    const std::string in = detail::shown(folder.string());
    const std::string lock = detail::shown((folder / detail::LockFileName).string());
    if (f.is == Found::Is::NeverLock)
        return "The files of " + in + " cannot be saved: " + detail::describeFound(f) + " (" +
               lock +
               ") stands under the name of the folder's lock, and no program can lock the "
               "folder while it is there. Remove it or give it another name, then save again.";
    if (f.is == Found::Is::Unseen)
        return "The files of " + in + " are taken as held: their lock (" + lock +
               ") could not be looked at. Save again once the disk answers.";
    const std::string left = "The lock of " + in + " (" + lock + ") was left by " +
                             detail::describeFound(f) + ", which is no longer at work";
    const std::string broken = detail::shown((folder / h.name).string());
    using By = detail::Holding::By;
    switch (h.by) {
    case By::Nothing:
    case By::Holder:
        break;
    case By::Gone:
        return left + ": save again, and it is taken over.";
    case By::Stuck:
        if (h.name == detail::LockFileName)
            return left +
                   ", and this program may not remove it: the folder lets each user "
                   "remove only their own files. Ask " +
                   detail::ownerOf(f.st) + " or the folder's owner to remove it, then save again.";
        return left + ", and it cannot be taken over: " + detail::makerOf(h.found) +
               " was cut off while taking it over and left a break file (" + broken +
               "), which this program may not remove: the folder lets each user remove only "
               "their own files. Ask " +
               detail::ownerOf(h.found.st) +
               " or the folder's owner to remove that file, then save again.";
    case By::NeverLock:
        return left + ", and it cannot be taken over: " + detail::describeFound(h.found) + " (" +
               broken +
               ") stands under the name of a break file of the lock, and no program can take "
               "the lock over while it is there. Remove it or give it another name, then save "
               "again.";
    case By::Taker:
        if (h.found.is != Found::Is::Lock)
            return left + ", and a break file of the lock (" + broken +
                   ") could not be looked at. Save again once the disk answers.";
        if (detail::judgedByTime(h.found.holder, false)) {
            const long long minutes = std::max(1LL, detail::atWorkMilliseconds() / 60'000);
            return left + ": " + detail::makerOf(h.found) + " is taking it over (" + broken +
                   "). A program cut off while taking it over holds it up for at most " +
                   std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                   ": save again then.";
        }
        return left + ": " + detail::makerOf(h.found) + " is taking it over (" + broken +
               "). Save again once that program is done.";
    }
    std::string text = "The files of " + in + " are held by " + detail::describeFound(f) + ".";
    // Only where time decides is there a time to tell: a holder of this machine is judged by its
    // process, one whose server keeps its lock by that lock.
    if (detail::judgedByTime(f.holder, serverLocks)) {
        const long long minutes = std::max(1LL, detail::atWorkMilliseconds() / 60'000);
        text += " A lock whose program has ended is taken over once it has not been renewed "
                "for " +
                std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                ": save again then.";
    } else {
        text += " Save again once that program is done.";
    }
    return text;
}

bool folderHeldForGood(const Path& folder) {
    detail::Dir d;
    return d.open(folder) == SysError::None &&
           detail::whatHolds(d.fd(), detail::reachOf(d) == detail::Reach::ServerLocks).forGood();
}

std::string waitOverText(const Path& folder) {
    if (std::optional<std::string> held = folderHeldText(folder))
        return std::move(*held);
    // It let go between the save's last try and this look.
    return "The files of " + detail::shown(folder.string()) +
           " were held by another program until this save's wait was over. It is done now: "
           "save again.";
}

void tellFolderHeld(const Path& folder) {
    if (const std::optional<std::string> text = folderHeldText(folder))
        detail::queueNotice(*text);
}

} // namespace rt
