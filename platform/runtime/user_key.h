// SPDX-License-Identifier: GPL-3.0-or-later
// A seal only this user's programs can make: a keyed checksum under a key of the user's own, kept
// outside every project folder. A record a program leaves in a project folder (a group's journal)
// carries it, so that a record copied in with an archive, or written by anyone else, is never
// taken for one of this user's programs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt::detail {

struct UserKey {
    std::uint64_t k0 = 0, k1 = 0;
};

// SipHash-2-4 of bytes under key: a keyed checksum no one without the key can forge.
std::uint64_t sipHash(const UserKey& key, std::string_view bytes);

// The running user's key: read from $XDG_CONFIG_HOME/tavo/journal-key (by default
// ~/.config/tavo/journal-key), made there at the first use. Only a key file of the user's own
// that no one else may read or write, in a folder no one else may write, is taken. Where there
// is none to be had (no home folder, a home that cannot be written), a key of this run alone
// serves: its records are this run's to put right, and any later run tells of them instead.
// Asked again after the process changed its user or its settings folder, it answers for them.
UserKey userKey();

// A 64-bit number as the records write it, 16 lower-case hex digits, and read back: nothing else
// is taken for one.
std::string hex16(std::uint64_t v);
std::optional<std::uint64_t> fromHex16(std::string_view digits);

// The seal of a record under the running user's key.
inline std::uint64_t seal(std::string_view bytes) {
    return sipHash(userKey(), bytes);
}

} // namespace rt::detail
