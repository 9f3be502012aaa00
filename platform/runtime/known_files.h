// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the file operations only: what this program knows of the files it did not write itself
// (those, the memory of its own writes answers for): the files it read, the files the user chose
// to replace and those that stood when it set its project, by absolute name. Reads are kept for
// the files read last (overwrite_guard.h: KeptReads).
#pragma once
#include "file_proof.h"
#include "path.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rt::detail {

// What is remembered of a file: the proof of what it held (file_proof.h).
struct Remembered {
    FileProof proof;
    bool disturbed = false; // written while this program read it: never the file as read
    bool absent = false;    // no file stood under the name
};

enum class Source { Read, Chosen, Agreed, NotAgreed };

struct Entry {
    Remembered known;
    Source source = Source::Read;
    std::uint64_t readOrder = 0; // a read's place among the reads kept, 0 for any other
};

// The name a file is known by: absolute and without dots, so that two spellings of one path meet.
std::string knownName(const Path& p);
// Keeps what is known of a name in place of what was (none: forgets it).
void keep(const Path& p, std::optional<Remembered> known, Source source);

// What is known of a name, by its key: its own entry, else, where a disk ignoring case gave the
// file of a name spelt otherwise, that name's entry (the same file under a name of the same
// letters); and whether a project set over its folder covers it.
struct Knowledge {
    std::optional<Entry> entry;
    std::string key;
    bool set = false;
    // Found under a name spelt otherwise, whose file the disk numbers apart (foundByCase).
    std::optional<Look> byCase;
};
Knowledge knowledgeOf(const Path& p, const Look& now);

// Keeps what a judgement learnt of an entry (a look its bytes proved), where it still stands as
// the judgement found it.
void learnt(const std::string& key, const FileProof& was, const Remembered& known);

// A project set over a folder's names of a (folded) prefix: what was known of them gives way to
// `taken`, those `kept` aside, and a file of them made later is another program's.
void takeAsFound(const Path& folder, const std::string& foldedPrefix,
                 std::vector<std::pair<std::string, Entry>> taken,
                 const std::set<std::string>& kept);

// How many reads are kept (KeptReads of overwrite_guard.h).
constexpr std::size_t KeptReadCount = 4096;
// Forgets every file and folder known; how many files are known.
void forgetKnownFiles();
std::size_t knownFileCount();

} // namespace rt::detail
