// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "runtime/convert.h"

#include <QApplication>
#include <QBackingStore>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace forms {

QColor qbColor(int n) {
    static const QRgb table[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    return QColor(table[n & 15]);
}

namespace {

// The colours a window asked of a control, kept beside the ones drawn.
constexpr const char* AskedFore = "tavoForeColour";
constexpr const char* AskedBack = "tavoBackColour";

// Contrast as readers judge it: relative luminances, (lighter + 0.05) / (darker + 0.05).
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
}

// What a control's text is drawn on: a box's own field, a button's face, else the window's.
QPalette::ColorRole behindText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) ||
        (qobject_cast<const QComboBox*>(w) && static_cast<const QComboBox*>(w)->isEditable()))
        return QPalette::Base;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return QPalette::Button;
    return QPalette::Window;
}

// The colour nearest the one asked, in its own hue, that reads on what lies behind: the forms
// chose navy, maroon and light blue for a light window, and a dark desktop keeps their meaning,
// lightened as far as it needs.
QColor readableOn(const QColor& asked, const QColor& behind) {
    const QColor toward = luminance(behind) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor c = QColor::fromRgbF(asked.redF() + (toward.redF() - asked.redF()) * t,
                                          asked.greenF() + (toward.greenF() - asked.greenF()) * t,
                                          asked.blueF() + (toward.blueF() - asked.blueF()) * t);
        if (contrastRatio(c, behind) >= ReadableContrast)
            return c;
    }
    return toward;
}

// Draws a control's text in a colour that reads on its background: the one the window asked,
// or, where only a background was asked, the desktop's own text colour where it reads, else
// black or white. Again whenever its palette changes (its window's background set after, a
// desktop's palette changed).
void keepReadable(QWidget* w);

class Readable : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange && !busy_) {
            busy_ = true;
            keepReadable(static_cast<QWidget*>(o));
            busy_ = false;
        }
        return false;
    }

  private:
    bool busy_ = false;
};

void keepReadable(QWidget* w) {
    static Readable* const watch = new Readable;
    if (!w->property("tavoReadable").toBool()) {
        w->setProperty("tavoReadable", true);
        w->installEventFilter(watch);
    }
    const QVariant fore = w->property(AskedFore), back = w->property(AskedBack);
    QPalette p = w->palette();
    if (back.isValid()) {
        const QColor b = back.value<QColor>();
        p.setColor(QPalette::Window, b);
        p.setColor(QPalette::Base, b);
        p.setColor(QPalette::Button, b);
    }
    const QColor behind = p.color(behindText(w));
    const QColor drawn =
        fore.isValid() ? readableOn(fore.value<QColor>(), behind) : textOn(behind);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Active, role, drawn), p.setColor(QPalette::Inactive, role, drawn);
    if (p != w->palette())
        w->setPalette(p);
}

} // namespace

QColor textOn(const QColor& background) {
    const QColor desktop = QApplication::palette().color(QPalette::WindowText);
    return contrastRatio(desktop, background) >= ReadableContrast ? desktop
                                                                 : readableOn(Qt::black, background);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

void setForeColour(QWidget* w, const QColor& c) {
    w->setProperty(AskedFore, c);
    keepReadable(w);
}

QColor foreColour(const QWidget* w) {
    const QVariant asked = w->property(AskedFore);
    return asked.isValid() ? asked.value<QColor>() : w->palette().color(QPalette::WindowText);
}

void setBackColour(QWidget* w, const QColor& c) {
    w->setProperty(AskedBack, c);
    w->setAutoFillBackground(true);
    keepReadable(w);
}

void markChosen(QWidget* w, bool chosen) {
    setForeColour(w, qbColor(chosen ? 9 : 0));
}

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

namespace {
// A cell as a paste brings it: a spreadsheet copies one with its line end ("\n", or "\r\n"
// on the desktop it came from), a report's number comes with blanks round it, and neither is
// part of what the user meant. Line ends or tabs left inside separate several cells.
struct PastedCell {
    QString text;
    bool several = false;
    QChar separator;
};

PastedCell pastedCell(QString text) {
    auto trimBlanks = [&text] {
        const auto blank = [](QChar c) { return c == ' ' || c == '\t'; };
        qsizetype from = 0, to = text.size();
        while (from < to && blank(text[from]))
            ++from;
        while (to > from && blank(text[to - 1]))
            --to;
        text = text.mid(from, to - from);
    };
    trimBlanks();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    trimBlanks();
    PastedCell cell{text, false, QChar()};
    for (QChar c : text)
        if (c == '\n' || c == '\r' || c == '\t') {
            cell.several = true;
            cell.separator = c;
            break;
        }
    return cell;
}
} // namespace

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

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton && !isReadOnly() &&
        QApplication::clipboard()->supportsSelection()) {
        deselect();
        insertPasted(QApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TextBox::dropEvent(QDropEvent* e) {
    // Text moved within the box was in it already.
    if (isReadOnly() || !e->mimeData()->hasText() || e->source() == this) {
        QLineEdit::dropEvent(e);
        return;
    }
    const PastedCell dropped = pastedCell(e->mimeData()->text());
    if (!accept_ && !keyPress_ && !dropped.several) {
        // The toolkit's drop, with the cell in place of what was dragged: a move from another
        // control still takes the text away there.
        QMimeData cell;
        cell.setText(dropped.text);
        QDropEvent drop(e->position(), e->possibleActions(), &cell, e->buttons(), e->modifiers(),
                        e->type());
        drop.setDropAction(e->dropAction());
        QLineEdit::dropEvent(&drop);
        e->setDropAction(drop.dropAction());
        e->setAccepted(drop.isAccepted());
        return;
    }
    // What a filter or handler refuses, and cells a box refuses, stay where they were dragged
    // from: the drop is a copy.
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    if (insertPasted(e->mimeData()->text())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TextBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // The menu's Paste goes the way of every other paste.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section('\t', 0, 0) != paste)
            continue;
        disconnect(a, nullptr, this, nullptr);
        connect(a, &QAction::triggered, this,
                [this] { insertPasted(QApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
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

bool TextBox::insertPasted(const QString& pasted) {
    const PastedCell cell = pastedCell(pasted);
    if (cell.several) {
        // A one-line box holds one value. Digits of two cells run together would read as one
        // number nobody meant, and a reader of the leading value took the first cell as if it
        // were all: the paste is refused whole, as a wrong key is (a key handler is shown the
        // cells' separator; a box without a filter or handler beeps as the desktop does).
        if (keyPress_)
            keyPress_(cell.separator);
        if (accept_ && refused_)
            refused_();
        if (!accept_ && !keyPress_)
            QApplication::beep();
        return false;
    }
    if (!accept_ && !keyPress_) {
        // The box's reader judges a paste as it judges what was typed.
        if (cell.text.isEmpty() && !hasSelectedText())
            return false;
        insert(cell.text);
        return true;
    }
    bool refused = false;
    bool inserted = false;
    if (keyPress_) {
        // A key handler looks at the text as it stands at each key: the cell goes in as typed,
        // key by key.
        for (QChar c : cell.text) {
            if (!keyPress_(c))
                continue;
            if (accept_ && !accept_(c)) {
                refused = true;
                continue;
            }
            insert(QString(c));
            inserted = true;
        }
    } else {
        QString kept;
        for (QChar c : cell.text) {
            if (accept_(c))
                kept += c;
            else
                refused = true;
        }
        if (!kept.isEmpty()) {
            insert(kept);
            inserted = true;
        }
    }
    if (refused && refused_)
        refused_();
    return inserted;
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
