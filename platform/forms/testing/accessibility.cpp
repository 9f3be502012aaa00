// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/taborder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <algorithm>
#include <set>

namespace forms::testing {

namespace {

std::string nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                     : w->objectName().toStdString();
}

std::string where(const QWidget* window, const QWidget* w) {
    return nameOf(window) + "/" + nameOf(w) + ": ";
}

// Controls whose name comes from a label or is set for them, never from their own text.
bool namedFromOutside(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// A part of a compound control (a list's scroll bar, a combo's own box) is that control's. What a
// scroll area holds (a window's controls, scrolling on a small screen) is not the area's.
bool partOfAnother(const QWidget* w, const QWidget* window) {
    if (w->objectName().startsWith("qt_"))
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* s = qobject_cast<const QScrollArea*>(p);
            s && s->widget() && (s->widget() == w || s->widget()->isAncestorOf(w)))
            continue;
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

// The controls of the window a user can see and work now.
std::vector<QWidget*> controlsInView(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || partOfAnother(w, window))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) || namedFromOutside(w))
            out.push_back(w);
    }
    return out;
}

QString frameTitle(const QWidget* w) {
    auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget());
    return frame ? frame->title().remove('&') : QString();
}

bool hasBuddyLabel(const QWidget* w) {
    for (const QLabel* l : w->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == w && !l->text().trimmed().isEmpty())
            return true;
    return false;
}

// What a sighted user reads of a caption or a read-out.
QString shown(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w))
        return QTextDocumentFragment::fromHtml(l->text()).toPlainText().simplified();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().simplified();
    return {};
}

// The window's controls and labels in reading order, the controls of frames and panels in their
// place.
void flatten(QWidget* container, std::vector<QWidget*>& out) {
    for (QWidget* w : forms::readingOrder(container)) {
        const bool holder = !qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
                            !namedFromOutside(w) && !qobject_cast<QAbstractScrollArea*>(w) &&
                            w->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (holder)
            flatten(w, out);
        else if (!w->isHidden())
            out.push_back(w);
    }
}

QRect placeOf(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

bool onRowBefore(const QWidget* label, const QWidget* control) {
    const QRect l = placeOf(label), c = placeOf(control);
    return l.center().y() >= c.top() && l.center().y() <= c.bottom() && l.right() < c.left();
}

bool above(const QWidget* label, const QWidget* control) {
    const QRect l = placeOf(label), c = placeOf(control);
    return l.bottom() <= c.top() + c.height() / 2 && l.left() < c.right() && c.left() < l.right();
}

bool exclusiveOption(const QWidget* w) {
    auto* o = qobject_cast<const QRadioButton*>(w);
    return o && (o->autoExclusive() || (o->group() && o->group()->exclusive()));
}

const QObject* groupOf(const QAbstractButton* o) {
    return o->group() ? static_cast<const QObject*>(o->group()) : o->parentWidget();
}

// The label that asks an option group's question: the caption just before the group's first
// option in reading order, beside it or above it, that asks (ends in "?") or leads in (":").
QString questionOf(QAbstractButton* option, const std::vector<QWidget*>& order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto* o = qobject_cast<QAbstractButton*>(order[i]);
        if (!o || !exclusiveOption(o) || groupOf(o) != groupOf(option))
            continue;
        auto* l = i > 0 ? qobject_cast<QLabel*>(order[i - 1]) : nullptr;
        const QString q = l ? shown(l) : QString();
        return (q.endsWith('?') || q.endsWith(':')) && (onRowBefore(l, o) || above(l, o))
                   ? q
                   : QString();
    }
    return {};
}

// The labels before a check box on its row, other boxes of the row aside.
QString rowOf(QWidget* box, const std::vector<QWidget*>& order) {
    const auto at = std::find(order.begin(), order.end(), box);
    QStringList labels;
    for (auto i = at; i != order.begin();) {
        --i;
        if (qobject_cast<QCheckBox*>(*i) && onRowBefore(*i, box))
            continue;
        auto* l = qobject_cast<QLabel*>(*i);
        if (!l || !onRowBefore(l, box))
            break;
        if (!shown(l).isEmpty())
            labels.prepend(shown(l));
    }
    return labels.join(' ');
}

// The label or box that shows a bar's value: the one whose text follows the bar, found by
// moving the bar a step and back.
QWidget* readOutOf(QAbstractSlider* bar) {
    std::vector<std::pair<QWidget*, QString>> before;
    for (QWidget* w : bar->window()->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)) && w->isVisible())
            before.emplace_back(w, shown(w));
    const int was = bar->value();
    const int step = was < bar->maximum() ? bar->singleStep() : -bar->singleStep();
    bar->setValue(was + step);
    QWidget* found = nullptr;
    for (const auto& [w, text] : before)
        if (!found && shown(w) != text)
            found = w;
    bar->setValue(was);
    return found;
}

std::string quoted(const QString& s) {
    return "\"" + s.toStdString() + "\"";
}

std::string nameProblem(QWidget* w, const Telling& tell, const std::vector<QWidget*>& order) {
    if (namedFromOutside(w)) {
        // Its name must be given to it: what the toolkit falls back on (a frame's title, a
        // combo's current text) does not say what the control is for.
        const QString given = w->accessibleName().simplified();
        if (given.isEmpty() && !hasBuddyLabel(w) && frameTitle(w).trimmed().isEmpty())
            return "has no accessible name";
        // A bar's read-out, found by moving the bar, may show its value only from then on.
        QWidget* readOut = qobject_cast<QAbstractSlider*>(w)
                               ? readOutOf(qobject_cast<QAbstractSlider*>(w))
                               : nullptr;
        const Told told = tell(w);
        const QString heard = announcedBy(w, told);
        if (heard.isEmpty())
            return "is announced by no name";
        if (!given.isEmpty() && heard != given &&
            !(qobject_cast<QAbstractSlider*>(w) && heard.startsWith(given)))
            return "is announced as " + quoted(heard) + ", not as " + quoted(given);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (!c->currentText().isEmpty() && heard == c->currentText().simplified())
                return "is heard by its value alone";
            if (told.value != c->currentText().simplified())
                return "is heard with the value " + quoted(told.value) + ", not " +
                       quoted(c->currentText().simplified());
        }
        if (readOut && !(heard + ' ' + told.value).contains(shown(readOut)))
            return "shows its value as " + quoted(shown(readOut)) + " but is heard as " +
                   quoted((heard + ' ' + told.value).trimmed());
        return {};
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
        return "has no accessible name";
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (b && exclusiveOption(b))
        if (const QString q = questionOf(b, order); !q.isEmpty() && tell(w).group != q)
            return "is heard without its group's question " + quoted(q);
    if (qobject_cast<QCheckBox*>(w) && !b->text().isEmpty())
        if (const QString row = rowOf(w, order);
            !row.isEmpty() && !announcedBy(w, tell(w)).contains(row))
            return "is heard without its row " + quoted(row);
    return {};
}

// Presses Tab from the window's first control until the focus comes round again (or stays where
// it is: a control that keeps Tab for itself); the controls it stopped at.
std::set<QWidget*> tabStops(QWidget* window) {
    std::set<QWidget*> reached;
    if (QWidget* f = window->focusWidget())
        f->clearFocus();
    auto press = [window] {
        QWidget* at = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(at, &tab);
        return window->focusWidget();
    };
    QWidget* first = press();
    QWidget* at = first;
    int still = 0;
    // A grid takes Tab from cell to cell before it lets go: many presses may stay on it.
    for (int i = 0; at && i < 5000 && still < 200; ++i) {
        reached.insert(at);
        QWidget* next = press();
        still = next == at ? still + 1 : 0;
        if (next == first)
            break;
        at = next;
    }
    return reached;
}

bool reachedByTab(QWidget* w, const std::set<QWidget*>& stops) {
    if (stops.count(w) || (w->focusProxy() && stops.count(w->focusProxy())))
        return true;
    for (QWidget* s : stops)
        if (w->isAncestorOf(s))
            return true;
    // Arrow keys move among the options of a group; Tab enters it at one of them.
    if (isOption(w))
        for (QAbstractButton* o : optionGroup(static_cast<QAbstractButton*>(w)))
            if (stops.count(o))
                return true;
    return false;
}

std::string roleName(QAccessible::Role r) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(r);
    return key ? key : std::to_string(int(r));
}

// The nearest widget at or above an item, to say where the item is.
const QWidget* ownerOf(QAccessibleInterface* iface) {
    for (QAccessibleInterface* i = iface; i; i = i->parent())
        if (auto* w = qobject_cast<const QWidget*>(i->object()))
            return w;
    return nullptr;
}

// An item (of a list, a grid) with a place of its own: outside the window it is out of view,
// whatever it says. A control's place is a matter of the window's layout; an item without a
// place (a grid's corner) is judged by what holds it; an entry of the menu bar by the bar, since
// a window built but not yet loaded may be narrower than its menus.
bool placedItem(QAccessibleInterface* iface) {
    return !(iface->object() && iface->object()->isWidgetType()) &&
           iface->role() != QAccessible::MenuItem && !iface->rect().isEmpty();
}

void checkItems(QWidget* window, QAccessibleInterface* iface, bool parentOnScreen,
                const QRect& area, int depth, std::vector<std::string>& out) {
    if (depth > 64)
        return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || !child->isValid())
            continue;
        const QAccessible::State st = child->state();
        const bool claims = !st.invisible && !st.offscreen;
        const bool onScreen =
            parentOnScreen && claims && (!placedItem(child) || area.intersects(child->rect()));
        if (claims && !onScreen) {
            const QWidget* owner = ownerOf(child);
            out.push_back(where(window, owner ? owner : window) + roleName(child->role()) + " \"" +
                          child->text(QAccessible::Name).toStdString() +
                          "\" is exposed as on screen but is not");
        }
        // A closed combo box offers its choices through the list of its popup, which the
        // toolkit keeps among its items: the combo answers for them.
        if (!qobject_cast<const QComboBox*>(child->object()))
            checkItems(window, child, onScreen, area, depth + 1, out);
    }
}

} // namespace

QString announcedBy(const QWidget*, const Told& told) {
    return (told.labels.isEmpty() ? told.name : told.labels.join(' ')).simplified();
}

Told toldOffscreen(QWidget* w) {
    Told t;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return t;
    t.name = iface->text(QAccessible::Name);
    t.value = forms::spokenValue(w);
    const auto labels = iface->relations(QAccessible::Label);
    for (const auto& [label, relation] : labels) {
        if (!label)
            continue;
        if (t.group.isEmpty() && label == labels.front().first)
            t.group = label->text(QAccessible::Name).simplified();
        auto* holder = qobject_cast<QWidget*>(label->object());
        if (!holder || !holder->isAncestorOf(w))
            t.labels << label->text(QAccessible::Name).simplified();
    }
    return t;
}

std::vector<std::string> nameProblems(QWidget* window, const Telling& tell) {
    std::vector<std::string> out;
    std::vector<QWidget*> order;
    flatten(window, order);
    for (QWidget* w : controlsInView(window))
        if (std::string p = nameProblem(w, tell, order); !p.empty())
            out.push_back(where(window, w) + p);
    return out;
}

std::vector<std::string> accessProblems(QWidget* window) {
    window->show();
    QApplication::processEvents();
    std::vector<std::string> out = nameProblems(window);

    const std::vector<QWidget*> controls = controlsInView(window);

    const std::set<QWidget*> stops = tabStops(window);
    for (QWidget* w : controls) {
        const bool slider = qobject_cast<QAbstractSlider*>(w);
        if (!(w->focusPolicy() & Qt::TabFocus) && !slider)
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus))
            out.push_back(where(window, w) + "takes no focus: Tab never reaches it");
        else if (!reachedByTab(w, stops))
            out.push_back(where(window, w) + "Tab from the first control does not reach it");
    }

    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window)) {
        const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
        checkItems(window, root, true, area, 0, out);
    }
    return out;
}

} // namespace forms::testing
