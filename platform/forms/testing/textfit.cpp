// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfit.h"

#include "forms/captionfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTextDocument>
#include <cmath>
#include <functional>

namespace forms::testing {

// Finds captions that do not fit their controls, in two ways. unfitCaptions compares widths from
// font metrics with the room that labels, buttons and grid cells have, hidden controls included;
// cutCaptionsInPixels draws visible ones with and without their text and compares the ink with
// that of the same text drawn freely. Both show the window and paint it once first, and return one
// line per problem. FontSize changes the application font for as long as it lives, so it has to
// outlast the measuring.
FontSize::FontSize(int points) : before_(QApplication::font()) {
    QFont f = before_;
    f.setPointSize(points);
    QApplication::setFont(f);
}

// Puts back the font found at construction, so nested instances must end in reverse order, or a
// changed font would be left behind.
FontSize::~FontSize() {
    QApplication::setFont(before_);
}

namespace {

std::string where(const QWidget* window, const QWidget* w, const QString& text) {
    return window->objectName().toStdString() + "/" + w->objectName().toStdString() + ": \"" +
           text.toStdString() + "\"";
}

std::string labelProblem(const QLabel* l) {
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(text))
        return {};
    const QFontMetrics fm = l->fontMetrics();
    const int room = labelTextWidth(l);
    if (l->wordWrap()) {
        const QRect cr = l->contentsRect();
        // The height of 100000 sets no limit, so the text wraps at room alone. A height over the
        // label's means that lines are lost; a width over room means that a single word is too
        // long to wrap.
        const QRect need =
            fm.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
        if (need.height() > cr.height() || need.width() > room)
            return "needs " + std::to_string(need.width()) + "x" + std::to_string(need.height()) +
                   " px, has " + std::to_string(room) + "x" + std::to_string(cr.height());
        return {};
    }
    int needed = 0;
    for (const QString& line : text.split('\n'))
        needed = std::max(needed, fm.horizontalAdvance(line));
    if (needed <= room)
        return {};
    // Elided in the middle with the whole text as its tooltip: readable. A shown label has
    // set its tooltip by now.
    if (!text.contains('\n') && elidesWhenNarrow(l) && (!l->isVisible() || l->toolTip() == text))
        return {};
    return "needs " + std::to_string(needed) + " px, has " + std::to_string(room);
}

std::string buttonProblem(const QAbstractButton* b) {
    if (b->text().isEmpty() || !b->icon().isNull())
        return {};
    const auto [room, needed] = buttonCaptionRoom(b);
    if (needed <= room)
        return {};
    return "needs " + std::to_string(needed) + " px, has " + std::to_string(room);
}

// The box around the pixels that differ between two pictures of one size.
QRect differing(const QImage& a, const QImage& b) {
    // Starts null, and a union with a null rectangle gives the other one, so the first differing
    // pixel sets the box. Equal pictures leave it null, with a size of 0 by 0.
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x])
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

QImage picture(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The ink of a caption drawn in a font with room to spare.
QSize freeInk(const QString& text, const QFont& font, int flags) {
    const QFontMetrics fm(font);
    // Ink may reach beyond the advance width, hence the spare room; were it cut here, the
    // reference would be too small and a cut caption could pass.
    QImage blank(fm.horizontalAdvance(text) + 4 * fm.height(), 3 * fm.height(),
                 QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage inked = blank;
    {
        QPainter p(&inked);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(inked.rect(), Qt::AlignCenter | flags, text);
    }
    return differing(blank, inked).size();
}

// Judged from pixels: the control drawn with its caption and with none; what differs is the
// caption's ink as the control draws it. Narrower or lower than the same text drawn with room
// to spare, the caption is cut.
std::string inkProblem(QWidget* w, const QString& text, const QFont& font,
                       const std::function<void(const QString&)>& set, int flags) {
    // The two pictures must differ in nothing but the caption, or other changes would count as its
    // ink. The text is put back before the measuring, so the control ends with the caption it had.
    const QImage with = picture(w);
    set(QString());
    const QImage without = picture(w);
    set(text);
    const QSize drawn = differing(with, without).size();
    const QSize whole = freeInk(text, font, flags);
    // One pixel less is allowed each way: for whole ink of 80 by 12, 79 by 11 passes and 78 by 12
    // is reported.
    if (drawn.width() + 1 >= whole.width() && drawn.height() + 1 >= whole.height())
        return {};
    return "draws " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
           " px of ink, the caption has " + std::to_string(whole.width()) + "x" +
           std::to_string(whole.height());
}

// A grid's cells and shown column captions that hold a value, with the column of each and the
// caption row as row -1.
struct GridValue {
    QTableWidgetItem* item;
    int row, col;
};
std::vector<GridValue> gridValues(const QTableWidget* t) {
    std::vector<GridValue> out;
    for (int c = 0; c < t->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        // A header item is null where no caption was set. isVisibleTo asks whether the header
        // would show along with the table, so it also works while the table itself is hidden.
        if (QTableWidgetItem* h = t->horizontalHeaderItem(c);
            h && t->horizontalHeader()->isVisibleTo(t) && !h->text().isEmpty())
            out.push_back({h, -1, c});
        for (int r = 0; r < t->rowCount(); ++r)
            if (QTableWidgetItem* it = t->item(r, c);
                it && !t->isRowHidden(r) && !it->text().isEmpty())
                out.push_back({it, r, c});
    }
    return out;
}

QFont valueFont(const QTableWidget* t, const QTableWidgetItem* it) {
    return it->font().resolve(t->font());
}

// As the table's style draws a value: in its column less the grid line, within the text's
// margins, elided where it is wider.
std::string cellProblem(const QTableWidget* t, const GridValue& v) {
    QStyleOptionViewItem opt;
    opt.initFrom(t);
    opt.font = valueFont(t, v.item);
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.text = v.item->text();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::Alignment(v.item->textAlignment());
    opt.rect = QRect(0, 0, t->columnWidth(v.col) - (t->showGrid() ? 1 : 0),
                     v.row < 0 ? t->horizontalHeader()->height() : t->rowHeight(v.row));
    QStyle* style = t->style();
    // The margin comes off both sides: with a metric of 2 it is 3, so a text rectangle 79 wide
    // leaves a room of 73.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const double room =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, t).width() - 2 * margin;
    double needed = 0;
    for (const QString& line : opt.text.split('\n'))
        needed = std::max(needed, QFontMetricsF(opt.font).horizontalAdvance(line));
    if (needed <= room)
        return {};
    // Rounded up against a whole number, so the message does not show two equal widths: 73.2
    // against 73 reads as needs 74, has 73.
    return "needs " + std::to_string(static_cast<int>(std::ceil(needed))) + " px, has " +
           std::to_string(static_cast<int>(room));
}

// Whether the whole of a value's cell (or caption) is in sight.
bool inSight(const QTableWidget* t, const GridValue& v) {
    if (v.row >= 0)
        return t->viewport()->rect().contains(t->visualItemRect(v.item));
    const QHeaderView* h = t->horizontalHeader();
    // Negative when the column starts left of the view. Captions do not scroll up or down, so only
    // the horizontal extent is checked.
    const int left = h->sectionViewportPosition(v.col);
    return left >= 0 && left + h->sectionSize(v.col) <= h->viewport()->width();
}

std::string gridWhere(const QWidget* window, const QTableWidget* t, const GridValue& v) {
    return where(window, t, v.item->text()) + " (" +
           (v.row < 0 ? std::string("caption") : "row " + std::to_string(v.row)) + ", column " +
           std::to_string(v.col) + ")";
}

} // namespace

std::vector<std::string> unfitCaptions(QWidget* window) {
    // Shown first, as labelProblem checks the tooltip of visible labels only; the window stays
    // shown afterwards.
    window->show();
    (void)window->grab(); // paints every control once: elided labels set their tooltips
    std::vector<std::string> out;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (std::string p = labelProblem(l); !p.empty())
            out.push_back(where(window, l, l->text()) + " " + p);
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (std::string p = buttonProblem(b); !p.empty())
            out.push_back(where(window, b, b->text()) + " " + p);
    }
    for (QTableWidget* t : window->findChildren<QTableWidget*>())
        for (const GridValue& v : gridValues(t))
            if (std::string p = cellProblem(t, v); !p.empty())
                out.push_back(gridWhere(window, t, v) + " " + p);
    return out;
}

std::vector<std::string> cutCaptionsInPixels(QWidget* window) {
    window->show();
    (void)window->grab();
    std::vector<std::string> out;
    // freeInk draws plain text on one line, so other texts cannot be compared with it.
    const auto plain = [](const QString& text) {
        return !text.isEmpty() && !text.contains('\n') && !Qt::mightBeRichText(text);
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        const QString text = l->text();
        // A wrapped label has another shape than the single line of freeInk, an ampersand may be a
        // shortcut mark, which flags of 0 would draw as a character, and an elided label already
        // offers its whole text as tooltip.
        if (!l->isVisible() || !plain(text) || l->wordWrap() || !l->pixmap().isNull() ||
            text.contains('&') || (elidesWhenNarrow(l) && l->toolTip() == text))
            continue;
        const std::string p = inkProblem(
            l, text, l->font(), [l](const QString& t) { l->setText(t); }, 0);
        if (!p.empty())
            out.push_back(where(window, l, text) + " " + p);
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = b->text();
        if (!b->isVisible() || !plain(text) || !b->icon().isNull())
            continue;
        // With this flag freeInk takes an ampersand as the shortcut mark it is in a button's text
        // and does not draw it as a character.
        const std::string p = inkProblem(
            b, text, b->font(), [b](const QString& t) { b->setText(t); }, Qt::TextShowMnemonic);
        if (!p.empty())
            out.push_back(where(window, b, text) + " " + p);
    }
    for (QTableWidget* t : window->findChildren<QTableWidget*>()) {
        if (!t->isVisible())
            continue;
        for (const GridValue& v : gridValues(t)) {
            // A cell cut by the edge of the view would lose ink even in a column wide enough for
            // it.
            if (!inSight(t, v))
                continue;
            QTableWidgetItem* it = v.item;
            const QString text = it->text();
            // The whole table is pictured while only this value changes, so the difference is its
            // ink. For a cell, emptying and restoring the text makes the table emit itemChanged
            // each time, so connected handlers run.
            const std::string p = inkProblem(
                t, text, valueFont(t, it), [it](const QString& s) { it->setText(s); }, 0);
            if (!p.empty())
                out.push_back(gridWhere(window, t, v) + " " + p);
        }
    }
    return out;
}

} // namespace forms::testing
