// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfit.h"

#include "forms/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <functional>

namespace forms::testing {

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
std::string inkProblem(QWidget* w, const QString& text,
                       const std::function<void(const QString&)>& set, int flags) {
    const QImage with = picture(w);
    set(QString());
    const QImage without = picture(w);
    set(text);
    const QSize drawn = differing(with, without).size();
    const QSize whole = freeInk(text, w->font(), flags);
    if (drawn.width() + 1 >= whole.width() && drawn.height() + 1 >= whole.height())
        return {};
    return "draws " + std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
           " px of ink, the caption has " + std::to_string(whole.width()) + "x" +
           std::to_string(whole.height());
}

} // namespace

std::vector<std::string> unfitCaptions(QWidget* window) {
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
    return out;
}

std::vector<std::string> cutCaptionsInPixels(QWidget* window) {
    window->show();
    (void)window->grab();
    std::vector<std::string> out;
    const auto plain = [](const QString& text) {
        return !text.isEmpty() && !text.contains('\n') && !Qt::mightBeRichText(text);
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        const QString text = l->text();
        if (!l->isVisible() || !plain(text) || l->wordWrap() || !l->pixmap().isNull() ||
            text.contains('&') || (elidesWhenNarrow(l) && l->toolTip() == text))
            continue;
        const std::string p = inkProblem(
            l, text, [l](const QString& t) { l->setText(t); }, 0);
        if (!p.empty())
            out.push_back(where(window, l, text) + " " + p);
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = b->text();
        if (!b->isVisible() || !plain(text) || !b->icon().isNull())
            continue;
        const std::string p = inkProblem(
            b, text, [b](const QString& t) { b->setText(t); }, Qt::TextShowMnemonic);
        if (!p.empty())
            out.push_back(where(window, b, text) + " " + p);
    }
    return out;
}

} // namespace forms::testing
