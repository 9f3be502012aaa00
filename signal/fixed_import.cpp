// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixed_import.h"

#include "runtime/convert.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <utility>

namespace quendle {

namespace {

// The reasons of the reject log, each with its two leading blanks.
constexpr const char* ReasonSiteID = "  -> non-numeric site ID";
constexpr const char* ReasonEM2 = "  -> non-numeric 2nd EM reading";
constexpr const char* ReasonEM2Cutoff = "  -> 2nd EM reading below cut-off";
constexpr const char* ReasonX = "  -> non-numeric X-coord data";
constexpr const char* ReasonY = "  -> non-numeric Y-coord data";
constexpr const char* ReasonEM1 = "  -> non-numeric 1st EM reading";
constexpr const char* ReasonEM1Cutoff = "  -> 1st EM reading below cut-off";

std::string_view fieldView(std::string_view line, const FieldPosition& f) {
    if (f.start < 1 || f.length() < 1)
        return {};
    const std::size_t from = static_cast<std::size_t>(f.start) - 1;
    if (from >= line.size())
        return {};
    return line.substr(from, static_cast<std::size_t>(f.length()));
}

// False when the field holds no number. The flag and the value are read apart from the
// result: an optional copied whole stalls on every field of every line.
bool fieldValue(std::string_view line, const FieldPosition& f, double& value) {
    const rt::NumberText n = rt::numberText(fieldView(line, f));
    if (!n.value)
        return false;
    value = *n.value;
    return true;
}

// A reading as the logger's options turn it into the stored value.
double correctedReading(double raw, const FixedImportOptions& options) {
    double v = options.negateEM ? -raw : raw;
    if (options.rescaleEM)
        v /= 10;
    return v;
}

// Checks one record in the order the log promises (site number, second reading, X, Y,
// first reading) and fills site and number; the reason of the first failing check, or
// nullptr when the record is accepted.
const char* parseRecord(std::string_view line, const FixedImportOptions& options,
                        const FixedLayout& layout, SiteRecord& site, double& number) {
    site = {0, 0, 0, 0, 0};
    number = 0;
    double v = 0;
    if (layout.hasSiteNum) {
        if (!fieldValue(line, layout.site, v))
            return ReasonSiteID;
        number = v;
    }
    if (layout.hasEM2) {
        if (!fieldValue(line, layout.em2, v))
            return ReasonEM2;
        const double em2 = correctedReading(v, options);
        if (em2 < options.emCutoff)
            return ReasonEM2Cutoff;
        site[ColEM2] = em2;
    }
    if (!fieldValue(line, layout.x, v))
        return ReasonX;
    site[ColX] = v;
    if (!fieldValue(line, layout.y, v))
        return ReasonY;
    site[ColY] = v;
    if (!fieldValue(line, layout.em1, v))
        return ReasonEM1;
    const double em1 = correctedReading(v, options);
    if (em1 < options.emCutoff)
        return ReasonEM1Cutoff;
    site[ColEM1] = em1;
    return nullptr;
}

bool longEnough(std::string_view line, int minLineLength) {
    return static_cast<long long>(line.size()) > minLineLength;
}

// Room for the records a file of this size can hold, so that the result is filled without
// being copied as it grows: each record is a line longer than minLineLength with its line
// end, and the counts of a logger file are 16-bit.
std::size_t recordBound(std::size_t bytes, int minLineLength) {
    const std::size_t shortest = static_cast<std::size_t>(std::max(minLineLength, 0)) + 2;
    return std::min<std::size_t>(bytes / shortest + 1, std::numeric_limits<std::int16_t>::max());
}

} // namespace

std::string fieldText(const std::string& line, const FieldPosition& f) {
    return std::string(fieldView(line, f));
}

std::optional<std::vector<std::string>> previewLines(const rt::Path& file, int minLineLength) {
    // The preview needs five records, which a logger file holds in its first few hundred bytes:
    // the lead is read in growing steps, so a large file costs what the preview shows, and only
    // a file whose records are that sparse is read up to the import's own limit.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    for (std::size_t limit = std::size_t{4} << 10;;
         limit = std::min(limit * 16, MaxFixedColumnFileBytes)) {
        auto head = rt::readLeadingTextLines(file, limit);
        if (!head)
            return std::nullopt;
        const bool whole = ec || size <= limit || limit == MaxFixedColumnFileBytes;
        // A cut between the two characters of a line end must not leave an empty line behind.
        if (!whole && !head->empty() && head->back() == '\r')
            head->pop_back();
        rt::TextReader reader(std::move(*head));
        std::vector<std::string> lines;
        while (static_cast<int>(lines.size()) < PreviewLineCount) {
            auto line = reader.readLine();
            if (!line)
                break;
            if (longEnough(*line, minLineLength))
                lines.push_back(std::move(*line));
        }
        if (static_cast<int>(lines.size()) == PreviewLineCount)
            return lines;
        if (whole)
            return std::nullopt; // too few records to show: the import cannot go on
    }
}

FixedImportResult readFixedColumnFile(const rt::Path& input, const rt::Path& errorLog,
                                      const FixedImportOptions& options,
                                      const FixedLayout& layout) {
    FixedImportResult result;
    rt::SysError openError = rt::SysError::None;
    auto bytes = rt::readTextFile(input, MaxFixedColumnFileBytes, &openError);
    if (!bytes) {
        result.status = FixedImportResult::CannotOpen;
        result.error = rt::readFailureText(input, MaxFixedColumnFileBytes, openError);
        return result;
    }
    const std::size_t bound = recordBound(bytes->size(), options.minLineLength);
    result.sites.reserve(bound);
    result.siteNum.reserve(bound);
    rt::TextReader reader(std::move(*bytes));

    rt::TextWriter log;
    SiteRecord site{};
    double number = 0;
    while (auto line = reader.readLineView()) {
        ++result.lineCount;
        if (!longEnough(*line, options.minLineLength))
            continue;
        if (const char* reason = parseRecord(*line, options, layout, site, number)) {
            log.printText("Line #");
            log.printNum(result.lineCount);
            log.printText(*line);
            log.printText(reason);
            log.endLine();
            ++result.rejectCount;
            continue;
        }
        result.sites.push_back(site);
        result.siteNum.push_back(number);
    }

    // The log is written whole once the file is read, so a log that cannot be written
    // leaves neither a half log nor a half import behind.
    if (const rt::SysError e = saveRejectLog(errorLog, log); e != rt::SysError::None) {
        result.status = FixedImportResult::LogFailed;
        result.error = rt::sysErrorText(e);
        result.sites.clear();
        result.siteNum.clear();
        return result;
    }
    result.status = FixedImportResult::Ok;
    return result;
}

namespace {
SavingRejectLogs* rejectLogSaving = nullptr;
} // namespace

SavingRejectLogs::SavingRejectLogs(RejectLogSaver saver)
    : saver_(std::move(saver)), previous_(std::exchange(rejectLogSaving, this)) {}

SavingRejectLogs::~SavingRejectLogs() {
    rejectLogSaving = previous_;
}

rt::SysError saveRejectLog(const rt::Path& file, const rt::TextWriter& log) {
    if (rejectLogSaving && rejectLogSaving->saver_)
        return rejectLogSaving->saver_(file, log.text());
    return rt::replaceFile(file, log.text());
}

std::string rejectLogFailureText(const rt::Path& log, const std::string& error) {
    return "Error!  The reject log could not be written:\n" + log.string() + "\n" + error;
}

std::string importReportText(int validRecords, int rejected) {
    std::ostringstream text;
    text << "There are " << validRecords << " valid records in this file.\n\n"
         << "There are " << rejected << " records in this file\n"
         << "containing non-numeric or invalid numeric values.";
    if (rejected > 0)
        text << "\n\nPlease refer to the error_log.dat text file for more details.";
    return text.str();
}

} // namespace quendle
