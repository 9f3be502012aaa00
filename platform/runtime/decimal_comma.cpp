// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimal_comma.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rt {

using detail::isBlank;
using detail::isDigit;
using detail::pointBesideDigit;
using detail::thousandsDotted;
using detail::trimBlanks;

namespace detail {

// No number with a decimal point is written so: its first group of one to three digits does not
// begin with 0, and every group after a dot is of three.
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

bool holdsPointBesideDigit(const char* start, const char* end) {
    for (const char* p = std::find(start, end, '.'); p != end; p = std::find(p + 1, end, '.'))
        if (pointBesideDigit(start, p, end))
            return true;
    return false;
}

} // namespace detail

namespace {

// A comma at `at` with a digit on either side.
bool commaBetweenDigits(std::string_view text, std::size_t at) {
    return text[at] == ',' && at > 0 && at + 1 < text.size() && isDigit(text[at - 1]) &&
           isDigit(text[at + 1]);
}

// Steps through a line as the number readers cut it into items: a double quote opens a quoted
// text only where an item begins (the line's start, after a blank, tab or comma, or right after
// the quote that closed another), and the next one closes it; inside an unquoted item
// ("12"5.5") it is a character of the item, as the readers take it.
class Quotes {
  public:
    // Whether c, the line's next character, lies in a quoted text, its quotes included.
    bool inside(char c) {
        if (open_) {
            if (c == '"') {
                open_ = false;
                itemStart_ = true;
            }
            return true;
        }
        if (c == '"' && itemStart_) {
            open_ = true;
            return true;
        }
        itemStart_ = isBlank(c) || c == ',';
        return false;
    }

  private:
    bool open_ = false, itemStart_ = true;
};

// Whether the items of a line stand apart by blanks or tabs rather than commas: a run of blanks
// stands between two items without a comma beside it. Quoted texts are passed over.
bool blankSeparated(std::string_view line) {
    // Most lines hold no blank or tab at all: two quick searches tell them.
    if (std::memchr(line.data(), ' ', line.size()) == nullptr &&
        std::memchr(line.data(), '\t', line.size()) == nullptr)
        return false;
    Quotes quotes;
    bool afterItem = false; // the last character outside blanks was no comma
    bool blanks = false;    // blanks since then
    for (const char c : line) {
        const bool quoted = quotes.inside(c);
        if (!quoted && isBlank(c)) {
            blanks = afterItem;
            continue;
        }
        if (blanks && (quoted || c != ','))
            return true;
        afterItem = quoted || c != ',';
        blanks = false;
    }
    return false;
}

// What a run holds outside quoted texts: a point beside a digit, its commas, whether one of them
// stands between two digits, and whether one stands after a number's exponent.
struct RunMarks {
    bool points = false;
    int commas = 0;
    bool between = false;
    bool afterExponent = false;
};

// Calls run(text, marks) for each run of a line between the characters `apart` stops at, quoted
// texts passed over as part of their run; false as soon as run() is.
template <class Apart, class Run> bool eachRun(std::string_view line, Apart apart, Run run) {
    Quotes quotes;
    std::size_t from = std::string_view::npos;
    RunMarks m;
    const char* const data = line.data();
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool end = i == line.size();
        const bool quoted = !end && quotes.inside(line[i]);
        if (!end && (quoted || !apart(line[i]))) {
            if (from == std::string_view::npos)
                from = i;
            if (quoted)
                continue;
            m.points = m.points || pointBesideDigit(data + from, data + i, data + line.size());
            if (line[i] == ',') {
                ++m.commas;
                if (commaBetweenDigits(line, i)) {
                    m.between = true;
                    m.afterExponent =
                        m.afterExponent || detail::endsInExponent(data + from, data + i);
                }
            }
            continue;
        }
        if (from != std::string_view::npos && !run(line.substr(from, i - from), m))
            return false;
        from = std::string_view::npos;
        m = RunMarks{};
    }
    return true;
}

// The first comma between two digits outside quoted texts that may be a decimal comma (none
// after a number's exponent), with the number around it: its digits, points, a sign before them
// and an exponent after ("4123456,1" of "654321.25 4123456,1 35.5", "17,34" of "17,34,5,57",
// "1.250,00" of "3,00\t1.250,00", "1,5e3" of "1,5e3 2"); empty when none.
std::string_view firstCommaBetweenDigits(std::string_view line) {
    const auto inNumber = [](char c) { return isDigit(c) || c == '.'; };
    Quotes quotes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (quotes.inside(line[i]) || !commaBetweenDigits(line, i) ||
            detail::endsInExponent(line.data(), line.data() + i))
            continue;
        std::size_t from = i, to = i + 1;
        while (from > 0 && inNumber(line[from - 1]))
            --from;
        if (from > 0 && (line[from - 1] == '-' || line[from - 1] == '+') &&
            (from == 1 || isBlank(line[from - 2])))
            --from;
        while (to < line.size() && inNumber(line[to]))
            ++to;
        if (to < line.size() && (line[to] == 'e' || line[to] == 'E')) {
            std::size_t e = to + 1;
            if (e < line.size() && (line[e] == '+' || line[e] == '-'))
                ++e;
            if (e < line.size() && isDigit(line[e])) {
                while (e < line.size() && isDigit(line[e]))
                    ++e;
                to = e;
            }
        }
        return line.substr(from, to - from);
    }
    return {};
}

// The runs between blanks, tabs or semicolons.
bool blankOrSemicolon(char c) {
    return isBlank(c) || c == ';';
}

// The numbers of a line take decimal commas, not points: it holds a comma between two digits,
// and its points beside digits, outside quoted texts, are thousands dots ("1.250,00"), each run
// between blanks, tabs or semicolons that holds one a number of them.
bool commaNumbers(std::string_view line) {
    bool comma = false;
    const bool dotsOnly = eachRun(line, blankOrSemicolon, [&](std::string_view run, RunMarks m) {
        comma = comma || m.between;
        return !m.points || thousandsDotted(run);
    });
    return dotsOnly && comma;
}

// A number of the line written with thousands dots ("1.250,00", "1.250"), outside quoted texts.
bool holdsThousandsDots(std::string_view line) {
    return !eachRun(line, blankOrSemicolon, [](std::string_view run, RunMarks m) {
        return !(m.points && thousandsDotted(run));
    });
}

// The text of a number after its exponent is cut off ("1,5" of "1,5e3"); the text as it is where
// it ends in none.
std::string_view beforeExponent(std::string_view number) {
    const std::size_t e = number.find_first_of("eE");
    if (e == std::string_view::npos || e == 0 || !isDigit(number[e - 1]) ||
        !detail::endsInExponent(number.data(), number.data() + number.size()))
        return number;
    return number.substr(0, e);
}

// An item that is a number but for its decimal comma: "3,00", "-12,5", "1.250,00", "1,5e3".
bool decimalCommaNumber(std::string_view item) {
    item = beforeExponent(trimBlanks(item));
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

constexpr std::string_view takesPoints = "numbers in this file take a decimal point";
constexpr std::string_view withoutDots = " and no thousands dots";

// " and no thousands dots" where the number holds them.
std::string noDots(std::string_view number) {
    return thousandsDotted(trimBlanks(number)) ? std::string(withoutDots) : "";
}

// A number with a decimal comma as one number with a decimal point: "1.250,00" -> "1250.00".
std::string asOneNumber(std::string_view number) {
    std::string out;
    for (const char c : number)
        if (c != '.')
            out += c == ',' ? '.' : c;
    return out;
}

// What a reader makes of a number with thousands dots once its commas part items: its first item
// with a decimal point ("1.250" is 1.25), or no number (two points); then the digits after its
// comma, as the second item.
std::string asItems(std::string_view number) {
    const std::size_t comma = number.find(',');
    std::string head(number.substr(0, comma));
    if (std::count(head.begin(), head.end(), '.') != 1) {
        head = "no number";
    } else {
        while (head.back() == '0')
            head.pop_back();
        if (head.back() == '.')
            head.pop_back();
    }
    return comma == std::string_view::npos ? head
                                           : head + " and " + std::string(number.substr(comma + 1));
}

// The line's numbers besides the one whose comma a refusal reads (at `subject` of the line) that
// a reading of its commas reads otherwise: numbers with thousands dots, each named, and whether
// the line holds other decimal commas. A number is looked for in each run between blanks and,
// where the run is none, in each of its items apart by commas, a quoted one among them: "1.250"
// reads 1.25 quoted as well, and a line of items apart by commas holds it as one of its items.
struct OtherNumbers {
    std::vector<std::string_view> dotted;
    bool commas = false;
    bool decimalPoints = false;
};
OtherNumbers otherNumbers(std::string_view line, std::size_t subject) {
    OtherNumbers found;
    const auto holdsSubject = [&](std::string_view t) {
        const auto at = static_cast<std::size_t>(t.data() - line.data());
        return subject >= at && subject < at + t.size();
    };
    eachRun(line, isBlank, [&](std::string_view run, RunMarks m) {
        // A comma after the line's last cell is none of its number.
        if (run.size() > 1 && run.back() == ',')
            run.remove_suffix(1);
        if (!holdsSubject(run) && m.points && thousandsDotted(run)) {
            found.dotted.push_back(run);
            return true;
        }
        // A comma after an exponent parts two items whatever the line: no decimal comma.
        found.commas = found.commas || (!holdsSubject(run) && m.between && !m.afterExponent);
        Quotes quotes;
        for (std::size_t from = 0, i = 0; i <= run.size(); ++i) {
            if (i < run.size() && (quotes.inside(run[i]) || run[i] != ','))
                continue;
            std::string_view item = run.substr(from, i - from);
            from = i + 1;
            if (item.size() > 2 && item.front() == '"' && item.back() == '"')
                item = item.substr(1, item.size() - 2);
            if (holdsSubject(item) || item.find(',') != std::string_view::npos)
                continue;
            if (thousandsDotted(item))
                found.dotted.push_back(item);
            else if (detail::holdsPointBesideDigit(item.data(), item.data() + item.size()))
                found.decimalPoints = true;
        }
        return true;
    });
    // A point no thousands dot could be ("3.47041"), alone or among items apart by commas, shows
    // the line's points decimal points: its "-2.554" is then -2.554 whatever its commas are, and
    // telling it as -2554 would misread it.
    if (found.decimalPoints)
        found.dotted.clear();
    return found;
}

// The line's other numbers with thousands dots, each with what either reading of the line's
// commas makes of it: a sentence, "" where it holds none.
std::string dottedReadings(const OtherNumbers& others) {
    std::string text;
    for (std::size_t i = 0; i < others.dotted.size(); ++i) {
        const std::string_view dotted = others.dotted[i];
        text += (i == 0 ? " The line's " : "; its ") + quotedExcerpt(dotted) + " is " +
                asOneNumber(dotted) +
                (i == 0 ? " if its commas are decimal commas, or " : ", or ") + asItems(dotted) +
                (i == 0 ? " if they part items" : "");
    }
    return others.dotted.empty() ? text : text + ".";
}

// What the words that tell a number with a decimal comma to be written with a point go on with,
// so that the line written as told reads as one of decimal commas would: every other decimal
// comma of the line a point, and each number with thousands dots written without them. A number
// with thousands dots reads as the sheet meant it only with decimal commas: written with a
// decimal point alone, "1.250" beside "3.00" would read 1.25.
std::string writtenBesides(const OtherNumbers& others) {
    std::string instead;
    for (std::size_t i = 0; i < others.dotted.size(); ++i)
        instead += (i == 0 ? "" : ", ") + quotedExcerpt(asOneNumber(others.dotted[i])) + " for " +
                   quotedExcerpt(others.dotted[i]);
    if (others.commas)
        return std::string(", with every other decimal comma of the line a point") +
               (instead.empty() ? "" : " and " + instead);
    return instead.empty() ? "" : ", with " + instead;
}

// Where a number lies in its line: the text itself where it is a view into the line, else its
// first place there (inside its quotes where `quoted`).
std::size_t placeIn(std::string_view line, std::string_view number, bool quoted = false) {
    if (number.data() >= line.data() && number.data() < line.data() + line.size())
        return static_cast<std::size_t>(number.data() - line.data());
    if (!quoted)
        return line.find(number);
    const std::size_t at = line.find('"' + std::string(number) + '"');
    return at == std::string_view::npos ? at : at + 1;
}

// What a line of items apart by blanks or tabs shows of a number joined over its comma
// ("3,25", "1.250,00"): its two readings, what each makes of the line's other numbers with
// thousands dots, and what to write for each. Written as told for one number, the line reads as
// one of decimal commas would; for two, as one whose commas part items.
std::string eitherReading(std::string_view number, std::string_view line) {
    number = trimBlanks(number);
    const OtherNumbers others = otherNumbers(line, placeIn(line, number));
    const std::string_view plain = beforeExponent(number);
    const std::size_t comma = number.find(',');
    const std::string asOne = asOneNumber(number);
    const std::size_t dots = static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '.'));
    return " The comma of " + quotedExcerpt(number) + " may be a decimal comma" +
           (dots == 0   ? ""
            : dots == 1 ? " after a thousands dot"
                        : " after thousands dots") +
           " (" + asOne + ") or part two items (" + std::string(number.substr(0, comma)) + " and " +
           std::string(number.substr(comma + 1)) +
           "): the line's items stand apart by blanks or tabs, and " + std::string(takesPoints) +
           (others.dotted.empty() ? noDots(plain) : std::string(withoutDots)) + "." +
           dottedReadings(others) + " Write " + quotedExcerpt(asOne) + " if it is one number" +
           writtenBesides(others) +
           ", or set all of the line's items apart by commas, or all by blanks or tabs, if it is "
           "two.";
}

// The words for a comma the file reads one way whatever the line meant (`how`: " is a decimal
// comma, where" for a quoted number, " parts two items: if it is a decimal comma,"), and what to
// write if it is a decimal comma. Where the line holds other numbers with thousands dots, what
// each reading makes of them and what to write for each, as eitherReading() tells them: told
// only to write the number with a point, a user would write "3.00" for "3,00" beside "1.250",
// and the line would read 1.25 where the sheet meant 1250.
std::string oneReading(std::string_view number, std::string_view line, std::string_view how,
                       std::string_view ifComma, bool quoted) {
    number = trimBlanks(number);
    const OtherNumbers others = otherNumbers(line, placeIn(line, number, quoted));
    std::string text = " The comma of " + quotedExcerpt(number) + std::string(how) + " " +
                       std::string(takesPoints);
    if (others.dotted.empty())
        return text + noDots(number) + ".";
    return text + std::string(withoutDots) + "." + dottedReadings(others) + " Write " +
           quotedExcerpt(asOneNumber(number)) + std::string(ifComma) + writtenBesides(others) + ".";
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

std::string quotedExcerpt(std::string_view text) {
    constexpr std::size_t maxChars = 80;
    text = trimBlanks(text);
    std::size_t chars = 0, at = 0;
    // Characters, not bytes: a cut never splits a multi-byte character.
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        if (chars++ == maxChars || text[at] == '\r' || text[at] == '\n')
            return '"' + std::string(trimBlanks(text.substr(0, at))) + "...\"";
    }
    return '"' + std::string(text) + '"';
}

bool decimalCommaLine(std::string_view line) {
    // One pass over the line, the readers' items and quotes told as they are passed: every line
    // of a file of decimal commas is judged, a file refused only once all are.
    if (line.find(',') == std::string_view::npos)
        return false;
    const char* const first = line.data();
    const char* const last = first + line.size();
    const char* end = last;
    while (end > first && isBlank(end[-1]))
        --end;
    // A comma after the line's last cell ("3,00 2,50,") is no second comma of its run.
    const char* const trailing = end > first && end[-1] == ',' ? end - 1 : nullptr;
    bool comma = false;                  // a comma between two digits
    bool apart = false;                  // two items stand apart by blanks or tabs alone
    bool afterItem = false;              // the last character outside blanks was no comma
    bool blanks = false;                 // blanks since then
    bool open = false, itemStart = true; // in a quoted text; where an item may begin
    const char* run = nullptr;           // where the run between blanks began
    int commas = 0;
    bool points = false, exponent = false; // a point beside a digit; an "e" in the item
    // A number holds one decimal comma: a run between blanks with more commas is items apart by
    // commas ("1,10,1 1,20,1", records apart by blanks; "2,-6,3"); so is one whose comma stands
    // after an exponent. A point beside a digit is a decimal point unless its run is a number
    // with thousands dots.
    const auto runEnds = [&](const char* p) {
        const bool number =
            commas <= 1 &&
            (!points || thousandsDotted(std::string_view(run, static_cast<std::size_t>(p - run))));
        run = nullptr;
        commas = 0;
        points = exponent = false;
        return number;
    };
    for (const char* p = first; p < last; ++p) {
        const char c = *p;
        // A quoted text counts as its item's characters from its opening quote on.
        if (open) {
            if (c == '"') {
                open = false;
                itemStart = true;
            }
            continue;
        }
        if (isBlank(c)) {
            if (run && !runEnds(p))
                return false;
            blanks = afterItem;
            itemStart = true;
            continue;
        }
        if (!run)
            run = p;
        if (blanks && c != ',')
            apart = true;
        afterItem = c != ',';
        blanks = false;
        // Digits tell nothing more than their first: passed over at once.
        if (isDigit(c)) {
            itemStart = false;
            while (p + 1 < last && isDigit(p[1]))
                ++p;
            continue;
        }
        if (c == '"' && itemStart) {
            open = true;
            continue;
        }
        itemStart = c == ',';
        if (c == '.') {
            points = points || (p > run && isDigit(p[-1])) || (p + 1 < last && isDigit(p[1]));
        } else if (c == ',') {
            commas += p != trailing;
            if (p > first && p + 1 < last && isDigit(p[-1]) && isDigit(p[1])) {
                comma = true;
                if (exponent && detail::endsInExponent(run, p))
                    return false;
            }
            exponent = false;
        } else if (c == 'e' || c == 'E') {
            exponent = true;
        }
    }
    return (!run || runEnds(last)) && comma && apart;
}

std::string detail::lineItemsWords(std::size_t line, std::string_view lineText, int fields,
                                   std::size_t count, std::size_t joined) {
    const std::string_view comma = firstCommaBetweenDigits(lineText);
    const bool either = joined > 0 && decimalCommaLine(lineText);
    std::string text =
        "Line " + std::to_string(line) + " holds " + std::to_string(count) + " items" +
        (either ? ", or " + std::to_string(count + joined) + " if its commas part items," : "") +
        " where a record of this file has " + std::to_string(fields) + ": " +
        quotedExcerpt(lineText) + ".";
    if (either)
        text += eitherReading(comma, lineText);
    else if (const std::string semicolons = semicolonNote(lineText); !semicolons.empty())
        text += semicolons;
    // Such a comma may have been meant as a decimal comma, where the line's numbers hold no
    // point or its items stand apart by blanks: the user hears how this file takes it.
    else if (!comma.empty() && (commaNumbers(lineText) || blankSeparated(lineText)))
        text += oneReading(comma, lineText, " parts two items: if it is a decimal comma,",
                           " if it is a decimal comma", false);
    return text;
}

std::string decimalCommaNote(std::string_view item, std::string_view lineText) {
    // Quoted, the number is one item whatever the line: its comma can only be a decimal comma.
    if (decimalCommaNumber(item) &&
        lineText.find('"' + std::string(trimBlanks(item)) + '"') != std::string_view::npos)
        return oneReading(item, lineText, " is a decimal comma, where", "", true);
    if (decimalCommaNumber(item) && decimalCommaLine(lineText))
        return eitherReading(item, lineText);
    return semicolonNote(lineText);
}

std::string notANumberRefusal(std::size_t line, std::string_view item, std::string_view lineText) {
    std::string text = "Line " + std::to_string(line) + " holds " + quotedExcerpt(item) +
                       ", which is not a number";
    if (quotedExcerpt(lineText) != quotedExcerpt(item))
        text += ": " + quotedExcerpt(lineText);
    return text + "." + decimalCommaNote(item, lineText);
}

} // namespace rt
