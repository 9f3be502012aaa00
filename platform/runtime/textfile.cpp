// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfile.h"

#include "convert.h"
#include "files.h"
#include "number_scan.h"
#include "numtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr int zoneWidth = 14;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEndChar(char c) {
    return c == '\r' || c == '\n';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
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

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// A comma at `at` with a digit on either side.
bool commaBetweenDigits(std::string_view text, std::size_t at) {
    return text[at] == ',' && at > 0 && at + 1 < text.size() && isDigit(text[at - 1]) &&
           isDigit(text[at + 1]);
}
} // namespace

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
        if (commaAfter(data + start, end) && std::find(data + start, end, '.') == end)
            if (const char* joined = decimalCommaEnd(end))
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
    n.numeric = false;
    n.value.reset();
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
        p = start;
        while (p < end && !numberItemEnds[static_cast<unsigned char>(*p)])
            ++p;
        point = std::find(start, p, '.') != p;
    }
    // A number with a decimal point: its line holds no decimal comma. Most items end at a
    // blank, a line end or such a comma: one or two looks tell.
    if (p < end && *p == ',' && !point && commaAfter(start, p)) {
        if (const char* joined = decimalCommaEnd(p)) {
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

const char* TextReader::decimalCommaEnd(const char* end) {
    const char* const last = bytes_.data() + bytes_.size();
    // A decimal point in the number after the comma: the comma parts two items.
    const char* p = end + 1;
    while (p < last && !numberItemEnds[static_cast<unsigned char>(*p)])
        if (*p++ == '.')
            return nullptr;
    if (itemLine_ != judgedLine_) {
        judgedLine_ = itemLine_;
        decimalCommas_ = decimalCommaLine(numberItemLineText());
    }
    if (!decimalCommas_)
        return nullptr;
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

bool TextReader::atEnd() const {
    for (std::size_t i = pos_; i < bytes_.size(); ++i)
        if (!isBlank(bytes_[i]) && !isLineEndChar(bytes_[i]))
            return false;
    return true;
}

std::size_t numberItemCount(std::string_view line) {
    TextReader items{std::string(line)};
    std::size_t count = 0;
    while (items.readNumberView())
        ++count;
    return count;
}

namespace {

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
        if (isBlank(c)) {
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

// The first comma between two digits outside quoted texts, with the digits and points around it
// ("4123456,1" of "654321.25 4123456,1 35.5", "17,34" of "17,34,5,57"); empty when none.
std::string_view firstCommaBetweenDigits(std::string_view line) {
    const auto inNumber = [](char c) { return isDigit(c) || c == '.'; };
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        if (quoted || !commaBetweenDigits(line, i))
            continue;
        std::size_t from = i, to = i + 1;
        while (from > 0 && inNumber(line[from - 1]))
            --from;
        while (to < line.size() && inNumber(line[to]))
            ++to;
        return line.substr(from, to - from);
    }
    return {};
}

// The numbers of a line take decimal commas, not points: it holds a comma between two digits
// and no decimal point beside a digit, outside quoted texts.
bool commaNumbers(std::string_view line) {
    bool quoted = false, comma = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '.' &&
            ((i > 0 && isDigit(line[i - 1])) || (i + 1 < line.size() && isDigit(line[i + 1]))))
            return false;
        comma = comma || commaBetweenDigits(line, i);
    }
    return comma;
}

// An item that is a number but for its decimal comma: "3,00", "-12,5".
bool decimalCommaNumber(std::string_view item) {
    item = trimBlanks(item);
    if (!item.empty() && (item.front() == '-' || item.front() == '+'))
        item.remove_prefix(1);
    const std::size_t comma = item.find(',');
    if (comma == 0 || comma == std::string_view::npos || comma + 1 == item.size())
        return false;
    for (std::size_t i = 0; i < item.size(); ++i)
        if (i != comma && !isDigit(item[i]))
            return false;
    return true;
}

constexpr std::string_view takesPoints = "numbers in this file take a decimal point";
} // namespace

bool decimalCommaLine(std::string_view line) {
    if (line.find(',') == std::string_view::npos || !blankSeparated(line) || !commaNumbers(line))
        return false;
    // A number holds one decimal comma: a run between blanks with more commas is items apart by
    // commas ("1,10,1 1,20,1", records apart by blanks).
    bool quoted = false;
    int commas = 0;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        if (isBlank(c))
            commas = 0;
        else if (c == ',' && ++commas > 1)
            return false;
    }
    return true;
}

std::string lineItemsRefusal(std::size_t line, std::string_view lineText, int fields) {
    std::string text = "Line " + std::to_string(line) + " holds " +
                       std::to_string(numberItemCount(lineText)) +
                       " items where a record of this file has " + std::to_string(fields) + ": " +
                       quotedExcerpt(lineText) + ".";
    const std::string_view comma = firstCommaBetweenDigits(lineText);
    if (decimalCommaLine(lineText))
        text += " The comma of " + quotedExcerpt(comma) + " is a decimal comma, where " +
                std::string(takesPoints) +
                ": taken so, the line's items make no whole records, and a comma between "
                "digits may as well part two items.";
    // Such a comma may have been meant as a decimal comma, where the line's numbers hold no
    // point or its items stand apart by blanks: the user hears how this file takes it.
    else if (!comma.empty() && (commaNumbers(lineText) || blankSeparated(lineText)))
        text += " The comma of " + quotedExcerpt(comma) +
                " parts two items: if it is a decimal comma, " + std::string(takesPoints) + ".";
    return text;
}

std::string decimalCommaNote(std::string_view item, std::string_view lineText) {
    if (decimalCommaNumber(item) ||
        (!firstCommaBetweenDigits(item).empty() && decimalCommaLine(lineText)))
        return " The comma of " + quotedExcerpt(item) + " is a decimal comma, where " +
               std::string(takesPoints) + ".";
    if (lineText.find(';') != std::string_view::npos && commaNumbers(lineText))
        return " The line's items stand apart by semicolons and its numbers hold decimal "
               "commas, where items in this file stand apart by commas, blanks or tabs, and "
               "numbers take a decimal point.";
    return {};
}

std::string notANumberRefusal(std::size_t line, std::string_view item, std::string_view lineText) {
    std::string text = "Line " + std::to_string(line) + " holds " + quotedExcerpt(item) +
                       ", which is not a number";
    if (quotedExcerpt(lineText) != quotedExcerpt(item))
        text += ": " + quotedExcerpt(lineText);
    return text + "." + decimalCommaNote(item, lineText);
}

std::string quotedExcerpt(std::string_view text) {
    constexpr std::size_t maxChars = 80;
    text = trimBlanks(text);
    std::size_t chars = 0, at = 0;
    // Characters, not bytes: a cut never splits a multi-byte character.
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (chars++ == maxChars || isLineEndChar(text[at]))
            return '"' + std::string(trimBlanks(text.substr(0, at))) + "...\"";
    }
    return '"' + std::string(text) + '"';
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
