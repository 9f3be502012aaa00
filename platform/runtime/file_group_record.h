// SPDX-License-Identifier: GPL-3.0-or-later
// The record a save of a group of files leaves in its folder while it works: its text, written
// and read, and nothing else (no file is touched here).
#pragma once
#include "file_identity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace rt::detail {

struct RecordMember {
    std::string name; // a plain name of the record's folder, as the program gave it
    // Where its new contents go where the name was a link: a plain name of the same folder, or
    // the absolute path of a file in another folder (told of, never acted on); empty otherwise.
    std::string file;
    std::optional<Stamp> was; // the file when the save began; none where there was none
    Stamp made;               // the save's new file (a committed record's only)
    // The checksum of what the file held when the save began, where its time told too little
    // (a disk that keeps no finer time than a millisecond, and a file written just before).
    std::optional<std::uint64_t> wasSum = std::nullopt;
    const std::string& target() const { return file.empty() ? name : file; }
    bool elsewhere() const { return !file.empty() && file[0] == '/'; }
};
struct GroupRecord {
    std::vector<RecordMember> members;
    bool committed = false;
    // Not committed, but with more than the begun text: a commit cut off by a power cut before it
    // reached the disk, or a record damaged since.
    bool torn = false;
};

// A record is named ".filegroup." and six letters or digits (the suffix its save's hidden
// files share), and ".told" after that once the user has heard it could not be finished.
inline constexpr std::string_view RecordPrefix = ".filegroup.";
inline constexpr std::string_view ToldEnding = ".told";
// Far beyond a group of a few files; a larger file is no record.
inline constexpr std::size_t MaxRecordBytes = std::size_t{1} << 20;
std::string recordName(const std::string& suffix);
struct RecordName {
    std::string suffix;
    bool told = false;
};
std::optional<RecordName> parseRecordName(std::string_view name);

// The text written when a save begins: each file's name and what it was.
std::string begunText(const GroupRecord& r);
// What the commit appends to the begun text: what each file became, and a line with the
// checksum of everything before it.
std::string commitText(std::string_view begun, const GroupRecord& r);
// Reads a record strictly: nullopt for anything begunText did not write (a name with a "/", a
// name or a file twice, a text larger than MaxRecordBytes). A text whose commit part is missing,
// torn or damaged is the record of a save that never committed.
std::optional<GroupRecord> parseRecord(std::string_view text);

} // namespace rt::detail
