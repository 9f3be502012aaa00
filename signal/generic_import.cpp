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

GenericImportResult extraItems(std::size_t line) {
    GenericImportResult r;
    r.status = GenericImportResult::ExtraItems;
    // A file within MaxGenericFileBytes has fewer lines than an int counts.
    r.line = static_cast<int>(line);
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
    rt::NumberText item;
    int capacity = FirstCapacity;
    // The line the last record began on: a line on which two records begin holds more items
    // than the layout defines, even where the first takes some of them to finish a record of
    // the line before.
    std::size_t recordLine = 0;
    // Trailing blank lines end the file as its last line end does.
    while (!reader.atEnd()) {
        // Each item is read where it stands: a text that is not a number, or one beyond the
        // range of a double, reads 0.
        for (int k = 0; k < items; ++k) {
            if (!reader.readNumberText(item))
                return failed(rt::SysError::InputPastEnd);
            if (k == 0) {
                const std::size_t line = reader.numberItemLine();
                if (line == recordLine)
                    return extraItems(line);
                recordLine = line;
            }
            v[static_cast<std::size_t>(k)] = item.value ? *item.value : 0.0;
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
        if (r[ColEM1] < cutoff || (layout.hasEM2 && r[ColEM2] < cutoff)) {
            for (std::size_t i = 0; i < k; ++i) {
                if (i > 0)
                    log.zone();
                log.printNum(v[i]);
            }
            log.endLine();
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
