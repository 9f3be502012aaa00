// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal commas: where a comma between two digits is one (a spreadsheet of a comma locale writes
// its cells so), and the refusals' words for a line that holds one. The TextReader (textfile.h)
// takes a number with a decimal comma as one item by these rules.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Whether a line is one of numbers with decimal commas, as a spreadsheet of a comma locale writes
// its cells apart by tabs or blanks ("3,00\t2,50", "3,00\t1.250,00", "3,00 2,50," with a comma
// after its last cell): its items stand apart by blanks or tabs, a comma stands between two
// digits, no run between blanks holds two such commas (as "1,10,1 1,20,1" does, records apart by
// blanks) or one after a number's exponent ("1e-3,4": the number ends there), and every point
// beside a digit is a thousands dot, in a run that is a number written with them ("1.250,00",
// "1.250"). There the TextReader takes a number with a decimal comma as one item, which is no
// number; on any other line every comma parts two items (a comma between two decimal-point
// numbers included). Quoted texts are passed over: a double quote opens one where the readers
// take it so, at the start of an item. Such a line may as well be one of whole numbers apart by
// blanks and commas: its refusals say both.
bool decimalCommaLine(std::string_view line);

// The one refusal of a line whose items would go into other records' places: more items than
// whole records, or a decimal comma that leaves the record short or long. Names the line, its
// item count as the reader takes them and the record's, and quotes it:
//   Line 7 holds 10 items where a record of this file has 9: "...".
// A line of decimal commas gives the count with its commas parting items too, and the two
// readings of its first such comma and what to write for each; a spreadsheet's line of items
// apart by semicolons is told as such (decimalCommaNote()); another that holds a comma between
// two digits, where its numbers hold no point or its items stand apart by blanks, says that such
// a comma parts two items and that numbers take a decimal point, and names the line's numbers
// with thousands dots as decimalCommaNote() does.
std::string lineItemsRefusal(std::size_t line, std::string_view lineText, int fields);
// The refusal of an item that is not a number: its line, the item and the line's text (left out
// where it is the item alone), and a decimal comma named as such:
//   Line 7 holds "x", which is not a number: "1 x 3".
// and decimalCommaNote() after it.
std::string notANumberRefusal(std::size_t line, std::string_view item, std::string_view lineText);
// The sentence a refusal caused by a comma in a number ends with, beginning with a blank; ""
// where none is seen. A quoted number but for its decimal comma ("3,00") is told as one with a
// decimal comma, and where the line holds other numbers with thousands dots, what each reading
// makes of them and what to write; a number joined over one on a line of them, by the comma's
// two readings (3.00, or the items 3 and 00), what each reading makes of the line's other
// numbers with thousands dots ("1.250": 1250, or 1.25), and what to write for each, so that the
// line written as told reads as the sheet meant it either way; a line whose items stand apart
// by semicolons and whose numbers hold decimal commas, as a spreadsheet of a comma locale writes
// a delimited file, as such. Thousands dots are named where the number or line holds them.
std::string decimalCommaNote(std::string_view item, std::string_view lineText);

// A text of a file quoted for a message: between double quotes, blanks at either end dropped,
// cut after 80 characters or at a line end with "..." so that it fits one line of a message.
std::string quotedExcerpt(std::string_view text);

namespace detail {

// The words of lineItemsRefusal, given how many number items the line holds and
// how many of them a decimal comma joined.
std::string lineItemsWords(std::size_t line, std::string_view lineText, int fields,
                           std::size_t count, std::size_t joined);

inline bool isDigit(char c) {
    return static_cast<unsigned>(c - '0') <= 9;
}
// A blank between items: a space or a tab.
inline bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
// A text without the blanks at either end.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}
// A whole number with thousands dots, as a spreadsheet of a comma locale writes one ("1.250",
// "-12.345.678"), then optionally its decimal comma and digits ("1.250,00") and a comma after
// (as after a line's last cell).
bool thousandsDotted(std::string_view t);
// A point at p with a digit on either side, within [first, last): a decimal point, or a
// thousands dot; a point among letters ("n.a.") is neither.
inline bool pointBesideDigit(const char* first, const char* p, const char* last) {
    return *p == '.' && ((p > first && isDigit(p[-1])) || (p + 1 < last && isDigit(p[1])));
}
bool holdsPointBesideDigit(const char* start, const char* end);
// Whether an item [start, end) that holds a point beside a digit may be a number before a
// decimal comma: a number with thousands dots. The full look costs only items with a point
// three places before their end.
inline bool thousandsBeforeComma(const char* start, const char* end) {
    return end - start >= 5 && end[-4] == '.' &&
           thousandsDotted(std::string_view(start, static_cast<std::size_t>(end - start)));
}
// Whether the text [first, end) ends in a number's exponent ("1e-3", "2.5E+07"): a comma after it
// parts two items, as no number goes on after its exponent.
inline bool endsInExponent(const char* first, const char* end) {
    const char* p = end;
    while (p > first && isDigit(p[-1]))
        --p;
    if (p == end)
        return false;
    if (p > first && (p[-1] == '+' || p[-1] == '-'))
        --p;
    if (p == first || (p[-1] != 'e' && p[-1] != 'E'))
        return false;
    --p;
    // The mantissa before it ends in a digit, or in a point after one ("5.e3").
    return p > first && (isDigit(p[-1]) || (p[-1] == '.' && p - 1 > first && isDigit(p[-2])));
}

} // namespace detail

} // namespace rt
