// SPDX-License-Identifier: GPL-3.0-or-later
#include "name_spellings.h"

#include <atomic>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace rt {
namespace detail {
namespace {
// Compares names with case set aside, folding them byte by byte, and searches a folder's listing
// for a folded or an exact spelling. The only shared state is this atomic switch, which the
// searches themselves do not consult.
std::atomic<bool> ignoreCase{false};
} // namespace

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

bool namesIgnoreCase() {
    return ignoreCase.load();
}

Path caseBlind(const Path& p) {
    // A bare name has an empty parent path, which cannot be listed.
    const Path folder = p.parent_path().empty() ? Path(".") : p.parent_path();
    const std::string want = folded(p.filename().string());
    std::error_code ec;
    // The first match in the listing's order wins; a folder that cannot be listed gives p back
    // unchanged.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (folded(it->path().filename().string()) == want)
            return folder / it->path().filename();
    return p;
}
bool foundByCase(const Path& p, const std::string& stored) {
    bool own = false, listed = false;
    std::error_code ec;
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        own = own || n == p.filename().string();
        listed = listed || n == stored;
    }
    // With p "A.txt" and stored "a.txt", a folder listing both holds two files, and the answer is
    // false.
    return listed && !own;
}

bool setNamesIgnoreCase(bool ignore) {
    return ignoreCase.exchange(ignore);
}

} // namespace detail

} // namespace rt
