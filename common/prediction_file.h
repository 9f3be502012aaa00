// SPDX-License-Identifier: GPL-3.0-or-later
// The prediction file ".prd": how the calibration program hands the predicted values of
// every survey site to the map program. A header line, a label line, one record per site.
#pragma once
#include "item_table.h"
#include "runtime/files.h"
#include "runtime/outcome.h"

#include <string>
#include <vector>

namespace common {

// The writer takes site IDs and row numbers as the survey holds them, fractions included; the
// reader gives them as the map program reads them, rounded to 16-bit whole numbers, unless told
// to take them as the file holds them (IdFields::AsHeld).
struct PrdRecord {
    double siteId = 0;
    double line = 0; // transect row number; unused in a grid file
    double x = 0, y = 0;
    std::vector<double> values;
};

struct PrdFile {
    int numSites = 0;             // the header's count; the writer uses it as given
    std::string typeLetter = "G"; // "G" grid or "T" transect ("g"/"t" read as well)
    std::string responseName;
    std::string scaleTag = "none"; // "log" when the values are natural logs
    std::vector<std::string> labels;
    std::vector<PrdRecord> records;
};

// The bytes of a prediction or variance file, or why there are none: the readers would not
// take them back.
struct [[nodiscard]] PrdFileText : rt::Outcome {
    std::string bytes; // empty unless ok
};

// Why the file cannot be written so that the readers take it back, as a sentence naming the
// text; "" when it can. The type letter, the response name, the scale tag and the labels stand
// between double quotes, so none of them may hold a double quote or a line break
// (rt::quotable).
std::string prdSaveProblem(const PrdFile& f);

// The exact bytes: header and labels as write-type items, then per site tab to column 3,
// the site ID [, the row], X and Y as print numbers and each value as "0.0000", every field
// after two blanks and two blanks before the CR LF. Nothing when prdSaveProblem() is not
// empty: the message is its text.
PrdFileText prdText(const PrdFile& f);
// The header and label lines alone, for writers whose site lines have their own spacing;
// refused as prdText() is.
PrdFileText prdHeaderText(const PrdFile& f);

// The largest prediction file the readers take in. A record holds at most 15 fields (site,
// row, X, Y and ten values) of at most 26 characters with their blanks, 390 bytes; the 32,767
// sites of a full survey come to 12.8 MB, and the limit leaves more than twice that.
inline constexpr std::size_t MaxPrdFileBytes = std::size_t{32} << 20;

// message: the system's wording of the failure, "" when ok.
struct [[nodiscard]] PrdReadResult : rt::Outcome {
    bool siteLimit = false; // as ItemTableResult::siteLimit
    PrdFile file;           // empty unless ok
};

// Reads a whole prediction file item by item (a record may run over line ends, but no line holds
// more than one record's items), or nothing.
PrdReadResult readPrdText(std::string bytes, const ReadProgress& progress = {},
                          IdFields ids = IdFields::Int16);
PrdReadResult readPrdFile(const rt::Path& file, const ReadProgress& progress = {});

// The variance file ".var" beside a prediction file: the same header, the error mean square
// of each value column, and each site's prediction variance factor (the variance of a
// site's value in column k is its factor times errorMS[k]).
struct VarRecord {
    double siteId = 0;
    double factor = 0;
};

struct VarFile {
    int numSites = 0; // the header's count; the writer uses it as given
    std::string typeLetter = "G";
    std::string responseName;
    std::string scaleTag = "none";
    std::vector<double> errorMS; // one for each value column of the prediction file
    std::vector<VarRecord> records;
};

// As prdSaveProblem(), for the quoted items of a variance file's header.
std::string varSaveProblem(const VarFile& f);

// The exact bytes: the header and the error mean squares (each rounded to six decimals) as
// write-type items, then per site tab to column 3, the site ID as a print number, two blanks
// and the factor as "0.000000". Nothing when varSaveProblem() is not empty.
PrdFileText varText(const VarFile& f);

// The largest variance file the readers take in. A site's line holds its ID and one factor, at
// most 60 characters; 32,767 sites come to 2 MB, and the limit leaves twice that.
inline constexpr std::size_t MaxVarFileBytes = std::size_t{4} << 20;

// message: the system's wording of the failure, "" when ok.
struct [[nodiscard]] VarReadResult : rt::Outcome {
    VarFile file; // empty unless ok
};

// Reads a whole variance file, or nothing.
VarReadResult readVarText(std::string bytes);
VarReadResult readVarFile(const rt::Path& file);

} // namespace common
