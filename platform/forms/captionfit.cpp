// SPDX-License-Identifier: GPL-3.0-or-later
#include "captionfit.h"

#include "layout_scale.h"
#include "screen_area.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace forms {

namespace {

constexpr const char* OwnTip = "forms_ownToolTip";
constexpr const char* Eliding = "forms_elides";
constexpr const char* Watched = "forms_elideWhenNarrow";

bool plainCaption(const QLabel* l) {
    if (!l->pixmap().isNull() || l->text().isEmpty())
        return false;
    return l->textFormat() == Qt::PlainText ||
           (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

int widestLine(const QString& text, const QFontMetrics& fm) {
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Draws a one-line label whose text is wider than its room, elided, over the label's own
// frame and background; the whole text becomes the tooltip.
class ElideFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint)
            return false;
        auto* l = static_cast<QLabel*>(o);
        const QString text = l->text();
        const bool narrow = plainCaption(l) && !l->wordWrap() && !text.contains('\n') &&
                            l->fontMetrics().horizontalAdvance(text) > labelTextWidth(l);
        if (!narrow) {
            if (l->property(Eliding).toBool()) {
                l->setProperty(Eliding, false);
                l->setToolTip(l->property(OwnTip).toString());
            }
            return false;
        }
        if (!l->property(Eliding).toBool()) {
            l->setProperty(OwnTip, l->toolTip());
            l->setProperty(Eliding, true);
        }
        if (l->toolTip() != text)
            l->setToolTip(text);

        QPainter p(l);
        if (l->frameShape() != QFrame::NoFrame) {
            QStyleOptionFrame frame;
            frame.initFrom(l);
            frame.rect = l->frameRect();
            frame.frameShape = l->frameShape();
            frame.lineWidth = l->lineWidth();
            frame.midLineWidth = l->midLineWidth();
            if (l->frameShadow() == QFrame::Sunken)
                frame.state |= QStyle::State_Sunken;
            else if (l->frameShadow() == QFrame::Raised)
                frame.state |= QStyle::State_Raised;
            l->style()->drawControl(QStyle::CE_ShapedFrame, &frame, &p, l);
        }
        const int width = labelTextWidth(l);
        QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->alignment() & Qt::AlignRight)
            r.setLeft(r.right() - width + 1);
        else
            r.setLeft(r.left() + (r.width() - width));
        r.setWidth(width);
        // Elided text fills the whole room, so its alignment is the label's left one.
        const Qt::Alignment vertical = l->alignment() & Qt::AlignVertical_Mask;
        l->style()->drawItemText(&p, r, int(Qt::AlignLeft | vertical), l->palette(), l->isEnabled(),
                                 elidedCaption(text, l->fontMetrics(), width), l->foregroundRole());
        return true;
    }
};

ElideFilter* filterInstance() {
    static ElideFilter* f = new ElideFilter;
    return f;
}

} // namespace

CaptionRoom buttonCaptionRoom(const QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    const int room = b->style()->subElementRect(element, &opt, b).width();
    QString caption = b->text();
    caption.remove('&');
    return {room, b->fontMetrics().horizontalAdvance(caption)};
}

namespace {

enum class Side { Left, Right, Down };

// How far a control may grow on one side before it meets a sibling that starts beyond its
// edge there, or its parent's edge.
int freeRoom(const QWidget* w, Side side) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return 0;
    const QRect g = w->geometry();
    QRect p = parent->contentsRect();
    if (auto* box = qobject_cast<const QGroupBox*>(parent)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        p = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents,
                                         box);
    }
    int limit = side == Side::Left    ? g.left() - p.left()
                : side == Side::Right ? p.right() - g.right()
                                      : p.bottom() - g.bottom();
    for (QObject* o : parent->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow())
            continue;
        const QRect sg = s->geometry();
        const bool besideRow = sg.bottom() >= g.top() && sg.top() <= g.bottom();
        const bool besideColumn = sg.right() >= g.left() && sg.left() <= g.right();
        if (side == Side::Right && besideRow && sg.left() > g.left())
            limit = std::min(limit, sg.left() - g.right() - 1);
        else if (side == Side::Left && besideRow && sg.right() < g.right())
            limit = std::min(limit, g.left() - sg.right() - 1);
        else if (side == Side::Down && besideColumn && sg.top() > g.top())
            limit = std::min(limit, sg.top() - g.bottom() - 1);
    }
    return std::max(0, limit);
}

// Grows a control by `more` pixels into its free room: to the right for left-aligned
// captions, to the left for right-aligned ones, both ways for centred ones.
void grow(QWidget* w, int more, Qt::Alignment align) {
    QRect g = w->geometry();
    if (align & Qt::AlignHCenter) {
        // Evenly where both sides have room, else more on the side that has it.
        const int roomLeft = freeRoom(w, Side::Left), roomRight = freeRoom(w, Side::Right);
        int left = std::min(more / 2, roomLeft);
        const int right = std::min(more - left, roomRight);
        left = std::min(more - right, roomLeft);
        g.adjust(-left, 0, right, 0);
    } else if (align & Qt::AlignRight) {
        g.setLeft(g.left() - std::min(more, freeRoom(w, Side::Left)));
    } else {
        g.setRight(g.right() + std::min(more, freeRoom(w, Side::Right)));
    }
    w->setGeometry(g);
}

// With a pixel to spare above and below: glyphs may reach past the line box.
int wrappedHeight(const QLabel* l, const QFontMetrics& fm) {
    return fm.boundingRect(QRect(0, 0, labelTextWidth(l), 100000), Qt::TextWordWrap, l->text())
               .height() +
           2;
}

// A wrapped caption taller than its label: the label grows down into free room, then its
// font shrinks a little (to four fifths at most) until the lines fit.
void fitWrapped(QLabel* l) {
    int missing = wrappedHeight(l, l->fontMetrics()) - l->contentsRect().height();
    if (missing <= 0)
        return;
    QRect g = l->geometry();
    g.setBottom(g.bottom() + std::min(missing, freeRoom(l, Side::Down)));
    l->setGeometry(g);
    QFont f = l->font();
    if (f.pointSizeF() <= 0)
        return;
    const qreal smallest = f.pointSizeF() * 0.8;
    while (wrappedHeight(l, QFontMetrics(f)) > l->contentsRect().height() &&
           f.pointSizeF() - 0.5 >= smallest)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    l->setFont(f);
}

// A first letter that reaches left of where its caption starts (the hook of a J) loses its edge
// to the label's: in a larger font by more than the pixel it loses at the size the forms were
// drawn for. The label reaches left by that much where there is room, its text indented to stay.
void roomForOverhang(QLabel* l) {
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (!(align & Qt::AlignLeft) || l->indent() > 0 || l->margin() > 0)
        return;
    // With the pixel its smoothed edge takes.
    const int overhang = -l->fontMetrics().boundingRect(l->text().section('\n', 0, 0)).left() + 1;
    const int move = std::min(overhang, freeRoom(l, Side::Left));
    if (overhang <= 1 || move <= 0)
        return;
    l->setGeometry(l->geometry().adjusted(-move, 0, 0, 0));
    l->setIndent(move);
}

} // namespace

int labelTextWidth(const QLabel* l) {
    int width = l->contentsRect().width() - 2 * l->margin();
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = l->fontMetrics().horizontalAdvance('x') / 2;
    if (indent > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        width -= indent;
    return width;
}

QString elidedCaption(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width)
        return text;
    const qsizetype slash = std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
    if (slash > 0) {
        const QString name = text.mid(slash);
        const int rest = width - fm.horizontalAdvance(name);
        if (rest > fm.horizontalAdvance(QChar(0x2026)))
            return fm.elidedText(text.left(slash), Qt::ElideRight, rest) + name;
    }
    return fm.elidedText(text, Qt::ElideMiddle, width);
}

void elideWhenNarrow(QLabel* label) {
    label->removeEventFilter(filterInstance());
    label->installEventFilter(filterInstance());
    label->setProperty(Watched, true);
}

bool elidesWhenNarrow(const QLabel* label) {
    return label->property(Watched).toBool();
}

void fitCaptions(QWidget* root) {
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->pixmap().isNull())
            continue;
        if (l->wordWrap()) {
            if (plainCaption(l))
                fitWrapped(l);
            continue;
        }
        // A boxed value keeps its box in line with the others; it elides.
        if (plainCaption(l) && l->frameShape() == QFrame::NoFrame) {
            if (layoutScale() > 1)
                roomForOverhang(l);
            const int missing = widestLine(l->text(), l->fontMetrics()) - labelTextWidth(l);
            if (missing > 0)
                grow(l, missing, l->alignment());
        }
        elideWhenNarrow(l);
    }
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->icon().isNull() || b->text().isEmpty())
            continue;
        auto [room, needed] = buttonCaptionRoom(b);
        if (needed > room)
            grow(b, needed - room,
                 qobject_cast<QPushButton*>(b) ? Qt::AlignHCenter : Qt::AlignLeft);
    }
}

} // namespace forms

namespace forms {

namespace {
// Where the toolkit draws a title bar (Wayland), its title is drawn 14 pixels high whatever the
// application's font, and three buttons, their spacing and the frame's edge take some 75 pixels
// at the right; the title, centred, needs as much again at the left. Measured on weston: the
// exit question titled "TAVO-VEDI" (74 pixels) showed its title whole from a box 224 pixels wide.
constexpr int BarFontPixels = 14;
constexpr int ButtonsRoom = 80;

struct BarMeasure {
    int width = 0;
    int height = 0;
};

// The title in the bar's font: the application's font at 14 pixels. Asking the font database for
// a font of a size not yet in use costs two look-ups in the system's font configuration, as many
// instructions as the rest of a box. Where the font's advances are those of its design (hinting
// rounds them to whole pixels where it is full), a text's width grows with the size in proportion,
// kerning included, so the width in the application's font scales to the bar's to a pixel; an
// advance of a fraction of a pixel tells it. The bar's height is taken from the same typeface made
// 14 pixels high from the application's font without the database (ascent and descent are
// rounded at each size). A title with a character the typeface lacks, drawn partly in another, or
// with every advance whole, is measured in the bar's font itself.
BarMeasure barMeasure(const QString& title, const QFont& font, qreal widthInFont) {
    QRawFont face = QRawFont::fromFont(font);
    if (face.isValid() && face.pixelSize() > 0) {
        const qreal scale = BarFontPixels / face.pixelSize();
        const QList<quint32> glyphs = face.glyphIndexesForString(title);
        const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
        const bool inProportion =
            advances.isEmpty() || std::any_of(advances.begin(), advances.end(),
                                              [](QPointF a) { return a.x() != std::round(a.x()); });
        if (inProportion && !glyphs.contains(0u)) {
            face.setPixelSize(BarFontPixels);
            const int height = face.isValid() ? qRound(face.ascent()) + qRound(face.descent()) : 0;
            // Less a 64th of a pixel: the unit the widths are counted in.
            if (height > 0)
                return {std::max(0, int(std::ceil(widthInFont * scale - 1.0 / 64))), height};
        }
    }
    QFont bar = font;
    bar.setPixelSize(BarFontPixels);
    const QFontMetrics barMetrics(bar);
    return {barMetrics.horizontalAdvance(title), barMetrics.height()};
}
} // namespace

int wholeTitleWidth(const QWidget* window) {
    const QString title = window->windowTitle();
    const QFont font = QApplication::font();
    // Measured first: the advances of its characters are then at hand.
    const qreal widthInFont = QFontMetricsF(font).horizontalAdvance(title);
    const BarMeasure bar = barMeasure(title, font, widthInFont);
    int width = bar.width;
    int height = bar.height;
    // Also in the desktop's title font and the window's own, either of them most often the
    // application's, whose width is at hand.
    for (const QFont& other : {QApplication::font("QMdiSubWindowTitleBar"), window->font()}) {
        const QFontMetrics fm(other);
        width = std::max(width, other == font ? qRound(widthInFont) : fm.horizontalAdvance(title));
        height = std::max(height, fm.height());
    }
    // A larger title font draws larger buttons beside it.
    const int room = ButtonsRoom * height / bar.height;
    const int screen = availableScreenArea(window).width();
    return screen > 0 ? std::min(width + 2 * room, screen) : width + 2 * room;
}

void keepTitleWhole(QWidget* box) {
    // A box that builds its layout when first measured (the input box) builds it now.
    (void)box->minimumSizeHint();
    auto* buttons = box->findChild<QDialogButtonBox*>();
    QLayout* layout = box->layout();
    if (!buttons || !layout)
        return;
    const QMargins m = layout->contentsMargins();
    buttons->setMinimumWidth(wholeTitleWidth(box) - m.left() - m.right());
}

} // namespace forms
