// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include "forms/controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextEdit>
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

std::string nameProblem(QWidget* w, const Telling& tell) {
    if (namedFromOutside(w)) {
        // Its name must be given to it: what the toolkit falls back on (a frame's title, a
        // combo's current text) does not say what the control is for.
        const QString given = w->accessibleName().simplified();
        if (given.isEmpty() && !hasBuddyLabel(w)) {
            const QString frame = frameTitle(w).trimmed();
            return frame.isEmpty() ? "has no accessible name"
                                   : "has no accessible name (only its frame \"" +
                                         frame.toStdString() + "\" would name it)";
        }
        const QString heard = announcedBy(w, tell(w));
        if (heard.isEmpty())
            return "is announced by no name";
        if (!given.isEmpty() && heard != given)
            return "is announced as \"" + heard.toStdString() + "\", not as \"" +
                   given.toStdString() + "\"";
        return {};
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
        return "has no accessible name";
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

QString announcedBy(const QWidget* w, const Told& told) {
    if (told.labelledByLabel || qobject_cast<const QComboBox*>(w))
        return told.labelledBy.simplified();
    return told.name.simplified();
}

Told toldOffscreen(QWidget* w) {
    Told t;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return t;
    t.name = iface->text(QAccessible::Name);
    // What the accessibility bus offers as the labelled-by relation.
    const auto labels = iface->relations(QAccessible::Label);
    if (!labels.isEmpty() && labels.front().first) {
        t.labelledBy = labels.front().first->text(QAccessible::Name);
        t.labelledByLabel = labels.front().first->role() == QAccessible::StaticText;
    }
    return t;
}

std::vector<std::string> nameProblems(QWidget* window, const Telling& tell) {
    std::vector<std::string> out;
    for (QWidget* w : controlsInView(window))
        if (std::string p = nameProblem(w, tell); !p.empty())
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
