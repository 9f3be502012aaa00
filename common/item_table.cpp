// SPDX-License-Identifier: GPL-3.0-or-later
#include "item_table.h"

#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace common {

namespace {

ItemTableResult failed(std::string error) {
    ItemTableResult r;
    r.message = std::move(error);
    return r;
}

ItemTableResult failed(rt::SysError e) {
    return failed(rt::sysErrorText(e));
}

// An item that is not a number is named by its line, as an editor shows the file.
ItemTableResult failedItem(rt::SysError e, rt::TextReader& in) {
    if (e != rt::SysError::TypeMismatch)
        return failed(e);
    // A decimal comma is named as such, with the line it stands on.
    const std::string comma = rt::decimalCommaNote(in.numberItemText(), in.numberItemLineText());
    return failed(rt::sysErrorText(e) + " on line " + std::to_string(in.numberItemLine()) + ": " +
                  rt::quotedExcerpt(in.numberItemText()) + " is not a number" +
                  (comma.empty() ? "" : ": " + rt::quotedExcerpt(in.numberItemLineText())) + "." +
                  comma);
}

// A line on which two records begin holds more items than a record: read on, every later
// record would take its items one place along.
ItemTableResult moreItems(std::size_t line, int fields, rt::TextReader& in) {
    return failed(rt::lineItemsRefusal(line, in.numberItemLineText(), fields));
}

// A header item that readItem() refused: text after its closing quote (items apart by blanks or
// tabs, as a spreadsheet leaves them) is named by its line; the end of the file is told as such.
ItemTableResult failedHeaderItem(rt::SysError e, rt::TextReader& in) {
    if (e != rt::SysError::TypeMismatch || !in.readNumberView())
        return failed(rt::SysError::InputPastEnd);
    return failed("Line " + std::to_string(in.numberItemLine()) +
                  " holds text after a closing quote, where the items of this file stand apart "
                  "by commas: " +
                  rt::quotedExcerpt(in.numberItemLineText()) + ".");
}

} // namespace

std::size_t SharedLineRecords::item(int field) {
    if (field == 0) {
        sharedLine_ = in_.startRecord();
        recordLine_ = in_.numberItemLine();
        if (sharedLine_)
            sharedText_ = in_.numberItemLineText();
        return 0;
    }
    return sharedLine_ && in_.numberItemLine() != sharedLine_ ? sharedLine_ : 0;
}

std::string SharedLineRecords::message(std::size_t line) const {
    return rt::lineItemsRefusal(line, sharedText_, fields_);
}

std::optional<int> SharedLineRecords::trailingItems(std::size_t* line, Trailing read) {
    *line = 0;
    int count = 0;
    const std::size_t lastRecordsLine = recordLine_;
    for (;;) {
        if (in_.atEnd() || !in_.readNumberView()) {
            if (count % fields_ != 0 && sharedLine_ && sharedLine_ == lastRecordsLine) {
                *line = sharedLine_;
                return std::nullopt;
            }
            return count;
        }
        const int field = count % fields_;
        if ((*line = item(field)))
            return std::nullopt;
        if (field == 0 && !sharedLine_ && read == Trailing::OnLastRecordsLine)
            return count;
        ++count;
    }
}

bool isGridLetter(const std::string& letter) {
    return letter == "G" || letter == "g";
}

bool isTransectLetter(const std::string& letter) {
    return letter == "T" || letter == "t";
}

ItemTableResult readItemTable(std::string bytes, const ItemTableLayout& layout,
                              const ReadProgress& progress) {
    const std::size_t size = bytes.size();
    rt::TextReader in(std::move(bytes));
    rt::SysError e = rt::SysError::None;
    const bool asHeld = layout.ids == IdFields::AsHeld;

    bool siteLimit = false;
    // A 16-bit integer item: a number that rounds (halves to even) into -32768..32767.
    auto readInt = [&](int& out, bool site) {
        auto v = in.readNumber(&e);
        if (!v)
            return false;
        auto i = rt::toInt16(*v);
        if (!i) {
            e = rt::SysError::Overflow;
            siteLimit = site && *v > 0;
            return false;
        }
        out = *i;
        return true;
    };
    auto failedInt = [&] {
        ItemTableResult r = failedItem(e, in);
        r.siteLimit = siteLimit;
        return r;
    };
    // A 32-bit count: a whole number that fits an int. A fraction is no count at all, which the
    // refusal says in words: "Overflow" would send the user looking for a number too large.
    std::string fraction;
    auto readCount = [&](int& out) {
        auto v = in.readNumber(&e);
        if (!v)
            return false;
        if (std::abs(*v) > 2147483647.0) {
            e = rt::SysError::Overflow;
            return false;
        }
        if (*v != std::floor(*v)) {
            fraction = rt::shortNumber(*v);
            return false;
        }
        out = static_cast<int>(*v);
        return true;
    };

    ItemTable t;
    if (!(asHeld ? readCount(t.numSites) : readInt(t.numSites, true)))
        return fraction.empty() ? failedInt()
                                : failed("The file announces " + fraction + " records.");
    if (!readInt(t.numCols, false))
        return failedInt();
    for (int k = 0; k < layout.headerStrings; ++k) {
        auto item = in.readItem(&e);
        if (!item)
            return failedHeaderItem(e, in);
        t.strings.push_back(std::move(item->text));
    }
    const std::string& letter = t.strings.front();
    const bool transect = isTransectLetter(letter);
    if (!transect && !isGridLetter(letter))
        return failed("The file's survey type \"" + letter +
                      "\" is neither G (grid) nor T "
                      "(transect).");
    if (t.numSites <= 0)
        return failed("The file announces " + std::to_string(t.numSites) + " records.");
    if (t.numCols < 1 || t.numCols > 10)
        return failed("The file announces " + std::to_string(t.numCols) +
                      " data columns; 1 to 10 can be shown.");

    for (int k = 0; k < t.numCols; ++k) {
        auto item = in.readItem(&e);
        if (!item)
            return failedHeaderItem(e, in);
        t.labels.push_back(std::move(item->text));
    }

    const int ints = layout.leadInts + (transect ? 1 : 0);
    const int fields = ints + 2 + t.numCols;
    // The count is only a claim: room is taken for no more records than the bytes can hold
    // (each field a digit and a separator at least).
    t.records.reserve(std::min(static_cast<std::size_t>(t.numSites),
                               size / (2 * static_cast<std::size_t>(fields)) + 1));
    for (int r = 0; r < t.numSites; ++r) {
        std::vector<double> record(static_cast<std::size_t>(fields));
        for (int f = 0; f < fields; ++f) {
            if (f < ints && !asHeld) {
                int v = 0;
                if (!readInt(v, f == 0)) // a record starts with its site ID
                    return failedInt();
                record[static_cast<std::size_t>(f)] = v;
            } else {
                auto v = in.readNumber(&e);
                if (!v)
                    return failedItem(e, in);
                record[static_cast<std::size_t>(f)] = *v;
            }
            if (f == 0)
                if (const std::size_t line = in.startRecord())
                    return moreItems(line, fields, in);
        }
        t.records.push_back(std::move(record));
        if (progress && (r + 1) % 100 == 0)
            progress(r + 1);
    }
    // Items after the last record are not read, but the last record's own line holds no more
    // than the record.
    if (in.readNumberView())
        if (const std::size_t line = in.startRecord())
            return moreItems(line, fields, in);

    ItemTableResult result;
    result.ok = true;
    result.table = std::move(t);
    return result;
}

ItemTableResult readItemTableFile(const rt::Path& file, std::size_t maxBytes,
                                  const ItemTableLayout& layout, const ReadProgress& progress) {
    rt::SysError e = rt::SysError::None;
    auto bytes = rt::readTextFile(file, maxBytes, &e);
    if (!bytes)
        return failed(rt::readFailureText(file, maxBytes, e));
    return readItemTable(std::move(*bytes), layout, progress);
}

} // namespace common
