// SPDX-License-Identifier: GPL-3.0-or-later
// The survey data file "<FID>data.svy": how the design program hands a designed survey to
// the calibration and map programs. Header line, label line, then one record per site.
#pragma once
#include "item_table.h"
#include "runtime/files.h"
#include "runtime/outcome.h"

#include <string>
#include <vector>

namespace common {

struct SvyFile {
    int numSites = 0;
    int numDataCols = 2;             // signal and score columns: 4 with two signals, 2 with one
    std::string typeLetter;          // "T" transect, "G" grid
    std::string scaleTag;            // "log" when the signals are natural logs, else "none"
    std::vector<std::string> labels; // s1[, s2], "1st-PCS"[, "2nd-PCS"]
    std::vector<std::vector<double>> records; // fields of each record in file order
};

// Fields per record for a type letter and column count: G 2 -> 6, G 4 -> 8, T 2 -> 7,
// T 4 -> 9; 0 for any other combination (no such file is written or read).
int svyFieldCount(const std::string& typeLetter, int numDataCols);

// The exact bytes of the file: the header as write-type items (1234,4,"T","log"), the
// quoted labels, each record as print number items with two further blanks between
// fields, every line ended by CR LF, nothing after the last record. The labels come from the
// signal label boxes, which take only what rt::quotable() lets through.
std::string svyText(const SvyFile& f);

// The largest survey data file the readers take in. A record holds at most 15 fields (site,
// line, status, X, Y and ten values) of at most 26 characters with their blanks, 390 bytes; the
// 32,767 records of a full survey come to 12.8 MB, and the limit leaves more than twice that for
// hand-edited spacing.
inline constexpr std::size_t MaxSvyFileBytes = std::size_t{32} << 20;

enum class SvyReadStatus {
    Loaded = 0,
    TypeRefused = 1, // the type letter is neither "T" nor "G": a survey already loaded stays
    ReadFailed = 2,  // anything else: the caller drops any survey it held
};

// message: "" when ok; see svyCorruptMessage and the reader's own wording.
struct [[nodiscard]] SvyReadResult : rt::Outcome {
    SvyReadStatus status = SvyReadStatus::ReadFailed;
    SvyFile file; // empty unless ok
};

// The message of a refused type letter.
inline constexpr const char* svyCorruptMessage =
    "Fatal Error! Corrupted input survey (*.svy) file!";

// Reads a whole survey data file. Never half-read: on any failure ok is false and file is
// empty. Each record must stand on its own line with exactly the fields of its layout;
// data after the last promised record are refused as well.
SvyReadResult readSvyFile(const rt::Path& file);
SvyReadResult readSvyText(std::string bytes);

// The map program's reading of a survey data file: item by item as readItemTable() reads,
// "g" and "t" taken as "G" and "T", 1 to 10 columns. Each record's fields are the site ID,
// for a transect file the line number, the status code, X, Y and the values.
ItemTableResult readSvyItems(const rt::Path& file, const ReadProgress& progress = {});

// The field ID code of a survey data file path: the 4 characters in front of the closing
// "data.svy", i.e. the first 4 of the path's last 12 characters (the first 4 of a shorter
// path).
std::string svyFieldId(const std::string& path);

} // namespace common
