// SPDX-License-Identifier: GPL-3.0-or-later
#include "generic_import.h"

#include "fixed_import.h"
#include "runtime/convert.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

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

// A line whose items go into other records' places: told by the one refusal of such lines.
GenericImportResult misplacedItems(std::size_t line, std::string_view lineText, int items) {
    GenericImportResult r;
    r.status = GenericImportResult::ExtraItems;
    // A file within MaxGenericFileBytes has fewer lines than an int counts.
    r.line = static_cast<int>(line);
    r.message = rt::lineItemsRefusal(line, lineText, items);
    return r;
}

GenericImportResult notNumbers(std::size_t line, std::string_view item, std::string_view lineText) {
    GenericImportResult r;
    r.status = GenericImportResult::NotNumbers;
    r.line = static_cast<int>(line);
    r.item = std::string(item);
    r.message = rt::notANumberRefusal(line, item, lineText);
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
    std::size_t firstLine = 0; // where the first such item stands, its text and its line's
    std::string_view firstText, firstLineText;
    // The first such item that is a number with a decimal comma, where it is not the first.
    std::size_t commaItemLine = 0;
    std::string_view commaItemText, commaItemLineText;
    // Trailing blank lines end the file as its last line end does.
    while (!reader.atEnd()) {
        bool numbers = true;
        std::size_t recordLine = 0; // the line the record began on
        // The line of the record's first number with a decimal comma, and its text: a record
        // that holds one must lie on its line, or the file's records cannot be told (the comma
        // may as well part two items).
        std::size_t commaLine = 0;
        std::string_view commaLineText;
        for (int k = 0; k < items; ++k) {
            if (!reader.readNumberText(item)) {
                if (commaLine)
                    return misplacedItems(commaLine, commaLineText, items);
                // Cut short inside a record of such items, the file is told by them, as one
                // whose every record holds them (a spreadsheet's semicolons leave few items).
                if (!numbers && notNumbers == result.recordsRead)
                    return quendle::notNumbers(firstLine, firstText, firstLineText);
                return failed(rt::SysError::InputPastEnd);
            }
            // A line on which two records begin holds more items than the layout defines, even
            // where the first takes some of them to finish a record of the line before.
            if (k == 0) {
                if (const std::size_t line = reader.startRecord())
                    return misplacedItems(line, reader.numberItemLineText(), items);
                recordLine = reader.numberItemLine();
            }
            if (reader.numberItemHasDecimalComma() && !commaLine) {
                commaLine = reader.numberItemLine();
                commaLineText = reader.numberItemLineText();
                if (commaLine != recordLine)
                    return misplacedItems(commaLine, commaLineText, items);
            }
            const auto at = static_cast<std::size_t>(k);
            v[at] = item.value.value_or(0.0);
            // A text that is not a number, or a number beyond the range of a double.
            text[at] = !item.value;
            if (text[at]) {
                texts[at] = reader.numberItemText();
                if (firstLine == 0) {
                    firstLine = reader.numberItemLine();
                    firstText = texts[at];
                    firstLineText = reader.numberItemLineText();
                }
                if (commaItemLine == 0 && reader.numberItemHasDecimalComma()) {
                    commaItemLine = reader.numberItemLine();
                    commaItemText = texts[at];
                    commaItemLineText = reader.numberItemLineText();
                }
                numbers = false;
            }
        }
        if (commaLine && reader.numberItemLine() != commaLine)
            return misplacedItems(commaLine, commaLineText, items);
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
    if (result.recordsRead > 0 && notNumbers == result.recordsRead) {
        GenericImportResult r = quendle::notNumbers(firstLine, firstText, firstLineText);
        // A header before numbers with decimal commas: the numbers are what the user must mend.
        if (commaItemLine && commaItemText.data() != firstText.data())
            r.message +=
                " " + rt::notANumberRefusal(commaItemLine, commaItemText, commaItemLineText);
        return r;
    }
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
