// SPDX-License-Identifier: GPL-3.0-or-later
// Text-file records: the write-type and print-type statements of the suite's files and
// reports, and a reader of items and lines.
#pragma once
#include "convert.h"
#include "decimal_comma.h"
#include "syserror.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

// A text that write() can put between double quotes so that the readers take it back whole:
// a double quote inside would end the item early, and a line break would split its line.
bool quotable(std::string_view text);

// Builds the bytes of a text file; lines end with CR LF. Save them with replaceFile()
// (files.h) so that a failure never leaves half a file.
class TextWriter {
  public:
    using Item = std::variant<double, std::string>;

    // Write-type statement: numbers as generalNumber, strings in double quotes,
    // items joined by ",", then the line end: 1234,4,"T","log". The strings are taken as
    // they are: a writer checks them with quotable() first.
    void write(std::initializer_list<Item> items);

    // Print-type items. A statement is a sequence of these calls closed by endLine();
    // consecutive items stand side by side (the ";" join).
    void printNum(double value);                 // displayNumber + one blank: " 1250 "
    void printText(std::string_view text);       // bare
    void printFixed(double value, int decimals); // format(value, "0.00…0") bare: "-1.2500"
    void zone();                                 // "," : first 14k+1 column after the current one
    void tab(int column);                        // to column (1-based, < 1 counts as 1); a new
                                                 // line first when the line is already past it
    void endLine();                              // CR LF

    // Current print column, 1-based.
    int column() const { return column_; }
    const std::string& text() const { return text_; }
    std::string take();

  private:
    void put(std::string_view s);
    // Blanks and number texts hold no line end: the column moves by their length.
    void putBlanks(int count);
    std::string text_;
    int column_ = 1;
};

// The mark an editor or spreadsheet may put before a UTF-8 text (Notepad's "UTF-8", a
// spreadsheet's "CSV UTF-8"). It is no text of the file: the TextReader starts past it, and the
// text-file reads below do not count it against their limits.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// readFile() for a text the TextReader takes: a file that begins with a byte-order mark may hold
// maxBytes bytes of text after it, so that the mark never turns a file the reader would take
// into one refused as too large. The bytes come back as they are, the mark included.
std::optional<std::string> readTextFile(const std::filesystem::path& file, std::size_t maxBytes,
                                        SysError* error = nullptr);
// readLeadingLines() likewise: the lines of the first maxBytes bytes of text, behind the mark
// (kept, not counted) where the file begins with one.
std::optional<std::string> readLeadingTextLines(const std::filesystem::path& file,
                                                std::size_t maxBytes, SysError* error = nullptr);

// Reads items and lines, mixed, from the bytes of a text file. Accepts CR LF, lone CR and
// lone LF line ends, and a last line without an end.
class TextReader {
  public:
    // Bytes that begin with a byte-order mark are read from after it: the one place where every
    // reader of the suite drops it, so that the mark is never glued to a file's first item or
    // line, whether the bytes are a whole file, the lead of one or one line.
    explicit TextReader(std::string bytes);
    // Reads the whole file (readTextFile, at most maxBytes of text); nullopt with the error set
    // when it cannot be read.
    static std::optional<TextReader> open(const std::filesystem::path& file, std::size_t maxBytes,
                                          SysError* error);

    struct Item {
        std::string text;
        bool quoted = false;
    };
    // An item as a view into the reader's bytes: valid while the reader lives.
    struct ItemView {
        std::string_view text;
        bool quoted = false;
    };

    // The next text item: blanks and tabs skipped; a quoted item runs to the next '"'
    // (quotes dropped); an unquoted one ends at a comma or line end and is trimmed (an empty
    // line gives ""). Then blanks and one comma or one line end are consumed.
    // nullopt when nothing is left (error InputPastEnd), or when text other than blanks follows
    // a closing quote before the next comma or line end (error TypeMismatch; nothing consumed).
    std::optional<Item> readItem(SysError* error = nullptr);
    // The next number item: blanks, tabs and line ends skipped (blank lines are no items);
    // it ends at a comma, blank or line end; then blanks and one comma or line end are
    // consumed. The raw text is returned; the caller converts it as its record demands.
    std::optional<Item> readNumberItem();
    // readNumberItem() without the copy: for readers that convert every item at once.
    std::optional<ItemView> readNumberView();
    // readNumberItem() taken through numberText() into out, the number checked and its end
    // found in one scan of the item: for readers of many numbers. False past the end.
    bool readNumberText(NumberText& out);
    // The line (1-based) on which the last number item read (by any of the four above) began;
    // 0 before any. The reader counts line ends as it passes them, so asking costs nothing.
    std::size_t numberItemLine() const {
        return numberItemStart_ == std::string::npos ? 0 : itemLine_;
    }
    // The text of the last number item read (quotes dropped), and the whole line it began on
    // without its line end: what a reader quotes when it names a bad record. Empty before any.
    std::string_view numberItemText() const {
        return std::string_view(bytes_).substr(itemFrom_, itemSize_);
    }
    std::string_view numberItemLineText() const;
    // Whether the last number item is a number with a decimal comma that the reader took as one
    // item (see decimalCommaLine()): it is no number of the suite's files, and a reader whose
    // records may run over lines cannot tell where they begin on its line.
    bool numberItemHasDecimalComma() const { return joinedItem_ == numberItemStart_; }
    // For a reader that takes each record as the next run of number items wherever the lines
    // break (a record short of items takes the rest from the next line): marks the last number
    // item read as the first of a record, and gives the line it began on when the record before
    // began on that line too, else 0. Two records that begin on one line mean that the line
    // holds more items than a record: a decimal comma splits a number in two, and every later
    // record would take its items one place along.
    std::size_t startRecord() {
        const std::size_t line = numberItemLine();
        const bool shared = line == recordLine_;
        recordLine_ = line;
        return shared ? line : 0;
    }
    // readNumberItem() required to be numeric (isNumeric); nullopt past the end or on a
    // non-number, with the error set to InputPastEnd, TypeMismatch, or Overflow for a number
    // beyond the range of a double.
    std::optional<double> readNumber(SysError* error = nullptr);
    // The rest of the current line without its end; nullopt past the end.
    std::optional<std::string> readLine();
    // readLine() without the copy.
    std::optional<std::string_view> readLineView();
    // True when only blanks and line ends remain.
    bool atEnd() const;
    // The bytes read, the byte-order mark included.
    std::string_view text() const { return bytes_; }

  private:
    // Where the current line ends (its first CR or LF, or the end of the bytes).
    std::size_t lineEndFrom(std::size_t pos);

    std::string bytes_;
    std::size_t pos_ = 0;
    // The next CR and LF at or after the position they were searched from, kept until the
    // reader passes them, so that a file costs each byte one vectorised search whatever its
    // line ends (a file of lone CRs never searches on to the end of the file for an LF).
    // -1: not searched yet; bytes_.size(): none left.
    std::ptrdiff_t nextCR_ = -1, nextLF_ = -1;
    // Where the last number item began (npos before any), and where its text lies (offsets, so
    // that a moved reader keeps them).
    std::size_t numberItemStart_ = std::string::npos;
    std::size_t itemFrom_ = 0, itemSize_ = 0;
    // Where the last number item taken whole over a decimal comma began (npos: none).
    std::size_t joinedItem_ = std::string::npos;
    // The line the reader stands on and where it begins (line ends counted as they are passed),
    // and those of the last number item.
    std::size_t line_ = 1, lineStart_ = 0;
    std::size_t itemLine_ = 0, itemLineStart_ = 0;
    // Marks the position as the start of a number item.
    void startItem();
    // Whether an unquoted item [start, end) ends at a comma between two digits.
    bool commaAfter(const char* start, const char* end) const {
        return end != start && end + 1 < bytes_.data() + bytes_.size() && *end == ',' &&
               static_cast<unsigned>(end[-1] - '0') <= 9 &&
               static_cast<unsigned>(end[1] - '0') <= 9;
    }
    // After an item [start, end) that ends at a comma: where it ends when the comma stands
    // between two digits, its line is one of decimal commas (judged once a line), the item
    // holds no decimal point (thousands dots allowed) and the number after the comma holds no
    // point; or nullptr. `point`: whether the item holds a point beside a digit, where the
    // caller knows.
    enum ItemPoint { NoPoint, PointBeside, PointUnknown };
    const char* decimalCommaEnd(const char* start, const char* end, ItemPoint point);
    // On a line judged one of decimal commas every comma between two digits is one: the number
    // runs on from the comma to its item's end, where it ends; marked as joined.
    const char* joinedEnd(const char* comma);
    // The line of the last number item was found to hold no decimal comma.
    bool lineHoldsNoDecimalComma() const { return itemLine_ == plainLine_; }
    // The last lines found to hold no decimal comma, and to be one of decimal commas; 0: none.
    std::size_t plainLine_ = 0, commaLine_ = 0;
    std::size_t recordLine_ = 0; // the line the last record began on; 0 before any
};

// Whether a text holds nothing but blanks and line ends after the byte-order mark it may begin
// with: what a TextReader of it finds at its end at once.
bool blankText(std::string_view text);

// How many number items a line holds, as a TextReader reads them.
std::size_t numberItemCount(std::string_view line);


// All items of one header line, as a reader of items sees them (a trailing comma stands before
// one more, empty, item). nullopt when a quote is left open (its text would run on into the
// next lines) or text follows a closing quote: such a line was not written as items.
std::optional<std::vector<TextReader::Item>> lineItems(const std::string& line);

} // namespace rt
