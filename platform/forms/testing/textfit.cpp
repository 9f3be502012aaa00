// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfit.h"

#include "forms/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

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

} // namespace forms::testing
