// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction_file.h"

#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace common {

namespace {

// The first quoted item of a header that the readers would not take back whole, named for the
// user; "" when there is none. file names the kind of file in the message.
std::string quotedItemsProblem(const char* file, const std::string& typeLetter,
                               const std::string& responseName, const std::string& scaleTag,
                               const std::vector<std::string>& labels) {
    const auto refused = [file](const std::string& what, const std::string& text) {
        return std::string("The ") + file + " can not be written: " + what + " \"" + text +
               "\" holds a double quote or a line break.";
    };
    // The checks follow the order of the header and stop at the first item that fails, so the
    // message names one item even when several are bad.
    if (!rt::quotable(typeLetter))
        return refused("the survey type", typeLetter);
    if (!rt::quotable(responseName))
        return refused("the response name", responseName);
    if (!rt::quotable(scaleTag))
        return refused("the scale tag", scaleTag);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!rt::quotable(labels[i]))
            return refused("the label of value column " + std::to_string(i + 1), labels[i]);
    return {};
}

PrdFileText refusedText(std::string why) {
    PrdFileText t;
    t.message = std::move(why);
    return t;
}

PrdFileText acceptedText(std::string bytes) {
    PrdFileText t;
    t.ok = true;
    t.bytes = std::move(bytes);
    return t;
}

// The header and label lines of a file that passed prdSaveProblem().
void writePrdHeader(rt::TextWriter& w, const PrdFile& f) {
    // The column count comes from the labels, while prdText writes r.values as they stand. Every
    // record must therefore hold as many values as there are labels, or readItemTable, which takes
    // items by count, gets out of step.
    w.write({static_cast<double>(f.numSites), static_cast<double>(f.labels.size()), f.typeLetter,
             f.responseName, f.scaleTag});
    std::string labels;
    // Two labels a and b give "a","b" on one line. Nothing is escaped here, which is why a label
    // with a quote in it has to be refused beforehand.
    for (std::size_t i = 0; i < f.labels.size(); ++i)
        labels += (i ? ",\"" : "\"") + f.labels[i] + '"';
    w.printText(labels);
    w.endLine();
}

} // namespace

std::string prdSaveProblem(const PrdFile& f) {
    return quotedItemsProblem("prediction file", f.typeLetter, f.responseName, f.scaleTag,
                              f.labels);
}

// No labels are passed: a variance file has numbers, the errorMS values, on its second line.
std::string varSaveProblem(const VarFile& f) {
    return quotedItemsProblem("variance file", f.typeLetter, f.responseName, f.scaleTag, {});
}

PrdFileText prdHeaderText(const PrdFile& f) {
    if (std::string why = prdSaveProblem(f); !why.empty())
        return refusedText(std::move(why));
    rt::TextWriter w;
    writePrdHeader(w, f);
    return acceptedText(w.take());
}

PrdFileText prdText(const PrdFile& f) {
    if (std::string why = prdSaveProblem(f); !why.empty())
        return refusedText(std::move(why));
    rt::TextWriter w;
    writePrdHeader(w, f);
    // A transect record carries its line number between the site ID and X. prdFromTable decides by
    // the same isTransectLetter test, so the letter in the header settles the field order for
    // writing and reading alike.
    const bool transect = isTransectLetter(f.typeLetter);
    for (const PrdRecord& r : f.records) {
        w.tab(3);
        w.printNum(r.siteId);
        w.printText("  ");
        if (transect) {
            w.printNum(r.line);
            w.printText("  ");
        }
        w.printNum(r.x);
        w.printText("  ");
        w.printNum(r.y);
        for (double v : r.values) {
            w.printText("  ");
            // Values keep four decimals, so 1.23456 is written as 1.2346 and reading the file back
            // does not return the full value.
            w.printFixed(v, 4);
        }
        w.printText("  ");
        w.endLine();
    }
    return acceptedText(w.take());
}

namespace {
// The grid or transect records of a table read as a prediction file's.
constexpr ItemTableLayout prdLayout(IdFields ids) {
    // Three header strings (type letter, response name, scale tag) and one ID field. readItemTable
    // adds a field for a transect, so with two labels a grid record has 1 + 2 + 2 = 5 fields and a
    // transect record 6.
    return {3, 1, ids};
}

PrdReadResult prdFromTable(ItemTableResult t) {
    PrdReadResult result;
    if (!t.ok) {
        result.message = std::move(t.message);
        result.siteLimit = t.siteLimit;
        return result;
    }
    PrdFile& f = result.file;
    f.numSites = t.table.numSites;
    f.typeLetter = t.table.strings[0];
    f.responseName = t.table.strings[1];
    f.scaleTag = t.table.strings[2];
    f.labels = std::move(t.table.labels);
    const bool transect = isTransectLetter(f.typeLetter);
    f.records.reserve(t.table.records.size());
    for (const auto& fields : t.table.records) {
        PrdRecord r;
        std::size_t k = 0;
        r.siteId = fields[k++];
        if (transect)
            r.line = fields[k++];
        r.x = fields[k++];
        r.y = fields[k++];
        r.values.assign(fields.begin() + static_cast<std::ptrdiff_t>(k), fields.end());
        f.records.push_back(std::move(r));
    }
    result.ok = true;
    return result;
}
} // namespace

PrdReadResult readPrdText(std::string bytes, const ReadProgress& progress, IdFields ids) {
    return prdFromTable(readItemTable(std::move(bytes), prdLayout(ids), progress));
}

// Offers no IdFields choice: IDs are read as 16-bit numbers, so a site ID of 40000 fails here with
// siteLimit set, while readPrdText with AsHeld takes it.
PrdReadResult readPrdFile(const rt::Path& file, const ReadProgress& progress) {
    return prdFromTable(
        readItemTableFile(file, MaxPrdFileBytes, prdLayout(IdFields::Int16), progress));
}

PrdFileText varText(const VarFile& f) {
    if (std::string why = varSaveProblem(f); !why.empty())
        return refusedText(std::move(why));
    rt::TextWriter w;
    w.write({static_cast<double>(f.numSites), static_cast<double>(f.errorMS.size()), f.typeLetter,
             f.responseName, f.scaleTag});
    std::string ms;
    // Rounds through a six-decimal pattern before the number is written, so 0.1234567 is stored as
    // 0.123457.
    for (std::size_t i = 0; i < f.errorMS.size(); ++i)
        ms += (i ? "," : "") + rt::generalNumber(rt::roundVia(f.errorMS[i], "0.000000"));
    w.printText(ms);
    w.endLine();
    for (const VarRecord& r : f.records) {
        w.tab(3);
        w.printNum(r.siteId);
        w.printText("  ");
        w.printFixed(r.factor, 6);
        w.endLine();
    }
    return acceptedText(w.take());
}

namespace {

// A count: a whole number that fits an int.
std::optional<int> wholeNumber(rt::TextReader& in, rt::SysError& e) {
    const std::optional<double> v = in.readNumber(&e);
    if (!v)
        return std::nullopt;
    // The range test has to come before the cast, since converting a double that does not fit an
    // int is undefined. A fraction such as 2.5 also ends as Overflow, not as a type mismatch.
    if (*v != std::floor(*v) || std::abs(*v) > 2147483647.0) {
        e = rt::SysError::Overflow;
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

} // namespace

VarReadResult readVarText(std::string bytes) {
    VarReadResult result;
    const std::size_t size = bytes.size();
    rt::TextReader in(std::move(bytes));
    rt::SysError e = rt::SysError::None;
    VarFile f;
    const auto fail = [&] {
        // An e still at None is reported as a type mismatch, so a failure does not carry the text
        // for no error. The partly filled f stays out of result.
        result.message = rt::sysErrorText(e == rt::SysError::None ? rt::SysError::TypeMismatch : e);
        return result;
    };
    const std::optional<int> n = wholeNumber(in, e);
    const std::optional<int> columns = n ? wholeNumber(in, e) : std::nullopt;
    if (!columns)
        return fail();
    // Zero sites is accepted and gives a file without records; zero columns is not.
    if (*n < 0 || *columns < 1) {
        e = rt::SysError::Overflow;
        return fail();
    }
    f.numSites = *n;
    for (std::string* item : {&f.typeLetter, &f.responseName, &f.scaleTag}) {
        std::optional<rt::TextReader::Item> it = in.readItem(&e);
        if (!it)
            return fail();
        *item = std::move(it->text);
    }
    for (int k = 0; k < *columns; ++k) {
        const std::optional<double> ms = in.readNumber(&e);
        if (!ms)
            return fail();
        f.errorMS.push_back(*ms);
    }
    // The header's count is only a claim: room is taken for no more records than the file's
    // bytes can hold (two numbers with their separators, four bytes at least), so a count no
    // file could hold ends at the file's end instead of in a reservation for it.
    f.records.reserve(std::min(static_cast<std::size_t>(*n), size / 4));
    for (int i = 0; i < *n; ++i) {
        VarRecord r;
        const std::optional<double> id = in.readNumber(&e);
        // The factor is read only once its ID was; a file that ends between the two fails as a
        // whole.
        const std::optional<double> factor = id ? in.readNumber(&e) : std::nullopt;
        if (!factor)
            return fail();
        r.siteId = *id;
        r.factor = *factor;
        f.records.push_back(r);
    }
    result.ok = true;
    result.file = std::move(f);
    return result;
}

VarReadResult readVarFile(const rt::Path& file) {
    rt::SysError e = rt::SysError::None;
    auto bytes = rt::readTextFile(file, MaxVarFileBytes, &e);
    if (!bytes) {
        VarReadResult r;
        r.message = rt::readFailureText(file, MaxVarFileBytes, e);
        return r;
    }
    return readVarText(std::move(*bytes));
}

} // namespace common
