// SPDX-License-Identifier: GPL-3.0-or-later
// The two forms in which profile data reach the calibration program: the program's own
// saved profile data file (.pro: header, labels, units, flags, one line per row) and the
// user's raw file (bare numbers whose layout a format sheet describes), with the two rules
// a raw file must pass before it is accepted.
#pragma once
#include "runtime/outcome.h"
#include "doreridoz/data/profile.h"
#include "runtime/files.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace doreridoz {

// A profile with the facts its file header holds besides the data.
struct ProfileFile {
    ProfileType type = ProfileType::None;
    int sites = 0;    // S
    int depths = 0;   // D, per site
    ProfileData data; // S x D rows, site-major; one label and one unit per column
};

// Limits of both file forms. Counts are 16-bit in the files; these keep every product and
// count inside that range.
inline constexpr int MaxProfileRows = 32767; // S x D
inline constexpr int MaxRawColumns = 10;     // before validation may append two more

// The largest files the readers take in. A saved row holds at most 12 values of at most 26
// characters with their blanks, 312 bytes, and 32,767 rows come to 10.2 MB; a raw row's 10
// items may carry any spacing a spreadsheet gives them. Either limit leaves three times the
// fullest file.
inline constexpr std::size_t MaxProFileBytes = std::size_t{32} << 20;
inline constexpr std::size_t MaxRawProfileFileBytes = std::size_t{32} << 20;

// Messages, exactly as the user sees them; lines joined by "\n".
inline constexpr const char* proBadHeaderMessage =
    "Error!  Specified data file has invalid header records!";
inline constexpr const char* proCorruptedMessage =
    "Error!  Specified Profile data file appears to be corrupted!";
inline constexpr const char* rawFormatUndefinedMessage =
    "Error. You have not yet defined your input file format.";
inline constexpr const char* rawNonNumericMessage =
    "Fatal Error! Non-numeric input data detected in input file.";
inline constexpr const char* rawPrematureEndMessage =
    "Fatal Error! Premature end to input records encountered.";
inline constexpr const char* notSortedMessage =
    "Error! The input profile data file is not properly sorted.";
inline constexpr const char* inconsistentDepthsMessage =
    "Error! The input profile data file contains inconsistent depth level information.";
// The refusal of a column label or unit where it is typed (the format sheets, the data editor):
// the saved file holds it between double quotes on one line, and the response name and the
// prediction files' labels are made from it.
inline constexpr const char* columnNameRefusedMessage =
    "Error!  A column label or unit can not hold a double quote (\") or a line break.\n"
    "Please re-enter this label or unit...";
// The second box after either rule break (shown without a beep).
inline constexpr const char* rejectedFileNote =
    "The TAVO-Doreridoz program can not accept files which are\n"
    "not properly sorted and/or contain inconsistent depth level\n"
    "information.  Please correct these errors before attempting\n"
    "to import this file again.";

// Called with each row number (1-based) before the row is read or written, for the
// progress label.
using RowProgress = std::function<void(int row)>;

// ---- Saved profile data file (.pro) ----

enum class ProReadStatus {
    Loaded,
    CannotOpen, // message "Error! " + the system's text
    BadHeader,  // the type item is not exactly "vuze" or "genc": proBadHeaderMessage
    Corrupted,  // anything else: proCorruptedMessage
};

struct [[nodiscard]] ProReadResult : rt::Outcome {
    ProReadStatus status = ProReadStatus::Corrupted;
    ProfileFile file;     // empty unless ok
    int ignoredItems = 0; // items after the last record, read past
};

// The warning for a file read with items left over after its last record.
std::string rawIgnoredItemsMessage(int count);

// Reads a saved profile data file. Line 1 holds the type and S, D, C; lines 2 and 3 C
// labels and C units; line 4 the four flags; then S x D lines of C numbers. Blank lines are
// skipped; anything else out of place (a line with too few or too many items, a count that
// is not a whole number within the limits, C outside 2..12, D above MaxProfileDepths, data
// after the last row) makes the file corrupted.
ProReadResult readProFile(const rt::Path& path, const RowProgress& progress = {});
ProReadResult readProText(std::string bytes, const RowProgress& progress = {});

// Why the profile cannot be saved as it stands; "" when it can. Checks the type, the
// counts and their limits, the shape of the data, labels and units free of double quotes
// and line ends, flags within 16 bits, and finite values.
std::string proSaveProblem(const ProfileFile& f);

// The exact bytes of the file (CR LF line ends): the header items, quoted labels and units,
// the flags, then each row's values rounded to at most five decimals and printed as
// numbers with three blanks after each but the last: " 101     15     4.52    -.5     1E-05 ".
// nullopt when proSaveProblem() is not empty.
std::optional<std::string> proFileText(const ProfileFile& f, const RowProgress& progress = {});

struct [[nodiscard]] ProWriteResult : rt::Outcome {

};

// How a window saves one file of a project (forms::saveFile: asked of another program's file,
// under the folder's lock); none: rt::replaceFile.
using SaveOne = std::function<rt::SysError(const rt::Path&, std::string_view)>;
// Saves the file whole or not at all: an existing file is replaced only once every byte
// has been written.
ProWriteResult writeProFile(const rt::Path& path, const ProfileFile& f,
                            const RowProgress& progress = {}, const SaveOne& save = {});

// ---- Raw profile data file ----

// What a format sheet hands over for a raw file.
struct RawProfileFormat {
    ProfileType type = ProfileType::None;
    int sites = 0;   // 1 or more
    int depths = 0;  // 1..MaxProfileDepths
    int columns = 0; // 2..MaxRawColumns: site ID, depth, then the variables
    // VUZE: the four flags from the sheet. Generic: the flags held until now, carried over
    // unchanged (they mean nothing for Generic data).
    ProfileFlags flags;
    // As the sheet wrote them; cut or padded with "" to the column count.
    std::vector<std::string> labels;
    std::vector<std::string> units;
};

struct [[nodiscard]] RawReadResult : rt::Outcome {
    bool unreadable = false; // the file could not be read at all (missing, too large, ...)
    bool beep = false;       // every failure of a raw read is announced with a beep
    ProfileFile file;        // empty unless ok
    int ignoredItems = 0;    // items after the last record, read past
};

// The warning for a file read with items left over after its last record.
std::string rawIgnoredItemsMessage(int count);

// Reads S x D records of C numbers item by item: items are separated by commas, blanks or
// line ends, and a record may run on into the next line or share a line with whole records;
// a record that begins on a line after another and runs past it is refused naming that line
// (common::SharedLineRecords). An empty item between two commas reads as 0. Items after the
// last record are ignored and counted in ignoredItems, but those on the last record's own line
// must be whole records. An item that is not a number is refused naming its line. The sort and
// depth rules are not applied here.
RawReadResult readRawProfileFile(const rt::Path& path, const RawProfileFormat& format,
                                 const RowProgress& progress = {});
RawReadResult readRawProfileText(std::string bytes, const RawProfileFormat& format,
                                 const RowProgress& progress = {});

// message: notSortedMessage when the sort rule is broken (whatever the depth rule says), else
// inconsistentDepthsMessage, "" when ok; rejectedFileNote follows either.
struct [[nodiscard]] ProfileRuleCheck : rt::Outcome {
    bool notSorted = false;
    bool inconsistentDepths = false;
};

// The acceptance rules of a raw file. Sorting: within each site's block of D rows, the
// site IDs (rounded to whole numbers, halves to even) are equal and the absolute depth
// grows strictly; blocks are not compared with each other. Depth levels: every site's d-th
// depth equals the first site's d-th depth within 1e-6. Data of another shape than
// sites x depths rows of at least two values count as not sorted.
ProfileRuleCheck checkProfileRules(const ProfileData& data, int sites, int depths);

} // namespace doreridoz
