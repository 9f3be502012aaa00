// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a delimited sensor file in one of eight fixed item layouts: items separated by
// commas, blanks or line ends, readings below the cut-off into the reject log, and the row
// numbers of the layouts that carry them checked before anything is committed.
#pragma once
#include "runtime/files.h"
#include "runtime/syserror.h"
#include "store.h"

#include <string>
#include <vector>

namespace quendle {

// The items of one record of a layout, in file order.
struct GenericLayout {
    bool hasSiteNum = false;
    bool hasEM2 = false;
    bool hasRow = false;
    int itemCount() const { return 3 + hasSiteNum + hasEM2 + hasRow; }
};
inline constexpr int GenericLayoutCount = 8;
// The largest delimited sensor file taken in. At most 32,767 records (the counts are 16-bit)
// of at most six items, 26 characters each with its separator: 5.1 MB, and the limit leaves
// three times that.
inline constexpr std::size_t MaxGenericFileBytes = std::size_t{16} << 20;
// Layouts 1 to 8 as the import window lists them; values outside are clamped.
GenericLayout genericLayout(int columnFormat);

struct [[nodiscard]] GenericImportResult {
    // ReadFailed: the input could not be opened, was larger than MaxGenericFileBytes
    // (OutOfMemory) or ended inside a record, or a count left the 16-bit range (error holds
    // the failure); ExtraItems: the items of line `line` go into other records' places (it holds
    // more items than the layout defines, or a decimal comma leaves its record short or long);
    // NotNumbers: every record holds an item that is not a number, the first `item` on line
    // `line`; LogFailed: the reject log could not be written (error holds the platform's
    // failure). Whichever, nothing was imported. For ExtraItems and NotNumbers, `message` is
    // the refusal naming the line and quoting it.
    enum Status { Ok, ReadFailed, LogFailed, ExtraItems, NotNumbers };
    Status status = ReadFailed;
    rt::SysError error = rt::SysError::None;
    int line = 0;
    std::string item;
    std::string message;
    int recordsRead = 0;
    int rejectCount() const { return recordsRead - static_cast<int>(sites.size()); }
    // Accepted records; the row column holds the row as read (1 for layouts without rows).
    std::vector<SiteRecord> sites;
    std::vector<double> siteNum; // as long as sites; 0 without a site-number item
    bool ok() const { return status == Ok; }
};

// Parses the whole file into the result and writes the reject log anew. The store is not
// touched. A record that holds an item that is not a number (or one beyond the range of a
// double) is rejected into the log, its such items as their texts, as is one with a reading
// below the cut-off; a file of no other records is refused. A record that is short of items
// takes them from the next line. A comma parts two items, but on a line of decimal commas
// (rt::decimalCommaLine: items apart by blanks or tabs, no decimal point, a comma between two
// digits) the number it stands in is one item that is not a number; a record that holds one
// must lie on its line, since there a comma may as well part two items. A line that holds more
// items than the layout defines, beyond those that finish a record the lines before left short,
// or on which such a record begins or ends, refuses the file: the items of its columns would be
// read into other columns of other records (a file with decimal commas splits each number in
// two).
GenericImportResult readGenericFile(const rt::Path& input, const rt::Path& errorLog, double cutoff,
                                    const GenericLayout& layout);

struct RowCheck {
    enum Status { Ok, FirstNotOne, NotSequential };
    Status status = Ok;
    int numRows = 0;
};
// Rounds the row numbers of the sites to whole numbers (halves to even) and checks that they
// start at 1 and step by 0 or 1. The sites keep the whole numbers the check saw, so the
// row windows, which count runs of equal numbers, see the rows the check accepted.
RowCheck checkGenericRows(std::vector<SiteRecord>& sites);

} // namespace quendle
