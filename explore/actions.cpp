// SPDX-License-Identifier: GPL-3.0-or-later
// What a step does to the control it takes: a menu entry, a button, a text box typed into, a
// list, a folder list or grid clicked, a slider moved, a key, the close box.
#include "exploration.h"

#include "forms/controls.h"
#include "forms/folderlist.h"
#include "forms/testing/windowmouse.h"
#include "input.h"
#include "record.h"
#include "windows.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace explore {

namespace {

using forms::testing::windowKey;

int keyOf(QChar c) {
    if (c == '\t')
        return Qt::Key_Tab;
    if (c == '\n' || c == '\r')
        return Qt::Key_Return;
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        return c.toUpper().unicode();
    return Qt::Key_unknown;
}

// Cells as a spreadsheet copies them: blanks round them and one line end after the last are no
// part of them; a line end or a tab left inside separates two.
bool severalCells(QString text) {
    text = text.trimmed();
    return text.contains('\t') || text.contains('\n') || text.contains('\r');
}

// Whether the button is what Enter may press in a frame: the step the window named for its frame,
// or its default (the window's OK).
bool enterMayPress(const QPushButton* b) {
    return b->isDefault() || b->property("tavoFrameStep").toBool();
}

} // namespace

// Enter typed where the focus is. In a frame (a group box) it presses the focused button, the
// step of the frame, or the window's OK, or none: never another button of the frame (its help,
// a listing, a view), which only the user's own press may take.
void Explorer::enter(const QPointer<QWidget>& window) {
    QWidget* focus = window->focusWidget();
    const std::string focusName = focus ? focus->objectName().toStdString() : std::string();
    bool inFrame = false;
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        inFrame = inFrame || qobject_cast<QGroupBox*>(w);
    // The first button pressed: what it does may press others.
    bool any = false;
    std::string pressed;
    std::vector<QMetaObject::Connection> heard;
    checks_.enterInFrame += inFrame;
    if (inFrame)
        for (QPushButton* b : window->findChildren<QPushButton*>())
            heard.push_back(QObject::connect(b, &QAbstractButton::pressed, b, [&, b] {
                if (!std::exchange(any, true) && b != focus && !enterMayPress(b))
                    pressed = b->objectName().toStdString();
            }));
    windowKey(window, Qt::Key_Return, {}, "\r");
    for (const auto& c : heard)
        QObject::disconnect(c);
    if (!pressed.empty())
        fail("Enter in " + focusName + " pressed " + pressed +
             ", neither the step of its frame nor the window's OK");
}

// `scripted`, when given, is the opening's value for a text box or list in place of a
// random one.
void Explorer::act(int step, const QPointer<QWidget>& window, const Target& target,
                   const std::string* scripted) {
    Rng& rng = session_.rng;
    QObject* o = target.object;
    const std::string name = o->objectName().toStdString();
    switch (target.kind) {
    case Kind::Menu: {
        QPointer<QAction> a = qobject_cast<QAction*>(o);
        begin(step, window, "menu " + name + " \"" + target.path + "\"");
        // Now and then by keys, beside the pointer: a draw of the seed and the step alone, so that
        // a log's steps take their menus the same way again.
        Rng keys(options_.seed * 0x100000001B3ull ^ (static_cast<std::uint64_t>(step) << 21) ^
                 0x6b657973ull);
        const std::uint64_t draw = keys.next();
        if (menusByKeys(options_.seed) && !scripted && draw % 2 == 0)
            if (const std::optional<std::string> walked =
                    walkMenuByKeys(window, a, target.menus, draw >> 1)) {
                session_.note("by keys: " + *walked);
                ++checks_.menusByKeys;
                // Right or Left across the bar, before the first Down.
                const std::string bar = walked->substr(0, walked->find("Down"));
                checks_.acrossTheBar +=
                    bar.find("Right") != std::string::npos || bar.find("Left") != std::string::npos;
                break;
            }
        if (!chooseMenuEntry(window, a, target.menus))
            session_.note("the menu entry was not there to choose");
        break;
    }
    case Kind::Button:
    case Kind::Check:
    case Kind::Option: {
        QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(o);
        begin(step, window, name + " click");
        clickAt(window, b, buttonPlace(b));
        break;
    }
    case Kind::Text:
        typeInto(step, window, qobject_cast<QWidget*>(o), scripted);
        break;
    case Kind::Combo: {
        QPointer<QComboBox> c = qobject_cast<QComboBox*>(o);
        const int i = scripted ? std::max(0, c->findText(QString::fromStdString(*scripted)))
                               : static_cast<int>(rng.below(static_cast<std::size_t>(c->count())));
        begin(step, window,
              name + " pick " + std::to_string(i) + " " + shown(c->itemText(i).toStdString()));
        if (!chooseComboEntry(window, c, i))
            session_.note("the entry was not chosen");
        break;
    }
    case Kind::List: {
        auto* l = qobject_cast<QListWidget*>(o);
        int row = 0;
        if (scripted) {
            const auto found = l->findItems(QString::fromStdString(*scripted), Qt::MatchExactly);
            row = found.isEmpty() ? 0 : l->row(found.front());
        } else {
            row = static_cast<int>(rng.below(static_cast<std::size_t>(l->count())));
        }
        const bool twice = !scripted && rng.chance(30);
        Qt::KeyboardModifiers mods;
        if (!scripted && (l->selectionMode() == QAbstractItemView::MultiSelection ||
                          l->selectionMode() == QAbstractItemView::ExtendedSelection))
            mods = rng.chance(30) ? Qt::ControlModifier : Qt::NoModifier;
        begin(step, window,
              name + (twice ? " double-click item " : " click item ") + std::to_string(row) + " " +
                  shown(l->item(row)->text().toStdString()) + (mods ? " with Ctrl" : ""));
        l->scrollToItem(l->item(row));
        clickOn(window, l->viewport(), l->visualItemRect(l->item(row)), mods, twice);
        break;
    }
    case Kind::Folder: {
        auto* f = qobject_cast<forms::FolderList*>(o);
        const std::vector<int> rows = folderEntries(f, session_.top());
        const int row = rows[rng.below(rows.size())];
        const bool enter = rng.chance(50);
        std::error_code ec;
        const rt::Path shownAs = std::filesystem::relative(f->folderAt(row), session_.top(), ec);
        begin(step, window,
              name + (enter ? " enter " : " choose ") + "item " + std::to_string(row) + " " +
                  shown(ec ? f->folderAt(row).filename().string() : shownAs.string()));
        f->scrollToItem(f->item(row));
        clickOn(window, f->viewport(), f->visualItemRect(f->item(row)), {}, enter);
        break;
    }
    case Kind::Grid: {
        auto* t = qobject_cast<QTableWidget*>(o);
        const int row = static_cast<int>(rng.below(static_cast<std::size_t>(t->rowCount())));
        const int col = static_cast<int>(rng.below(static_cast<std::size_t>(t->columnCount())));
        const bool twice = rng.chance(30);
        begin(step, window,
              name + (twice ? " double-click cell " : " click cell ") + std::to_string(row) + "," +
                  std::to_string(col));
        const QModelIndex idx = t->model()->index(row, col);
        t->scrollTo(idx);
        clickOn(window, t->viewport(), t->visualRect(idx), {}, twice);
        break;
    }
    case Kind::Scroll: {
        QPointer<QAbstractSlider> s = qobject_cast<QAbstractSlider*>(o);
        const long long span = static_cast<long long>(s->maximum()) - s->minimum() + 1;
        const int v = scripted
                          ? std::atoi(scripted->c_str())
                          : static_cast<int>(s->minimum() + static_cast<long long>(rng.below(
                                                                static_cast<std::size_t>(span))));
        if (scripted) {
            // The opening's value exactly: the handle dragged near it, then moved by its keys.
            begin(step, window, name + " set " + std::to_string(v));
            dragSlider(window, s, v);
            for (int k = 0; s && s->value() != v && k < 100; ++k)
                sliderKey(window, s, s->value() < v ? Qt::Key_Right : Qt::Key_Left);
            break;
        }
        switch (rng.below(3)) {
        case 1: {
            static constexpr std::pair<int, const char*> keys[] = {
                {Qt::Key_Right, "Right"},   {Qt::Key_Left, "Left"}, {Qt::Key_PageDown, "PageDown"},
                {Qt::Key_PageUp, "PageUp"}, {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}};
            const auto& [key, keyName] = keys[rng.below(6)];
            begin(step, window, name + " key " + keyName);
            sliderKey(window, s, key);
            break;
        }
        default:
            begin(step, window, name + " drag to " + std::to_string(v));
            dragSlider(window, s, v);
        }
        break;
    }
    case Kind::Mouse:
        mouseOn(step, window, qobject_cast<QWidget*>(o),
                scripted && !scripted->empty() ? scripted : nullptr);
        break;
    case Kind::Click: {
        // A box that shows rather than takes text: a user may still click it, and some answer
        // a click (a colour sample picks its colour).
        auto* box = qobject_cast<QWidget*>(o);
        const QPoint at(static_cast<int>(rng.below(static_cast<std::size_t>(box->width()))),
                        static_cast<int>(rng.below(static_cast<std::size_t>(box->height()))));
        const bool twice = rng.chance(30);
        begin(step, window,
              name + (twice ? " double-click at " : " click at ") + std::to_string(at.x()) + "," +
                  std::to_string(at.y()));
        clickOn(window, box, QRect(at, QSize(1, 1)), {}, twice);
        break;
    }
    case Kind::Key: {
        const bool esc = rng.chance(50);
        // The window system gives a key to the window's focus widget, else to the window.
        QWidget* to = window->focusWidget() ? window->focusWidget() : window.data();
        begin(step, window,
              std::string(esc ? "key Esc" : "key Enter") + " to " +
                  (to->objectName().isEmpty() ? className(to) : to->objectName().toStdString()));
        if (esc)
            windowKey(window, Qt::Key_Escape, {}, "\x1b");
        else
            enter(window);
        break;
    }
    case Kind::Close:
        begin(step, window, "close box");
        // As the window system asks: the window's own close request, which Qt drops for a
        // window a modal dialog blocks. A window without one is not on the screen: no close
        // box to press.
        if (QWindow* w = window->windowHandle())
            w->close();
        break;
    }
}

void Explorer::typeInto(int step, const QPointer<QWidget>& window, QWidget* box,
                        const std::string* scripted) {
    Rng& rng = session_.rng;
    auto* le = qobject_cast<QLineEdit*>(box);
    const std::string current =
        le ? le->text().toStdString()
           : (qobject_cast<QPlainTextEdit*>(box)
                  ? qobject_cast<QPlainTextEdit*>(box)->toPlainText().toStdString()
                  : qobject_cast<QTextEdit*>(box)->toPlainText().toStdString());
    const std::string value = scripted ? *scripted : session_.text(current);
    // Long texts and tabs come in by pasting; the rest is typed key by key.
    const bool paste =
        value.size() > 40 || value.find('\t') != std::string::npos || (!scripted && rng.chance(10));
    const bool enter = !scripted && rng.chance(30);
    begin(step, window,
          box->objectName().toStdString() + (paste ? " paste " : " type ") + shown(value) +
              (enter ? " then Enter" : ""));
    // Clicked into, all its text chosen, then typed over.
    clickAt(window, box, shownMiddle(box));
    windowKey(window, Qt::Key_A, Qt::ControlModifier);
    const QString text = QString::fromStdString(value);
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        // A one-line box holds one value: several cells pasted at once are refused whole.
        const QPointer<forms::TextBox> oneLine = qobject_cast<forms::TextBox*>(box);
        const bool focused = oneLine && QApplication::focusWidget() == oneLine;
        checks_.pastedCells += focused && severalCells(text);
        const QString before = focused ? oneLine->text() : QString();
        windowKey(window, Qt::Key_V, Qt::ControlModifier);
        if (focused && oneLine && severalCells(text) && oneLine->text() != before)
            fail("several cells pasted into " + oneLine->objectName().toStdString() +
                 " were taken: it holds " + shown(oneLine->text().toStdString()));
    } else if (text.isEmpty()) {
        windowKey(window, Qt::Key_Backspace);
    } else {
        for (QChar c : text)
            windowKey(window, keyOf(c), {}, QString(c));
    }
    if (enter && window)
        this->enter(window);
}

} // namespace explore
