// SPDX-License-Identifier: GPL-3.0-or-later
// Controls whose events fire as users of the suite expect, and the small helpers every window
// uses with them (the wait cursor, counts read back from captions, the focus on the next step).
#include "controls.h"

#include "runtime/convert.h"

#include <QApplication>
#include <QBackingStore>
#include <QButtonGroup>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <algorithm>

namespace forms {

void repaintNow(QWidget* w) {
    w->repaint();
}

void focusNextStep(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

WaitCursor::WaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::WaitCursor(QWidget& window)
    : wholeProgram_(false), window_(&window), hadCursor_(window.testAttribute(Qt::WA_SetCursor)),
      old_(window.cursor()) {
    window.setCursor(Qt::WaitCursor);
}

void WaitCursor::restore() {
    if (!active_)
        return;
    active_ = false;
    if (wholeProgram_) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // A window that went while busy has no pointer to give back.
    if (!window_)
        return;
    if (hadCursor_)
        window_->setCursor(old_);
    else
        window_->unsetCursor();
}

std::optional<std::int16_t> captionInt16(const QLabel* l) {
    std::string t = l->text().trimmed().toStdString();
    if (!rt::isNumeric(t))
        return std::nullopt;
    auto v = rt::parseNumber(t);
    return v ? rt::toInt16(*v) : std::nullopt;
}

double captionValue(const QLabel* l) {
    return rt::leadingValue(l->text().toStdString());
}

bool isOption(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || !b->isCheckable())
        return false;
    if (const QButtonGroup* g = b->group())
        return g->exclusive();
    return b->autoExclusive();
}

std::vector<QAbstractButton*> optionGroup(QAbstractButton* option) {
    std::vector<QAbstractButton*> group;
    if (!isOption(option)) {
        group.push_back(option);
    } else if (const QButtonGroup* g = option->group()) {
        const auto buttons = g->buttons();
        group.assign(buttons.begin(), buttons.end());
    } else {
        for (QObject* o :
             option->parentWidget() ? option->parentWidget()->children() : QObjectList{option})
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && !b->group() && isOption(b))
                group.push_back(b);
    }
    std::stable_sort(group.begin(), group.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return group;
}

void setGroupTabStop(QAbstractButton* option) {
    const std::vector<QAbstractButton*> group = optionGroup(option);
    auto reachable = [](const QAbstractButton* b) {
        return b->isEnabled() && b->isVisibleTo(b->window());
    };
    auto stop = std::find_if(group.begin(), group.end(), [&](const QAbstractButton* b) {
        return b->isChecked() && reachable(b);
    });
    if (stop == group.end())
        stop = std::find_if(group.begin(), group.end(), reachable);
    const QAbstractButton* chosen = stop != group.end() ? *stop : group.front();
    for (QAbstractButton* b : group)
        b->setFocusPolicy(Qt::FocusPolicy(b == chosen ? b->focusPolicy() | Qt::TabFocus
                                                      : b->focusPolicy() & ~Qt::TabFocus));
}

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        setGroupTabStop(this);
        emit Click();
    });
}

void OptionButton::select() {
    if (isChecked())
        emit Click();
    else
        setChecked(true);
}

void OptionButton::clear() {
    bool excl = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(excl);
    setGroupTabStop(this);
}

// As on the desktop the suite's users know: an arrow key moves to the next option of the group
// (the previous with Up and Left, round from the last to the first) and chooses it, as a click
// would. The toolkit's own arrows choose only when the option they leave was chosen, so with
// none chosen they wandered through the options choosing nothing.
void OptionButton::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const bool arrow = forward || key == Qt::Key_Up || key == Qt::Key_Left;
    if (!arrow || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QRadioButton::keyPressEvent(e);
        return;
    }
    std::vector<QAbstractButton*> group = optionGroup(this);
    std::erase_if(group, [this](const QAbstractButton* b) {
        return b != this && !(b->isVisibleTo(window()) && b->isEnabled());
    });
    // An option is always of its own group, and kept in it above.
    const auto at = std::find(group.begin(), group.end(), this);
    const size_t n = group.size(), i = static_cast<size_t>(at - group.begin());
    if (n > 1) {
        QAbstractButton* to = group[forward ? (i + 1) % n : (i + n - 1) % n];
        to->setFocus(Qt::OtherFocusReason);
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        // The chosen option of a group stays chosen when clicked: nothing is chosen anew.
        to->click();
    }
    e->accept();
}

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] { emit Click(); });
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Click(); });
}

void ComboBox::setListIndex(int index) {
    if (currentIndex() == index)
        emit Click();
    else
        setCurrentIndex(index);
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
}

void TextBox::setKeyFilter(std::function<bool(QChar)> accept, std::function<void()> refused) {
    accept_ = std::move(accept);
    refused_ = std::move(refused);
}

void TextBox::makeCountBox(std::function<void()> refused) {
    setKeyFilter([](QChar c) { return c >= '0' && c <= '9'; }, std::move(refused));
}

void TextBox::setKeyPress(std::function<bool(QChar)> handler) {
    keyPress_ = std::move(handler);
    // The menu's Undo, Cut and Delete would change the text behind the handler's back.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    // Esc and Enter belong to the window (its Cancel and default buttons): no filter or key
    // handler takes them as typed characters.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
        // Ctrl+Shift+Insert pastes the selection on desktops that have one, as the toolkit does.
        const bool selection = e->key() == Qt::Key_Insert &&
                               e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QApplication::clipboard()->supportsSelection();
        insertPasted(QApplication::clipboard()->text(selection ? QClipboard::Selection
                                                               : QClipboard::Clipboard));
        e->accept();
        return;
    }
    if (keyPress_) {
        QChar k = e->key() == Qt::Key_Backspace ? QChar('\b')
                  : e->text().isEmpty()         ? QChar()
                                                : e->text().at(0);
        // Cursor and focus keys are no typed characters.
        if (!k.isNull() && !keyPress_(k))
            return;
    }
    if (!accept_) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    bool editing = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                   e->key() == Qt::Key_Left || e->key() == Qt::Key_Right ||
                   e->key() == Qt::Key_Home || e->key() == Qt::Key_End || e->key() == Qt::Key_Tab ||
                   e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ControlModifier) ||
                   t.isEmpty();
    if (editing) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    for (QChar c : t) {
        if (!accept_(c)) {
            if (refused_)
                refused_();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TextBox::paintEvent(QPaintEvent* e) {
    // The caret says where typing goes in, on the screen. A picture of the window (a printout,
    // a saved image) is painted elsewhere than the window's own backing store, and there a caret
    // showed as a stray bar after the text.
    QBackingStore* screen = backingStore();
    const bool picture = sharedPainter() || !screen || redirected(nullptr) != screen->paintDevice();
    if (!picture || !hasFocus() || isReadOnly()) {
        QLineEdit::paintEvent(e);
        return;
    }
    // Hidden as a drag leaving the box hides it, and shown again by the toolkit's own rule for
    // a box that has the focus; neither goes through the event queue, so no one else hears of
    // it, and the focus stays where it is.
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
    QLineEdit::paintEvent(e);
    QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&back);
}

ScrollBar::ScrollBar(Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent) {
    // A value the user sets here can be set by keyboard alone: Tab stops on the bar and the
    // arrow and page keys move it.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] { emit Change(); });
    connect(this, &QScrollBar::sliderMoved, this, [this] { emit Scroll(); });
}

void ScrollBar::keyPressEvent(QKeyEvent* e) {
    // The toolkit turns a scroll bar's keys round so that Up goes towards the top of a vertical
    // bar, its least value; on a horizontal bar that made Right go left.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (orientation() == Qt::Horizontal && plain &&
        (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
        triggerAction(e->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
        return;
    }
    QScrollBar::keyPressEvent(e);
}

} // namespace forms
