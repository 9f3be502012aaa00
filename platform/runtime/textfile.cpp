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
// A whole number with thousands dots, as a spreadsheet of a comma locale writes one ("1.250",
// "-12.345.678"), then optionally its decimal comma and digits ("1.250,00") and a comma after
// (as after a line's last cell): no number with a decimal point is written so, its first group
// of one to three digits not beginning with 0 and every group after a dot of three.
bool thousandsDotted(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    if (i == n || t[i] < '1' || t[i] > '9')
        return false;
    const std::size_t lead = i;
    while (i < n && isDigit(t[i]))
        ++i;
    if (i - lead > 3)
        return false;
    bool grouped = false;
    while (i < n && t[i] == '.') {
        if (n - i < 4 || !isDigit(t[i + 1]) || !isDigit(t[i + 2]) || !isDigit(t[i + 3]) ||
            (n - i > 4 && isDigit(t[i + 4])))
            return false;
        i += 4;
        grouped = true;
    }
    if (!grouped)
        return false;
    if (i + 1 < n && t[i] == ',' && isDigit(t[i + 1]))
        for (++i; i < n && isDigit(t[i]);)
            ++i;
    if (i < n && t[i] == ',')
        ++i;
    return i == n;
}
// A point at p with a digit on either side, within [first, last): a decimal point, or a
// thousands dot; a point among letters ("n.a.") is neither.
bool pointBesideDigit(const char* first, const char* p, const char* last) {
    return *p == '.' && ((p > first && isDigit(p[-1])) || (p + 1 < last && isDigit(p[1])));
}
bool holdsPointBesideDigit(const char* start, const char* end) {
    for (const char* p = std::find(start, end, '.'); p != end; p = std::find(p + 1, end, '.'))
        if (pointBesideDigit(start, p, end))
            return true;
    return false;
}
// Whether an item [start, end) that holds a point beside a digit may be a number before a
// decimal comma: a number with thousands dots. The full look costs only items with a point
// three places before their end.
bool thousandsBeforeComma(const char* start, const char* end) {
    return end - start >= 5 && end[-4] == '.' &&
           thousandsDotted(std::string_view(start, static_cast<std::size_t>(end - start)));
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
        point = holdsPointBesideDigit(start, p);
    }
    // Most items end at a blank or a line end, hold a decimal point that is no thousands dot
    // (none three places before a comma), or stand on a line already found to hold no decimal
    // comma: one or two looks tell.
    if (p < end && *p == ',' && (!point || (p - start >= 5 && p[-4] == '.')) &&
        !lineHoldsNoDecimalComma()) {
        if (const char* joined = decimalCommaEnd(start, p, point ? PointBeside : NoPoint)) {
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
    const bool judged = itemLine_ == commaLine_;
    // What shows that no comma of the line is a decimal comma is mostly found beside this one,
    // sparing the line's judgement (the files of numbers apart by commas alone); the line is
    // then passed over by every later item on it.
    const auto none = [&] {
        if (!judged)
            plainLine_ = itemLine_;
        return nullptr;
    };
    // A decimal point in the item: the run it ends is no number of thousands dots.
    if ((point == PointBeside || (point == PointUnknown && holdsPointBesideDigit(start, end))) &&
        !thousandsBeforeComma(start, end))
        return none();
    const char* const first = bytes_.data();
    const char* const last = first + bytes_.size();
    // A comma just before the item: its run holds two.
    if (start > first && start[-1] == ',')
        return none();
    // A decimal point in the number after the comma, or a second comma between digits in the
    // run: the comma parts two items.
    const char* p = end + 1;
    for (; p < last && !numberItemEnds[static_cast<unsigned char>(*p)]; ++p)
        if (pointBesideDigit(start, p, last))
            return none();
    if (p + 1 < last && *p == ',' && isDigit(p[-1]) && isDigit(p[1]))
        return none();
    // The only run of the line: no blanks part its items.
    if (static_cast<std::size_t>(start - first) == itemLineStart_ &&
        (p == last || *p == '\r' || *p == '\n'))
        return none();
    if (!judged) {
        if (!decimalCommaLine(numberItemLineText()))
            return none();
        commaLine_ = itemLine_;
    }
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

namespace {
// The number items of a line as a TextReader reads them, and how many of them it took whole
// over a decimal comma.
struct LineItems {
    std::size_t count = 0, joined = 0;
};
LineItems lineNumberItems(std::string_view line) {
    TextReader items{std::string(line)};
    LineItems found;
    while (items.readNumberView()) {
        ++found.count;
        found.joined += items.numberItemHasDecimalComma();
    }
    return found;
}
} // namespace

std::size_t numberItemCount(std::string_view line) {
    return lineNumberItems(line).count;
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

// The first comma between two digits outside quoted texts, with the number around it: its
// digits, points and a sign before them ("4123456,1" of "654321.25 4123456,1 35.5", "17,34" of
// "17,34,5,57", "1.250,00" of "3,00\t1.250,00"); empty when none.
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
        if (from > 0 && (line[from - 1] == '-' || line[from - 1] == '+') &&
            (from == 1 || isBlank(line[from - 2])))
            --from;
        while (to < line.size() && inNumber(line[to]))
            ++to;
        return line.substr(from, to - from);
    }
    return {};
}

// Calls run(text) for each run of a line between the characters `apart` stops at, quoted texts
// passed over as part of their run; false as soon as run() is.
template <class Apart, class Run> bool eachRun(std::string_view line, Apart apart, Run run) {
    bool quoted = false;
    std::size_t from = std::string_view::npos;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        if (!end && line[i] == '"')
            quoted = !quoted;
        if (!end && (quoted || !apart(line[i]))) {
            if (from == std::string_view::npos)
                from = i;
            continue;
        }
        if (from != std::string_view::npos && !run(line.substr(from, i - from)))
            return false;
        from = std::string_view::npos;
    }
    return true;
}

// What a run holds outside quoted texts: a point beside a digit, its commas, and whether one of
// them stands between two digits.
struct RunMarks {
    bool points = false;
    int commas = 0;
    bool between = false;
};
RunMarks runMarks(std::string_view run) {
    RunMarks m;
    bool quoted = false;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (run[i] == '"')
            quoted = !quoted;
        if (quoted)
            continue;
        m.points =
            m.points || pointBesideDigit(run.data(), run.data() + i, run.data() + run.size());
        m.commas += run[i] == ',';
        m.between = m.between || commaBetweenDigits(run, i);
    }
    return m;
}

// The numbers of a line take decimal commas, not points: it holds a comma between two digits,
// and its points beside digits, outside quoted texts, are thousands dots ("1.250,00"), each run
// between blanks, tabs or semicolons that holds one a number of them.
bool commaNumbers(std::string_view line) {
    bool comma = false;
    const bool dotsOnly = eachRun(
        line, [](char c) { return isBlank(c) || c == ';'; },
        [&](std::string_view run) {
            const RunMarks m = runMarks(run);
            comma = comma || m.between;
            return !m.points || thousandsDotted(run);
        });
    return dotsOnly && comma;
}

// A number of the line written with thousands dots ("1.250,00", "1.250"), outside quoted texts.
bool holdsThousandsDots(std::string_view line) {
    return !eachRun(
        line, [](char c) { return isBlank(c) || c == ';'; },
        [](std::string_view run) { return !(runMarks(run).points && thousandsDotted(run)); });
}

// An item that is a number but for its decimal comma: "3,00", "-12,5", "1.250,00".
bool decimalCommaNumber(std::string_view item) {
    item = trimBlanks(item);
    const std::size_t comma = item.find(',');
    if (comma == std::string_view::npos || comma + 1 == item.size() ||
        item.find(',', comma + 1) != std::string_view::npos)
        return false;
    if (thousandsDotted(item))
        return true;
    if (!item.empty() && (item.front() == '-' || item.front() == '+'))
        item.remove_prefix(1);
    if (item.empty() || item.front() == ',')
        return false;
    return std::all_of(item.begin(), item.end(), [](char c) { return isDigit(c) || c == ','; });
}

// " and no thousands dots" where the number holds them.
std::string noDots(std::string_view number) {
    return thousandsDotted(trimBlanks(number)) ? " and no thousands dots" : "";
}

constexpr std::string_view takesPoints = "numbers in this file take a decimal point";

// What a line of items apart by blanks or tabs shows of a number joined over its comma
// ("3,25", "1.250,00"): its two readings, and what to write for each.
std::string eitherReading(std::string_view number) {
    number = trimBlanks(number);
    const std::size_t comma = number.find(',');
    std::string asOne;
    for (const char c : number)
        if (c != '.')
            asOne += c == ',' ? '.' : c;
    const std::size_t dots =
        static_cast<std::size_t>(std::count(number.begin(), number.end(), '.'));
    return " The comma of " + quotedExcerpt(number) + " may be a decimal comma" +
           (dots == 0   ? ""
            : dots == 1 ? " after a thousands dot"
                        : " after thousands dots") +
           " (" + asOne + ") or part two items (" + std::string(number.substr(0, comma)) + " and " +
           std::string(number.substr(comma + 1)) +
           "): the line's items stand apart by blanks or tabs, and " + std::string(takesPoints) +
           noDots(number) + ". Write " + quotedExcerpt(asOne) +
           " if it is one number, or set all of the line's items apart by commas, or all by "
           "blanks or tabs, if it is two.";
}

// A line as a spreadsheet of a comma locale writes its delimited text: items apart by
// semicolons, numbers with decimal commas. "" for any other.
std::string semicolonNote(std::string_view line) {
    if (line.find(';') == std::string_view::npos || !commaNumbers(line))
        return {};
    const bool dots = holdsThousandsDots(line);
    return " The line's items stand apart by semicolons and its numbers hold decimal commas" +
           std::string(dots ? " and thousands dots" : "") +
           ", where items in this file stand apart by commas, blanks or tabs, and numbers take a "
           "decimal point" +
           (dots ? " and no thousands dots." : ".");
}

} // namespace

bool decimalCommaLine(std::string_view line) {
    if (line.find(',') == std::string_view::npos || !blankSeparated(line))
        return false;
    // A number holds one decimal comma: a run between blanks with more commas is items apart by
    // commas ("1,10,1 1,20,1", records apart by blanks; "2,-6,3"), but for a comma after the
    // line's last cell ("3,00 2,50,"). A point beside a digit is a decimal point unless its run
    // is a number with thousands dots.
    const std::size_t last = line.find_last_not_of(" \t");
    const char* const trailing = line[last] == ',' ? line.data() + last : nullptr;
    bool comma = false;
    return eachRun(line, isBlank,
                   [&](std::string_view run) {
                       const RunMarks m = runMarks(run);
                       comma = comma || m.between;
                       const bool ends = run.data() + run.size() - 1 == trailing;
                       return m.commas - ends <= 1 && (!m.points || thousandsDotted(run));
                   }) &&
           comma;
}

std::string lineItemsRefusal(std::size_t line, std::string_view lineText, int fields) {
    const LineItems items = lineNumberItems(lineText);
    const std::string_view comma = firstCommaBetweenDigits(lineText);
    const bool either = items.joined > 0 && decimalCommaLine(lineText);
    std::string text =
        "Line " + std::to_string(line) + " holds " + std::to_string(items.count) + " items" +
        (either
             ? ", or " + std::to_string(items.count + items.joined) + " if its commas part items,"
             : "") +
        " where a record of this file has " + std::to_string(fields) + ": " +
        quotedExcerpt(lineText) + ".";
    if (either)
        text += eitherReading(comma);
    else if (const std::string semicolons = semicolonNote(lineText); !semicolons.empty())
        text += semicolons;
    // Such a comma may have been meant as a decimal comma, where the line's numbers hold no
    // point or its items stand apart by blanks: the user hears how this file takes it.
    else if (!comma.empty() && (commaNumbers(lineText) || blankSeparated(lineText)))
        text += " The comma of " + quotedExcerpt(comma) +
                " parts two items: if it is a decimal comma, " + std::string(takesPoints) +
                noDots(comma) + ".";
    return text;
}

std::string decimalCommaNote(std::string_view item, std::string_view lineText) {
    // Quoted, the number is one item whatever the line: its comma can only be a decimal comma.
    if (decimalCommaNumber(item) &&
        lineText.find('"' + std::string(trimBlanks(item)) + '"') != std::string_view::npos)
        return " The comma of " + quotedExcerpt(item) + " is a decimal comma, where " +
               std::string(takesPoints) + noDots(item) + ".";
    if (decimalCommaNumber(item) && decimalCommaLine(lineText))
        return eitherReading(item);
    return semicolonNote(lineText);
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
