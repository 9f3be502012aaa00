// SPDX-License-Identifier: GPL-3.0-or-later
// The holder's text in a folder's lock file: written by its holder, read by every program.
#include "lock_text.h"

#include "shown_names.h"
#include "file_identity.h"
#include "files_base.h"
#include "folder_walk.h"
#include "message_time.h"
#include "process_table.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace rt::detail {
namespace {

// Writes and reads the text a lock file carries: a fixed first line, then lines of a word, a blank
// and a value. holderText() builds it and parseHolder() takes it apart into a Holder, whose known
// flag says whether enough was there, so the two must agree on the words. writtenAgain() changes
// the closing line alone, and describeHolder() puts a parsed Holder into words for a message. The
// part that stays the same for a process is kept between calls under a mutex.
constexpr std::string_view Header = "tavo folder lock 1\n";

// "held 2049 1234 in 2049 567" or "refused"; anything else says nothing of it.
FileLock parseFileLock(const std::string& value) {
    FileLock f;
    if (value == "refused") {
        f.is = FileLock::Is::Refused;
        return f;
    }
    unsigned long long n[4];
    char in[3] = {};
    int used = 0;
    // The %n count is not among the five conversions; comparing it with the size refuses trailing
    // text: "held 1 2 in 3 4x" stops at 15 of 16 characters.
    if (std::sscanf(value.c_str(), "held %llu %llu %2s %llu %llu%n", &n[0], &n[1], in, &n[2], &n[3],
                    &used) == 5 &&
        std::string_view(in) == "in" && static_cast<std::size_t>(used) == value.size())
        f = {FileLock::Is::Held, n[0], n[1], n[2], n[3]};
    return f;
}

} // namespace

std::string newKey() {
    unsigned char raw[8];
    randomBytes(raw, sizeof raw);
    std::uint64_t v = 0;
    for (const unsigned char r : raw)
        v = v << 8 | r;
    return hex16(v);
}

std::string holderText(const std::string& key, bool rangeLock, long long pid,
                       const FileLock& fileLock) {
    // What stays the same for a process is made once: a save writes its lock each time.
    static std::mutex m;
    static std::string first;
    static std::string firstOf;
    static uid_t firstUid = 0;
    static long long firstPid = 0;
    static unsigned long long firstStarted = 0;
    const unsigned long long started =
        pid == thisProcess() ? thisProcessStart() : processOf(pid).started;
    std::string out;
    out.reserve(256);
    {
        const std::lock_guard<std::mutex> hold(m);
        // A forked child inherits these statics but has another pid, and the start time tells a
        // reused pid apart, so either one rebuilds the text.
        if (pid != firstPid || started != firstStarted || thisUser() != firstUid ||
            machineOf(pid) != firstOf) {
            const std::string machine = machineOf(pid);
            // The user's name as this machine knows it: another may give the number to another.
            first = std::string(Header) + "host " + shown(hostName()) + "\nmachine " + machine +
                    "\nprocess " + std::to_string(pid) + " " + std::to_string(started) +
                    "\nuser " + std::to_string(thisUser()) + " " +
                    shown(userName(thisUser())) + "\n";
            firstOf = machine;
            firstPid = pid;
            firstStarted = started;
            firstUid = thisUser();
        }
        // Copied while the mutex is held, as a call for another pid may replace it; the lines
        // below go into the copy.
        out = first;
    }
    char number[24];
    const auto since = std::to_chars(number, number + sizeof number, timeNow().sec);
    out.append("since ").append(number, since.ptr).append("\nkey ").append(key).append("\n");
    if (rangeLock)
        out.append("range held\n");
    if (fileLock.is == FileLock::Is::Held)
        out.append("file held ")
            .append(std::to_string(fileLock.dev) + " " + std::to_string(fileLock.ino) + " in " +
                    std::to_string(fileLock.folderDev) + " " + std::to_string(fileLock.folderIno))
            .append("\n");
    else if (fileLock.is == FileLock::Is::Refused)
        out.append("file refused\n");
    // This has to stay the last line: writtenAgain() takes everything from its number to the final
    // newline as the time.
    out.append("written ").append(number, since.ptr).append("\n");
    return out;
}

std::string holderText(const std::string& key, bool rangeLock) {
    return holderText(key, rangeLock, thisProcess());
}

std::string writtenAgain(std::string text) {
    const std::size_t at = text.rfind("\nwritten ");
    if (at == std::string::npos)
        return text;
    const std::string now = std::to_string(timeNow().sec);
    // "\nwritten " is 9 characters and the final newline is left out, so "written 1700000000"
    // gives a length of 10. A number of another length leaves the text as it was.
    const std::size_t from = at + 9, length = text.size() - 1 - from;
    // Seconds since 1970 keep their ten digits until the year 2286.
    if (now.size() == length)
        text.replace(from, length, now);
    return text;
}

Holder parseHolder(std::string_view text) {
    Holder h;
    if (!text.starts_with(Header))
        return h;
    text.remove_prefix(Header.size());
    bool host = false, machine = false, process = false, user = false, since = false,
         written = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Drops the lines already read too, so that a half-written value is not taken for a whole
        // one.
        if (end == std::string_view::npos)
            return {}; // cut off while written
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        const std::string value(blank == std::string_view::npos ? "" : line.substr(blank + 1));
        char* rest = nullptr;
        if (word == "host") {
            h.host = value;
            host = true;
        } else if (word == "machine") {
            h.machine = value;
            machine = true;
        } else if (word == "process") {
            // For "4711 567" rest stops at " 567", which the next call reads as the start time; a
            // value without digits gives pid 0 and leaves the process unknown.
            h.pid = std::strtoll(value.c_str(), &rest, 10);
            h.started = std::strtoull(rest, nullptr, 10);
            process = h.pid > 0;
        } else if (word == "user") {
            h.uid = std::strtoll(value.c_str(), &rest, 10);
            // Everything after the first blank is the name, blanks included.
            if (*rest == ' ')
                h.user = rest + 1;
            user = true;
        } else if (word == "since") {
            h.since = std::strtoll(value.c_str(), nullptr, 10);
            since = true;
        } else if (word == "key") {
            h.key = value;
        } else if (word == "range") {
            h.rangeLock = value == "held";
        } else if (word == "file") {
            h.fileLock = parseFileLock(value);
        } else if (word == "written") {
            h.written = std::strtoll(value.c_str(), nullptr, 10);
            written = true;
        }
    }
    // Done after the loop because the lines are accepted in any order.
    if (!written)
        h.written = h.since;
    // A text cut just after a whole line passes the loop and is caught here if one of these is
    // missing. The key becomes part of a break file's name, so nothing but 16 lower-case
    // hexadecimal digits will do.
    h.known = host && machine && process && user && since && h.key.size() == 16 &&
              h.key.find_first_not_of("0123456789abcdef") == std::string::npos;
    return h;
}

std::string describeHolder(const Holder& h) {
    if (!h.known)
        return "a program whose lock cannot be read";
    // The line "user 1000" leaves the name empty and is told as "number 1000".
    const std::string user =
        !h.user.empty() ? h.user : h.uid >= 0 ? "number " + std::to_string(h.uid) : "?";
    std::string out =
        "process " + std::to_string(h.pid) + " of user " + shown(user) + " on " + shown(h.host);
    return out + " since " + messageTime(h.since);
}

} // namespace rt::detail
