// SPDX-License-Identifier: GPL-3.0-or-later
#include "targets.h"

#include "forms/chart.h"
#include "forms/folderlist.h"
#include "forms/picturebox.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <optional>

namespace explore {

// Turns a window into the list of things a step can do to it, and says how heavily each kind
// counts. targetsOf() gathers the menu entries first, then the named controls that show, then the
// window's keys and its close box, and gives each the kind that tells a step how to act. Controls
// with nothing to choose are left out, so a listed one has something to act on. targetKey() names
// a target by text rather than by address, so that uses can be counted across instances of a
// window.
int weight(Kind k) {
    switch (k) {
    case Kind::Menu:
    case Kind::Button:
    case Kind::Text:
    case Kind::Mouse:
        return 4;
    case Kind::Click:
    case Kind::Key:
    case Kind::Close:
        return 1;
    default:
        return 2;
    }
}

// A menu entry goes by its path of captions, another control by its object name. The object is
// read in that last case, so it must still exist then. Keys and close box have fixed names,
// whatever the window is called.
std::string targetKey(const Target& t) {
    if (t.kind == Kind::Key)
        return "key";
    if (t.kind == Kind::Close)
        return "close box";
    return t.path.empty() ? t.object->objectName().toStdString() : t.path;
}

namespace {

QString plainCaption(QString text) {
    return text.remove('&');
}

// Walks the menus depth first and adds only the entries at the ends, with a path such as "Programs
// > Analysis Software > TAVO-VEDI". The menus gathered on the way are those to open, outermost
// first.
void addMenuEntries(const QList<QAction*>& actions, const std::string& path,
                    std::vector<QPointer<QMenu>> menus, std::vector<Target>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        const std::string caption = plainCaption(a->text()).toStdString();
        const std::string here = path.empty() ? caption : path + " > " + caption;
        if (QMenu* m = a->menu()) {
            // A copy for each submenu, so that the entries after it do not carry its menu too.
            auto inner = menus;
            inner.emplace_back(m);
            addMenuEntries(m->actions(), here, inner, out);
        } else {
            out.push_back({Kind::Menu, a, here, menus});
        }
    }
}

// Whether any of a control shows: a chart is wholly covered by the view it draws in, which
// shows for it.
bool shows(QWidget* c) {
    if (auto* chart = qobject_cast<forms::Chart*>(c))
        if (auto* view = chart->findChild<QGraphicsView*>())
            return !view->viewport()->visibleRegion().isEmpty();
    return !c->visibleRegion().isEmpty();
}

// Whether a text box only shows its text; nothing for a control of another kind.
std::optional<bool> textBoxReadOnly(const QWidget* c) {
    if (auto* le = qobject_cast<const QLineEdit*>(c))
        return le->isReadOnly();
    if (auto* pe = qobject_cast<const QPlainTextEdit*>(c))
        return pe->isReadOnly();
    if (auto* te = qobject_cast<const QTextEdit*>(c))
        return te->isReadOnly();
    return std::nullopt;
}

} // namespace

std::vector<int> folderEntries(const forms::FolderList* list, const rt::Path& own) {
    std::vector<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        const rt::Path p = list->folderAt(row);
        // Compares folder by folder, not by letters. With own as /a/run, the rows /a and
        // /a/run/data are kept and /a/run2 is not, as it differs before either path ends.
        const auto [a, b] = std::mismatch(p.begin(), p.end(), own.begin(), own.end());
        // p within own (own's parts all matched), or p on the way to it (p's parts all matched).
        if (b == own.end() || a == p.end())
            rows.push_back(row);
    }
    return rows;
}

std::vector<Target> targetsOf(QWidget* window, const rt::Path& own) {
    std::vector<Target> out;
    // menuWidget() gives null when the window has no menu bar, where menuBar() would create one.
    if (auto* mw = qobject_cast<QMainWindow*>(window))
        if (auto* bar = qobject_cast<QMenuBar*>(mw->menuWidget()); bar && bar->isVisible())
            addMenuEntries(bar->actions(), "", {}, out);
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // A child that is a window of its own, such as a dialog, is found here too but belongs to
        // its own list.
        if (c->window() != window || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        if (!c->isVisible() || !c->isEnabled() || !shows(c))
            continue;
        Kind k;
        // The order of the tests matters: check boxes and radio buttons are abstract buttons as
        // well, so they must be asked for before the plain button.
        if (qobject_cast<forms::Chart*>(c) || qobject_cast<forms::PictureBox*>(c))
            k = Kind::Mouse;
        else if (auto* f = qobject_cast<forms::FolderList*>(c)) {
            if (folderEntries(f, own).empty())
                continue;
            k = Kind::Folder;
        } else if (qobject_cast<QCheckBox*>(c))
            k = Kind::Check;
        else if (qobject_cast<QRadioButton*>(c))
            k = Kind::Option;
        else if (qobject_cast<QAbstractButton*>(c))
            k = Kind::Button;
        else if (const std::optional<bool> readOnly = textBoxReadOnly(c))
            k = *readOnly ? Kind::Click : Kind::Text;
        else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            if (cb->count() == 0)
                continue;
            k = Kind::Combo;
        } else if (auto* t = qobject_cast<QTableWidget*>(c)) {
            if (t->rowCount() == 0 || t->columnCount() == 0)
                continue;
            k = Kind::Grid;
        } else if (auto* l = qobject_cast<QListWidget*>(c)) {
            if (l->count() == 0)
                continue;
            k = Kind::List;
        } else if (auto* s = qobject_cast<QAbstractSlider*>(c)) {
            // A slider whose ends meet has nowhere to move.
            if (s->maximum() <= s->minimum())
                continue;
            k = Kind::Scroll;
        } else
            continue;
        out.push_back({k, c, {}, {}});
    }
    // These two act on the window itself and are added without a test, so the list is never empty.
    out.push_back({Kind::Key, window, {}, {}});
    out.push_back({Kind::Close, window, {}, {}});
    return out;
}

} // namespace explore
