// SPDX-License-Identifier: GPL-3.0-or-later
// What a step does to the control it takes: a menu entry, a button, a text box typed into, a
// list, a folder list or grid clicked, a slider moved, a key, the close box.
#include "exploration.h"

#include "forms/folderlist.h"
#include "record.h"
#include "windows.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace explore {

namespace {

void sendKey(const QPointer<QWidget>& w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    if (!w)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

int keyOf(QChar c) {
    if (c == '\t')
        return Qt::Key_Tab;
    if (c == '\n' || c == '\r')
        return Qt::Key_Return;
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        return c.toUpper().unicode();
    return Qt::Key_unknown;
}

} // namespace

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
        for (const auto& m : target.menus)
            if (m)
                emit m->aboutToShow();
        if (a && a->isEnabled())
            a->trigger();
        break;
    }
    case Kind::Button:
    case Kind::Check:
    case Kind::Option: {
        QPointer<QAbstractButton> b = qobject_cast<QAbstractButton*>(o);
        begin(step, window, name + " click");
        if (b->focusPolicy() & Qt::ClickFocus)
            b->setFocus(Qt::MouseFocusReason);
        if (b)
            b->click();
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
        c->setCurrentIndex(i);
        if (c)
            emit c->activated(i);
        if (c)
            emit c->textActivated(c->itemText(i));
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
        switch (scripted ? 0 : rng.below(3)) {
        case 0:
            begin(step, window, name + " set " + std::to_string(v));
            s->setValue(v);
            break;
        case 1: {
            static constexpr QAbstractSlider::SliderAction actions[] = {
                QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
                QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
            const auto a = actions[rng.below(6)];
            begin(step, window, name + " scroll action " + std::to_string(a));
            s->triggerAction(a);
            break;
        }
        default:
            begin(step, window, name + " drag to " + std::to_string(v));
            s->setSliderDown(true);
            if (s)
                s->setSliderPosition(v);
            if (s)
                s->setSliderDown(false);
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
        QPointer<QWidget> to = QApplication::focusWidget();
        if (!to || to->window() != window)
            to = window;
        begin(step, window,
              std::string(esc ? "key Esc" : "key Enter") + " to " +
                  (to->objectName().isEmpty() ? className(to) : to->objectName().toStdString()));
        sendKey(to, esc ? Qt::Key_Escape : Qt::Key_Return, {}, esc ? "\x1b" : "\r");
        break;
    }
    case Kind::Close:
        begin(step, window, "close box");
        // As the window system asks: the window's own close request, which Qt drops for a
        // window a modal dialog blocks.
        if (QWindow* w = window->windowHandle())
            w->close();
        else
            window->close();
        break;
    }
}

void Explorer::typeInto(int step, const QPointer<QWidget>& window, QWidget* box,
                        const std::string* scripted) {
    Rng& rng = session_.rng;
    QPointer<QWidget> w = box;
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
    w->setFocus(Qt::MouseFocusReason);
    if (!w)
        return;
    if (le)
        le->selectAll();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        pe->selectAll();
    else
        qobject_cast<QTextEdit*>(box)->selectAll();
    const QString text = QString::fromStdString(value);
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        sendKey(w, Qt::Key_V, Qt::ControlModifier, QString());
    } else if (text.isEmpty()) {
        sendKey(w, Qt::Key_Backspace, {}, QString());
    } else {
        for (QChar c : text)
            sendKey(w, keyOf(c), {}, QString(c));
    }
    if (enter)
        sendKey(w, Qt::Key_Return, {}, "\r");
}

} // namespace explore
