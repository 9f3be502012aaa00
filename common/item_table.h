// SPDX-License-Identifier: GPL-3.0-or-later
// The item-by-item reading of the survey data and prediction files as the map program takes
// them: items separated by commas, blanks or line ends, quoted strings lose their quotes, and
// a record is the next run of items whatever the lines, but no line holds more than one
// record's items; and the line rule of readers whose records may share a line.
#pragma once
#include "runtime/files.h"
#include "runtime/outcome.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// How a reader takes a file's site count and the site ID and row number of each record.
enum class IdFields {
    // As the map program keeps them: 16-bit whole numbers, halves rounded to even.
    Int16,
    // As the calibration program's own steps read its prediction files: a 32-bit count, and
    // IDs and row numbers as the file holds them, fractions and values past 32,767 included.
    AsHeld,
};

struct ItemTableLayout {
    int headerStrings = 2; // string items after the two counts (type letter first)
    int leadInts = 2;      // ID fields of a grid record before X and Y
    IdFields ids = IdFields::Int16;
};

// Told the number of records read after every hundredth record.
using ReadProgress = std::function<void(int)>;

struct ItemTable {
    int numSites = 0;
    int numCols = 0;
    std::vector<std::string> strings; // the header's string items, type letter first
    std::vector<std::string> labels;
    // Fields of each record in file order: the ID fields (a transect record has one more,
    // the line number, second), X, Y, then the values.
    std::vector<std::vector<double>> records;
};

struct [[nodiscard]] ItemTableResult : rt::Outcome {
    // message: the system's wording of the failure ("Input past end of file", "Overflow", ...),
    // for an item that is not a number followed by its line and text, or a sentence of its own
    // for a header this program cannot take or a line that holds more than a record.
    // The failure was a site count or a site ID above 32767, the most the 16-bit fields of
    // the format hold (message is then "Overflow").
    bool siteLimit = false;
    ItemTable table;
};

// Case-blind "G"/"T"; any other letter is refused.
bool isGridLetter(const std::string& letter);
bool isTransectLetter(const std::string& letter);

// Reads the whole table or nothing. The counts must be whole numbers (16-bit, or a 32-bit site
// count with IdFields::AsHeld), the sites at least 1 and the columns 1 to 10 (the map program's
// ten column places); with IdFields::Int16 the ID fields must fit 16 bits; a line on which two
// records begin (a decimal comma splits a number in two) is refused by its number, as is an item
// that is not a number; lines after the last record's are ignored.
ItemTableResult readItemTable(std::string bytes, const ItemTableLayout& layout,
                              const ReadProgress& progress = {});
// readItemTable over a file of at most maxBytes; a larger one is refused before it is read.
ItemTableResult readItemTableFile(const rt::Path& file, std::size_t maxBytes,
                                  const ItemTableLayout& layout, const ReadProgress& progress = {});

// For a file whose records are the next runs of `fields` number items wherever the lines
// break, and may both share a line and run on into the next one. What is refused is a record
// that begins on a line after another record and runs on past it: that line holds more items
// than whole records (a decimal comma splits a number in two), and every later record would
// take its items one place along.
class SharedLineRecords {
  public:
    SharedLineRecords(rt::TextReader& in, int fields) : in_(in), fields_(fields) {}
    // Told after each number item read, with its place in its record (0 first): the line to
    // refuse, else 0.
    std::size_t item(int field);
    // rt::lineItemsRefusal() for the line item() or trailingItems() gave.
    std::string message(std::size_t line) const;
    // What trailingItems() reads: every item after the last record, a part record at the end
    // of a later line left to the reader to tell of; or only the items on the last record's
    // line. Either way the items on the last record's line must be whole records: a decimal
    // comma there splits a number of the last record as it would any other.
    enum class Trailing { ToTheEnd, OnLastRecordsLine };
    // Reads the items after the last record, taken as records of their own, and counts them;
    // nullopt with *line set when one begins on a line after another record and runs past it,
    // or when the file ends inside one begun on the last record's line.
    std::optional<int> trailingItems(std::size_t* line, Trailing read);

  private:
    rt::TextReader& in_;
    int fields_;
    std::size_t sharedLine_ = 0; // the line the current record began on after another, else 0
    std::size_t recordLine_ = 0; // the line the current record began on
    std::string_view sharedText_;
};

} // namespace common
