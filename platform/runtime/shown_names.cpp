// SPDX-License-Identifier: GPL-3.0-or-later
#include "shown_names.h"

#include <map>
#include <mutex>
#include <pwd.h>
#include <vector>

namespace rt::detail {

std::string userName(uid_t uid) {
    // Looked up once a run: for a user this machine does not know, the system reads its whole
    // list of users, and on a machine served by a directory asks the network, each time.
    static std::mutex lock;
    static std::map<uid_t, std::string> names;
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (const auto it = names.find(uid); it != names.end())
            return it->second;
    }
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string name = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
                               found && found->pw_name
                           ? shown(found->pw_name)
                           : std::to_string(uid);
    const std::lock_guard<std::mutex> hold(lock);
    return names.emplace(uid, std::move(name)).first->second;
}

std::string shown(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return text;
}

} // namespace rt::detail
