// SPDX-License-Identifier: GPL-3.0-or-later
#include "taborder.h"

#include "controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace forms {

namespace {

using Kids = std::vector<QWidget*>;

// Two controls stand on one line when the lower one's top lies less than half the shorter one's
// height below the upper one's top.
bool oneLine(const QWidget* a, const QWidget* b) {
    return std::abs(b->y() - a->y()) < std::max(1, std::min(a->height(), b->height()) / 2);
}

// Rows top to bottom, each row left to right. A child shares the row of the row's first child
// when it stands on one line with it, so that a tall list or frame beside a column of boxes does
// not swallow their rows.
Kids byRows(Kids kids) {
    std::stable_sort(kids.begin(), kids.end(),
                     [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    Kids out;
    for (size_t i = 0; i < kids.size();) {
        const QWidget* first = kids[i];
        size_t j = i + 1;
        while (j < kids.size() && oneLine(first, kids[j]))
            ++j;
        std::stable_sort(kids.begin() + i, kids.begin() + j,
                         [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        out.insert(out.end(), kids.begin() + i, kids.begin() + j);
        i = j;
    }
    return out;
}

// The children in upright bands, left to right: those whose spans across overlap share a band.
std::vector<Kids> bandsAcross(Kids kids) {
    std::stable_sort(kids.begin(), kids.end(),
                     [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    std::vector<Kids> bands;
    int right = 0;
    for (QWidget* w : kids) {
        if (bands.empty() || w->x() >= right) {
            bands.emplace_back();
            right = w->x() + w->width();
        }
        bands.back().push_back(w);
        right = std::max(right, w->x() + w->width());
    }
    return bands;
}

// A column of boxes or options, each captioned by itself: a list a reader reads down.
bool captionedStack(const Kids& band) {
    return band.size() > 1 && std::all_of(band.begin(), band.end(), [](const QWidget* w) {
               return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
           });
}

// Two bands side by side make one form, read line by line, unless both are lists of boxes whose
// rows do not pair up line by line (lists of different pitch, of different lengths): those are
// read one after the other, even where their first rows nearly meet. Boxes in rows that line up
// answer one row each (the alternatives of a row's caption); a label and its box, a row of
// buttons, a tall list or frame beside a column are read line by line, each control taking its
// place where it begins.
bool oneForm(const Kids& left, const Kids& right) {
    if (!captionedStack(left) || !captionedStack(right))
        return true;
    auto byTop = [](Kids band) {
        std::stable_sort(band.begin(), band.end(),
                         [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return band;
    };
    const Kids a = byTop(left), b = byTop(right);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!oneLine(a[i], b[i]))
            return false;
    return true;
}

// The widest gap across the whole container between controls above and below it, as the index
// into `kids` (sorted top to bottom) where the lower part starts; 0 for none.
size_t widestGap(Kids& kids) {
    std::stable_sort(kids.begin(), kids.end(),
                     [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    size_t at = 0;
    int widest = 0, bottom = kids.front()->y() + kids.front()->height();
    for (size_t i = 1; i < kids.size(); ++i) {
        if (const int gap = kids[i]->y() - bottom; gap >= 0 && (at == 0 || gap > widest)) {
            at = i;
            widest = gap;
        }
        bottom = std::max(bottom, kids[i]->y() + kids[i]->height());
    }
    return at;
}

// Columns that do not make one form are read one after the other, left to right; the parts of a
// container that nothing spans across, top to bottom; a form by its lines.
Kids inReadingOrder(Kids kids) {
    if (kids.size() < 2)
        return kids;
    const std::vector<Kids> bands = bandsAcross(kids);
    std::vector<Kids> columns;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (i == 0 || !oneForm(bands[i - 1], bands[i]))
            columns.emplace_back();
        columns.back().insert(columns.back().end(), bands[i].begin(), bands[i].end());
    }
    Kids out;
    if (columns.size() > 1) {
        for (const Kids& c : columns) {
            const Kids part = inReadingOrder(c);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    if (const size_t cut = widestGap(kids); cut > 0) {
        for (const Kids& half :
             {Kids(kids.begin(), kids.begin() + cut), Kids(kids.begin() + cut, kids.end())}) {
            const Kids part = inReadingOrder(half);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    return byRows(kids);
}

} // namespace

std::vector<QWidget*> readingOrder(QWidget* container) {
    Kids kids;
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids.push_back(w);
    return inReadingOrder(kids);
}

namespace {

// A view that Tab passes by (a chart, a picture that answers the mouse) takes its parts with it:
// the toolkit gives a view's viewport the focus by Tab as well as by click, which would make a
// stop of the picture at the end of the chain.
void keepPartsOutOfTab(QAbstractScrollArea* area) {
    for (QWidget* part : {area->viewport(), static_cast<QWidget*>(area->horizontalScrollBar()),
                          static_cast<QWidget*>(area->verticalScrollBar())})
        if (part && (part->focusPolicy() & Qt::TabFocus))
            part->setFocusPolicy(Qt::FocusPolicy(part->focusPolicy() & ~Qt::TabFocus));
}

// A frame takes its place in the order by its position and holds its controls together.
void collectFocusable(QWidget* container, std::vector<QWidget*>& out) {
    for (QWidget* w : readingOrder(container)) {
        // A group of options is one stop (setGroupTabStop): each option keeps its place in the
        // order for when it is the stop.
        if ((w->focusPolicy() & Qt::TabFocus) || isOption(w))
            out.push_back(w); // its own parts (a list's viewport, a combo's box) stay its own
        else if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
            keepPartsOutOfTab(area);
        else
            collectFocusable(w, out);
    }
}

} // namespace

namespace {

// What the reading order is made of: each control under the root with its place, size, focus
// policy, shown, enabled and chosen states, in the order of its container's children.
std::size_t layoutKey(const QWidget* root) {
    std::size_t key = 1469598103934665603ull;
    auto mix = [&key](std::size_t v) { key = (key ^ v) * 1099511628211ull; };
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        const auto* b = qobject_cast<const QAbstractButton*>(w);
        mix(reinterpret_cast<std::uintptr_t>(w));
        mix(static_cast<std::size_t>(w->x()) << 32 ^ static_cast<std::uint32_t>(w->y()));
        mix(static_cast<std::size_t>(w->width()) << 32 ^ static_cast<std::uint32_t>(w->height()));
        mix(static_cast<std::size_t>(w->focusPolicy()) << 3 | (w->isHidden() ? 4 : 0) |
            (w->isEnabled() ? 2 : 0) | (b && b->isChecked() ? 1 : 0));
        mix(layoutKey(w));
    }
    return key;
}

// The chain as it was last set for a root, and what it was set from.
struct SetChain {
    std::size_t key = 0;
    std::vector<QPointer<QWidget>> chain;
};

// Whether the window's focus chain still takes `chain` in its order: a control made since, or
// a chain changed by hand, goes elsewhere in it.
bool chainHolds(const std::vector<QPointer<QWidget>>& chain) {
    if (chain.empty())
        return true;
    if (std::any_of(chain.begin(), chain.end(), [](const QPointer<QWidget>& w) { return !w; }))
        return false;
    std::size_t next = 1;
    QWidget* first = chain.front();
    for (QWidget* at = first->nextInFocusChain(); at != first && next < chain.size();
         at = at->nextInFocusChain())
        if (at == chain[next])
            ++next;
    return next == chain.size();
}

} // namespace

void setReadingTabOrder(QWidget* root) {
    // Tab is pressed far more often than controls move: the order is kept until what it is made
    // of changes, so a press does not cost a sort of every control and a walk of the chain for
    // each of them.
    static const char* const Kept = "tavoReadingTabOrder";
    auto* kept = root->property(Kept).value<SetChain*>();
    const std::size_t key = layoutKey(root);
    if (kept && kept->key == key && chainHolds(kept->chain))
        return;
    std::vector<QWidget*> chain;
    collectFocusable(root, chain);
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    for (QWidget* w : chain)
        if (isOption(w))
            setGroupTabStop(static_cast<QAbstractButton*>(w));
    if (!kept) {
        kept = new SetChain;
        root->setProperty(Kept, QVariant::fromValue(kept));
        QObject::connect(root, &QObject::destroyed, [kept] { delete kept; });
    }
    // Choosing a group's stop changes the focus policies the key is made of.
    kept->key = layoutKey(root);
    kept->chain.assign(chain.begin(), chain.end());
}

} // namespace forms
