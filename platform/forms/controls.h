// SPDX-License-Identifier: GPL-3.0-or-later
// Controls whose events fire as users of the suite expect: a value set from code runs the
// same handler as a click, synchronously, before the caller's next statement.
#pragma once
#include "colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

// Paints a control at once without handling input (progress labels during long handlers).
void repaintNow(QWidget* w);
// A step done, the control of the next step takes the focus, shown as a keyboard user's focus is:
// the focus left on the button just used (or on nothing, the button gone) sends a keyboard user
// back through the window to find where the work goes on.
void focusNextStep(QWidget* control);

// The hourglass while a handler computes, draws or prints at length: over the whole program,
// or over one window only. The pointer from before comes back on every path (a window gets
// its own pointer back), or earlier through restore().
class WaitCursor {
  public:
    WaitCursor();
    explicit WaitCursor(QWidget& window);
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void restore();

  private:
    bool wholeProgram_ = true;
    QPointer<QWidget> window_;
    bool hadCursor_ = false;
    QCursor old_;
    bool active_ = true;
};

// A label read back as a 16-bit count or as the value at the start of its caption.
std::optional<std::int16_t> captionInt16(const QLabel* l);
double captionValue(const QLabel* l);

// An option: a button chosen one at a time with others, those of its exclusive button group, else
// the exclusive ones beside it in its frame (its option group).
bool isOption(const QWidget* w);
// The option group of an option (the option alone for any other button), top to bottom and left
// to right.
std::vector<QAbstractButton*> optionGroup(QAbstractButton* option);
// Tab stops at one option of the option's group: the chosen one, else (none chosen, or the chosen
// one out of reach) the first that can take the focus.
void setGroupTabStop(QAbstractButton* option);

// Option button: Click when it becomes chosen, and when code chooses it again. Tab stops at
// the chosen option of its group; the arrow keys move through the group, choosing.
class OptionButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit OptionButton(const QString& caption, QWidget* parent = nullptr);
    void select();
    // Leaves the group with none chosen.
    void clear();
  signals:
    void Click();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Check box: Click on every change of its value, by the user or by code.
class CheckBox : public QCheckBox {
    Q_OBJECT
  public:
    explicit CheckBox(const QString& caption, QWidget* parent = nullptr);
  signals:
    void Click();
};

// Combo or list: Click when an index is chosen, also when code sets the index it already has.
class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboBox(QWidget* parent = nullptr);
    void setListIndex(int index);
  signals:
    void Click();
};

// Text box: Change on every change of its text, also from code. An optional key filter
// drops refused keys and tells `refused` (the program beeps). Text pasted by any means (the
// paste keys, the context menu, the middle button, a drop) comes in as one cell typed in:
// without the line end a spreadsheet copies a cell with, without blanks at its ends, and
// through the same filter or key handler, character by character. Several cells in one paste
// are refused whole by every box, as a wrong key is: told to its refusal or key handler, and
// with the desktop's beep where it has neither. Only the screen shows its caret: a picture of
// its window (printed, saved) shows the text as it stands.
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);
    void setKeyFilter(std::function<bool(QChar)> accept, std::function<void()> refused);
    // Digits "0" to "9" only (backspace always works).
    void makeCountBox(std::function<void()> refused);
    void setLocked(bool locked) { setReadOnly(locked); }
    // A handler that sees every typed key first (backspace as '\b'); false drops the key.
    void setKeyPress(std::function<bool(QChar)> handler);
  signals:
    void Change();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    // Puts pasted or dropped text in at the cursor; true when anything went in.
    bool insertPasted(const QString& pasted);

    std::function<bool(QChar)> accept_;
    std::function<bool(QChar)> keyPress_;
    std::function<void()> refused_;
    bool filtering_ = false;
};

// Scroll bar: Change on a change of value (also from code), Scroll while dragged. It takes
// focus by Tab and by a click, as any control that holds a value, and the arrow keys move it
// the way they point.
class ScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ScrollBar(Qt::Orientation o, QWidget* parent = nullptr);
  signals:
    void Change();
    void Scroll();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace forms
