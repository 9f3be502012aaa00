// SPDX-License-Identifier: GPL-3.0-or-later
#include "profile_files.h"

#include "common/item_table.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace doreridoz {

namespace {

// Reads and writes profile data files, reads raw profile files by a format sheet, and checks the
// order of sites and depths. readProFile tries the header on the first bytes, then loads the file
// and leaves the parsing to readProText; readRawProfileFile likewise passes its bytes to
// readRawProfileText. Both parsers fill a local ProfileFile and move it into the result only at
// the end, so a refusal carries a message and no partial data. writeProFile takes its text from
// proFileText, which first asks proSaveProblem. checkProfileRules is a separate step that the
// readers do not call.
constexpr double depthTolerance = 1e-6;
// At least one decimal and at most five.
constexpr std::string_view valuePattern = "0.0####";
constexpr std::string_view valueGap = "   ";

// An empty callback is allowed, so callers need not test for one.
void report(const RowProgress& progress, int row) {
    if (progress)
        progress(row);
}

std::string cannotOpenMessage(rt::SysError e) {
    return "Error! " + rt::sysErrorText(e);
}

std::string cannotReadMessage(const rt::Path& path, std::size_t maxBytes, rt::SysError e) {
    return "Error! " + rt::readFailureText(path, maxBytes, e);
}

// A whole number within lo..hi; a fraction is no count, whatever rounding would make of it.
std::optional<int> wholeNumber(const rt::TextReader::Item& item, int lo, int hi) {
    // Digits between quotes are text, so "12" in quotes is no count.
    if (item.quoted)
        return std::nullopt;
    auto v = rt::parseNumber(item.text);
    // NaN fails the comparison with its own floor, and an infinity falls outside lo..hi. The range
    // is tested before the cast, since converting a double that does not fit an int is undefined.
    if (!v || *v != std::floor(*v) || *v < lo || *v > hi)
        return std::nullopt;
    return static_cast<int>(*v);
}

// The counterpart of wholeNumber for data values: fractions and any size are accepted, quoted
// items are not.
std::optional<double> number(const rt::TextReader::ItemView& item) {
    if (item.quoted)
        return std::nullopt;
    return rt::parseNumber(item.text);
}

// ---- .pro reading ----

// The filled lines of a file, numbered as an editor shows them: blank lines are skipped but
// counted, so that a refusal names the line the user finds.
struct FilledLines {
    // Only a reference is kept, so the reader must outlive this object.
    explicit FilledLines(rt::TextReader& reader) : in(reader) {}
    rt::TextReader& in;
    std::size_t number = 0; // the line last read, 0 before any
    std::string text;       // its text
    bool ended = false;     // next() met the end of the file
    // The next line that holds anything; false at the end of the file. A byte-order mark is no
    // text, wherever a line begins with one.
    bool next() {
        while (auto line = in.readLineView()) {
            ++number;
            if (!rt::blankText(*line)) {
                // A copy, so the line stays available for a refusal message after the reader has
                // moved on.
                text = *line;
                return true;
            }
        }
        // Lets a caller tell a missing line from a malformed one. number now counts trailing blank
        // lines too, while text still holds whatever it held before the call.
        ended = true;
        return false;
    }
};

ProReadResult proFailure(ProReadStatus status, std::string message) {
    ProReadResult r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

// A refusal followed by the line that shows it, as the user's editor numbers it.
std::string withLine(const char* message, const FilledLines& lines) {
    // Uses the line last read, so it must run before the next call of next() and before lines.text
    // is moved away.
    return std::string(message) + "\nLine " + std::to_string(lines.number) + " reads " +
           rt::quotedExcerpt(lines.text) + ".";
}

// For refusals that word their own reason: the file has ended, or the line's text has already gone
// to another reader.
ProReadResult corrupted(std::string why) {
    return proFailure(ProReadStatus::Corrupted, std::string(proCorruptedMessage) + "\n" + why);
}

ProReadResult corruptedAt(const FilledLines& lines) {
    return proFailure(ProReadStatus::Corrupted, withLine(proCorruptedMessage, lines));
}

// A header line of exactly n items.
std::optional<std::vector<rt::TextReader::Item>> headerLine(FilledLines& lines, std::size_t n) {
    // Nothing is returned for three reasons: the file ended, the line could not be split, or the
    // count is not n. The caller looks at lines.ended to tell the first from the others.
    if (!lines.next())
        return std::nullopt;
    auto items = rt::lineItems(lines.text);
    if (!items || items->size() != n)
        return std::nullopt;
    return items;
}

// The items are taken as text whether or not they stand in quotes, so an unquoted label is
// accepted.
std::optional<std::vector<std::string>> textLine(FilledLines& lines, int n) {
    auto items = headerLine(lines, static_cast<std::size_t>(n));
    if (!items)
        return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(items->size());
    for (auto& item : *items)
        texts.push_back(std::move(item.text));
    return texts;
}

// ---- .pro writing ----

bool fitsInt16(int v) {
    // The same range readProText demands of the flags, so a saved flag can be read back.
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

std::string quotedList(const std::vector<std::string>& texts) {
    std::string line;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            line += ',';
        // Nothing is escaped. A quote or line break inside a text would break the line, so
        // proSaveProblem has to have refused such texts first.
        line += '"' + texts[i] + '"';
    }
    return line;
}

// ---- raw reading ----

RawReadResult rawFailure(std::string message) {
    RawReadResult r;
    r.beep = true;
    r.message = std::move(message);
    return r;
}

// Returns an empty string when the format can be read. The checks build on each other: the site
// check divides by the depths, which must be known to be at least 1.
std::string rawFormatProblem(const RawProfileFormat& f) {
    const std::string lead = "Error! The input file format gives ";
    if (f.type == ProfileType::None)
        return rawFormatUndefinedMessage;
    if (f.columns < 2 || f.columns > MaxRawColumns)
        return lead + std::to_string(f.columns) +
               " input columns; a profile data file holds 2 to " + std::to_string(MaxRawColumns) +
               ".";
    if (f.depths < 1 || f.depths > MaxProfileDepths)
        return lead + std::to_string(f.depths) + " sample depths per site; 1 to " +
               std::to_string(MaxProfileDepths) + " can be read.";
    // Dividing the limit avoids the product sites x depths, which could overflow an int. The
    // result is the same: with a limit of 100 and 6 depths, 16 sites (96 rows) would pass and 17
    // (102) would not.
    if (f.sites < 1 || f.sites > MaxProfileRows / f.depths)
        return lead + std::to_string(f.sites) + " sample sites of " + std::to_string(f.depths) +
               " depths; 1 to " + std::to_string(MaxProfileRows) + " records can be read.";
    return {};
}

} // namespace

// ---- .pro ----

namespace {
// Reads the first filled line (type, sites, depths, columns) into f and cols; the refusal
// when it is no header of a profile data file.
std::optional<ProReadResult> readProHeader(FilledLines& lines, ProfileFile& f, int& cols) {
    // The type decides first: a file that is not a profile data file at all is told apart
    // from one that is damaged.
    if (!lines.next())
        return proFailure(ProReadStatus::BadHeader, proBadHeaderMessage);
    auto header = rt::lineItems(lines.text);
    const auto badHeader = [&] {
        return proFailure(ProReadStatus::BadHeader, withLine(proBadHeaderMessage, lines));
    };
    if (!header || header->empty())
        return badHeader();
    const std::string& tag = (*header)[0].text;
    // The spelling must match exactly, case included. The tag "none" is not accepted, since such a
    // file would hold no usable profile.
    if (tag == profileTypeTag(ProfileType::Vuze))
        f.type = ProfileType::Vuze;
    else if (tag == profileTypeTag(ProfileType::Generic))
        f.type = ProfileType::Generic;
    else
        return badHeader();

    // The type has been recognised, so from here on a fault means a damaged profile file,
    // Corrupted, and no longer BadHeader.
    if (header->size() != 4)
        return corruptedAt(lines);
    auto sites = wholeNumber((*header)[1], 1, MaxProfileRows);
    auto depths = wholeNumber((*header)[2], 1, MaxProfileDepths);
    auto columns = wholeNumber((*header)[3], 2, MaxProfileColumns);
    // The order matters: the optionals are tested before they are dereferenced, and depths is at
    // least 1 when it divides.
    if (!sites || !depths || !columns || *sites > MaxProfileRows / *depths)
        return corruptedAt(lines);
    f.sites = *sites;
    f.depths = *depths;
    cols = *columns;
    // No refusal means success; only now are the counts in f and cols all set.
    return std::nullopt;
}

// The header line the suite writes is a few dozen bytes; a longer first line is no header.
constexpr std::size_t proHeaderProbeBytes = 1 << 16;
} // namespace

// The order of lines is fixed: header, labels, units, flags, then one line for each site and
// depth. Each step relies on the counts of the first line.
ProReadResult readProText(std::string bytes, const RowProgress& progress) {
    rt::TextReader in(std::move(bytes));
    FilledLines lines{in};
    ProfileFile f;
    int cols = 0;
    if (auto refused = readProHeader(lines, f, cols))
        return std::move(*refused);
    // Cannot overflow, because readProHeader has held the product to MaxProfileRows.
    const int rows = f.sites * f.depths;
    // A header line that is missing or not as the first line's counts say.
    const auto badLine = [&](const char* what) {
        // When the file has ended there is no offending line to quote, so the message names the
        // last line and what should have followed it.
        if (lines.ended)
            return corrupted("The file ends after line " + std::to_string(lines.number) +
                             ", before its " + what + ".");
        return corruptedAt(lines);
    };

    auto labels = textLine(lines, cols);
    if (!labels)
        return badLine("column labels");
    auto units = textLine(lines, cols);
    if (!units)
        return badLine("units");
    auto flags = headerLine(lines, 4);
    if (!flags)
        return badLine("format flags");
    int flagValue[4];
    for (int i = 0; i < 4; ++i) {
        // Only whole numbers in the 16-bit range are required here; whether a flag's value has a
        // meaning is not looked at.
        auto v = wholeNumber((*flags)[static_cast<std::size_t>(i)],
                             std::numeric_limits<std::int16_t>::min(),
                             std::numeric_limits<std::int16_t>::max());
        if (!v)
            return corruptedAt(lines);
        flagValue[i] = *v;
    }

    ProfileData& d = f.data;
    d.ProLabel = std::move(*labels);
    d.ProUnits = std::move(*units);
    d.ProFlags = {flagValue[0], flagValue[1], flagValue[2], flagValue[3]};
    d.ProData.reserve(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row) {
        // Reported before the row is read, counting from 1, so a row that is then refused has
        // already been reported.
        report(progress, row);
        if (!lines.next())
            return corrupted("The file ends after line " + std::to_string(lines.number) +
                             ", with " + std::to_string(row - 1) + " of the " +
                             std::to_string(rows) + " data rows its header gives.");
        // The line's bytes go to its reader, which gives them back for a refusal.
        rt::TextReader r(std::move(lines.text));
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(cols));
        while (auto item = r.readNumberView()) {
            // Tested before the item is converted: with 6 columns, a seventh item is refused for
            // the count even when it is not a number.
            if (static_cast<int>(values.size()) == cols)
                return corrupted(rt::lineItemsRefusal(lines.number, r.text(), cols));
            auto v = number(*item);
            if (!v)
                return corrupted(rt::notANumberRefusal(lines.number, item->text, r.text()));
            values.push_back(*v);
        }
        // A short line is refused too; a row cannot go on in the next line.
        if (static_cast<int>(values.size()) != cols)
            return corrupted(rt::lineItemsRefusal(lines.number, r.text(), cols));
        d.ProData.push_back(std::move(values));
    }
    // Rows beyond the header's count mean the header and the data disagree; taking only the
    // first ones would hide that.
    if (lines.next())
        return corrupted("Line " + std::to_string(lines.number) + " holds data after the " +
                         std::to_string(rows) +
                         " rows the header gives: " + rt::quotedExcerpt(lines.text) + ".");

    ProReadResult r;
    r.ok = true;
    r.status = ProReadStatus::Loaded;
    r.file = std::move(f);
    return r;
}

ProReadResult readProFile(const rt::Path& path, const RowProgress& progress) {
    rt::SysError e = rt::SysError::None;
    // The header decides before the rest is read, so a large file picked by mistake is refused
    // at once instead of after it has been taken into memory. Blank lines filling the whole
    // probe leave the decision to the full read.
    auto head = rt::readLeadingTextLines(path, proHeaderProbeBytes, &e);
    // A file that cannot be opened is told here, before the full read is tried.
    if (!head)
        return proFailure(ProReadStatus::CannotOpen, cannotOpenMessage(e));
    // The reader is declared in the condition so that it lives as long as the FilledLines that
    // refers to it.
    if (rt::TextReader probe(std::move(*head)); !probe.atEnd()) {
        FilledLines lines{probe};
        // Scratch values: the probe only decides on refusal, and readProText reads the header
        // again from the whole text.
        ProfileFile f;
        int cols = 0;
        if (auto refused = readProHeader(lines, f, cols))
            return std::move(*refused);
    }
    // The size limit applies to this read. A failure here has the same status as one at opening,
    // but its message is built with the limit.
    auto bytes = rt::readTextFile(path, MaxProFileBytes, &e);
    if (!bytes)
        return proFailure(ProReadStatus::CannotOpen, cannotReadMessage(path, MaxProFileBytes, e));
    return readProText(std::move(*bytes), progress);
}

// Returns an empty string when f can be saved, otherwise the first problem found. The limits are
// those readProText applies, and sizes are checked before the loops that index by them.
std::string proSaveProblem(const ProfileFile& f) {
    const std::string lead = "Error! The profile data can not be saved: ";
    const ProfileData& d = f.data;
    const int cols = d.columns();
    if (f.type == ProfileType::None)
        return lead + "they are neither VUZE nor Generic data.";
    if (f.sites < 1 || f.depths < 1 || f.depths > MaxProfileDepths ||
        f.sites > MaxProfileRows / f.depths)
        return lead + std::to_string(f.sites) + " sites of " + std::to_string(f.depths) +
               " depths are beyond the file's limits.";
    if (cols < 2 || cols > MaxProfileColumns)
        return lead + std::to_string(cols) + " columns are beyond the file's limits.";
    // Must come before the loop over the columns, which uses one index for labels and units.
    if (static_cast<int>(d.ProUnits.size()) != cols)
        return lead + "the columns have " + std::to_string(d.ProUnits.size()) + " units for " +
               std::to_string(cols) + " labels.";
    if (d.rows() != f.sites * f.depths)
        return lead + "there are " + std::to_string(d.rows()) + " rows for " +
               std::to_string(f.sites * f.depths) + " site depths.";
    for (int c = 0; c < cols; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (!rt::quotable(d.ProLabel[i]) || !rt::quotable(d.ProUnits[i]))
            return lead + "the label or units of column " + std::to_string(c + 1) +
                   " hold a double quote or a line break.";
    }
    const ProfileFlags& fl = d.ProFlags;
    if (!fitsInt16(fl.TextureKind) || !fitsInt16(fl.WaterKind) || !fitsInt16(fl.BulkDenKind) ||
        !fitsInt16(fl.TSaltCode))
        return lead + "a format flag is out of range.";
    for (int r = 0; r < d.rows(); ++r) {
        const auto& row = d.ProData[static_cast<std::size_t>(r)];
        // Guards the indexing of the value loop below, which runs to cols and not to the row's own
        // size.
        if (static_cast<int>(row.size()) != cols)
            return lead + "row " + std::to_string(r + 1) + " holds " + std::to_string(row.size()) +
                   " values for " + std::to_string(cols) + " columns.";
        for (int c = 0; c < cols; ++c)
            if (!std::isfinite(row[static_cast<std::size_t>(c)]))
                return lead + "the value in row " + std::to_string(r + 1) + ", column " +
                       std::to_string(c + 1) + " is not a number.";
    }
    return {};
}

// Returns nothing when proSaveProblem objects, so no text is ever made from data of the wrong
// shape.
std::optional<std::string> proFileText(const ProfileFile& f, const RowProgress& progress) {
    if (!proSaveProblem(f).empty())
        return std::nullopt;
    const ProfileData& d = f.data;
    rt::TextWriter w;
    w.write({std::string(profileTypeTag(f.type)), static_cast<double>(f.sites),
             static_cast<double>(f.depths), static_cast<double>(d.columns())});
    w.printText(quotedList(d.ProLabel));
    w.endLine();
    w.printText(quotedList(d.ProUnits));
    w.endLine();
    const ProfileFlags& fl = d.ProFlags;
    w.write({static_cast<double>(fl.TextureKind), static_cast<double>(fl.WaterKind),
             static_cast<double>(fl.BulkDenKind), static_cast<double>(fl.TSaltCode)});
    for (int r = 0; r < d.rows(); ++r) {
        report(progress, r + 1);
        const auto& row = d.ProData[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c)
                w.printText(valueGap);
            // Values are rounded to at most five decimals, so 1.234567 goes out as 1.23457 and the
            // file need not match the memory to the last digit.
            w.printNum(rt::roundVia(row[c], valuePattern));
        }
        w.endLine();
    }
    return w.take();
}

ProWriteResult writeProFile(const rt::Path& path, const ProfileFile& f, const RowProgress& progress,
                            const SaveOne& save) {
    ProWriteResult result;
    // The whole text exists before the path is touched, so data that cannot be saved leaves an
    // existing file alone.
    auto text = proFileText(f, progress);
    if (!text) {
        // proFileText says only that it refused; asking again gives the reason, since f has not
        // changed.
        result.message = proSaveProblem(f);
        return result;
    }
    // A caller's save function takes the place of rt::replaceFile and must report success as
    // SysError::None.
    const rt::SysError e = save ? save(path, *text) : rt::replaceFile(path, *text);
    if (e != rt::SysError::None) {
        result.message = cannotOpenMessage(e);
        return result;
    }
    result.ok = true;
    return result;
}

// ---- raw ----

RawReadResult readRawProfileText(std::string bytes, const RawProfileFormat& format,
                                 const RowProgress& progress) {
    // Checked here as well as in readRawProfileFile, because this function can be called directly
    // with text. The products and sizes below rely on it.
    if (auto problem = rawFormatProblem(format); !problem.empty())
        return rawFailure(std::move(problem));

    rt::TextReader in(std::move(bytes));
    const int cols = format.columns;
    const int rows = format.sites * format.depths;
    ProfileFile f;
    f.type = format.type;
    f.sites = format.sites;
    f.depths = format.depths;
    ProfileData& d = f.data;
    d.ProData.reserve(static_cast<std::size_t>(rows));
    // Follows the same reader, so it has to be told of each item right after that item is read.
    common::SharedLineRecords lines(in, cols);
    for (int row = 1; row <= rows; ++row) {
        report(progress, row);
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(cols));
        for (int c = 0; c < cols; ++c) {
            // A record is made of the next cols items, not of one line as in readProText.
            auto item = in.readNumberView();
            if (!item)
                return rawFailure(rawPrematureEndMessage);
            // 0 means the item is accepted; any other value is the line number for the message.
            if (const std::size_t line = lines.item(c))
                return rawFailure(lines.message(line));
            // An unquoted item without text counts as 0. A quoted empty one goes on to number()
            // and is refused.
            if (!item->quoted && item->text.empty()) {
                values.push_back(0.0);
                continue;
            }
            auto v = number(*item);
            // The reader's line number and texts belong to the item just read, so the message is
            // built before anything more is read.
            if (!v)
                return rawFailure(std::string(rawNonNumericMessage) + "\n" +
                                  rt::notANumberRefusal(in.numberItemLine(), in.numberItemText(),
                                                        in.numberItemLineText()));
            values.push_back(*v);
        }
        d.ProData.push_back(std::move(values));
    }
    // The sheet says how much is data; what follows is not read as data, but the user hears
    // of it, since it may mean that the sheet's counts are not the file's.
    std::size_t overfull = 0;
    const std::optional<int> ignored =
        lines.trailingItems(&overfull, common::SharedLineRecords::Trailing::ToTheEnd);
    // No count means a refusal, with its line in overfull. A count above 0 is no failure: it goes
    // into ignoredItems and the result stays ok.
    if (!ignored)
        return rawFailure(lines.message(overfull));

    d.ProLabel = format.labels;
    d.ProUnits = format.units;
    // Labels and units come from the sheet, whose lists may differ in length from the columns.
    // With 6 columns and 4 labels the last two become empty; surplus ones are dropped.
    d.ProLabel.resize(static_cast<std::size_t>(cols));
    d.ProUnits.resize(static_cast<std::size_t>(cols));
    d.ProFlags = format.flags;

    RawReadResult r;
    r.ok = true;
    r.file = std::move(f);
    r.ignoredItems = *ignored;
    return r;
}

std::string rawIgnoredItemsMessage(int count) {
    return "Warning! The input file holds " + std::to_string(count) +
           (count == 1 ? " item" : " items") +
           " more than the format sheet specifies; the extra items were ignored.";
}

RawReadResult readRawProfileFile(const rt::Path& path, const RawProfileFormat& format,
                                 const RowProgress& progress) {
    // A format that cannot be read is told before the file is touched.
    if (auto problem = rawFormatProblem(format); !problem.empty())
        return rawFailure(std::move(problem));
    rt::SysError e = rt::SysError::None;
    auto bytes = rt::readTextFile(path, MaxRawProfileFileBytes, &e);
    if (!bytes) {
        RawReadResult r = rawFailure(cannotReadMessage(path, MaxRawProfileFileBytes, e));
        // Set only here, so a caller can tell a file that could not be read from one whose content
        // was refused.
        r.unreadable = true;
        return r;
    }
    return readRawProfileText(std::move(*bytes), format, progress);
}

// Tests that each site's rows share an ID with depths going down, and that each site has the
// depths of the first. Both flags can be set, but the message then speaks of the sorting.
ProfileRuleCheck checkProfileRules(const ProfileData& data, int sites, int depths) {
    ProfileRuleCheck check;
    auto finish = [&] {
        check.ok = !check.notSorted && !check.inconsistentDepths;
        check.message = check.notSorted            ? notSortedMessage
                        : check.inconsistentDepths ? inconsistentDepthsMessage
                                                   : "";
        return check;
    };

    // Guards everything below: columns 0 and 1 exist in each row, the row numbers fit, and depths
    // is not 0 when it divides. The product is taken as long long so that it cannot overflow. Data
    // of another shape counts as not sorted.
    const bool shaped = sites >= 1 && depths >= 1 &&
                        static_cast<long long>(sites) * depths == data.rows() &&
                        std::all_of(data.ProData.begin(), data.ProData.end(),
                                    [](const std::vector<double>& row) { return row.size() >= 2; });
    if (!shaped) {
        check.notSorted = true;
        return finish();
    }

    // IDs are compared as whole numbers, so 2.9 and 3.2 count as the same site.
    auto id = [&](int r) { return std::nearbyint(data.ProData[static_cast<std::size_t>(r)][0]); };
    auto depth = [&](int r) { return data.ProData[static_cast<std::size_t>(r)][1]; };
    for (int s = 0; s < sites; ++s) {
        const int first = s * depths;
        // Compares neighbours within one site only: with 4 depths, site s = 1 covers rows 4 to 7
        // and j runs from 4 to 6. Sizes count and not signs, so -30 then -60 is in order. Equal
        // depths fail, and so does NaN, because the test is a negated "greater than".
        for (int j = first; j + 1 < first + depths; ++j)
            if (id(j) != id(j + 1) || !(std::fabs(depth(j + 1)) > std::fabs(depth(j))))
                check.notSorted = true;
    }
    // r % depths picks the same depth of the first site: with 4 depths, row 6 is held against row
    // 2. Here the sign counts, so -30 against 30 is inconsistent. The tolerance lets through
    // differences too small to be another depth.
    for (int r = 0; r < data.rows(); ++r)
        if (std::fabs(depth(r) - depth(r % depths)) > depthTolerance)
            check.inconsistentDepths = true;
    return finish();
}

} // namespace doreridoz
