// SPDX-License-Identifier: GPL-3.0-or-later
#include "survey_file.h"

#include "runtime/convert.h"
#include "runtime/syserror.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace common {

namespace {
// The header line the suite writes is a few dozen bytes; a longer first line is no header.
constexpr std::size_t svyHeaderProbeBytes = 1 << 16;
} // namespace

// Turns a survey into its text form and back, and validates what it reads. Reading passes a chain
// of gates in fixed order: header, label line, records, end of input. A gate that fails returns a
// fresh result of its own, so the partly filled local survey never reaches the caller. Reading
// from disk runs the header gate twice, first on a leading piece of the file, then on the whole
// text. The type letter and column count fix how many fields each record must have, so no record
// can be judged before the header is accepted.
int svyFieldCount(const std::string& typeLetter, int numDataCols) {
    if (numDataCols != 2 && numDataCols != 4)
        return 0;
    // A grid record has 4 fields besides its data columns, a transect record 5: "T" with 4 columns
    // gives 5 + 4 = 9.
    if (typeLetter == "G")
        return numDataCols == 2 ? 6 : 8;
    if (typeLetter == "T")
        return numDataCols == 2 ? 7 : 9;
    return 0;
}

// Prints the counts as stored, not as derived from the vectors: numSites must equal records.size()
// and numDataCols labels.size(), or readSvyText() refuses the text.
std::string svyText(const SvyFile& f) {
    rt::TextWriter w;
    w.write({static_cast<double>(f.numSites), static_cast<double>(f.numDataCols), f.typeLetter,
             f.scaleTag});
    std::string labels;
    // The comma goes in front of every label but the first. Quotes inside a label are not escaped,
    // and the reader refuses such a line.
    for (std::size_t i = 0; i < f.labels.size(); ++i)
        labels += (i ? ",\"" : "\"") + f.labels[i] + '"';
    w.printText(labels);
    w.endLine();
    for (const auto& record : f.records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            // These blanks add to those printNum() puts around a number, so 17 and 3 end up four
            // blanks apart, but only three stand before a minus sign.
            if (i)
                w.printText("  ");
            w.printNum(record[i]);
        }
        w.endLine();
    }
    return w.take();
}

namespace {

SvyReadResult failed(std::string message) {
    SvyReadResult r;
    r.status = SvyReadStatus::ReadFailed;
    r.message = std::move(message);
    return r;
}

// A count of the header: a whole number within lo..hi.
std::optional<int> headerCount(const std::string& text, int lo, int hi) {
    auto v = rt::parseNumber(text);
    // The range is tested before the cast, which would be undefined for a double outside int. 1.5
    // fails the floor comparison, and so would a NaN.
    if (!v || *v != std::floor(*v) || *v < lo || *v > hi)
        return std::nullopt;
    return static_cast<int>(*v);
}

} // namespace

namespace {
// Reads the header line into f (counts, type letter, scale tag); the refusal when it is none.
std::optional<SvyReadResult> readSvyHeader(const std::optional<std::string>& headerLine,
                                           SvyFile& f) {
    if (!headerLine)
        return failed("The survey file is empty.");
    auto header = rt::lineItems(*headerLine);
    if (!header || header->size() != 4)
        return failed("The first line of the survey file does not hold the four header items: " +
                      rt::quotedExcerpt(*headerLine) + ".");
    const std::string& sitesText = (*header)[0].text;
    const std::string& colsText = (*header)[1].text;
    // Only the spelling of the counts is checked here; their ranges wait until the type letter is
    // judged, so 0 sites under a bad letter is still TypeRefused.
    if (!rt::isNumeric(sitesText) || !rt::isNumeric(colsText))
        return failed("The header of the survey file holds a count that is not a number.");

    f.typeLetter = (*header)[2].text;
    f.scaleTag = (*header)[3].text;
    if (f.typeLetter != "T" && f.typeLetter != "G") {
        SvyReadResult r;
        r.status = SvyReadStatus::TypeRefused;
        r.message = svyCorruptMessage;
        return r;
    }

    auto sites = headerCount(sitesText, 1, 32767);
    if (!sites)
        return failed("The header of the survey file gives no number of sites from 1 to 32767.");
    auto cols = headerCount(colsText, 2, 4);
    // The range 2 to 4 lets 3 through, hence the second test.
    if (!cols || (*cols != 2 && *cols != 4))
        return failed("The header of the survey file gives a column count other than 2 or 4.");
    f.numSites = *sites;
    f.numDataCols = *cols;
    return std::nullopt;
}
} // namespace

SvyReadResult readSvyText(std::string bytes) {
    rt::TextReader in(std::move(bytes));
    SvyFile f;
    // Consumes the first line, so the next readLine() yields the labels.
    if (auto refused = readSvyHeader(in.readLine(), f))
        return std::move(*refused);
    const int fields = svyFieldCount(f.typeLetter, f.numDataCols);

    auto labelLine = in.readLine();
    // A missing line and one that does not split into items both become nullopt and share one
    // message.
    auto labels = labelLine ? rt::lineItems(*labelLine) : std::nullopt;
    if (!labels || labels->size() != static_cast<std::size_t>(f.numDataCols))
        return failed("The second line of the survey file does not hold " +
                      std::to_string(f.numDataCols) + " column labels.");
    for (auto& item : *labels)
        f.labels.push_back(std::move(item.text));

    f.records.reserve(static_cast<std::size_t>(f.numSites));
    // Messages name the line an editor shows: blank lines before a record count.
    int lineNo = 2;
    // Counts stored records, not lines, so a blank line does not use up a promised record.
    while (static_cast<int>(f.records.size()) < f.numSites) {
        const std::string recordNo = std::to_string(f.records.size() + 1);
        auto line = in.readLine();
        if (!line)
            return failed("The survey file ends before record " + recordNo + " (its header gives " +
                          std::to_string(f.numSites) + " records).");
        ++lineNo;
        rt::TextReader r(*line);
        if (r.atEnd())
            continue; // a blank line holds no record
        std::vector<std::string> texts;
        // All items are collected before any is converted, so a wrong field count is reported
        // ahead of a bad number.
        while (auto item = r.readNumberItem())
            texts.push_back(std::move(item->text));
        if (static_cast<int>(texts.size()) != fields)
            return failed("Line " + std::to_string(lineNo) + " of the survey file holds " +
                          std::to_string(texts.size()) + " fields instead of " +
                          std::to_string(fields) + ".");
        std::vector<double> record;
        record.reserve(texts.size());
        for (const auto& t : texts) {
            auto v = rt::parseNumber(t);
            if (!v)
                return failed("Line " + std::to_string(lineNo) + " of the survey file holds \"" +
                              t + "\", which is not a number.");
            record.push_back(*v);
        }
        f.records.push_back(std::move(record));
    }
    // Blank lines after the last record pass; anything else is surplus data.
    if (!in.atEnd())
        return failed("The survey file holds more records than its header gives (" +
                      std::to_string(f.numSites) + ").");

    SvyReadResult r;
    // A result starts out as ReadFailed; ok and Loaded are set only here, behind every check.
    r.ok = true;
    r.status = SvyReadStatus::Loaded;
    r.file = std::move(f);
    return r;
}

SvyReadResult readSvyFile(const rt::Path& file) {
    rt::SysError e = rt::SysError::None;
    // The header decides before the rest is read, so a large file picked by mistake is refused
    // at once instead of after it has been taken into memory.
    auto head = rt::readLeadingTextLines(file, svyHeaderProbeBytes, &e);
    if (!head)
        return failed("The survey file cannot be read: " + rt::sysErrorText(e) + ".");
    SvyFile probe;
    // The probe survey is dropped: readSvyText() parses the header again from the full text, so
    // the result comes from one read alone.
    if (auto refused = readSvyHeader(rt::TextReader(std::move(*head)).readLine(), probe))
        return std::move(*refused);
    auto bytes = rt::readTextFile(file, MaxSvyFileBytes, &e);
    if (!bytes)
        return failed("The survey file cannot be read: " +
                      rt::readFailureText(file, MaxSvyFileBytes, e) + ".");
    return readSvyText(std::move(*bytes));
}

ItemTableResult readSvyItems(const rt::Path& file, const ReadProgress& progress) {
    return readItemTableFile(file, MaxSvyFileBytes, {2, 2}, progress);
}

std::string svyFieldId(const std::string& path) {
    // Without the test a path under 12 characters would wrap the unsigned subtraction to a huge
    // offset, and substr() would throw.
    const std::size_t from = path.size() > 12 ? path.size() - 12 : 0;
    return path.substr(from, 4);
}

} // namespace common
