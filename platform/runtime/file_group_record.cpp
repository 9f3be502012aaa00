// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_group_record.h"

#include "folder_walk.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace rt::detail {
namespace {

// Turns a group record into text and back, and does the same for the names of record files. The
// text has two parts: begunText writes the member count and a line for each member, and commitText
// adds a stamp for each member and a checksum that covers both parts. parseRecord walks the text
// once with Reader. A bad first part gives no record at all, while a bad second part gives a
// record that is not committed. Writers and reader share the words below, so a change to the
// format must be made on both sides.
constexpr std::string_view Header = "file group 3\n";
constexpr std::string_view MadeWord = "made ";
constexpr std::string_view CheckWord = "check ";
constexpr std::string_view NoneWord = "none";
constexpr std::string_view SumWord = " sum ";

std::string stampText(const Stamp& s) {
    return std::to_string(s.size) + " " + std::to_string(s.sec) + " " + std::to_string(s.nsec);
}

// Reads a record's text strictly, piece by piece.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}
    // Moves on only where the word matches, so a caller can try one word and then read something
    // else from the same place.
    bool literal(std::string_view w) {
        if (s_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    std::optional<std::uint64_t> number() {
        std::uint64_t v = 0;
        const std::size_t from = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
            const auto d = static_cast<std::uint64_t>(s_[at_++] - '0');
            // The first test refuses a digit that would overflow before it is added. The second
            // refuses a leading zero: "0" passes, "07" stops at its second digit.
            if (v > (UINT64_MAX - d) / 10 || (at_ - from > 1 && s_[from] == '0'))
                return std::nullopt;
            v = v * 10 + d;
        }
        return at_ > from ? std::optional(v) : std::nullopt;
    }
    std::optional<Stamp> stamp() {
        Stamp s;
        const std::optional<std::uint64_t> size = number();
        if (!size || !literal(" "))
            return std::nullopt;
        const bool negative = literal("-");
        const std::optional<std::uint64_t> sec = number();
        // Kept to INT64_MAX so that the value fits the signed type and can be negated below.
        if (!sec || *sec > static_cast<std::uint64_t>(INT64_MAX) || !literal(" "))
            return std::nullopt;
        const std::optional<std::uint64_t> nsec = number();
        if (!nsec || *nsec > 999'999'999)
            return std::nullopt;
        s.size = *size;
        s.sec = negative ? -static_cast<std::int64_t>(*sec) : static_cast<std::int64_t>(*sec);
        s.nsec = static_cast<long>(*nsec);
        return s;
    }
    // A length, a blank and that many bytes.
    std::optional<std::string_view> counted() {
        const std::optional<std::uint64_t> n = number();
        // Compared with what is left rather than added to the position, so a huge length cannot
        // wrap round.
        if (!n || !literal(" ") || *n > s_.size() - at_)
            return std::nullopt;
        const std::string_view out = s_.substr(at_, static_cast<std::size_t>(*n));
        at_ += out.size();
        return out;
    }
    std::optional<std::uint64_t> hex() {
        // Takes exactly 16 lower-case digits, the sum's fixed width: "00000000000000ff" gives 255.
        if (s_.size() - at_ < 16)
            return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 16; ++i) {
            const char c = s_[at_ + i];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return std::nullopt;
            v = v << 4 | static_cast<std::uint64_t>(d);
        }
        at_ += 16;
        return v;
    }
    std::size_t at() const { return at_; }
    bool atEnd() const { return at_ == s_.size(); }

  private:
    std::string_view s_;
    std::size_t at_ = 0;
};

// Where a link's file lies: a plain name of the record's folder, or an absolute path whose last
// part is a plain name.
bool isFileText(std::string_view file) {
    if (file.empty() || file[0] != '/')
        return isPlainName(file);
    const std::size_t slash = file.rfind('/');
    // The whole path is searched for a zero byte, since isPlainName sees only what follows the
    // last slash.
    return file.find('\0') == std::string_view::npos && isPlainName(file.substr(slash + 1));
}

} // namespace

std::string recordName(const std::string& suffix) {
    return std::string(RecordPrefix) + suffix;
}

std::optional<RecordName> parseRecordName(std::string_view name) {
    if (!name.starts_with(RecordPrefix))
        return std::nullopt;
    name.remove_prefix(RecordPrefix.size());
    // substr stops at the end of a short name, so the length test below is what refuses a suffix
    // cut short.
    const std::string_view suffix = name.substr(0, SuffixLength);
    const std::string_view ending = name.substr(suffix.size());
    const bool letters = std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (suffix.size() != SuffixLength || !letters || (!ending.empty() && ending != ToldEnding))
        return std::nullopt;
    return RecordName{std::string(suffix), !ending.empty()};
}

// A new file "a.txt" with an empty file text gives "5 a.txt 0  none": the two blanks stand round
// the empty text. The lengths let a name hold blanks.
std::string begunText(const GroupRecord& r) {
    std::string s(Header);
    s += std::to_string(r.members.size());
    s += '\n';
    for (const RecordMember& m : r.members) {
        s += std::to_string(m.name.size());
        s += ' ';
        s += m.name;
        s += ' ';
        s += std::to_string(m.file.size());
        s += ' ';
        s += m.file;
        s += ' ';
        if (!m.was) {
            s += NoneWord;
        } else {
            s += stampText(*m.was);
            if (m.wasSum) {
                s += SumWord;
                s += hex16(*m.wasSum);
            }
        }
        s += '\n';
    }
    return s;
}

// `begun` must be the very bytes that stand before this part, because their checksum is the
// starting value for the sum over the "made" lines.
std::string commitText(std::string_view begun, const GroupRecord& r) {
    std::string s;
    for (const RecordMember& m : r.members)
        s += std::string(MadeWord) + stampText(m.made) + "\n";
    const std::uint64_t sum = checksum(s, checksum(begun));
    return s + std::string(CheckWord) + hex16(sum) + "\n";
}

std::optional<GroupRecord> parseRecord(std::string_view text) {
    if (text.size() > MaxRecordBytes)
        return std::nullopt;
    Reader r(text);
    const std::optional<std::uint64_t> count = r.literal(Header) ? r.number() : std::nullopt;
    if (!count || *count == 0 || !r.literal("\n"))
        return std::nullopt;
    GroupRecord out;
    // Read where nothing can be trusted: no more places than the text could name. A few names
    // are told apart one by one; many, through sets.
    constexpr std::uint64_t FewNames = 8;
    std::unordered_set<std::string_view> names, targets;
    if (*count > FewNames) {
        // The count is only a claim, so the text's size bounds the memory set aside: a count of
        // 1000000 in a text of 400 bytes reserves 100 places.
        names.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*count, text.size() / 4)));
        targets.reserve(names.bucket_count());
    }
    // The sets hold views into `text`, which outlives them. The short way compares with the
    // members already in `out`, so a member is pushed only after this check.
    const auto once = [&](std::string_view name, std::string_view target) {
        if (*count > FewNames)
            return names.insert(name).second && targets.insert(target).second;
        return std::none_of(out.members.begin(), out.members.end(), [&](const RecordMember& m) {
            return m.name == name || m.target() == target;
        });
    };
    for (std::uint64_t i = 0; i < *count; ++i) {
        RecordMember m;
        const std::optional<std::string_view> name = r.counted();
        const std::optional<std::string_view> file =
            name && r.literal(" ") ? r.counted() : std::nullopt;
        if (!file || !isPlainName(*name) || (!file->empty() && !isFileText(*file)) ||
            !r.literal(" "))
            return std::nullopt;
        // A failed match leaves the position alone, so the stamp is read from the same place.
        if (!r.literal(NoneWord)) {
            m.was = r.stamp();
            if (!m.was)
                return std::nullopt;
            // The sum may be left out, but once its word is there 16 digits must follow.
            if (r.literal(SumWord) && !(m.wasSum = r.hex()))
                return std::nullopt;
        }
        // Each name and each file once: a record of two names for one file is no save's.
        if (!r.literal("\n") || !once(*name, file->empty() ? *name : *file))
            return std::nullopt;
        m.name = std::string(*name);
        m.file = std::string(*file);
        out.members.push_back(std::move(m));
    }
    const std::size_t begun = r.at();
    // Anything short of a whole commit part is a save that never committed.
    const auto uncommitted = [&out, &text, begun] {
        // Some stamps may have been read before the failure, so all are cleared.
        for (RecordMember& m : out.members)
            m.made = {};
        // A text that ends right after the member lines is merely begun; even one byte more makes
        // it torn.
        out.torn = text.size() > begun;
        return out;
    };
    // The "made" lines carry no names and are matched to members by order alone.
    for (RecordMember& m : out.members) {
        const std::optional<Stamp> made = r.literal(MadeWord) ? r.stamp() : std::nullopt;
        if (!made || !r.literal("\n"))
            return uncommitted();
        m.made = *made;
    }
    const std::size_t check = r.at();
    // Chained as in commitText, over everything before the check word.
    const std::uint64_t sum =
        checksum(text.substr(begun, check - begun), checksum(text.substr(0, begun)));
    const std::optional<std::uint64_t> said = r.literal(CheckWord) ? r.hex() : std::nullopt;
    // Bytes after the final newline also make the record uncommitted, even where the sum agrees.
    if (!said || *said != sum || !r.literal("\n") || !r.atEnd())
        return uncommitted();
    out.committed = true;
    return out;
}

} // namespace rt::detail
