// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "convert.h"
#include "decimal_comma.h"
#include "files.h"
#include "number_scan.h"
#include "numtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace rt {

using detail::isBlank;
using detail::trimBlanks;

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr int zoneWidth = 14;

bool isLineEndChar(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

bool quotable(std::string_view text) {
    return text.find_first_of("\"\r\n") == std::string_view::npos;
}

// ---- TextWriter ----

void TextWriter::put(std::string_view s) {
    text_ += s;
    for (char c : s)
        column_ = isLineEndChar(c) ? 1 : column_ + 1;
}

void TextWriter::write(std::initializer_list<Item> items) {
    std::string line;
    bool first = true;
    for (const Item& item : items) {
        if (!first)
            line += ',';
        first = false;
        if (const double* v = std::get_if<double>(&item))
            line += generalNumber(*v);
        else
            line += '"' + std::get<std::string>(item) + '"';
    }
    put(line);
    endLine();
}

void TextWriter::putBlanks(int count) {
    text_.append(static_cast<std::size_t>(count), ' ');
    column_ += count;
}

void TextWriter::printNum(double value) {
    const std::size_t before = text_.size();
    appendDisplayNumber(text_, value);
    text_ += ' ';
    column_ += static_cast<int>(text_.size() - before);
}

void TextWriter::printFixed(double value, int decimals) {
    const std::size_t before = text_.size();
    appendFixed(text_, value, decimals);
    column_ += static_cast<int>(text_.size() - before);
}

void TextWriter::printText(std::string_view text) {
    put(text);
}

void TextWriter::zone() {
    const int next = ((column_ - 1) / zoneWidth + 1) * zoneWidth + 1;
    putBlanks(next - column_);
}

void TextWriter::tab(int column) {
    column = std::max(column, 1);
    if (column_ > column)
        endLine();
    putBlanks(column - column_);
}

void TextWriter::endLine() {
    put(lineEnd);
}

// The column is left alone: taking the text flushes it, the line being printed goes on.
std::string TextWriter::take() {
    std::string out = std::move(text_);
    text_.clear();
    return out;
}

// ---- TextReader ----

namespace {
// A limit on the text of a file as a limit on its bytes, the mark's room added.
std::size_t withMarkRoom(std::size_t maxBytes) {
    return maxBytes <= SIZE_MAX - ByteOrderMark.size() ? maxBytes + ByteOrderMark.size() : SIZE_MAX;
}
} // namespace

std::optional<std::string> readTextFile(const std::filesystem::path& file, std::size_t maxBytes,
                                        SysError* error) {
    auto bytes = readFile(file, withMarkRoom(maxBytes), error);
    if (bytes && bytes->size() > maxBytes && !bytes->starts_with(ByteOrderMark)) {
        if (error)
            *error = SysError::OutOfMemory;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> readLeadingTextLines(const std::filesystem::path& file,
                                                std::size_t maxBytes, SysError* error) {
    return readLeadingLines(file, maxBytes, error, ByteOrderMark);
}

TextReader::TextReader(std::string bytes)
    : bytes_(std::move(bytes)), pos_(bytes_.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0),
      lineStart_(pos_) {}

std::optional<TextReader> TextReader::open(const std::filesystem::path& file, std::size_t maxBytes,
                                           SysError* error) {
    SysError e = SysError::None;
    auto bytes = readTextFile(file, maxBytes, &e);
    if (!bytes) {
        if (error)
            *error = e;
        return std::nullopt;
    }
    return TextReader(std::move(*bytes));
}

namespace {

// What ends an unquoted number item: a comma, a blank or a line end. One table look-up
// per byte in place of four comparisons.
constexpr std::array<bool, 256> numberItemEnds = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {',', ' ', '\t', '\r', '\n'})
        t[c] = true;
    return t;
}();

// Cursor helpers shared by the item readers; CR LF counts as one line end. Every line end the
// reader passes is counted here, where it is passed, so that the line of an item is known
// without a look back at the bytes.
struct Cursor {
    const std::string& b;
    std::size_t& pos;
    std::size_t& line;      // the line pos stands on (1-based)
    std::size_t& lineStart; // where that line begins

    bool atData() const { return pos < b.size(); }
    char peek() const { return b[pos]; }
    void skipBlanks() {
        while (atData() && isBlank(peek()))
            ++pos;
    }
    bool atLineEnd() const { return atData() && isLineEndChar(peek()); }
    // At a CR or LF: past it, and past the LF of a CR LF.
    void passLineEnd() {
        if (b[pos] == '\r' && pos + 1 < b.size() && b[pos + 1] == '\n')
            ++pos;
        ++pos;
        ++line;
        lineStart = pos;
    }
    // Before a number item: blanks and line ends, as blank lines hold no items. False when
    // nothing is left.
    bool skipToNumberItem() {
        while (atData()) {
            if (isBlank(peek()))
                ++pos;
            else if (isLineEndChar(peek()))
                passLineEnd();
            else
                return true;
        }
        return false;
    }
    void consumeLineEnd() {
        if (atLineEnd())
            passLineEnd();
    }
    // After an item: blanks, then one comma or one line end.
    void finishItem() {
        skipBlanks();
        if (atData() && peek() == ',')
            ++pos;
        else
            consumeLineEnd();
    }
    // At the opening quote: the text to the next quote, or to the end of the data when
    // the closing quote is missing. The line ends inside it are counted.
    std::string_view readQuoted() {
        ++pos;
        const void* hit = std::memchr(b.data() + pos, '"', b.size() - pos);
        const std::size_t close =
            hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - b.data()) : b.size();
        std::string_view text(b.data() + pos, close - pos);
        while (pos < close) {
            if (isLineEndChar(peek()) && !(peek() == '\n' && b[pos - 1] == '\r')) {
                ++line;
                lineStart = pos + 1 + (peek() == '\r' && pos + 1 < close && b[pos + 1] == '\n');
            }
            ++pos;
        }
        pos = hit ? close + 1 : b.size();
        return text;
    }
};

} // namespace

std::optional<TextReader::Item> TextReader::readItem(SysError* error) {
    Cursor c{bytes_, pos_, line_, lineStart_};
    c.skipBlanks();
    if (!c.atData()) {
        if (error)
            *error = SysError::InputPastEnd;
        return std::nullopt;
    }
    Item item;
    if (c.peek() == '"') {
        const std::size_t start = pos_;
        const std::string_view quoted = c.readQuoted();
        // Text between a closing quote and the next separator belongs to no item: a line
        // like that was not written as items, and reading on would make up texts from it.
        c.skipBlanks();
        if (c.atData() && c.peek() != ',' && !isLineEndChar(c.peek())) {
            pos_ = start;
            if (error)
                *error = SysError::TypeMismatch;
            return std::nullopt;
        }
        item.text = quoted;
        item.quoted = true;
        c.finishItem();
        return item;
    }
    std::size_t start = pos_;
    while (c.atData() && c.peek() != ',' && !isLineEndChar(c.peek()))
        ++pos_;
    item.text = std::string(trimBlanks(std::string_view(bytes_).substr(start, pos_ - start)));
    if (c.atData() && c.peek() == ',')
        ++pos_;
    else
        c.consumeLineEnd();
    return item;
}

using detail::holdsPointBesideDigit;
using detail::isDigit;
using detail::pointBesideDigit;
using detail::thousandsBeforeComma;

void TextReader::startItem() {
    numberItemStart_ = pos_;
    itemLine_ = line_;
    itemLineStart_ = lineStart_;
}

std::optional<TextReader::ItemView> TextReader::readNumberView() {
    Cursor c{bytes_, pos_, line_, lineStart_};
    if (!c.skipToNumberItem())
        return std::nullopt;
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    ItemView item;
    startItem();
    if (data[pos_] == '"') {
        item.text = c.readQuoted();
        item.quoted = true;
    } else {
        const std::size_t start = pos_;
        while (pos_ < size && !numberItemEnds[static_cast<unsigned char>(data[pos_])])
            ++pos_;
        const char* const end = data + pos_;
        if (pos_ < size && data[pos_] == ',' && !lineHoldsNoDecimalComma())
            if (const char* joined = decimalCommaEnd(data + start, end, PointUnknown))
                pos_ = static_cast<std::size_t>(joined - data);
        item.text = std::string_view(data + start, pos_ - start);
    }
    itemFrom_ = static_cast<std::size_t>(item.text.data() - data);
    itemSize_ = item.text.size();
    c.finishItem();
    return item;
}

bool TextReader::readNumberText(NumberText& n) {
    if (!Cursor{bytes_, pos_, line_, lineStart_}.skipToNumberItem())
        return false;
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    if (data[pos_] == '"') {
        n = numberText(readNumberView()->text);
        return true;
    }
    // An unquoted item holds no blanks: it is numeric when a number runs from its start
    // to its end.
    startItem();
    const char* const start = data + pos_;
    const char* const end = data + size;
    const detail::ScannedNumber scanned = detail::scanNumber(start, end);
    const char* p = scanned.end;
    bool point = scanned.point;
    if (p && (p == end || numberItemEnds[static_cast<unsigned char>(*p)])) {
        n.numeric = true;
        if (scanned.exact) {
            n.value = scanned.value;
        } else {
            const char* number = start + (*start == '+');
            n.value =
                detail::numberValue(std::string_view(number, static_cast<std::size_t>(p - number)));
        }
    } else {
        n.numeric = false;
        n.value.reset();
        p = start;
        while (p < end && !numberItemEnds[static_cast<unsigned char>(*p)])
            ++p;
        point = holdsPointBesideDigit(start, p);
    }
    // Most items end at a blank or a line end, hold a decimal point that is no thousands dot
    // (none three places before a comma), or stand on a line already found to hold no decimal
    // comma: one or two looks tell.
    if (p < end && *p == ',' && (!point || (p - start >= 5 && p[-4] == '.')) &&
        !lineHoldsNoDecimalComma()) {
        // A whole number before a comma and a number with a decimal point, as at the start of
        // most lines of records apart by commas (a site ID, then X): the line holds no decimal
        // comma, told without a call. The bytes end in the string's terminating 0, which is no
        // digit.
        // On a line judged one of decimal commas, the number joined at once.
        const char* joined = nullptr;
        bool plain = false;
        if (itemLine_ == commaLine_) {
            joined = commaAfter(start, p) ? joinedEnd(p) : nullptr;
        } else if (!point) {
            const char* q = p + 1;
            while (isDigit(*q))
                ++q;
            plain = q > p + 1 && *q == '.';
        }
        if (plain)
            plainLine_ = itemLine_;
        else if (!joined && itemLine_ != commaLine_)
            joined = decimalCommaEnd(start, p, point ? PointBeside : NoPoint);
        if (joined) {
            p = joined;
            n.numeric = false;
            n.value.reset();
        }
    }
    itemFrom_ = numberItemStart_;
    itemSize_ = static_cast<std::size_t>(p - start);
    pos_ = static_cast<std::size_t>(p - data);
    Cursor{bytes_, pos_, line_, lineStart_}.finishItem();
    return true;
}

const char* TextReader::decimalCommaEnd(const char* start, const char* end, ItemPoint point) {
    if (!commaAfter(start, end))
        return nullptr;
    const char* const first = bytes_.data();
    const char* const last = first + bytes_.size();
    if (itemLine_ == commaLine_)
        return joinedEnd(end);
    const char* p = end + 1;
    // What shows that no comma of the line is a decimal comma is mostly found beside this one,
    // sparing the line's judgement (the files of numbers apart by commas alone); the line is
    // then passed over by every later item on it.
    const auto none = [&] {
        plainLine_ = itemLine_;
        return nullptr;
    };
    // A decimal point in the item: the run it ends is no number of thousands dots.
    if ((point == PointBeside || (point == PointUnknown && holdsPointBesideDigit(start, end))) &&
        !thousandsBeforeComma(start, end))
        return none();
    // A comma just before the item: its run holds two.
    if (start > first && start[-1] == ',')
        return none();
    // A decimal point in the number after the comma, or a second comma between digits in the
    // run: the comma parts two items. Most such numbers show their point after their digits.
    while (p < last && isDigit(*p))
        ++p;
    if (p < last && *p == '.')
        return none();
    for (; p < last && !numberItemEnds[static_cast<unsigned char>(*p)]; ++p)
        if (pointBesideDigit(start, p, last))
            return none();
    if (p + 1 < last && *p == ',' && isDigit(p[-1]) && isDigit(p[1]))
        return none();
    // An exponent before the comma: the number ends there, and the comma parts two items.
    if (detail::endsInExponent(start, end))
        return none();
    // The only run of the line: no blanks part its items.
    if (static_cast<std::size_t>(start - first) == itemLineStart_ &&
        (p == last || *p == '\r' || *p == '\n'))
        return none();
    if (!decimalCommaLine(numberItemLineText()))
        return none();
    commaLine_ = itemLine_;
    joinedItem_ = numberItemStart_;
    return p;
}

const char* TextReader::joinedEnd(const char* comma) {
    const char* const last = bytes_.data() + bytes_.size();
    const char* p = comma + 1;
    while (p < last && !numberItemEnds[static_cast<unsigned char>(*p)])
        ++p;
    joinedItem_ = numberItemStart_;
    return p;
}

std::string_view TextReader::numberItemLineText() const {
    if (numberItemStart_ == std::string::npos)
        return {};
    const std::string_view b(bytes_);
    // The line's end found a stretch at a time, each searched for either line end at the speed
    // of memchr: a reader that asks for each line's text pays for the line, not for the file
    // after it (a file of lone CRs has no LF to find).
    constexpr std::size_t Stretch = 256;
    std::size_t end = numberItemStart_;
    while (end < b.size()) {
        const std::size_t n = std::min(Stretch, b.size() - end);
        const auto* lf = static_cast<const char*>(std::memchr(b.data() + end, '\n', n));
        const std::size_t upTo = lf ? static_cast<std::size_t>(lf - (b.data() + end)) : n;
        const auto* cr = static_cast<const char*>(std::memchr(b.data() + end, '\r', upTo));
        if (cr || lf) {
            end = static_cast<std::size_t>((cr ? cr : lf) - b.data());
            break;
        }
        end += n;
    }
    return b.substr(itemLineStart_, end - itemLineStart_);
}

std::optional<TextReader::Item> TextReader::readNumberItem() {
    if (auto view = readNumberView())
        return Item{std::string(view->text), view->quoted};
    return std::nullopt;
}

std::optional<double> TextReader::readNumber(SysError* error) {
    NumberText item;
    if (!readNumberText(item)) {
        if (error)
            *error = SysError::InputPastEnd;
        return std::nullopt;
    }
    // A number too large for a double is numeric all the same: the conversions call that an
    // overflow, not a mismatch.
    if (!item.value && error)
        *error = item.numeric ? SysError::Overflow : SysError::TypeMismatch;
    return item.value;
}

std::size_t TextReader::lineEndFrom(std::size_t pos) {
    const auto at = static_cast<std::ptrdiff_t>(pos);
    auto next = [&](char c, std::ptrdiff_t& known) {
        if (known < at) {
            const void* hit = std::memchr(bytes_.data() + pos, c, bytes_.size() - pos);
            known = hit ? static_cast<const char*>(hit) - bytes_.data()
                        : static_cast<std::ptrdiff_t>(bytes_.size());
        }
        return static_cast<std::size_t>(known);
    };
    const std::size_t cr = next('\r', nextCR_);
    const std::size_t lf = next('\n', nextLF_);
    return std::min(cr, lf);
}

std::optional<std::string_view> TextReader::readLineView() {
    if (pos_ >= bytes_.size())
        return std::nullopt;
    const std::size_t end = lineEndFrom(pos_);
    std::string_view line(bytes_.data() + pos_, end - pos_);
    pos_ = end;
    Cursor{bytes_, pos_, line_, lineStart_}.consumeLineEnd();
    return line;
}

std::optional<std::string> TextReader::readLine() {
    if (auto line = readLineView())
        return std::string(*line);
    return std::nullopt;
}

namespace {
bool onlyBlanks(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isBlank(c) || isLineEndChar(c); });
}
} // namespace

bool TextReader::atEnd() const {
    return onlyBlanks(std::string_view(bytes_).substr(pos_));
}

bool blankText(std::string_view text) {
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    return onlyBlanks(text);
}

std::size_t numberItemCount(std::string_view line) {
    TextReader items{std::string(line)};
    std::size_t count = 0;
    while (items.readNumberView())
        ++count;
    return count;
}

std::string lineItemsRefusal(std::size_t line, std::string_view lineText, int fields) {
    TextReader reader{std::string(lineText)};
    std::size_t count = 0, joined = 0;
    while (reader.readNumberView()) {
        ++count;
        joined += reader.numberItemHasDecimalComma();
    }
    return detail::lineItemsWords(line, lineText, fields, count, joined);
}

std::optional<std::vector<TextReader::Item>> lineItems(const std::string& line) {
    if (std::count(line.begin(), line.end(), '"') % 2 != 0)
        return std::nullopt;
    std::vector<TextReader::Item> items;
    TextReader r(line);
    while (!r.atEnd()) {
        auto item = r.readItem();
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    const auto last = line.find_last_not_of(" \t");
    if (last != std::string::npos && line[last] == ',')
        items.push_back({});
    return items;
}

} // namespace rt
