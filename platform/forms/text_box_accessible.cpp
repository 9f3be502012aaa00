// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_box_accessible.h"

#include "accessible_updates.h"
#include "controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QValidator>

namespace forms {

namespace {

// A text box as the toolkit's line edit shows it to a screen reader, but for its text
// attributes: the toolkit's gives each character a run of its own that ends where it starts, and
// Orca, which speaks a box's line run by run, takes the end of the last run for the end of the
// text and so drops the last character ("-1" for "-10"). A box's text has one run.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
  public:
    explicit TextBoxAccessible(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    // A password's characters are not told.
    bool told() const { return box()->echoMode() == QLineEdit::Normal; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        QString s;
        if (t == QAccessible::Value) {
            if (told())
                s = box()->text();
            else if (box()->echoMode() != QLineEdit::NoEcho)
                s = QString(box()->text().size(), QLatin1Char('*'));
        }
        if (s.isEmpty())
            s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description)
            s = box()->placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString s = text;
        int at = 0;
        if (box()->validator() && box()->validator()->validate(s, at) != QValidator::Acceptable)
            return;
        box()->setText(s);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = box()->isReadOnly();
        if (!told())
            s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        *start = offset >= 0 && offset < count ? 0 : offset;
        *end = offset >= 0 && offset < count ? count : offset;
        return {};
    }
    int characterCount() const override { return int(box()->text().size()); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return start > end || !told() ? QString() : box()->text().mid(start, end - start);
    }
    // Where the character stands, measured from the caret, which the box places itself.
    QRect characterRect(int offset) const override {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return {};
        const QFontMetrics fm(box()->font());
        const QString t = box()->text();
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.x() + fm.horizontalAdvance(t.left(offset)) -
                      fm.horizontalAdvance(t.left(box()->cursorPosition()));
        QRect r(x, caret.y(), fm.horizontalAdvance(ch), fm.height());
        r.moveTo(box()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0)
            return;
        *start = box()->selectionStart();
        *end = *start + int(box()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, -1, start, end);
        return QAccessibleTextInterface::textBeforeOffset(at(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, 1, start, end);
        return QAccessibleTextInterface::textAfterOffset(at(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, 0, start, end);
        return QAccessibleTextInterface::textAtOffset(at(offset), type, start, end);
    }
    void scrollToSubstring(int start, int end) override {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }

    void deleteText(int start, int end) override {
        box()->setText(box()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override {
        box()->setText(box()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override {
        box()->setText(box()->text().replace(start, end - start, text));
    }

  private:
    // -2 asks at the caret.
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // The toolkit's own search for a word's bounds never ends where its boundary finder has none
    // to give (at the start of "-10"): a screen reader asking for a word froze the program. A box
    // finds its words itself; it holds one line, which is its one sentence and paragraph.
    static bool ownPieces(QAccessible::TextBoundaryType type) {
        return type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary ||
               type == QAccessible::ParagraphBoundary;
    }
    // The piece at `offset` (the last at the text's end), or the one `step` pieces on from it.
    QString piece(int offset, QAccessible::TextBoundaryType type, int step, int* start,
                  int* end) const {
        const QString t = box()->text();
        const int count = int(t.size());
        QList<int> bounds{0};
        if (type == QAccessible::WordBoundary) {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, t);
            for (qsizetype b = words.toNextBoundary(); b > bounds.last() && b <= count;
                 b = words.toNextBoundary())
                bounds << int(b);
        }
        if (bounds.last() != count)
            bounds << count;
        if (count == 0 || offset < 0 || offset > count)
            return none(start, end);
        qsizetype i = 0;
        while (i + 2 < bounds.size() && bounds[i + 1] <= offset)
            ++i;
        i += step;
        if (i < 0 || i + 1 >= bounds.size())
            return none(start, end);
        *start = bounds[i];
        *end = bounds[i + 1];
        return t.mid(*start, *end - *start);
    }
    static QString none(int* start, int* end) {
        *start = *end = -1;
        return {};
    }
};

// Orca takes a focused box whose caret or selection it hears of for where the focus is, without a
// word, and the focus event that follows is then for where it already is: silence. The toolkit
// tells of a box's caret and selection as the box takes the focus, before the focus itself, and
// of a box changed just before the focus moves to it, which Orca hears only once the box has the
// focus. So a box's caret and selection are told only while the focus is on it, and after the
// focus: held until then, or until the toolkit is done (the focus coming back from a menu, which
// the toolkit does not tell).
QPointer<QObject> focusTold;
QPointer<TextBox> holding;

void tellInOrder(QAccessibleEvent* e);

void passOn(QAccessibleEvent* e) {
    passOnUpdate(tellInOrder, e);
}

// The held box's caret and selection as they stand now: a screen reader reads them afresh.
void tellHeld() {
    QPointer<TextBox> box = holding;
    holding = nullptr;
    if (!box)
        return;
    QAccessibleTextSelectionEvent selection(
        box, box->selectionStart(), box->selectionStart() + int(box->selectedText().size()));
    passOn(&selection);
    QAccessibleTextCursorEvent caret(box, box->cursorPosition());
    passOn(&caret);
}

void tellInOrder(QAccessibleEvent* e) {
    if (auto* box = qobject_cast<TextBox*>(e->object());
        box && (e->type() == QAccessible::TextCaretMoved ||
                e->type() == QAccessible::TextSelectionChanged)) {
        if (!box->hasFocus())
            return;
        if (focusTold != box) {
            if (holding != box) {
                tellHeld();
                holding = box;
                QTimer::singleShot(0, box, tellHeld);
            }
            return;
        }
    }
    if (e->type() == QAccessible::Focus)
        focusTold = e->object();
    passOn(e);
    if (e->type() == QAccessible::Focus && holding && holding == e->object())
        tellHeld();
}

} // namespace

QAccessibleInterface* textBoxAccessible(QLineEdit* box) {
    return new TextBoxAccessible(box);
}

void tellTextBoxCaretsAfterFocus() {
    joinUpdates(tellInOrder);
}

} // namespace forms
