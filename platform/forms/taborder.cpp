// SPDX-License-Identifier: GPL-3.0-or-later
#include "taborder.h"

#include "controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <algorithm>

namespace forms {

// The direct children of a container in reading order: rows top to bottom, each row left to
// right. A child shares the row of the row's first child when its top lies less than half the
// shorter one's height below that child's top, so that a tall list or frame beside a column of
// boxes does not swallow their rows.
std::vector<QWidget*> readingOrder(QWidget* container) {
    std::vector<QWidget*> kids;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids.push_back(w);
    std::stable_sort(kids.begin(), kids.end(),
                     [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    std::vector<QWidget*> out;
    for (size_t i = 0; i < kids.size();) {
        const QWidget* first = kids[i];
        size_t j = i + 1;
        while (j < kids.size() &&
               kids[j]->y() - first->y() < std::max(1, std::min(first->height(), kids[j]->height()) / 2))
            ++j;
        std::stable_sort(kids.begin() + i, kids.begin() + j,
                         [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        out.insert(out.end(), kids.begin() + i, kids.begin() + j);
        i = j;
    }
    return out;
}

namespace {

// A frame takes its place in the order by its position and holds its controls together.
void collectFocusable(QWidget* container, std::vector<QWidget*>& out) {
    for (QWidget* w : readingOrder(container)) {
        // A group of options is one stop (setGroupTabStop): each option keeps its place in the
        // order for when it is the stop.
        if ((w->focusPolicy() & Qt::TabFocus) || isOption(w))
            out.push_back(w); // its own parts (a list's viewport, a combo's box) stay its own
        else if (!qobject_cast<QAbstractScrollArea*>(w))
            collectFocusable(w, out);
    }
}

} // namespace

void setReadingTabOrder(QWidget* root) {
    std::vector<QWidget*> chain;
    collectFocusable(root, chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    for (QWidget* w : chain)
        if (isOption(w))
            setGroupTabStop(static_cast<QAbstractButton*>(w));
}

} // namespace forms
