// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/rtfreader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace forms {
namespace {

// Where the characters of the current group go.
enum class Dest { Text, FontTable, ColourTable, Skip };

// Everything a closing brace restores.
struct State {
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Sizes are kept in half points, as \fs gives them: 24 is 12 point.
    int halfPoints = 24;
    int font = -1; // -1: the document's default font (\deff)
    // An index into the colour table. Where that entry is missing or was left empty, the text
    // keeps the default colour.
    int colour = 0;
    int unicodeFallback = 1; // \ucN
    Qt::Alignment align = Qt::AlignLeft;
};

struct FontDef {
    QString name;
    QFont::StyleHint hint = QFont::AnyStyle;
};

// Windows-1252 differs from Latin-1 only here; zero marks the five unassigned bytes.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Only 0x80 to 0x9F go through the table: 0x93 is entry 19, the opening double quote U+201C, while
// 0xE9 is returned unchanged as é. An unassigned byte gives zero, which put drops.
char16_t fromCp1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? cp1252High[byte - 0x80] : char16_t(byte);
}

// Destinations whose contents never reach the reader's eyes.
bool isHiddenDestination(QByteArrayView word) {
    static const char* const hidden[] = {
        "info",       "stylesheet",   "pict",     "object",    "header",
        "headerl",    "headerr",      "headerf",  "footer",    "footerl",
        "footerr",    "footerf",      "footnote", "listtable", "listoverridetable",
        "rsidtbl",    "generator",    "xmlnsts",  "themedata", "colorschememapping",
        "datastore",  "latentstyles", "fldinst",  "filetbl",   "revtbl",
        "annotation",
    };
    // The whole word must match. Of a field, the instruction (fldinst) is hidden, but its result
    // is not in the list and so is shown.
    return std::any_of(std::begin(hidden), std::end(hidden),
                       [&](const char* h) { return word == QByteArrayView(h); });
}

// ASCII only, whatever the locale; the standard isalpha would also need bytes from 0x80 up
// converted to unsigned first.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hexadecimal digit, which hexByte also uses as its sign for the end
// of the data.
int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Hostile input can nest groups without end; past this depth braces are only counted.
constexpr std::size_t maxDepth = 512;
// Keeps parameters far from int overflow; no meaningful value comes near it.
constexpr long long maxParameter = 1'000'000'000;

// Reads the bytes once from front to back and writes to the document through a cursor. Each open
// group has a State on the stack, copied from the group around it, so a closing brace restores the
// format by popping. Characters pass through put, which sends them to the text, the font table or
// the colour table according to the state's dest. Text waits in pending_ and gets its format only
// when flush writes it, so flush must run before any change of state.
class Reader {
  public:
    Reader(QTextDocument& doc, const QByteArray& data) : cursor_(&doc), data_(data) {}

    // Line breaks in the source are only layout and are dropped. The flush at the end saves the
    // text of a file that breaks off before its last brace.
    void run() {
        while (pos_ < data_.size()) {
            const char c = data_[pos_++];
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                if (!closeGroup())
                    break; // the outermost group has ended: the rest is not the document
            } else if (c == '\\') {
                escape();
            } else if (c != '\r' && c != '\n') {
                rawByte(static_cast<unsigned char>(c));
            }
        }
        flush();
    }

  private:
    State& state() { return stack_.back(); }

    void openGroup() {
        flush();
        fallbackLeft_ = 0;
        if (stack_.size() >= maxDepth)
            ++excessDepth_;
        else
            stack_.push_back(state());
    }

    bool closeGroup() {
        // Written before the pop, while the group's own format is still in force.
        flush();
        fallbackLeft_ = 0;
        // Braces that were only counted are closed first, which keeps the remaining closing braces
        // matched to the stacked groups.
        if (excessDepth_ > 0) {
            --excessDepth_;
            return true;
        }
        if (stack_.size() <= 1)
            return true; // a stray brace before any group: ignore it
        if (state().dest == Dest::FontTable && !fontName_.isEmpty())
            commitFont(); // the last entry's ';' is sometimes missing
        stack_.pop_back();
        // False once only the bottom entry is left, that is, when the outermost group has just
        // closed.
        return stack_.size() > 1;
    }

    // Fallback text after \uN stands in for the character already taken; each token of it
    // (character, escape or control word) counts as one.
    bool skipFallback() {
        if (fallbackLeft_ == 0)
            return false;
        --fallbackLeft_;
        return true;
    }

    void rawByte(unsigned char byte) {
        // The fallback is counted before the byte is looked at, so a control byte that would show
        // nothing still uses up one token. Otherwise, control bytes other than the tab are
        // dropped.
        if (skipFallback())
            return;
        if (byte == '\t')
            put(u'\t');
        else if (byte >= 0x20)
            put(fromCp1252(byte));
    }

    void escape() {
        if (pos_ >= data_.size())
            return;
        const char c = data_[pos_];
        // The letter is not consumed here, since controlWord starts its word at pos_.
        if (isLetter(c))
            return controlWord();
        ++pos_;
        if (c == '\'')
            return hexByte();
        if (skipFallback())
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            put(char16_t(c));
            break;
        case '~':
            put(u'\u00A0');
            break;
        case '_':
            put(u'-');
            break;
        case '*':
            // \* marks a destination that a reader may ignore if it does not know it; here the
            // rest of the group is skipped in each case. Groups nested in it inherit Skip, and its
            // closing brace ends it.
            state().dest = Dest::Skip;
            break;
        case '\r':
        // A backslash before a line break means the same as \par.
        case '\n':
            if (state().dest == Dest::Text)
                paragraph();
            break;
        default: // \- (optional hyphen) and the index symbols \| and \: show nothing
            break;
        }
    }

    // Both digits are consumed before the fallback is checked, because \'xx counts as one token.
    // \'e9 gives 14 * 16 + 9 = 233, which is é.
    void hexByte() {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            const int digit = pos_ < data_.size() ? hexValue(data_[pos_]) : -1;
            if (digit < 0)
                return;
            value = value * 16 + digit;
            ++pos_;
        }
        if (!skipFallback())
            put(fromCp1252(static_cast<unsigned char>(value)));
    }

    void controlWord() {
        const qsizetype start = pos_;
        while (pos_ < data_.size() && isLetter(data_[pos_]))
            ++pos_;
        const QByteArrayView word(data_.constData() + start, pos_ - start);
        bool negative = false;
        // A hyphen belongs to the word only when a digit follows; otherwise it is left in place as
        // text.
        if (pos_ + 1 < data_.size() && data_[pos_] == '-' && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        bool hasParameter = false;
        long long value = 0;
        for (; pos_ < data_.size() && isDigit(data_[pos_]); ++pos_) {
            hasParameter = true;
            // Capped at every digit, so value * 10 stays far inside long long and the result fits
            // an int with either sign.
            value = std::min(value * 10 + (data_[pos_] - '0'), maxParameter);
        }
        // One space ends the word and is not text; a second one would be.
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;
        // The text gathered so far must be written in the old format before the word can change
        // it.
        flush();
        if (!skipFallback())
            apply(word, hasParameter, int(negative ? -value : value));
    }

    void apply(QByteArrayView word, bool hasParameter, int n) {
        State& s = state();
        if (word == "bin") {
            // Raw binary data, which may hold any byte, braces included.
            if (n > 0)
                pos_ += std::min<qsizetype>(n, data_.size() - pos_);
            return;
        }
        if (s.dest == Dest::Skip)
            return;
        if (word == "u" && hasParameter) {
            const int code = n < 0 ? n + 65536 : n;
            if (code >= 0 && code <= 0xFFFF)
                put(char16_t(code));
            fallbackLeft_ = s.unicodeFallback;
        } else if (word == "uc") {
            s.unicodeFallback = std::max(0, n);
        } else if (isHiddenDestination(word)) {
            s.dest = Dest::Skip;
        } else if (word == "fonttbl") {
            s.dest = Dest::FontTable;
        } else if (word == "colortbl") {
            s.dest = Dest::ColourTable;
        } else if (s.dest == Dest::FontTable) {
            fontTableWord(word, n);
        } else if (s.dest == Dest::ColourTable) {
            // Keeps the value in the range QColor accepts: 300 becomes 255.
            const int component = std::clamp(n, 0, 255);
            if (word == "red")
                rgb_.setRed(component);
            else if (word == "green")
                rgb_.setGreen(component);
            else if (word == "blue")
                rgb_.setBlue(component);
            else
                return;
            rgbSet_ = true;
        } else {
            textWord(s, word, hasParameter, n);
        }
    }

    void fontTableWord(QByteArrayView word, int n) {
        static const struct {
            const char* word;
            QFont::StyleHint hint;
        } families[] = {
            {"fnil", QFont::AnyStyle},    {"froman", QFont::Serif},
            {"fswiss", QFont::SansSerif}, {"fmodern", QFont::Monospace},
            {"fscript", QFont::Cursive},  {"fdecor", QFont::Decorative},
            {"ftech", QFont::AnyStyle},   {"fbidi", QFont::AnyStyle},
        };
        // \f opens a new entry and clears what was left of the one before. The family word after
        // it sets the hint, and the name follows as plain characters until its semicolon.
        if (word == "f") {
            fontNumber_ = n;
            fontName_.clear();
            fontHint_ = QFont::AnyStyle;
            return;
        }
        for (const auto& f : families)
            if (word == QByteArrayView(f.word))
                fontHint_ = f.hint;
    }

    void textWord(State& s, QByteArrayView word, bool hasParameter, int n) {
        // Words that stand for one character; the quotes and dashes are how some writers
        // spell typography instead of using escapes.
        static const struct {
            const char* word;
            char16_t c;
        } characters[] = {
            {"line", u'\u2028'},      {"tab", u'\t'},        {"cell", u'\t'},
            {"lquote", u'\u2018'},    {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
            {"rdblquote", u'\u201D'}, {"bullet", u'\u2022'}, {"endash", u'\u2013'},
            {"emdash", u'\u2014'},
        };
        static const struct {
            const char* word;
            Qt::Alignment align;
        } alignments[] = {
            {"pard", Qt::AlignLeft}, {"ql", Qt::AlignLeft},    {"qc", Qt::AlignHCenter},
            {"qr", Qt::AlignRight},  {"qj", Qt::AlignJustify},
        };
        // A switch without a number turns on, and so does any number but zero: \b and \b1 start
        // bold, \b0 ends it.
        const bool on = !hasParameter || n != 0;
        if (word == "par" || word == "row" || word == "page" || word == "sect")
            paragraph();
        else if (word == "b")
            s.bold = on;
        else if (word == "i")
            s.italic = on;
        else if (word == "ul")
            s.underline = on;
        else if (word == "ulnone")
            s.underline = false;
        else if (word == "plain")
            resetCharacterFormat(s);
        else if (word == "fs" && n > 0)
            s.halfPoints = std::min(n, 3276); // 1638 pt, the most word processors offer
        else if (word == "f" && n >= 0)
            s.font = n;
        else if (word == "deff" && n >= 0)
            defaultFont_ = n;
        else if (word == "cf")
            s.colour = n;
        // These words share no name with the chain above, so at most one entry in the two tables
        // applies.
        for (const auto& c : characters)
            if (word == QByteArrayView(c.word))
                put(c.c);
        for (const auto& a : alignments)
            if (word == QByteArrayView(a.word))
                align(a.align);
    }

    static void resetCharacterFormat(State& s) {
        s.bold = s.italic = s.underline = false;
        s.halfPoints = 24;
        s.font = -1;
        s.colour = 0;
    }

    // Characters go wherever the current group is collecting.
    void put(QChar c) {
        if (c.isNull())
            return; // what unassigned bytes and \u0 decode to
        switch (state().dest) {
        case Dest::Text:
            pending_ += c;
            break;
        case Dest::FontTable:
            // The semicolon ends an entry: in {\f0\fswiss Arial;} it stores Arial under number 0
            // with the sans-serif hint.
            if (c == u';')
                commitFont();
            else
                fontName_ += c;
            break;
        case Dest::ColourTable:
            if (c == u';') {
                // An entry without any component is stored as an invalid colour, so it still takes
                // up its number. In the table ;\red255\green0\blue0; entry 0 is the default colour
                // and entry 1 is red.
                colours_.push_back(rgbSet_ ? rgb_ : QColor());
                rgb_ = QColor(0, 0, 0);
                rgbSet_ = false;
            }
            break;
        case Dest::Skip:
            break;
        }
    }

    void commitFont() {
        const QString name = fontName_.trimmed();
        // Text that follows no \f has number -1 and is discarded. Resetting the number afterwards
        // keeps stray characters from replacing the entry just stored.
        if (fontNumber_ >= 0 && !name.isEmpty())
            fonts_.insert(fontNumber_, FontDef{name, fontHint_});
        fontName_.clear();
        fontNumber_ = -1;
    }

    // Paragraph properties belong to the paragraph mark, so the block a \par ends takes the
    // alignment in force there. The next block is opened only when something goes into it, so
    // the customary final \par leaves no empty paragraph behind.
    void paragraph() {
        // Needed for the backslash before a line break, which gets here without the flush that
        // controlWord does.
        flush();
        // If a block is already waiting, this is a second \par in a row: the block is opened now
        // and stays empty, so blank lines are kept.
        openBlockIfNeeded();
        cursor_.mergeBlockFormat(blockFormat());
        blockPending_ = true;
    }

    void align(Qt::Alignment a) {
        state().align = a;
        // While a block is waiting, the cursor still stands in the paragraph that has ended, which
        // must keep its alignment. The new one is then applied when openBlockIfNeeded inserts the
        // next block.
        if (!blockPending_)
            cursor_.mergeBlockFormat(blockFormat());
    }

    void openBlockIfNeeded() {
        if (blockPending_)
            cursor_.insertBlock(blockFormat(), charFormat());
        blockPending_ = false;
    }

    QTextBlockFormat blockFormat() {
        QTextBlockFormat f;
        f.setAlignment(state().align);
        return f;
    }

    QTextCharFormat charFormat() {
        const State& s = state();
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        f.setFontPointSize(s.halfPoints / 2.0);
        // Looked up when the text is written, so \deff may come before the font table. A number
        // not in the table leaves the family unset.
        const auto font = fonts_.constFind(s.font >= 0 ? s.font : defaultFont_);
        if (font != fonts_.cend()) {
            f.setFontFamilies({font->name});
            f.setFontStyleHint(font->hint);
        }
        if (s.colour >= 0 && std::size_t(s.colour) < colours_.size() &&
            colours_[s.colour].isValid())
            f.setForeground(colours_[s.colour]);
        return f;
    }

    // Text is gathered and written in runs; every change of state writes the run before it.
    void flush() {
        if (pending_.isEmpty())
            return;
        openBlockIfNeeded();
        cursor_.insertText(pending_, charFormat());
        pending_.clear();
    }

    QTextCursor cursor_;
    // Only a reference: the bytes must outlive the reader, as they do in loadRtf, where it lives
    // for a single statement.
    const QByteArray& data_;
    qsizetype pos_ = 0;
    std::vector<State> stack_{State{}}; // the bottom entry stands for "outside every group"
    // Groups open beyond maxDepth, which have no entry on the stack.
    std::size_t excessDepth_ = 0;
    int fallbackLeft_ = 0;
    QString pending_;
    // Set when a paragraph has ended and the next has not been opened yet.
    bool blockPending_ = false;

    QHash<int, FontDef> fonts_;
    int defaultFont_ = 0;
    // -1 while no font entry is open.
    int fontNumber_ = -1;
    QString fontName_;
    QFont::StyleHint fontHint_ = QFont::AnyStyle;

    std::vector<QColor> colours_;
    QColor rgb_{0, 0, 0};
    bool rgbSet_ = false;
};

} // namespace

bool loadRtf(QTextDocument& doc, const QByteArray& rtf) {
    // Tested before the document is touched, so a false return leaves its content as it was.
    if (!rtf.startsWith("{\\rtf"))
        return false;
    // The document is built for display; an undo history of its construction is dead weight.
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Reader(doc, rtf).run();
    // Restored only after the whole text is in, so the user's first undo cannot take the loading
    // back.
    doc.setUndoRedoEnabled(undo);
    return true;
}

} // namespace forms
