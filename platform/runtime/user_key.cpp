// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_key.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rt::detail {
namespace {

// Computes SipHash-2-4 over bytes and finds the 128-bit key it runs under. userKey works out the
// settings folder and, when the user or that folder differs from the last call, has storedKey read
// the key file, or create it where the name does not exist. If neither gives a key, one held only
// in memory takes its place. The result stays in function statics under a mutex, so later calls
// for the same user and folder touch no file.
std::uint64_t rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void rounds(int n) {
        for (int i = 0; i < n; ++i) {
            v0 += v1;
            v1 = rotl(v1, 13);
            v1 ^= v0;
            v0 = rotl(v0, 32);
            v2 += v3;
            v3 = rotl(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = rotl(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = rotl(v1, 17);
            v1 ^= v2;
            v2 = rotl(v2, 32);
        }
    }
    // The word goes into v3 before the two rounds and into v0 after them; both halves must use the
    // same m.
    void take(std::uint64_t m) {
        v3 ^= m;
        rounds(2);
        v0 ^= m;
    }
};

// Runs from the last byte down so that p[0] ends up lowest, whatever the host's byte order: bytes
// 01 02 give 0x0201. n may be 0, which gives 0, and must not exceed 8, or the highest bytes are
// shifted out.
std::uint64_t littleEndian(const unsigned char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = n; i-- > 0;)
        v = (v << 8) | p[i];
    return v;
}

constexpr std::size_t KeyBytes = 16;
constexpr std::size_t KeyTextBytes = 2 * KeyBytes + 1; // hex digits and a line end

std::optional<UserKey> fromText(std::string_view text) {
    // The size test comes first, as back() needs a non-empty view.
    if (text.size() != KeyTextBytes || text.back() != '\n')
        return std::nullopt;
    const std::optional<std::uint64_t> k0 = fromHex16(text.substr(0, 16));
    const std::optional<std::uint64_t> k1 = fromHex16(text.substr(16, 16));
    return k0 && k1 ? std::optional<UserKey>(UserKey{*k0, *k1}) : std::nullopt;
}

std::string toText(const UserKey& k) {
    return hex16(k.k0) + hex16(k.k1) + "\n";
}

std::optional<UserKey> randomKey() {
    unsigned char raw[KeyBytes];
    if (::getentropy(raw, sizeof raw) != 0)
        return std::nullopt;
    return UserKey{littleEndian(raw, 8), littleEndian(raw + 8, 8)};
}

// Only what this user alone may change is trusted: anyone who could put a key of their own there
// could seal records in this user's name.
bool privateTo(const struct stat& st, uid_t user, mode_t otherRights) {
    // otherRights is a mask of forbidden bits. With 022, mode 0755 passes and 0775 fails; with
    // 077, 0600 passes and 0644 fails.
    return st.st_uid == user && (st.st_mode & otherRights) == 0;
}

// A folder of this user's that no one else may write, made where it is missing; -1 otherwise.
int privateFolder(int parent, const char* name, uid_t user) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    // A symbolic link under this name fails to open. Owner and mode are then read from the open
    // descriptor, so they belong to the very folder the caller goes on to use and must close.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !privateTo(st, user, 022))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<UserKey> readKey(int folder, uid_t user) {
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO; the S_ISREG test
    // then turns it down.
    const int fd = ::openat(folder, "journal-key", O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // One byte more than a valid key, so that a longer file shows: 40 bytes on disk read as 34,
    // which fromText refuses, where a 33-byte buffer would hide the excess.
    char text[KeyTextBytes + 1];
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && privateTo(st, user, 077))
        got = ::read(fd, text, sizeof text);
    ::close(fd);
    return got >= 0 ? fromText(std::string_view(text, static_cast<std::size_t>(got)))
                    : std::nullopt;
}

// Written whole under a name of its own and linked into place, so that two programs starting
// at once end with one key between them.
std::optional<UserKey> makeKey(int folder, uid_t user) {
    const std::optional<UserKey> fresh = randomKey();
    if (!fresh)
        return std::nullopt;
    const std::string temporary = ".journal-key." + std::to_string(::getpid());
    const int fd = ::openat(folder, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const std::string text = toText(*fresh);
    // The contents are synced before the final name exists, so the name is not given to a key
    // still on its way to the disk.
    const bool written = ::write(fd, text.data(), text.size()) ==
                             static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // linkat fails if the name exists, where a rename would replace the key another program may
    // already be using.
    const bool linked = written && ::linkat(folder, temporary.c_str(), folder, "journal-key", 0) == 0;
    ::unlinkat(folder, temporary.c_str(), 0);
    if (linked)
        return fresh;
    return readKey(folder, user); // another program made it first
}

// The folder the user's settings go in: $XDG_CONFIG_HOME, else ~/.config; empty where there is
// none.
std::string configFolder(uid_t user) {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    // Declared outside the block because home may point into it until the return. If the lookup
    // finds nothing it stays empty, home[0] is then the terminator and the result is empty.
    std::string fromPasswd;
    if (!home || home[0] != '/') {
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            fromPasswd = found->pw_dir;
        home = fromPasswd.c_str();
    }
    return home[0] == '/' ? std::string(home) + "/.config" : std::string();
}

std::optional<UserKey> storedKey(uid_t user, const std::string& base) {
    if (base.empty())
        return std::nullopt;
    // The folders above are the user's own affair; the one holding the key is checked.
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    const int parent = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return std::nullopt;
    const int folder = privateFolder(parent, "tavo", user);
    ::close(parent);
    if (folder < 0)
        return std::nullopt;
    std::optional<UserKey> key = readKey(folder, user);
    struct stat st {};
    // Only a missing name leads to a new key. A file that is there but was refused, or a dangling
    // link, is left as it is, and the caller gets nothing.
    if (!key && ::fstatat(folder, "journal-key", &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        key = makeKey(folder, user);
    ::close(folder);
    return key;
}

} // namespace

std::string hex16(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::optional<std::uint64_t> fromHex16(std::string_view digits) {
    if (digits.size() != 16)
        return std::nullopt;
    std::uint64_t v = 0;
    for (const char c : digits) {
        // Upper-case digits are refused, so each number has just one accepted text.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

std::uint64_t sipHash(const UserKey& key, std::string_view bytes) {
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
               key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8)
        s.take(littleEndian(p + i, 8));
    // The last word holds the length's low 8 bits on top and the 0 to 7 leftover bytes below, so
    // the two never overlap. For 19 bytes, two whole words go first, then 19 << 56 with the last
    // three bytes. It is taken even when nothing is left over.
    s.take((static_cast<std::uint64_t>(bytes.size()) << 56) |
           littleEndian(p + whole, bytes.size() - whole));
    s.v2 ^= 0xff;
    s.rounds(4);
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

UserKey userKey() {
    static std::mutex lock;
    static std::optional<std::pair<uid_t, std::string>> owner;
    static UserKey key;
    // Held through the file work too, so threads that ask at the same time wait and get the same
    // key.
    const std::lock_guard<std::mutex> hold(lock);
    const uid_t user = ::geteuid();
    std::string base = configFolder(user);
    // A fallback key is remembered like a stored one: the file is not tried again until the user
    // or folder changes.
    if (!owner || owner->first != user || owner->second != base) {
        std::optional<UserKey> k = storedKey(user, base);
        if (!k)
            k = randomKey();
        // Without the system's randomness either: a key of this run from its time and process,
        // which no later run shares.
        key = k ? *k
                : UserKey{static_cast<std::uint64_t>(::getpid()) * 0x9e3779b97f4a7c15ull,
                          static_cast<std::uint64_t>(::time(nullptr)) ^ 0xc2b2ae3d27d4eb4full};
        owner.emplace(user, std::move(base));
    }
    return key;
}

} // namespace rt::detail
