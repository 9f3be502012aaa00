// SPDX-License-Identifier: GPL-3.0-or-later
#include "generic_import.h"

#include "fixed_import.h"
#include "runtime/convert.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace quendle {

namespace {

// The store counts sites and records in 16 bits; the arrays start at 100 rows and grow by
// 100 when the last used row comes within 10 of the end, so the capacity is what meets the
// limit first.
constexpr int CountLimit = std::numeric_limits<std::int16_t>::max();
constexpr int FirstCapacity = 99;
constexpr int CapacityStep = 100;
constexpr int CapacityMargin = 10;

GenericImportResult failed(rt::SysError e) {
    GenericImportResult r;
    r.status = GenericImportResult::ReadFailed;
    r.error = e;
    return r;
}

GenericImportResult extraItems(std::size_t line) {
    GenericImportResult r;
    r.status = GenericImportResult::ExtraItems;
    // A file within MaxGenericFileBytes has fewer lines than an int counts.
    r.line = static_cast<int>(line);
    return r;
}

// Whether the items of a line stand apart by blanks or tabs rather than commas: a run of blanks
// stands between two items without a comma beside it. Quoted texts are passed over.
bool blankSeparated(std::string_view line) {
    // Most lines hold no blank or tab at all: two quick searches tell them.
    if (std::memchr(line.data(), ' ', line.size()) == nullptr &&
        std::memchr(line.data(), '\t', line.size()) == nullptr)
        return false;
    bool quoted = false;
    bool afterItem = false; // the last character outside quotes and blanks was no comma
    bool blanks = false;    // blanks since then
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == ' ' || c == '\t') {
            blanks = afterItem;
            continue;
        }
        if (blanks && c != ',')
            return true;
        afterItem = c != ',';
        blanks = false;
    }
    return false;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where a number with decimal commas that the reader split at them ends on its line: its
// last item read ends at `end`; each comma with digits on both sides on a line of blank
// separated items joins the next item to it. `end` itself when there is no such comma.
std::size_t decimalCommaEnd(std::string_view line, std::size_t end) {
    while (end + 1 < line.size() && end > 0 && line[end] == ',' && isDigit(line[end - 1]) &&
           isDigit(line[end + 1])) {
        end += 1;
        while (end < line.size() && line[end] != ',' && line[end] != ' ' && line[end] != '\t')
            ++end;
    }
    return end;
}

GenericImportResult notNumbers(std::size_t line, std::string_view item) {
    GenericImportResult r;
    r.status = GenericImportResult::NotNumbers;
    r.line = static_cast<int>(line);
    r.item = std::string(item);
    return r;
}

} // namespace

GenericLayout genericLayout(int columnFormat) {
    const int f = std::clamp(columnFormat, 1, GenericLayoutCount);
    GenericLayout l;
    l.hasRow = f >= 5;
    const int inGroup = (f - 1) % 4; // 0 site+EM2, 1 site, 2 EM2, 3 neither
    l.hasSiteNum = inGroup <= 1;
    l.hasEM2 = inGroup == 0 || inGroup == 2;
    return l;
}

GenericImportResult readGenericFile(const rt::Path& input, const rt::Path& errorLog, double cutoff,
                                    const GenericLayout& layout) {
    rt::SysError openError = rt::SysError::None;
    auto bytes = rt::readTextFile(input, MaxGenericFileBytes, &openError);
    if (!bytes)
        return failed(openError);

    GenericImportResult result;
    const int items = layout.itemCount();
    // Room for the records the file can hold (each item a character and its separator, at
    // most CountLimit records), so that the result is filled without being copied as it grows.
    const auto bound = std::min<std::size_t>(
        bytes->size() / (2 * static_cast<std::size_t>(items)) + 1, CountLimit);
    result.sites.reserve(bound);
    result.siteNum.reserve(bound);
    rt::TextReader reader(std::move(*bytes));
    rt::TextWriter log;
    std::array<double, 6> v{};
    // Which items are not numbers, and their texts as the log shows them.
    std::array<bool, 6> text{};
    std::array<std::string_view, 6> texts;
    rt::NumberText item;
    int capacity = FirstCapacity;
    int notNumbers = 0;        // records holding an item that is not a number
    std::size_t firstLine = 0; // where the first such item stands, and its text
    std::string_view firstText;
    // The line whose separators were judged last (its number), and the judgement.
    std::size_t judgedLine = 0;
    bool blanksApart = false;
    // Trailing blank lines end the file as its last line end does.
    while (!reader.atEnd()) {
        bool numbers = true;
        for (int k = 0; k < items; ++k) {
            if (!reader.readNumberText(item)) {
                // Cut short inside a record of such items, the file is told by them, as one
                // whose every record holds them (a spreadsheet's semicolons leave few items).
                if (!numbers && notNumbers == result.recordsRead)
                    return quendle::notNumbers(firstLine, firstText);
                return failed(rt::SysError::InputPastEnd);
            }
            // A line on which two records begin holds more items than the layout defines, even
            // where the first takes some of them to finish a record of the line before.
            if (k == 0)
                if (const std::size_t line = reader.startRecord())
                    return extraItems(line);
            // On a line of items apart by blanks or tabs, a comma between two digits is a
            // decimal comma: the number it stands in is not one this file format holds, and
            // the reader's halves of it are no numbers at all. A line is judged once, by its
            // number (counted as the reader goes), so that a file of commas costs no look at
            // each item's line.
            if (const std::size_t line = reader.numberItemLine(); line != judgedLine) {
                judgedLine = line;
                blanksApart = blankSeparated(reader.numberItemLineText());
            }
            std::optional<std::string_view> joined;
            if (blanksApart) {
                const std::string_view itemText = reader.numberItemText();
                const std::string_view lineText = reader.numberItemLineText();
                const auto from = static_cast<std::size_t>(itemText.data() - lineText.data());
                const std::size_t end = decimalCommaEnd(lineText, from + itemText.size());
                if (!itemText.empty() && end != from + itemText.size()) {
                    while (reader.numberItemText().data() + reader.numberItemText().size() <
                               lineText.data() + end &&
                           reader.readNumberText(item)) {
                    }
                    joined = lineText.substr(from, end - from);
                    item.value.reset();
                }
            }
            const auto at = static_cast<std::size_t>(k);
            v[at] = item.value.value_or(0.0);
            // A text that is not a number, or a number beyond the range of a double.
            text[at] = !item.value;
            if (text[at]) {
                texts[at] = joined ? *joined : reader.numberItemText();
                if (firstLine == 0) {
                    firstLine = reader.numberItemLine();
                    firstText = texts[at];
                }
                numbers = false;
            }
        }
        if (result.recordsRead == CountLimit)
            return failed(rt::SysError::Overflow);
        ++result.recordsRead;

        std::size_t k = 0;
        const double site = layout.hasSiteNum ? v[k++] : 0;
        SiteRecord r{};
        r[ColX] = v[k++];
        r[ColY] = v[k++];
        r[ColEM1] = v[k++];
        r[ColEM2] = layout.hasEM2 ? v[k++] : 0;
        r[ColRow] = layout.hasRow ? v[k++] : 1;
        if (!numbers || r[ColEM1] < cutoff || (layout.hasEM2 && r[ColEM2] < cutoff)) {
            for (std::size_t i = 0; i < k; ++i) {
                if (i > 0)
                    log.zone();
                if (text[i]) {
                    // One line a record: a quoted text that runs over line ends shows its first.
                    log.printText(" ");
                    log.printText(texts[i].substr(0, texts[i].find_first_of("\r\n")));
                } else {
                    log.printNum(v[i]);
                }
            }
            log.endLine();
            notNumbers += !numbers;
            continue;
        }
        result.sites.push_back(r);
        result.siteNum.push_back(site);
        const int last = static_cast<int>(result.sites.size()) - 1;
        if (last + CapacityMargin > capacity) {
            capacity += CapacityStep;
            if (capacity > CountLimit)
                return failed(rt::SysError::Overflow);
        }
    }

    // The summary would tell such a file as one of no bad records.
    if (result.recordsRead > 0 && notNumbers == result.recordsRead)
        return quendle::notNumbers(firstLine, firstText);
    if (const rt::SysError e = saveRejectLog(errorLog, log); e != rt::SysError::None) {
        GenericImportResult r;
        r.status = GenericImportResult::LogFailed;
        r.error = e;
        return r;
    }
    result.status = GenericImportResult::Ok;
    return result;
}

RowCheck checkGenericRows(std::vector<SiteRecord>& sites) {
    RowCheck check;
    int previous = 0;
    for (SiteRecord& site : sites) {
        // A row beyond any count cannot continue the sequence.
        const std::optional<std::int32_t> row = rt::toInt32(site[ColRow]);
        const bool fits =
            row && (previous == 0 ? *row == 1 : (*row == previous || *row == previous + 1));
        if (!fits) {
            check.status = previous == 0 ? RowCheck::FirstNotOne : RowCheck::NotSequential;
            return check;
        }
        site[ColRow] = *row;
        previous = *row;
    }
    if (sites.empty())
        check.status = RowCheck::FirstNotOne;
    check.numRows = previous;
    return check;
}

} // namespace quendle
