// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a survey data file or a prediction file into a table that replaces the loaded
// one only when the whole file was read; the label clean-up of logged columns.
#pragma once
#include "runtime/outcome.h"
#include "mapper/data/table.h"
#include "runtime/files.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mapper {

// The last three characters of the path must be exactly "svy" (survey) or "prd"
// (prediction), lower case.
bool extensionFits(InputKind kind, const std::string& path);

// Cuts a label to its first 16 characters.
void Label_Len(std::string& label);
// The characters of a label (UTF-8 code points), counted as the cut counts them.
std::size_t labelLength(std::string_view label);

// Drops log notation from the first count labels: "ln(x)" -> "x", "lnx" -> "x",
// "log(x)" -> "x" (the first rule that applies). True when a label changed.
bool FixLabelLogs(std::vector<std::string>& labels, int count);

// What the import tells the user about the labels once the data are in.
enum class LabelNote {
    None,         // box clear, or logged labels cleaned
    AdjustByHand, // back-transformed, but no label carried log notation
    NotLogged,    // box ticked, but the file's values are not logs
};

struct ImportedFile {
    InputKind kind = InputKind::Survey;
    std::string typeLetter;
    std::string scaleTag;
    bool transect = false;
    int rows = 0, cols = 0;
    std::vector<std::string> labels; // cut to 16 characters, log notation cleaned if asked
    DataMatrix data;                 // X, Y, values (back-transformed if asked)
    std::vector<int> siteIds, lineNums, designCodes;
    LabelNote note = LabelNote::None;
    bool labelsFixed = false;
    bool logScale = false;
};

// message: the system's wording of the failure.
struct [[nodiscard]] ImportResult : rt::Outcome {
    // A prediction file of more than 32767 sites or with a site ID above 32767: more than
    // the 16-bit fields of the map program's format hold.
    bool siteLimit = false;
    ImportedFile file;
};

// Reads the whole file; on any failure nothing is returned but the error.
// progress is told the records read after every hundredth.
ImportResult readImportFile(InputKind kind, const rt::Path& path, bool backTransform,
                            const std::function<void(int)>& progress = {});

// Puts a read file into the shared table: what a file of its kind does not carry stays
// (a prediction file keeps the design codes and signal count, a grid file the line count).
void commitImport(MapData& data, ImportedFile&& file);

} // namespace mapper
